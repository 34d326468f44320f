// The analysis window against the simulated drive: the run's requests in order, its refusals and
// failures (one message each), the response of two mechanisms, the dump file and the Bode plot's
// pixels.
#include "AnalysisFixture.h"

#include "link/services/StopKeeper.h"

#include "framework/core/File.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/WindowImage.h"
#include "resources/ids/paramedit.h"
#include "resources/ids/tuning.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestTime.h"
#include "tuning/BodePlot.h"
#include "tuning/ui/FRADlg.h"
#include "tuning/ui/FRAReadDlg.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Each test opens the window through Session and acts inside its callback. Start presses the Start
// button. RunRequests gives the exact log of an undisturbed run to compare against. Pixel, Near
// and Picture read the painted client area back as colours.
class AnalysisWindow : public AnalysisFixture {
protected:
    // Opens the window modally and acts in it as the user; the read window's first tick is fired
    // as its timer would.
    void Session(const std::function<void(CFRADlg&)>& user) {
        // The window is built on the fixture's services, so the simulated drive, the request log,
        // the message list and the stop keeper the test inspects are the ones the window talks
        // through.
        CFRADlg window(nullptr, services);
        // The script pairs dialog resource ids with actions. When the analysis window opens, the
        // test's callback runs in it. When the read window opens from within a run, the second
        // action drives it, so reading the data needs no real timer or user.
        ui::ModalScript script({{IDD_FRA, [&](CDialog& dialog) { user(static_cast<CFRADlg&>(dialog)); }},
                                {IDD_FRA_READ, [](CDialog& read) {
                                     // Enter and Esc do not end the read window: only the read does.
                                     QWidget* bar = read.GetDlgItem(IDC_PROGRESS_BAR)->GetWidget();
                                     // Both keys go to the progress bar, a child of the read
                                     // window, so the dialog sees them as it would from the
                                     // keyboard. The timer check that follows is what detects a
                                     // key that closed it.
                                     for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
                                         // sendEvent delivers the press synchronously. Any closing
                                         // it causes has already happened when the timer is
                                         // checked.
                                         QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                                         QCoreApplication::sendEvent(bar, &press);
                                     }
                                     // If either key had ended the read window its timer would be
                                     // gone; the streamed text names that outcome.
                                     EXPECT_TRUE(read.HasTimer(FraReadTimer)) << "the read window ended";
                                     // One tick by hand starts the read at once. The tests inspect
                                     // the block reads and the dump file as soon as Start returns,
                                     // so the whole read runs within this call.
                                     FireTimerForTest(&read, FraReadTimer);
                                 }}});
        // DoModal runs the scripted actions. Session returns only when it does, so checks placed
        // after Session see the window already closed.
        window.DoModal();
    }
    // Types the load torque and presses Start with a fresh request log.
    void Start(CFRADlg& window, const std::string& torque = "50") {
        ui::Type(window, IDC_FRA_LOAD_TORQUE, torque);
        drive->ClearLog();
        messages->Clear();
        ui::Press(window, IDOK);
    }
    // Ten requests always precede the first poll: the alarm read, four setting writes (0x1601
    // takes the typed torque, 50), the jog speed read at 0x0201 and its zeroing, then jog servo,
    // excitation and start. So with polls = 3 the first poll sits at index 10.
    static std::vector<std::string> RunRequests(int polls, int savedJogSpeed) {
        std::vector<std::string> expected = {
            Read(0x1712), Write(0x1603, 100), Write(0x1606, 0), Write(0x1605, 0), Write(0x1601, 50),
            Read(0x0201), Write(0x0201, 0),   Write(0x1803, 1), Write(0x170E, 1), Write(0x1602, 1)};
        // A drive set to complete after two running polls is polled three times: two find it
        // running and one finds it complete, hence RunRequests(3, ...) in the first test.
        for (int i = 0; i < polls; ++i)
            expected.push_back(Read(0x1602));
        // The restore comes after the last poll and before any block is read: excitation off, jog
        // servo off, then the jog speed saved by the 0x0201 read written back.
        for (const std::string& r : {Write(0x170E, 0), Write(0x1803, 0), Write(0x0201, savedJogSpeed)})
            expected.push_back(r);
        // One block request for each block, in block order. AnalysisBlockRequest builds request n
        // so the strings match those the window sends.
        for (int n = 0; n < AnalysisBlockCount; ++n)
            expected.push_back(AnalysisBlockRequest(n));
        // After the data the run ends with a read of 0x1607, the acknowledgement write to 0x1604,
        // the clearing of 0x1606 and 0x1602, and two maker requests compared as exact strings.
        for (const std::string& r : {Read(0x1607), Write(0x1604, 0), Write(0x1606, 0), Write(0x1602, 0),
                                     Maker("R211041103"), Maker("R2110C110B")})
            expected.push_back(r);
        return expected;
    }
    // Converts to a COLORREF so pixels compare directly with the RGB values the window paints; any
    // alpha is dropped.
    static COLORREF Pixel(const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return RGB(c.red(), c.green(), c.blue());
    }
    // Whether a pixel of the colour lies within one pixel of (x, y).
    static bool Near(const QImage& image, int x, int y, COLORREF colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Pixel(image, x + dx, y + dy) == colour)
                    return true;
        return false;
    }
    // Renders the client area at the clipboard size, so every picture compared has the same
    // dimensions. It also forces a paint, which several tests rely on when they discard the
    // result. A failed render is recorded but the image is still returned.
    static QImage Picture(CFRADlg& window) {
        CBitmap bitmap;
        EXPECT_TRUE(RenderClientArea(&window, bitmap, CFRADlg::ClipboardSize.cx, CFRADlg::ClipboardSize.cy));
        return bitmap.Image();
    }
};

