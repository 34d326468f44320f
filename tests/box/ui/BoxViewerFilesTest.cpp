// What a box record file holds is what the viewer keeps, shows and sends: the rows a file says were
// read survive the next save, a saved record opens as it was shown, a file is refused only for what
// cannot be shown, and a read that took no sample leaves nothing to save however the loss of the
// link was found.
#include "BoxViewerFixture.h"

#include "box/ui/BOXSetupDlg.h"

#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/Screenshot.h"

#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "resources/ids/box.h"
#include "resources/ids/mainframe.h"
#include "trace/TraceDataFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

namespace {

using BoxViewerFiles = BoxViewerFixture;

bool CanPress(CWnd& window, int id) {
    return window.GetDlgItem(id)->IsWindowEnabled() != 0;
}

TraceRecording RecordOf(int triggerLevel) {
    TraceRecording r;
    r.sources = {21, 32, 0, 0};
    r.timeBase = 500.0f;
    r.pointCount = 512;
    r.triggerSource = 21;
    r.triggerLevel = triggerLevel;
    for (size_t k = 0; k < 4; ++k) {
        r.samples[k].resize(513);
        for (size_t i = 0; i < r.samples[k].size(); ++i)
            r.samples[k][i] = static_cast<int32_t>(i * (k + 1));
    }
    return r;
}

// A file whose rows read start past row 0 (a Monitor run shorter than the display) or end before
// its last: opened and saved again, the file still says which rows hold what was read.
TEST_F(BoxViewerFiles, TheRowsAnOpenedFileSaysWereReadSurviveTheNextSave) {
    struct Case {
        int first, rows;
    };
    Open();
    for (const Case c : {Case{10, 100}, Case{10, -1}, Case{0, 192}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", rows " << c.rows);
        TraceRecording r = RecordOf(0);
        r.readFirstRow = c.first;
        r.readRows = c.rows;
        const std::string in = home_->Path("in.trd"), out = home_->Path("out.trd");
        ASSERT_TRUE(SaveTraceFile(in, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(in);
        ui::Press(*viewer, IDC_BOX_OPEN);
        messages->AnswerFile(out);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording back;
        ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
        EXPECT_EQ(back.readFirstRow, c.first);
        EXPECT_EQ(back.readRows, c.rows);
        EXPECT_EQ(std::filesystem::file_size(out), std::filesystem::file_size(in));
    }
}

// A recording keeps its mode: a Monitor recording's scale choices count from "1" (its lists have no
// "AUTO"), a Single or Cycle one's from "AUTO". Opened, each list shows the scale the plot draws (a
// bit on "1"); saved again, the file holds the mode and the choices as they were read.
TEST_F(BoxViewerFiles, ARecordingKeepsItsModeAndEachListShowsTheScaleDrawn) {
    struct Case {
        int mode;
        std::array<int, 4> choices; // the file's scale choices: "20", "100", "50", "1"
        const char* firstItem;
    };
    Open();
    for (const Case c : {Case{2, {4, 6, 5, 0}, "1"}, Case{0, {5, 7, 6, 1}, "AUTO"},
                         Case{2, {4, 6, 5, 0}, "1"}, Case{1, {5, 7, 6, 1}, "AUTO"}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        TraceRecording r = RecordOf(0);
        r.traceMode = c.mode;
        r.sources = {21, 32, 3, 0}; // DI-3 on channel 3 is a bit
        std::copy(c.choices.begin(), c.choices.end(), r.scaleSelections.begin());
        r.baseScales = {20, 100, 50, 1};
        r.baseOffsets = {100, 500, 250, 5};
        const std::string in = home_->Path("mode.trd"), out = home_->Path("mode-again.trd");
        ASSERT_TRUE(SaveTraceFile(in, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(in);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_TRUE(MessageTexts().empty());
        EXPECT_EQ(viewer->ChannelScale, (std::array<int, 4>{20, 100, 1, 1}));
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE1), "20");
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE2), "100");
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE3), "1") << "a bit is drawn one step high";
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE4), "1");
        for (int id : {IDC_BOX_SCALE1, IDC_BOX_SCALE4})
            EXPECT_EQ(static_cast<CComboBox*>(viewer->GetDlgItem(id))->GetLBText(0), c.firstItem);
        messages->AnswerFile(out);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording back;
        ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
        EXPECT_EQ(back.traceMode, c.mode);
        EXPECT_TRUE(std::equal(c.choices.begin(), c.choices.end(), back.scaleSelections.begin()));
    }
}

