// The series dialog as the user drives it: the real resource library, ports served by the
// simulated drive, a stand-in main program, and scripted message boxes.
#include "launcher/ClientDlg.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/DeviceChange.h"
#include "link/handoff/HandoffFile.h"
#include "resources/ids/launcher.h"
#include "tests/launcher/LauncherTestSupport.h"
#include "tests/support/DialogDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether the screen (what the window last put there, not what it would paint now) shows the part
// of the box drawn: pixels of several colours where it lies, some of them light. A box that never
// painted shows one flat colour there.
bool DrawnOnScreen(QWidget& box, QWidget& part, QImage* shown) {
    *shown = box.screen()->grabWindow(box.winId()).toImage();
    const QRect where(part.mapTo(&box, QPoint(0, 0)), part.size());
    if (shown->isNull() || !shown->rect().contains(where))
        return false;
    std::set<QRgb> colours;
    int light = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
        for (int x = where.left(); x <= where.right(); ++x) {
            const QRgb pixel = shown->pixel(x, y);
            colours.insert(pixel);
            light += qGray(pixel) > 160 ? 1 : 0;
        }
    return colours.size() >= 3 && light > 0;
}

class ClientDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApplication();
        ASSERT_TRUE(AfxLoadResourceLibrary());
        savedAppDirectory = AppDirectory;
        // The stand-in main program records its arguments, whether a stray descriptor reached it,
        // and the hand-off file it found.
        AppDirectory = temp.Path() + "bin";
        ASSERT_EQ(mkdir(AppDirectory.c_str(), 0700), 0);
        const std::string program = AppDirectory + "/KeloServo";
        std::ofstream(program) << "#!/bin/sh\n"
                                  "out=\"$XDG_RUNTIME_DIR/started.txt\"\n"
                                  "echo \"args=$#\" > \"$out\"\n"
                                  "[ -e /proc/$$/fd/57 ] && echo leaked >> \"$out\"\n"
                                  "cat \"$XDG_RUNTIME_DIR/curfile.ini\" >> \"$out\"\n";
        ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    }
    void TearDown() override {
        CDialog::SetModalHookForTest(nullptr);
        ports.Clear();
        AppDirectory = savedAppDirectory;
    }

    CSimDrive& Serve(int series, const std::string& name, const std::string& description) {
        return ports.Serve(series, name, description);
    }

    // Runs the dialog; `drive` acts in it and ends it. Should a failed check leave it open, a
    // queued Cancel ends it instead of the test hanging.
    INT_PTR Run(CClientDlg& dialog, const std::function<void(CClientDlg&)>& drive) {
        CDialog::SetModalHookForTest([&](CDialog& shown) {
            HWND handle = shown.GetSafeHwnd();
            QTimer::singleShot(0, [handle] {
                if (CWnd* window = CWnd::FromHandle(handle))
                    static_cast<CDialog*>(window)->EndDialog(IDCANCEL);
            });
            if (auto* client = dynamic_cast<CClientDlg*>(&shown))
                drive(*client);
            else if (otherDialog)
                otherDialog(shown);
        });
        return dialog.DoModal();
    }

    static void Press(CClientDlg& dialog, int id) { ui::Press(dialog, id); }

    // Waits for the stand-in and returns what it recorded.
    std::string StartedRecord(int pid) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        return ReadBytes(temp.Path() + "started.txt");
    }

    TempRuntimeFolder temp;
    ScriptedMessages messages;
    SimPorts ports;
    std::string savedAppDirectory;
    // What the test does with a dialog the series dialog opens.
    std::function<void(CDialog&)> otherDialog;
};