TEST_F(AnalysisWindow, StartRunsTheMeasurementInOrderAndShowsTheResponse) {
    // completionPolls = 2 makes the drive report completion at the third poll, matching
    // RunRequests(3, -300).
    SimAnalysisOptions options;
    options.completionPolls = 2;
    machine->SetAnalysisOptions(options);
    Session([&](CFRADlg& window) {
        EXPECT_EQ(ui::Text(window, IDC_FRA_LOAD_TORQUE), "50");
        // Notch setting and cursors stay disabled until a response exists; the checks after the
        // run see the notch control enabled.
        EXPECT_FALSE(ui::Enabled(window, IDC_FRA_NOTCH_SET));
        EXPECT_FALSE(ui::Enabled(window, IDC_FRA_CURSORS));
        Start(window);
        // The -300 is the fixture drive's jog speed. The run must read it at 0x0201 and write it
        // back unchanged.
        EXPECT_EQ(Requests(), RunRequests(3, -300));
        // gtest evaluates the streamed text only on failure, so front() is never taken on an empty
        // list.
        EXPECT_TRUE(Shown().empty()) << Shown().front();
        EXPECT_EQ(machine->AnalysisAcknowledged(), 1);
        EXPECT_EQ(drive->GetRegisterSigned(0x0201), -300);
        // ASSERT ends the callback here, because every later check reads response fields that only
        // a valid run fills.
        ASSERT_TRUE(window.AnalysisDataValid);
        EXPECT_EQ(ui::Text(window, IDC_FRA_RESONANCE), Format("%.1f", window.m_resonanceFrequency));
        EXPECT_EQ(ui::Text(window, IDC_FRA_ANTI_RESONANCE), Format("%.1f", window.m_antiResonanceFrequency));
        EXPECT_TRUE(ui::Enabled(window, IDC_FRA_NOTCH_SET));
        EXPECT_TRUE(ui::Enabled(window, IDC_FRA_PROPORTION_COMBO));
        // The dump: two ";" lines, then one line per sample pair as read.
        std::string expected = ";\r\n;\r\n";
        for (int i = 1; i <= AnalysisPoints; ++i)
            expected +=
                Format("\t.DATA.   '%f   ;'%f   ;%04X   \r\n", window.m_torque[i], window.m_speed[i], i);
        // Binary mode keeps the CR LF pairs intact, so the file is compared byte for byte with the
        // expected text.
        std::ifstream file(folder->Path("111.dat"), std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, expected);
        // The excitation peaks at the load torque (0.1 % words, less its small mean).
        EXPECT_NEAR(window.m_torque[1], 500, 20);
    });
}

TEST_F(AnalysisWindow, ResonanceAndAntiResonanceOfTwoMechanisms) {
    struct Mechanism {
        double resonance, antiResonance;
    };
    // Each mechanism gets fresh options and a fresh window, so no response from the first run
    // carries into the second.
    for (const Mechanism m : {Mechanism{400, 250}, Mechanism{600, 350}}) {
        SimAnalysisOptions options;
        options.resonanceHz = m.resonance;
        options.antiResonanceHz = m.antiResonance;
        // With completion at the first poll, the log index 10 is that poll and index 11 already
        // begins the restore.
        options.completionPolls = 0; // complete at the first poll
        machine->SetAnalysisOptions(options);
        Session([&](CFRADlg& window) {
            Start(window);
            const std::vector<std::string> log = Requests();
            // Guards the indexing of log[10] and log[11] below.
            ASSERT_GE(log.size(), 13u);
            EXPECT_EQ(log[10], Read(0x1602));
            EXPECT_EQ(log[11], Write(0x170E, 0)) << "the restore follows the first poll";
            ASSERT_TRUE(window.AnalysisDataValid);
            // 1 / (1024 × 0.0001 s) ≈ 9.77 Hz per bin. The tolerance of two bins is about 19.5 Hz
            // on either side of the simulated frequency.
            const double binWidth = 1 / (1024 * 0.0001);
            EXPECT_NEAR(window.m_resonanceFrequency, m.resonance, 2 * binWidth) << m.resonance;
            EXPECT_NEAR(window.m_antiResonanceFrequency, m.antiResonance, 2 * binWidth) << m.antiResonance;
        });
    }
}