// What the viewer shows of a record: every readout, list and choice a user reads.
std::vector<std::pair<int, std::string>> Shown(CBOXDlg& viewer) {
    std::vector<std::pair<int, std::string>> shown;
    for (int id : {IDC_BOX_VALUE_A, IDC_BOX_VALUE_B, IDC_BOX_VALUE_DIFF, IDC_BOX_VALUE_UNIT, IDC_BOX_TIME_A,
                   IDC_BOX_TIME_B, IDC_BOX_TIME_DIFF, IDC_BOX_TIME_UNIT, IDC_BOX_TRIGGER_METHOD,
                   IDC_BOX_TRIGGER_LEVEL, IDC_BOX_TRIGGER_EDGE, IDC_BOX_TRIGGER_POSITION})
        shown.emplace_back(id, ui::Text(viewer, id));
    for (int id : {IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4, IDC_BOX_TIME_BASE})
        shown.emplace_back(id, ui::SelectedText(viewer, id));
    for (int id = IDC_BOX_CHANNEL1; id <= IDC_BOX_CHANNEL4; ++id)
        shown.emplace_back(id, ui::Checked(viewer, id) ? "checked" : "");
    return shown;
}

// The plot's picture as the window shows it: curves, cursor lines, labels and legends.
QImage ShownPicture(CBOXDlg& viewer, const CRect& picture) {
    QCoreApplication::processEvents();
    return viewer.GetWidget()
        ->grab(QRect(picture.left, picture.top, picture.Width(), picture.Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How a recording comes back into a viewer.
enum class Reopen {
    FreshWindow,
    WindowWithAnotherSetUp,
    ThenTraceSettingCancel,
    ThenTraceSettingOk,
    ClosedAndReopened
};

// Records made from the simulated drive with the user's choices moved off their defaults (a channel
// chosen for the readouts, another one's offset stepped so it is drawn on top, scales, time base),
// scrolled, cursors dragged or snapped onto a curve, or zoomed, and saved. Each is opened in a fresh
// window, in one holding another set-up, then through Trace Setting's Cancel and OK, and after the
// window was closed and opened again: every readout, list and choice shows what it showed when it was
// saved (a zoomed one as Zoom Out then shows it), and the plot draws the same picture; a save after
// Trace Setting's Cancel writes the same file.
TEST_F(BoxViewerFiles, ARecordSavedAndOpenedAgainShowsWhatItShowed) {
    struct Variant {
        const char* what;
        std::function<void()> act;
        bool zoomed, comparePicture;
    };
    const auto choices = [this] {
        ui::Choose(*viewer, IDC_BOX_SCALE1, 9);
        ui::Choose(*viewer, IDC_BOX_SCALE2, 6);
        ui::Choose(*viewer, IDC_BOX_SCALE3, 1); // a bit's "1" (its "AUTO" opens as "1", drawn the same)
        ui::Choose(*viewer, IDC_BOX_TIME_BASE, 2);
        ui::Press(*viewer, IDC_BOX_CHANNEL2);
        ui::Press(*viewer, IDC_BOX_UP4); // channel 4 goes on top; the readouts stay channel 2's
        ui::Press(*viewer, IDC_BOX_UP4);
    };
    const auto gridPoint = [this](int gx, int gy) {
        const CPoint corner = PictureRect().TopLeft();
        return CPoint(corner.x + GridMarginLeft + gx, corner.y + GridMarginTop + gy);
    };
    const std::vector<Variant> variants = {
        {"choices off their defaults", choices, false, true},
        {"scrolled, cursors dragged",
         [&] {
             choices();
             viewer->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0),
                                 reinterpret_cast<LPARAM>(viewer->GetDlgItem(IDC_BOX_TIME_SCROLL)));
             const int d = static_cast<int>(viewer->DivisionPx());
             ui::Drag(*viewer, gridPoint(viewer->CursorAX, viewer->CursorAY),
                      gridPoint(3 * d + 7, 6 * d + 5));
         },
         false, true},
        {"cursors snapped onto a curve",
         [&] {
             choices();
             QCoreApplication::processEvents();
             viewer->GetWidget()->grab(); // the paint lists the points drawn
             const auto& points = viewer->PlotPoints[0];
             const int gx = static_cast<int>(2.5f * viewer->DivisionPx());
             const auto at = std::find_if(points.begin(), points.end(), [&](const PlottedPoint& p) {
                 return p.x >= gx + viewer->ScrollPixels();
             });
             ASSERT_NE(at, points.end());
             ui::DoubleClick(*viewer, gridPoint(gx, at->y));
             ASSERT_TRUE(viewer->CursorsSnapped);
             ASSERT_GE(viewer->CursorAIndex, 0);
         },
         false, false},
        {"zoomed",
         [&] {
             choices();
             ui::Press(*viewer, IDC_BOX_ZOOM_IN);
             ASSERT_TRUE(viewer->Zoomed);
         },
         true, false},
    };
    const Reopen paths[] = {Reopen::FreshWindow, Reopen::WindowWithAnotherSetUp,
                            Reopen::ThenTraceSettingCancel, Reopen::ThenTraceSettingOk,
                            Reopen::ClosedAndReopened};
    const char* const pathNames[] = {"in a fresh window", "in a window holding another set-up",
                                     "then Trace Setting, Cancel", "then Trace Setting, OK",
                                     "after the window was closed and opened again"};
    for (size_t v = 0; v < variants.size(); ++v) {
        const Variant& variant = variants[v];
        SCOPED_TRACE(variant.what);
        if (IsOpen())
            viewer->SendMessage(WM_CLOSE, 0, 0);
        view.keptFlag = false;
        Open();
        ConfirmSettings({21, 22, 2, 32});
        RecordOnDrive();
        ui::Press(*viewer, IDC_BOX_START);
        RunRecordRead();
        ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
        ASSERT_NO_FATAL_FAILURE(variant.act());
        // What the readouts show of the record as saved (a zoomed one saves them as they stand).
        std::vector<std::pair<int, std::string>> readouts;
        for (int id : {IDC_BOX_VALUE_A, IDC_BOX_VALUE_B, IDC_BOX_VALUE_DIFF, IDC_BOX_TIME_A, IDC_BOX_TIME_B,
                       IDC_BOX_TIME_DIFF})
            readouts.emplace_back(id, ui::Text(*viewer, id));
        ASSERT_NE(ui::Text(*viewer, IDC_BOX_VALUE_UNIT), "[ ]");
        const std::string path = home_->Path("shown" + std::to_string(v) + ".trd");
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording saved;
        ASSERT_TRUE(ReadTraceFile(path, TraceFileForm::Box, saved).ok);
        if (variant.zoomed)
            ui::Press(*viewer, IDC_BOX_ZOOM_OUT);
        auto shown = Shown(*viewer);
        for (auto& [id, text] : shown)
            for (const auto& [readout, saw] : readouts)
                if (id == readout)
                    text = saw; // Zoom Out reads the unzoomed pixels; the file keeps what was shown
        const QImage picture = ShownPicture(*viewer, PictureRect());

        for (size_t n = 0; n < std::size(paths); ++n) {
            const Reopen how = paths[n];
            SCOPED_TRACE(pathNames[n]);
            if (how == Reopen::FreshWindow || how == Reopen::ClosedAndReopened) {
                viewer->SendMessage(WM_CLOSE, 0, 0);
                ASSERT_FALSE(IsOpen());
                view.keptFlag = how == Reopen::ClosedAndReopened;
                Open();
                ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
            }
            if (how == Reopen::WindowWithAnotherSetUp)
                ConfirmSettings({23, 21, 0, 5});
            messages->Clear();
            messages->AnswerFile(path);
            ui::Press(*viewer, IDC_BOX_OPEN);
            ASSERT_TRUE(MessageTexts().empty());
            if (how == Reopen::ThenTraceSettingCancel || how == Reopen::ThenTraceSettingOk) {
                ui::ModalScript script({{IDD_BOX_SET, [&](CDialog& dialog) {
                                             ui::Press(dialog,
                                                       how == Reopen::ThenTraceSettingOk ? IDOK : IDCANCEL);
                                         }}});
                ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
                ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_BOX_SET});
            }
            EXPECT_EQ(Shown(*viewer), shown);
            // A zoomed one opens unzoomed, its cursor lines where its readings lie in that view. A
            // snapped one's cross stands on the pixel nearest its reading (the curve's own pixel is
            // the one below it when the value lies in a pixel's lower half), and a recording keeps
            // only the front curve of the drawing order.
            if (variant.comparePicture) {
                EXPECT_TRUE(ShownPicture(*viewer, PictureRect()) == picture)
                    << "the plot draws another picture";
            }
            if (how == Reopen::ThenTraceSettingCancel) {
                const std::string again = home_->Path("again.trd");
                messages->AnswerFile(again);
                ui::Press(*viewer, IDC_BOX_SAVE_AS);
                TraceRecording cancelled;
                ASSERT_TRUE(ReadTraceFile(again, TraceFileForm::Box, cancelled).ok);
                // The offsets a zoomed save writes are the zoomed view's (readers take them from the
                // top values); all else is the unzoomed view's.
                if (variant.zoomed)
                    cancelled.sliderPositions = saved.sliderPositions;
                EXPECT_TRUE(EncodeTraceFile(cancelled, TraceFileForm::Box) ==
                            EncodeTraceFile(saved, TraceFileForm::Box))
                    << "Cancel changed what a save writes";
            }
        }
        ui::Screenshot(*viewer, std::string("box-record-opened-again-") + std::to_string(v));
    }
}