TEST_F(ClientDlgTest, ManualOkWritesTheChoiceAndStartsTheMainProgramBareHanded) {
    int stray = open("/dev/null", O_RDONLY); // no close-on-exec: the start must not pass it on
    ASSERT_EQ(dup2(stray, 57), 57);
    close(stray);

    CClientDlg dialog;
    INT_PTR result = Run(dialog, [](CClientDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Series Select");
        EXPECT_EQ(d.ComboBox.GetCount(), 6);
        EXPECT_EQ(d.ComboBox.GetCurSel(), 0);
        EXPECT_FALSE(d.CheckBox.IsWindowEnabled()) << "no suitable port";
        d.ComboBox.SetCurSel(3); // "UK3"
        Press(d, IDOK);
    });
    close(57);
    EXPECT_EQ(result, IDOK);
    ASSERT_GT(dialog.StartedProcess, 0);
    EXPECT_EQ(StartedRecord(dialog.StartedProcess), "args=0\n3\r\n0\r\n\r\n-1\r\n");
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(ClientDlgTest, CancelWritesNothingAndStartsNothing) {
    Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    CClientDlg dialog;
    INT_PTR result = Run(dialog, [](CClientDlg& d) {
        EXPECT_TRUE(d.CheckBox.IsWindowEnabled());
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.StartedProcess, -1);
    EXPECT_FALSE(Exists(HandoffFilePath()));
    EXPECT_FALSE(Exists(temp.Path() + "started.txt"));
}

TEST_F(ClientDlgTest, FailedDetectionIsReportedAndUnticksTheBox) {
    CSimDrive& drive = Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    drive.AddFault({.kind = SimFaultKind::Silent});
    CClientDlg dialog;
    Run(dialog, [&](CClientDlg& d) {
        d.CheckBox.Click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "Servo drive not found!!");
        EXPECT_EQ(messages.Shown()[0].caption, "Auto connection detection");
        EXPECT_EQ(messages.Shown()[0].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
        EXPECT_EQ(d.CheckBox.GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(d.AutoDetectFlag, 0);
        EXPECT_TRUE(d.ComboBox.IsWindowEnabled());
        Press(d, IDCANCEL);
    });
    EXPECT_FALSE(Exists(HandoffFilePath()));
}

// A port the probe could not open may be the drive's: the box says which, and why.
TEST_F(ClientDlgTest, AFailedDetectionNamesThePortItCouldNotOpenAndWhy) {
    Serve(4, "ttyUSB0", "USB-SERIAL CH340");
    CSerial otherProgram;
    ASSERT_EQ(otherProgram.Open(PortDevicePath("ttyUSB0").c_str(), 9600, 2048, 2048), ErrNone);
    CClientDlg dialog;
    Run(dialog, [&](CClientDlg& d) {
        d.CheckBox.Click();
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text,
                  "Servo drive not found!!\n\nttyUSB0: The port is busy: another program has it open.");
        Press(d, IDCANCEL);
    });
}

TEST_F(ClientDlgTest, DetectedSeriesIsShownAndHandedOverForAutomaticConnection) {
    Serve(7, "ttyUSB0", "USB-SERIAL CH340");
    CClientDlg dialog;
    INT_PTR result = Run(dialog, [&](CClientDlg& d) {
        d.CheckBox.Click();
        EXPECT_TRUE(messages.Shown().empty());
        EXPECT_EQ(d.ComboBox.GetCurSel(), 5); // "YM3"
        EXPECT_FALSE(d.ComboBox.IsWindowEnabled());
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_GT(dialog.StartedProcess, 0);
    EXPECT_EQ(StartedRecord(dialog.StartedProcess), "args=0\n4\r\n1\r\nttyUSB0 : USB-SERIAL CH340\r\n0\r\n");
}

TEST_F(ClientDlgTest, OkInAutomaticModeWithTheDriveGoneKeepsTheDialogOpen) {
    CSimDrive& drive = Serve(7, "ttyUSB0", "USB-SERIAL CH340");
    CClientDlg dialog;
    INT_PTR result = Run(dialog, [&](CClientDlg& d) {
        d.CheckBox.Click();
        drive.AddFault({.kind = SimFaultKind::Silent});
        Press(d, IDOK);
        EXPECT_FALSE(Exists(HandoffFilePath()));
        EXPECT_EQ(d.StartedProcess, -1);
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].text, "Servo drive not found!!");
        EXPECT_EQ(d.CheckBox.GetCheck(), BST_CHECKED);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(Exists(HandoffFilePath()));
}

TEST_F(ClientDlgTest, TheNotFoundBoxIsDrawnWhileADeviceEventProbesASilentDrive) {
    CSimDrive& drive = Serve(7, "ttyUSB0", "USB Serial ZR2");
    CClientDlg dialog;
    Run(dialog, [&](CClientDlg& d) {
        d.CheckBox.Click();
        ASSERT_EQ(d.AutoDetectFlag, 1);
        drive.AddFault({.kind = SimFaultKind::Silent});
        // The real box, so that what it draws reaches the screen.
        const MessagePresenter scripted = SetMessagePresenter(nullptr);
        InstallQtPresenters();

        // While the box is open the device watch reports a port event; in automatic mode the dialog
        // probes the silent drive again. Each time the box is looked at once the probe's request has
        // reached the drive and before the event's handling has returned. A loaded machine may let
        // a probe pass unseen: a few events are tried.
        constexpr int kEvents = 5;
        int events = 0;
        bool inEvent = false;
        std::size_t requestsBefore = 0;
        bool looked = false;
        bool drawn = false;
        QImage shown;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (inEvent) {
                if (looked || drive.RequestLog().size() <= requestsBefore)
                    return;
                looked = true;
                QLabel* text = nullptr;
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (label->text() == "Servo drive not found!!")
                        text = label;
                ASSERT_NE(text, nullptr);
                drawn = DrawnOnScreen(*box, *text, &shown) &&
                        DrawnOnScreen(*box, *box->button(QMessageBox::Ok), &shown);
                return;
            }
            if (looked || events == kEvents) {
                box->done(QMessageBox::Ok);
                return;
            }
            ++events;
            d.AutoDetectFlag = 1; // still ticked, as when the box opened
            QTimer::singleShot(0, [&] {
                requestsBefore = drive.RequestLog().size();
                inEvent = true;
                InjectDeviceChange(false, "ttyUSB9");
                inEvent = false;
            });
        });
        watch.start();
        Press(d, IDOK);
        watch.stop();
        SetMessagePresenter(scripted);
        EXPECT_GT(events, 0);
        EXPECT_TRUE(looked) << "the box was never on the screen while a probe ran";
        EXPECT_TRUE(drawn) << "the box's text or button is not drawn";
        if (const char* folder = std::getenv("KELO_SCREENSHOT_DIR"); folder && *folder)
            shown.save(QString::fromStdString(std::string(folder) + "/launcher-drive-not-found.png"));
        EXPECT_EQ(d.StartedProcess, -1);
        Press(d, IDCANCEL);
    });
}

TEST_F(ClientDlgTest, PluggingAndUnpluggingFollowsThePorts) {
    CClientDlg dialog;
    Run(dialog, [&](CClientDlg& d) {
        EXPECT_FALSE(d.CheckBox.IsWindowEnabled());
        Serve(4, "ttyUSB0", "USB-SERIAL CH340");
        InjectDeviceChange(true, "ttyUSB0");
        EXPECT_TRUE(d.CheckBox.IsWindowEnabled());
        EXPECT_EQ(d.SelectedEntryText, "ttyUSB0 : USB-SERIAL CH340");
        ports.Clear();
        InjectDeviceChange(false, "ttyUSB0");
        EXPECT_FALSE(d.CheckBox.IsWindowEnabled());
        EXPECT_EQ(d.CheckBox.GetCheck(), BST_UNCHECKED);
        Press(d, IDCANCEL);
    });
}

TEST_F(ClientDlgTest, FailuresOfTheHandOverAreReported) {
    // The hand-off file cannot be created (a folder stands in its way) and there is no program.
    ASSERT_EQ(mkdir(HandoffFilePath().c_str(), 0700), 0);
    ASSERT_EQ(unlink((AppDirectory + "/KeloServo").c_str()), 0);
    CClientDlg dialog;
    INT_PTR result = Run(dialog, [](CClientDlg& d) { Press(d, IDOK); });
    EXPECT_EQ(result, IDOK) << "the launcher ends all the same";
    EXPECT_EQ(dialog.StartedProcess, -1);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text.rfind("authority is not enough and open file failed!", 0), 0u);
    EXPECT_EQ(messages.Shown()[1].text.rfind("process failed!\n\n" + AppDirectory + "/KeloServo: ", 0), 0u);
    EXPECT_EQ(messages.Shown()[1].type & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
}

TEST_F(ClientDlgTest, AboutCommandShowsTheVersion) {
    std::vector<std::string> texts;
    otherDialog = [&](CDialog& about) {
        texts.push_back(about.GetWindowText());
        for (CWnd* child : about.GetChildren())
            texts.push_back(child->GetWindowText());
        about.EndDialog(IDOK);
    };
    CClientDlg dialog;
    Run(dialog, [](CClientDlg& d) {
        d.SendMessage(WM_SYSCOMMAND, CClientDlg::kAboutCommand);
        Press(d, IDCANCEL);
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Version 0.1.221101"), texts.end());
}

} // namespace