// In every case the only request is the alarm read, so the alarm word is checked before the torque
// text is validated.
TEST_F(AnalysisWindow, LoadTorqueOutsideItsRangeWritesNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    // 0 and 101 fall outside the accepted range, text that is not a number gets the same range
    // message, and an empty field gets its own prompt.
    for (const Case& c : {Case{"0", "The loading torque is not within the set range!"},
                          Case{"101", "The loading torque is not within the set range!"},
                          Case{"abc", "The loading torque is not within the set range!"},
                          Case{"", "Please enter the relative magnitude of the loading torque!"}}) {
        Session([&](CFRADlg& window) {
            Start(window, c.text);
            EXPECT_EQ(Shown(), std::vector<std::string>{c.message}) << c.text;
            EXPECT_EQ(Requests(), std::vector<std::string>{Read(0x1712)}) << c.text;
        });
    }
}

TEST_F(AnalysisWindow, AnAlarmRefusesTheRun) {
    // A nonzero alarm word is enough to refuse the run: after reading it nothing is written.
    drive->SetRegister(0x1712, 1);
    Session([&](CFRADlg& window) {
        Start(window);
        EXPECT_EQ(Shown(),
                  std::vector<std::string>{"Warning, please remove the alarm and try to tuning again."});
        EXPECT_EQ(Requests(), std::vector<std::string>{Read(0x1712)});
    });
}

// Each fault must yield exactly one message box, no valid data and no dump file. The block count
// shows how far the read got before stopping.
TEST_F(AnalysisWindow, FailuresShowOneMessageAndEndTheRun) {
    const std::string setting = "Error:\n\nTrace the setting data to the Servo drive.";
    struct Case {
        const char* name;
        SimFault fault;
        std::string message;
        int blockReads;
    };
    // A refused jog servo write stops before any block read. A drive gone silent while polling
    // also reads no blocks. A damaged record stops after the first block read, and its message
    // begins with the progress line shown at that moment.
    const std::vector<Case> cases = {
        {"refusal mid-start", {.kind = SimFaultKind::Refuse, .address = 0x1803}, setting, 0},
        {"silent while polling",
         {.kind = SimFaultKind::Silent,
          .address = 0x1602,
          .requestKind = SimRequestKind::MakerRead,
          .skip = 1},
         setting,
         0},
        {"bad record 5",
         {.kind = SimFaultKind::BadChecksum,
          .address = 0x1005,
          .requestKind = SimRequestKind::MakerBlockRead},
         "Error:\n\n20/1024--->(",
         1},
    };
    for (const Case& c : cases) {
        SimAnalysisOptions options;
        options.completionPolls = 3;
        machine->SetAnalysisOptions(options);
        drive->ClearFaults();
        drive->AddFault(c.fault);
        Session([&](CFRADlg& window) {
            Start(window);
            ASSERT_EQ(Shown().size(), 1u) << c.name;
            // rfind at position 0 is a prefix test: the message must start with the expected text,
            // and what follows may differ.
            EXPECT_EQ(Shown()[0].rfind(c.message, 0), 0u) << c.name << ": " << Shown()[0];
            EXPECT_FALSE(window.AnalysisDataValid) << c.name;
            int blocks = 0;
            for (const std::string& request : Requests())
                blocks += request.rfind("R5", 0) == 0;
            EXPECT_EQ(blocks, c.blockReads) << c.name;
            EXPECT_FALSE(FileExists(folder->Path("111.dat"))) << c.name;
        });
        // Restored after every case so the next case starts linked.
        ConnectedFlag = 1; // a silent drive counts as a lost link
    }
}