// Trace Setting's OK with the set-up the record shown was made with keeps that record, its scales,
// cursors and readouts, and what a save writes; it sends the drive nothing. A set-up that differs
// in what the record depends on empties the record for the one it will make.
TEST_F(BoxViewerFiles, TraceSettingOkKeepsTheRecordItsSetUpStillDescribes) {
    const auto item = [](CDialog& dialog, int code) {
        return BoxDataTypeItemOf(BoxDataTypeList(static_cast<CBOXSetupDlg&>(dialog).DioFunctionWords), code);
    };
    struct Case {
        const char* what;
        std::function<void(CDialog&)> change;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](CDialog&) {}, true},
        {"Enable ticked", [](CDialog& d) { ui::SetChecked(d, IDC_BS_ENABLE, true); }, true},
        {"a line colour", [](CDialog& d) { ui::Choose(d, IDC_BS_COLOR2, 6); }, true},
        {"a channel's signal", [&](CDialog& d) { ui::Choose(d, IDC_BS_TYPE2, item(d, 23)); }, false},
        {"a channel's sign", [](CDialog& d) { ui::SetChecked(d, IDC_BS_REVERSE1, true); }, false},
        {"the interval",
         [](CDialog& d) {
             ui::SetChecked(d, IDC_BS_ENABLE, true);
             ui::Type(d, IDC_BS_INTERVAL, "51");
         },
         false},
        {"the trigger source",
         [&](CDialog& d) {
             ui::SetChecked(d, IDC_BS_ENABLE, true);
             ui::Choose(d, IDC_BS_TRIGGER_SOURCE, item(d, 21));
         },
         false},
    };
    Open();
    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        ChannelReverse.fill(0);
        ConfirmSettings({21, 22, 0, 0});
        RecordOnDrive();
        ui::Press(*viewer, IDC_BOX_START);
        RunRecordRead();
        ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
        ui::Choose(*viewer, IDC_BOX_SCALE1, 9);
        ui::Choose(*viewer, IDC_BOX_SCALE2, 11);
        ui::Choose(*viewer, IDC_BOX_TIME_BASE, 2);
        const auto shown = Shown(*viewer);
        ASSERT_TRUE(ui::Enabled(*viewer, IDC_BOX_SAVE));
        const std::string before = home_->Path("before" + std::to_string(n) + ".trd");
        messages->AnswerFile(before);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        const std::string caption = viewer->GetWindowText(); // names the file saved
        drive->ClearLog();

        ui::ModalScript script({{IDD_BOX_SET, [&](CDialog& dialog) {
                                     c.change(dialog);
                                     ui::Press(dialog, IDOK);
                                 }}});
        ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_BOX_SET});
        ASSERT_TRUE(MessageTexts().empty());
        for (const std::string& request : Requests())
            EXPECT_NE(request.substr(0, 1), "W") << request;
        if (!c.keeps) {
            EXPECT_FALSE(ui::Enabled(*viewer, IDC_BOX_SAVE));
            for (int id : {IDC_BOX_SCALE1, IDC_BOX_SCALE2, IDC_BOX_SCALE3, IDC_BOX_SCALE4})
                EXPECT_EQ(ui::SelectedText(*viewer, id), "AUTO");
            continue;
        }
        EXPECT_EQ(Shown(*viewer), shown);
        EXPECT_EQ(viewer->GetWindowText(), caption);
        EXPECT_TRUE(ui::Enabled(*viewer, IDC_BOX_SAVE));
        const std::string after = home_->Path("after" + std::to_string(n) + ".trd");
        messages->AnswerFile(after);
        ui::Press(*viewer, IDC_BOX_SAVE_AS);
        TraceRecording saved, again;
        ASSERT_TRUE(ReadTraceFile(before, TraceFileForm::Box, saved).ok);
        ASSERT_TRUE(ReadTraceFile(after, TraceFileForm::Box, again).ok);
        EXPECT_TRUE(std::equal(view.kept.colorIndices.begin(), view.kept.colorIndices.end(),
                               again.colorIndices.begin()))
            << "the colours chosen";
        EXPECT_TRUE(std::equal(view.kept.dioWords.begin(), view.kept.dioWords.end(), again.dioCodes.begin()))
            << "the names of the drive's input and output functions";
        again.colorIndices = saved.colorIndices;
        again.colors = saved.colors;
        again.dioCodes = saved.dioCodes;
        EXPECT_EQ(EncodeTraceFile(again, TraceFileForm::Box), EncodeTraceFile(saved, TraceFileForm::Box));
        if (n == 2)
            ui::Screenshot(*viewer, "box-record-kept-after-set-up-ok");
    }
}