// What the drive was left with by a run that failed once the excitation had begun goes back: at the
// window's close when the drive answered, through the keeper when it did not. An alarm word the drive
// does not give starts nothing.
TEST_F(AnalysisWindow, AFailedRunLeavesTheDriveAsItWas) {
    const std::string setting = "Error:\n\nTrace the setting data to the Servo drive.";
    struct Case {
        const char* name;
        SimFault fault;
        std::string message; // the first box
        bool lineLost;       // the keeper puts it back when the line answers again
    };
    // The first case fails before anything is written, so nothing needs restoring. In the two
    // middle cases the drive answers again and the window's close puts the registers back. In the
    // last, the jog servo write goes unanswered, so the stop is kept and sent once the line is
    // back.
    const std::vector<Case> cases = {
        {"alarm word refused",
         {.kind = SimFaultKind::Refuse,
          .address = 0x1712,
          .requestKind = SimRequestKind::MakerRead,
          .count = 1},
         "Communicate Error!",
         false},
        {"restore refused",
         {.kind = SimFaultKind::Refuse,
          .address = 0x170E,
          .requestKind = SimRequestKind::MakerWrite,
          .skip = 1,
          .count = 1},
         setting,
         false},
        {"record damaged",
         {.kind = SimFaultKind::BadChecksum,
          .address = 0x1005,
          .requestKind = SimRequestKind::MakerBlockRead},
         "Error:\n\n20/1024--->(",
         false},
        {"restore unanswered",
         {.kind = SimFaultKind::Silent,
          .address = 0x1803,
          .requestKind = SimRequestKind::MakerWrite,
          .skip = 1,
          .count = 1},
         CStopKeeper::NoAnswerText("analysis excitation"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Default options for every case; only the fault differs.
        machine->SetAnalysisOptions({});
        drive->ClearFaults();
        drive->AddFault(c.fault);
        Session([&](CFRADlg& window) {
            Start(window);
            ASSERT_FALSE(Shown().empty());
            EXPECT_EQ(Shown()[0].rfind(c.message, 0), 0u) << Shown()[0];
        });
        // Faults are cleared before the checks below, so the register reads and the keeper's
        // sending reach the drive.
        drive->ClearFaults();
        // 0x1803 still reading 1 proves the unanswered write never landed. Reconnecting and
        // sending the kept stop must then complete the restore.
        if (c.lineLost) {
            EXPECT_EQ(drive->GetRegister(0x1803), 1) << "the line was lost before the restore";
            ConnectedFlag = 1;
            services.Stops.SendKept();
        }
        // Whatever the failure, the checks below must then hold: nothing kept or owed, excitation
        // and jog servo off, the user's -300 jog speed, and 0x1602 cleared.
        EXPECT_FALSE(services.Stops.HasKept());
        EXPECT_TRUE(services.Stops.OwedStops().empty());
        EXPECT_EQ(drive->GetRegister(0x170E), 0);
        EXPECT_EQ(drive->GetRegister(0x1803), 0);
        EXPECT_EQ(drive->GetRegisterSigned(0x0201), -300);
        EXPECT_EQ(services.ReadDriveRegister(0x1602), 0) << "the measurement was not ended";
    }
}

TEST_F(AnalysisWindow, ARefusedAcknowledgementReadsTheDataAgain) {
    machine->SetAnalysisOptions({});
    // The acknowledgement write to 0x1604 is refused once, so the next acknowledgement succeeds.
    drive->AddFault({.kind = SimFaultKind::Refuse,
                     .address = 0x1604,
                     .requestKind = SimRequestKind::MakerWrite,
                     .count = 1});
    Session([&](CFRADlg& window) {
        Start(window);
        EXPECT_EQ(Shown(),
                  std::vector<std::string>{"The drive refused the acknowledgement of the measurement's "
                                           "record (0x1604): the record was read again and acknowledged."});
        int blocks = 0, acknowledgements = 0, restores = 0;
        for (const std::string& request : Requests()) {
            blocks += request.rfind("R5", 0) == 0;
            acknowledgements += request == Write(0x1604, 0);
            restores += request == Write(0x170E, 0);
        }
        // 16 block reads are two full passes of eight blocks. With two acknowledgements and a
        // single restore, only the data read is repeated, not the excitation or its restore.
        EXPECT_EQ(blocks, 16);
        EXPECT_EQ(acknowledgements, 2);
        EXPECT_EQ(restores, 1);
        EXPECT_TRUE(window.AnalysisDataValid);
    });
}

TEST_F(AnalysisWindow, CancelDuringTheWaitStopsTheExcitation) {
    SimAnalysisOptions options;
    options.completionPolls = 1000000; // a drive that never completes
    machine->SetAnalysisOptions(options);
    int pumps = 0;
    // The wait calls PeekAndPump on each pass. On the third call the test sets CancelRequest as
    // the wait window's Cancel button would.
    services.PeekAndPump = [&] {
        // The 1 ms limit keeps each pump short, so the hook does not stretch the wait's pauses.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (++pumps == 3)
            services.CancelRequest = 1; // the wait window's Cancel
    };
    Session([&](CFRADlg& window) {
        Start(window);
        EXPECT_TRUE(Shown().empty());
        EXPECT_FALSE(window.AnalysisDataValid);
        const std::vector<std::string> log = Requests();
        ASSERT_GE(log.size(), 4u);
        // The run must end with exactly the four stop writes: excitation off, jog servo off, the
        // saved jog speed back, and the start register cleared.
        EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
                  (std::vector<std::string>{Write(0x170E, 0), Write(0x1803, 0), Write(0x0201, -300),
                                            Write(0x1602, 0)}));
        // No request starts with "R5", the prefix counted as a block read elsewhere, so a
        // cancelled run reads no data.
        for (const std::string& request : log)
            EXPECT_NE(request.rfind("R5", 0), 0u);
    });
    // Checked after the window has closed: the view's busy flag must be cleared on the cancel path
    // too.
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(AnalysisWindow, TheWaitPollsAFewTimesASecondAndCancelEndsItAtOnce) {
    SimAnalysisOptions options;
    options.completionPolls = 1000000; // a drive that never completes
    machine->SetAnalysisOptions(options);
    using Clock = std::chrono::steady_clock;
    Clock::time_point started{}, pressed{};
    std::size_t requestsBefore = 0, requestsAtCancel = 0;
    bool armed = false;
    services.PeekAndPump = [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const std::vector<std::string> log = Requests();
        // A default time_point means "not yet set", so started records the first pump.
        if (started == Clock::time_point{})
            started = Clock::now();
        // Well after the drive was due (its pauses at their longest, 100 ms), Cancel is pressed
        // 10 ms into the pause that follows a poll.
        const bool justPolled = log.size() != requestsBefore && log.back() == Read(0x1602);
        // Updated on every pump so the next pump sees only requests that are new since this one.
        requestsBefore = log.size();
        if (!armed && justPolled && Clock::now() - started > std::chrono::milliseconds(600)) {
            armed = true;
            pressed = Clock::now() + std::chrono::milliseconds(10);
            // The single-shot fires from a later processEvents call inside the wait, i.e. during
            // the pause after a poll. It records how many requests had been sent at that moment.
            QTimer::singleShot(std::chrono::milliseconds(10), Qt::PreciseTimer, [&] {
                requestsAtCancel = Requests().size();
                services.CancelRequest = 1; // the wait window's Cancel
            });
        }
    };
    Session([&](CFRADlg& window) {
        Start(window);
        const Clock::time_point ended = Clock::now();
        ASSERT_TRUE(armed);
        EXPECT_TRUE(Shown().empty());
        EXPECT_LT(ended - pressed, std::chrono::milliseconds(ScaledMs(40)))
            << "Cancel ends the pause, it does not wait for its end";

        const std::vector<std::string> log = Requests();
        // Polls are counted over the whole log but timed from the first pump to the press. Since
        // the press comes after more than 600 ms, reaching 300 polls per second would take about
        // 180 polls, which a wait that pauses between polls cannot send.
        const auto polls = std::count(log.begin(), log.end(), Read(0x1602));
        const double seconds = std::chrono::duration<double>(pressed - started).count();
        EXPECT_GE(polls, 5);
        EXPECT_LT(polls / seconds, 300.0) << polls << " polls in " << seconds << " s";
        // Nothing is polled after Cancel: the excitation is stopped at once.
        ASSERT_LE(requestsAtCancel, log.size());
        EXPECT_EQ(
            std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(requestsAtCancel), log.end()),
            (std::vector<std::string>{Write(0x170E, 0), Write(0x1803, 0), Write(0x0201, -300),
                                      Write(0x1602, 0)}));
    });
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(AnalysisWindow, AnExcitationStopThatFellIntoAFreezeIsSentFirstWhenTheLinkComesBack) {
    SimAnalysisOptions options;
    options.completionPolls = 1000000;
    machine->SetAnalysisOptions(options);
    int pumps = 0;
    services.PeekAndPump = [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (++pumps == 3)
            drive->Freeze(std::chrono::seconds(7)); // the drive stalls while it excites the machine
    };
    Session([&](CFRADlg& window) {
        Start(window);
        EXPECT_EQ(Shown(), std::vector<std::string>{CStopKeeper::NoAnswerText("analysis excitation")});
        EXPECT_EQ(drive->GetRegister(0x170E), 1) << "still excited";
    });
    // The busy flag is cleared even though the stop could not be delivered.
    EXPECT_EQ(services.ViewBusyFlag, 0);

    drive->Thaw();
    drive->ClearLog();
    // SendKept returns what it delivered. Once the drive answers, the four stop writes go out in
    // the same order as after a Cancel.
    const CStopKeeper::Delivery delivery = services.Stops.SendKept(); // as the view does on a new link
    EXPECT_EQ(Motions(delivery.taken), std::vector<std::string>{"analysis excitation"});
    EXPECT_EQ(Requests(), (std::vector<std::string>{Write(0x170E, 0), Write(0x1803, 0), Write(0x0201, -300),
                                                    Write(0x1602, 0)}));
    EXPECT_EQ(drive->GetRegisterSigned(0x0201), -300);
}

TEST_F(AnalysisWindow, WithTheLinkDownTheExcitationStopSaysSoAndIsKept) {
    SimAnalysisOptions options;
    options.completionPolls = 1000000;
    const struct {
        const char* what;
        bool cancel; // the wait window's Cancel; otherwise the next poll finds the link gone
    } cases[] = {{"Cancel", true}, {"poll", false}};
    // Declared outside the loop so the hook can hold it by reference; it is reset for each case.
    int pumps = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine->SetAnalysisOptions(options);
        pumps = 0;
        // cancel is captured by value, so each case's hook keeps its own choice. Clearing the log
        // on the third pump makes the empty Requests() below mean that nothing was sent after the
        // link dropped.
        services.PeekAndPump = [this, &pumps, cancel = c.cancel] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (++pumps == 3) {
                ConnectedFlag = 0; // as the view leaves a link it gave up
                services.CancelRequest = cancel ? 1 : 0;
                drive->ClearLog();
            }
        };
        Session([&](CFRADlg& window) {
            Start(window);
            EXPECT_TRUE(Requests().empty());
            EXPECT_EQ(Shown(), std::vector<std::string>{CStopKeeper::NoLinkText("analysis excitation")});
            EXPECT_FALSE(window.AnalysisDataValid);
        });
        EXPECT_EQ(services.ViewBusyFlag, 0);
        // Without a link the stop cannot be sent at all, so the keeper holds the excitation stop
        // by name.
        EXPECT_EQ(services.Stops.KeptMotions(), std::vector<std::string>{"analysis excitation"});

        ConnectedFlag = 1;
        // The stop write is lost as the line comes back: the stop stays kept and goes out again.
        drive->AddFault({.kind = SimFaultKind::Silent, .address = 0x170E, .count = 1});
        EXPECT_TRUE(services.Stops.SendKept().taken.empty());
        EXPECT_EQ(services.Stops.KeptMotions(), std::vector<std::string>{"analysis excitation"});
        drive->ClearLog();
        EXPECT_EQ(Motions(services.Stops.SendKept().taken), std::vector<std::string>{"analysis excitation"});
        EXPECT_EQ(Requests(), (std::vector<std::string>{Write(0x170E, 0), Write(0x1803, 0),
                                                        Write(0x0201, -300), Write(0x1602, 0)}));
    }
}

TEST_F(AnalysisWindow, ADriveThatNeverCompletesEndsTheWaitAtItsBound) {
    SimAnalysisOptions options;
    options.completionPolls = 1000000;
    machine->SetAnalysisOptions(options);
    Session([&](CFRADlg& window) {
        // The limit is set before Start so the wait gives up after 300 ms instead of polling a
        // drive that never completes.
        window.m_completionWaitLimit = std::chrono::milliseconds(300);
        Start(window);
        EXPECT_EQ(Shown(), std::vector<std::string>{"Error:\n\nThe drive did not report the measurement "
                                                    "complete in time.\nThe measurement was ended as Cancel "
                                                    "ends it."});
        EXPECT_FALSE(window.AnalysisDataValid);
        // The same writes as Cancel: excitation off, jog servo off, the user's jog speed back.
        const std::vector<std::string> log = Requests();
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
                  (std::vector<std::string>{Write(0x170E, 0), Write(0x1803, 0), Write(0x0201, -300),
                                            Write(0x1602, 0)}));
        EXPECT_EQ(drive->GetRegister(0x170E), 0);
        EXPECT_EQ(drive->GetRegister(0x1803), 0);
        EXPECT_EQ(drive->GetRegister(0x1602), 0);
        EXPECT_EQ(drive->GetRegisterSigned(0x0201), -300) << "the user's jog speed is back";
    });
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(AnalysisWindow, BodePlotPixelsCursorsLabelsAndTheClipboardCopy) {
    machine->SetAnalysisOptions({});
    Session([&](CFRADlg& window) {
        CRect client;
        window.GetClientRect(&client);
        // The client area must cover the clipboard size, or the rendered picture would include
        // pixels outside the window.
        EXPECT_GE(client.Width(), CFRADlg::ClipboardSize.cx);
        EXPECT_GE(client.Height(), CFRADlg::ClipboardSize.cy);
        Start(window);
        ASSERT_TRUE(window.AnalysisDataValid);
        // Columns are computed from the window's own sample time, the same one the painting uses.
        const float ts = window.m_sampleTime;
        const int gainTop = CFRADlg::GainPlotOrigin.y, phaseTop = CFRADlg::PhasePlotOrigin.y;
        const int left = CFRADlg::GainPlotOrigin.x;
        const QImage first = Picture(window);
        // Grid: the 100 Hz line and the first gain row are blue (dotted), the picture black between.
        const int x100 = left + BodeColumn(100, ts);
        for (int top : {gainTop, phaseTop}) {
            int dots = 0;
            for (int y = top; y < top + BodePlotHeight; ++y)
                dots += Pixel(first, x100, y) == RGB(0, 0, 255);
            // The grid is dotted, so only more than a quarter of the plot's rows need to be blue.
            // The column three pixels to the right must be black.
            EXPECT_GT(dots, BodePlotHeight / 4) << "100 Hz line at " << x100;
            EXPECT_EQ(Pixel(first, x100 + 3, top + 20), RGB(0, 0, 0));
        }
        int blue = 0;
        for (int x = 0; x < BodePlotWidth; ++x)
            blue += Pixel(first, left + x, gainTop + 33) == RGB(0, 0, 255);
        EXPECT_GT(blue, BodePlotWidth / 3);
        // The gain curve passes the resonance bin's point.
        const int r = window.m_resonanceBin + 1;
        const int xr = left + BodeColumn(BinFrequency(r, ts), ts);
        const int yr = gainTop + GainRow(window.m_response.gain[r], window.GainOffset, window.m_gainScale);
        EXPECT_TRUE(Near(first, xr, yr, RGB(255, 0, 0))) << xr << "," << yr;
        // The same data paint the same picture.
        EXPECT_EQ(Picture(window), first);

        ui::Press(window, IDC_FRA_CURSORS);
        const QImage cursors = Picture(window);
        for (int top : {gainTop, phaseTop}) {
            // Cursor 1 is yellow and cursor 2 green. Both are checked 100 rows into each plot.
            EXPECT_TRUE(Near(cursors, window.m_cursor1X, top + 100, RGB(255, 255, 0))) << top;
            EXPECT_TRUE(Near(cursors, window.m_cursor2X, top + 100, RGB(0, 255, 0))) << top;
        }
        EXPECT_EQ(ui::Text(window, IDC_FRA_RESONANCE), Format("%.1f", window.m_resonanceFrequency));

        // Cursor 1 dragged onto the 50 Hz grid line reads the frequency it stands on, beside the
        // gain and phase of the nearest bin (48.8 Hz); dragged out left of the plot it follows
        // without a read-out of its own until it is back.
        const int x50 = left + BodeColumn(50, ts);
        // Grabbing one pixel beside the cursor still picks it up.
        ui::Drag(window, CPoint(window.m_cursor1X + 1, gainTop + 50), CPoint(x50, gainTop + 50));
        EXPECT_EQ(window.m_cursor1X, x50);
        const QImage dragged = Picture(window);
        EXPECT_TRUE(Near(dragged, x50, phaseTop + 100, RGB(255, 255, 0)));
        const int bin50 = CursorBin(50, ts);
        ASSERT_TRUE(window.m_response.gainDefined[bin50] && window.m_response.phaseDefined[bin50]);
        EXPECT_LT(BinFrequency(bin50, ts), 49.0) << "the nearest bin lies off the grid line";
        const std::string shown = ui::Text(window, IDC_FRA_RESONANCE);
        // 50 × 0.007 = 0.35 Hz. The read-out must come from the cursor's column, not from the
        // nearest bin, which lies below 49 Hz.
        EXPECT_NEAR(std::stod(shown), 50.0, 50 * 0.007) << shown;
        EXPECT_EQ(ui::Text(window, IDC_FRA_RESONANCE_GAIN), Format("%.1f", window.m_response.gain[bin50]));
        EXPECT_EQ(ui::Text(window, IDC_FRA_RESONANCE_PHASE), Format("%.1f", window.m_response.phase[bin50]));
        // Raw mouse messages carry the drag past the plot's left edge, to a point the Drag helper
        // is not used for.
        window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x50, phaseTop + 50));
        window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left - 40, phaseTop + 50));
        window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(left - 40, phaseTop + 50));
        EXPECT_EQ(window.m_cursor1X, left - 40);
        // Painting with the cursor outside the plot must not stop what follows. The stored
        // frequency then maps to bin 1.
        Picture(window);
        EXPECT_EQ(CursorBin(window.m_resonanceFrequency, ts), 1) << "below the first bin reads bin 1";

        // 60 dB per division with the offset 1: labels 180 down to -180.
        ui::Choose(window, IDC_FRA_GAIN_SCALE, 6);
        // Entry 6 of the gain scale list is 60 dB per division. With the offset 1 the labels run
        // from 180 to -180 in steps of 60, seven in all.
        EXPECT_EQ(window.m_gainScale, 60);
        std::vector<std::string> texts;
        for (const AxisLabel& label : GainLabels(window.GainOffset, window.m_gainScale))
            texts.push_back(label.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"180", "120", "60", "0", "-60", "-120", "-180"}));
        const QImage scaled = Picture(window);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (const AxisLabel& label : GainLabels(window.GainOffset, window.m_gainScale)) {
            int ink = 0;
            // Any pixel that differs from the button face colour, in a 12-row band in the 30
            // columns left of the plot, counts as the label's ink.
            for (int y = gainTop + label.y; y < gainTop + label.y + 12; ++y)
                for (int x = left - 30; x < left; ++x)
                    ink += Pixel(scaled, x, y) != face;
            EXPECT_GT(ink, 0) << "label " << label.text;
        }

        ui::Press(window, IDC_FRA_COPY);
        const QImage copied = GetClipboardImage();
        EXPECT_EQ(copied.width(), CFRADlg::ClipboardSize.cx);
        EXPECT_EQ(copied.height(), CFRADlg::ClipboardSize.cy);
        // Conversion to RGB32 lets the clipboard image compare with a fresh render at the same
        // size.
        EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), Picture(window));
    });
}