// Closed and opened again after a recording was shown, the viewer's lists show the scales they
// showed, whether the recording's lists began with "AUTO" (Single, Cycle) or with "1" (Monitor).
TEST_F(BoxViewerFiles, ClosedAndOpenedAgainTheScaleListsShowWhatTheyShowed) {
    Open();
    ConfirmSettings({21, 22, 0, 0});
    for (const int mode : {2, 0}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        TraceRecording r = RecordOf(0);
        r.traceMode = mode;
        r.sources = {21, 22, 0, 0};
        const int fromOne = mode == 2 ? 0 : 1;
        r.scaleSelections = {4 + fromOne, 6 + fromOne, 0, 0}; // "20", "100"
        r.baseScales = {20, 100, 1, 1};
        const std::string path = home_->Path("scales.trd");
        ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Box, TraceCsvTable{}));
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_OPEN);
        ASSERT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE1), "20");
        ASSERT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE2), "100");
        viewer->SendMessage(WM_CLOSE, 0, 0);
        ASSERT_FALSE(IsOpen());
        Open();
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE1), "20");
        EXPECT_EQ(ui::SelectedText(*viewer, IDC_BOX_SCALE2), "100");
        EXPECT_EQ(viewer->ChannelScale[0], 20) << "and draws at it";
        EXPECT_EQ(viewer->ChannelScale[1], 100);
    }
}