// The axis labels of both plots stand apart and inside the window: before a run, after one, and
// with the widest scale texts.
TEST_F(AnalysisWindow, AxisLabelsFitTheWindow) {
    machine->SetAnalysisOptions({});
    Session([&](CFRADlg& window) {
        Picture(window);
        // Each check reads paintedLabels_, which only a paint fills, so Picture is called before
        // every check.
        EXPECT_TRUE(ui::LabelsFit(window.paintedLabels_, window)) << "before a run";
        Start(window);
        ASSERT_TRUE(window.AnalysisDataValid);
        Picture(window); // the drawn response enables the cursors
        ui::Press(window, IDC_FRA_CURSORS);
        Picture(window);
        EXPECT_TRUE(ui::LabelsFit(window.paintedLabels_, window)) << "after a run";
        ui::Screenshot(window, "analysis-after-a-run");
        std::vector<std::string> texts;
        for (const PaintedLabel& label : window.paintedLabels_)
            texts.push_back(label.text);
        // Each frequency label appears exactly twice, once under the gain plot and once under the
        // phase plot.
        for (const char* frequency : {"10Hz", "100Hz", "1000Hz", "2000Hz", "5000Hz"})
            EXPECT_EQ(std::count(texts.begin(), texts.end(), frequency), 2)
                << frequency << " under both plots";
        ui::Choose(window, IDC_FRA_GAIN_SCALE, 6);
        auto* phaseScales = static_cast<CComboBox*>(window.GetDlgItem(IDC_FRA_PHASE_SCALE));
        // The last phase scale entry and gain entry 6 are taken as the widest label texts.
        ui::Choose(window, IDC_FRA_PHASE_SCALE, phaseScales->GetCount() - 1);
        Picture(window);
        EXPECT_TRUE(ui::LabelsFit(window.paintedLabels_, window)) << "widest scales";
    });
}