// Open refuses only a file it cannot show: no recording, or one that ends before its time axis is
// known, and a recording of the wave trace window (its codes name other signals), each with a
// message and the record shown kept. It shows any trigger level a file holds (the level is only
// shown: START and Trace Setting take the drive's set-up), and a file that ends early with what it
// holds, naming where it ended.
TEST_F(BoxViewerFiles, OpenRefusesOnlyWhatItCannotShowAndSaysWhatWasLeftOut) {
    Open();
    TraceRecording shown = RecordOf(123);
    shown.sources = {22, 0, 0, 0};
    const std::string shownPath = home_->Path("shown.trd");
    ASSERT_TRUE(SaveTraceFile(shownPath, shown, TraceFileForm::Box, TraceCsvTable{}));
    const std::string whole = EncodeTraceFile(RecordOf(70000), TraceFileForm::Box);
    const size_t body = whole.find("]\n") + 2;
    const size_t B = 76 + 8 * 513; // where channel 3's fields begin
    TraceRecording trace = RecordOf(0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message; // nullptr: opened without one
        int level = 0;       // of an opened file
    } const cases[] = {
        {"a level above the level register", whole, nullptr, 70000},
        {"the lowest level", EncodeTraceFile(RecordOf(INT_MIN), TraceFileForm::Box), nullptr, INT_MIN},
        {"ends inside channel 3's samples", whole.substr(0, body + B + 136 + 40),
         "the samples of channels 3 and 4"},
        {"ends before the trigger", whole.substr(0, body + B + 136 + 8 * 513), "the trigger"},
        {"ends inside the cursors", whole.substr(0, body + B + 136 + 8 * 513 + 30), "the cursor readings"},
        {"ends before its point count", whole.substr(0, body + 20), "not a valid"},
        {"a wave trace recording", EncodeTraceFile(trace, TraceFileForm::Trace), "wave trace recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages->AnswerFile(shownPath);
        ui::Press(*viewer, IDC_BOX_OPEN);
        const std::string title = viewer->GetWindowText();
        const std::string path = home_->Path("case.trd");
        std::ofstream(path, std::ios::binary) << c.bytes;
        messages->Clear();
        messages->AnswerFile(path);
        ui::Press(*viewer, IDC_BOX_OPEN);
        const bool opened = viewer->GetWindowText() != title;
        const bool refused = c.message && (std::string(c.message) == "not a valid" ||
                                           std::string(c.message) == "wave trace recording");
        EXPECT_EQ(opened, !refused);
        if (!c.message) {
            EXPECT_TRUE(MessageTexts().empty());
        } else {
            ASSERT_EQ(MessageTexts().size(), 1u);
            EXPECT_NE(MessageTexts()[0].find(c.message), std::string::npos) << MessageTexts()[0];
        }
        if (refused) {
            EXPECT_EQ(viewer->TriggerLevel, 123) << "the record shown stays";
            EXPECT_EQ(viewer->ChannelSignal, (std::array<int, 4>{22, 0, 0, 0}));
            continue;
        }
        EXPECT_EQ(viewer->ChannelSignal[0], 21);
        EXPECT_EQ(viewer->SampleVectors[1][100], 100) << "channel 1 as the file holds it";
        if (!c.message) {
            EXPECT_EQ(viewer->TriggerLevel, c.level);
            EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL).find(std::to_string(c.level)), 1u)
                << ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL);
            // Saved again, the file holds its level as it was.
            const std::string out = home_->Path("out.trd");
            messages->AnswerFile(out);
            ui::Press(*viewer, IDC_BOX_SAVE_AS);
            TraceRecording back;
            ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
            EXPECT_EQ(back.triggerLevel, c.level);
        }
    }
    ui::Screenshot(*viewer, "box-file-ended-early");
}

// A bit signal triggers on its edge alone, so no level is shown for it; the level the file holds
// is kept all the same, and Save As writes the file back as it was read.
TEST_F(BoxViewerFiles, ABitTriggersLevelIsNotShownButComesBackWithTheFile) {
    Open();
    const std::string in = std::string(KELO_SOURCE_DIR) + "/tests/fixtures/trace/box-240126.trd";
    TraceRecording read;
    ASSERT_TRUE(ReadTraceFile(in, TraceFileForm::Box, read).ok);
    ASSERT_EQ(read.triggerSource, 2) << "DI-2";
    ASSERT_EQ(read.triggerLevel, -150);
    messages->AnswerFile(in);
    ui::Press(*viewer, IDC_BOX_OPEN);
    ASSERT_TRUE(MessageTexts().empty());
    EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_LEVEL), "");
    EXPECT_EQ(ui::Text(*viewer, IDC_BOX_TRIGGER_EDGE), "Fall");
    const std::string out = home_->Path("again.trd");
    messages->AnswerFile(out);
    ui::Press(*viewer, IDC_BOX_SAVE_AS);
    TraceRecording back;
    ASSERT_TRUE(ReadTraceFile(out, TraceFileForm::Box, back).ok);
    EXPECT_EQ(back.triggerSource, 2);
    EXPECT_EQ(back.triggerLevel, -150);
}