// While a cursor is dragged across the plot its read-outs change with every step; each holds its
// line whole, and the painted labels stay apart.
TEST_F(AnalysisWindow, ReadoutsReadWholeWhileACursorIsDragged) {
    machine->SetAnalysisOptions({});
    Session([&](CFRADlg& window) {
        Start(window);
        ASSERT_TRUE(window.AnalysisDataValid);
        window.ShowWindow(SW_SHOW);
        Picture(window); // the drawn response enables the cursors
        ui::Press(window, IDC_FRA_CURSORS);
        const int y = CFRADlg::GainPlotOrigin.y + 50;
        window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(window.m_cursor1X + 1, y));
        // The cursor moves in 50-pixel steps from the plot's left edge to its right edge. After
        // each step a paint lets the read-outs and labels be checked in their new state.
        for (int x = CFRADlg::GainPlotOrigin.x; x <= CFRADlg::GainPlotOrigin.x + BodePlotWidth; x += 50) {
            window.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            Picture(window);
            ASSERT_FALSE(ui::Text(window, IDC_FRA_RESONANCE_GAIN).empty());
            EXPECT_TRUE(ui::TextsFit(window)) << "cursor at " << x;
            EXPECT_TRUE(ui::LabelsFit(window.paintedLabels_, window)) << "cursor at " << x;
        }
        // The button is released at the plot's right edge, the last place the loop moved the
        // cursor to.
        window.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(CFRADlg::GainPlotOrigin.x + BodePlotWidth, y));
        ui::Screenshot(window, "analysis-cursor-dragged");
    });
}

TEST_F(AnalysisWindow, ClosingTheLinkDisablesStart) {
    Session([&](CFRADlg& window) {
        EXPECT_TRUE(ui::Enabled(window, IDOK));
        // The call stands in for the view closing the link; Start must then be disabled.
        DisableOkButton(&window);
        EXPECT_FALSE(ui::Enabled(window, IDOK));
    });
}

} // namespace