// BOX Set, then START, with the link lost before any sample came: whether the loss was known at the
// press (the status cycle found it), came between START's check and the run (found on another
// thread), before the thread's first read, or by that read itself, the read ends as every read does
// and nothing is offered to save: the set-up's empty record is no record either.
enum class LossFound { BeforeThePress, BetweenTheCheckAndTheRun, BeforeTheThreadStarts, ByTheThreadsRead };

class BoxLinkLostBeforeAnySample : public BoxViewerFixture, public testing::WithParamInterface<LossFound> {};

TEST_P(BoxLinkLostBeforeAnySample, LeavesNothingToSave) {
    const LossFound found = GetParam();
    // A status read whose reply comes damaged, as the view's cycle makes them.
    const auto statusReadLosesTheLink = [&] {
        drive->AddFault({.kind = SimFaultKind::Corrupt,
                         .address = 0x1702,
                         .requestKind = SimRequestKind::MakerRead,
                         .count = 1});
        view.services.ReadDriveRegister(0x1702);
        ASSERT_EQ(ConnectedFlag.load(), 0) << "the damaged reply dropped the link";
    };
    Open();
    ConfirmSettings({21, 32, 0, 0});
    RecordOnDrive();
    messages->Clear();
    if (found == LossFound::BeforeThePress)
        statusReadLosesTheLink();
    if (found == LossFound::BetweenTheCheckAndTheRun)
        view.onAlternateRead = statusReadLosesTheLink;
    if (found == LossFound::ByTheThreadsRead)
        drive->AddFault({.kind = SimFaultKind::Corrupt,
                         .address = 0x1523,
                         .requestKind = SimRequestKind::MakerRead,
                         .count = 1});
    ui::Press(*viewer, IDC_BOX_START);
    view.onAlternateRead = nullptr;
    if (found == LossFound::BeforeTheThreadStarts)
        statusReadLosesTheLink();
    if (found == LossFound::BeforeTheThreadStarts || found == LossFound::ByTheThreadsRead)
        RunRecordRead();
    ASSERT_EQ(ConnectedFlag.load(), 0);
    const auto log = drive->Log();
    ASSERT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const SimLogEntry& e) { return e.kind == SimRequestKind::MakerBlockRead; }));
    EXPECT_EQ(viewer->Run().AcquisitionRunning, 0);
    EXPECT_EQ(viewer->Run().ReadThread, nullptr);
    EXPECT_TRUE(CanPress(*viewer, IDC_BOX_OPEN));
    EXPECT_FALSE(CanPress(*viewer, IDC_BOX_SAVE_AS));
    EXPECT_FALSE(CanPress(*viewer, IDC_BOX_SAVE));
    if (found == LossFound::ByTheThreadsRead)
        ui::Screenshot(*viewer, "box-viewer-nothing-to-save");
    // Only the press on a link known lost has a box of the viewer's own (the link check's).
    EXPECT_EQ(MessageTexts(), found == LossFound::BeforeThePress
                                  ? std::vector<std::string>{LoadResString(IDS_COMMUNICATE_ERROR)}
                                  : std::vector<std::string>{});
    // Not even a command that reaches the window some other way writes zeros as a record.
    const std::string path = home_->Path("nothing.csv");
    messages->AnswerFile(path);
    for (int id : {IDC_BOX_SAVE_AS, IDC_BOX_SAVE})
        viewer->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    EXPECT_TRUE(messages->FileRequests().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

std::string LossName(const testing::TestParamInfo<LossFound>& info) {
    static const char* const names[] = {"BeforeThePress", "BetweenTheCheckAndTheRun", "BeforeTheThreadStarts",
                                        "ByTheThreadsRead"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Found, BoxLinkLostBeforeAnySample,
                         testing::Values(LossFound::BeforeThePress, LossFound::BetweenTheCheckAndTheRun,
                                         LossFound::BeforeTheThreadStarts, LossFound::ByTheThreadsRead),
                         LossName);

} // namespace
