// Putting cursors on a curve: the mark search, the choice of the channel a double click means, and
// the window's double click and arrow keys on a real recording.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "framework/core/Format.h"
#include "framework/ui/ComboBox.h"
#include "tests/support/Screenshot.h"
#include "trace/CurveMarks.h"
#include "trace/GraphPlotRules.h"
#include "trace/TraceDataFile.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

TEST(CurveMarks, FindMarkFromTakesTheFirstPointAtOrBeyondAndStaysInThePlot) {
    const std::vector<CurvePoint> list = {{10, 100, 1}, {20, 110, 2}, {30, 200, 3}};
    struct Case {
        const char* name;
        std::vector<CurvePoint> list;
        int position;
        int offset;
        int width;
        std::optional<MarkHit> expected;
    };
    const Case cases[] = {
        {"empty list", {}, 0, 0, 450, std::nullopt},
        {"nothing at or beyond", list, 201, 0, 450, std::nullopt},
        {"exact point", list, 110, 0, 450, MarkHit{110, 20, 2}},
        {"next point after a gap", list, 111, 0, 450, MarkHit{200, 30, 3}},
        {"scroll offset subtracted", list, 105, 100, 450, MarkHit{10, 20, 2}},
        {"beyond the plot: the one before", list, 150, 0, 150, MarkHit{110, 20, 2}},
        {"beyond the plot, nothing before: the edge", list, 0, 0, 50, MarkHit{50, 10, 1}},
    };
    for (const Case& c : cases) {
        const auto hit = FindMarkFrom(c.list, c.position, c.offset, c.width);
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.name;
        if (hit) {
            EXPECT_EQ(hit->x, c.expected->x) << c.name;
            EXPECT_EQ(hit->y, c.expected->y) << c.name;
            EXPECT_EQ(hit->index, c.expected->index) << c.name;
        }
    }
}

TEST(CurveMarks, TheBandsSplitAtTheMidpointsBetweenSortedCurves) {
    const std::vector<std::pair<int, int>> candidates = {{300, 0}, {100, 1}, {200, 2}};
    struct Case {
        int y;
        int channel;
    };
    for (const Case c : {Case{0, 1}, Case{149, 1}, Case{150, 2}, Case{249, 2}, Case{250, 0}, Case{900, 0}})
        EXPECT_EQ(ChooseSnapChannel(candidates, c.y), c.channel) << "y " << c.y;
    EXPECT_EQ(ChooseSnapChannel({{50, 3}, {50, 5}}, 10), 3) << "equal curves keep their order";
    EXPECT_FALSE(ChooseSnapChannel({}, 10));
}

namespace {

void Key(CTraceGraphDlg& window, WPARAM key) {
    MSG msg{};
    msg.hwnd = &window;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    EXPECT_TRUE(window.PreTranslateMessage(&msg)) << "the arrow key is consumed";
}

} // namespace

class TraceCursorMarks : public TraceWindowWithRecord {
protected:
    // Cursors on, and the picture drawn once so the curves' points are known.
    void ShowCursors() {
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        ASSERT_TRUE(window->CursorsShown());
        window->GetWidget()->grab();
        ASSERT_FALSE(window->CurvePoints(0).empty());
    }
    void DoubleClick(int x, int y) {
        const CPoint o = window->PlotOrigin();
        window->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(o.x + x, o.y + y));
    }
};

namespace {

// The centre of the cross drawn in the plot (its corner at origin, width pixels square) in the time
// cursor's colour up and the value cursor's across: the column with the longest run of the first
// colour, the row with the longest run of the second (the time stroke is drawn over the value
// stroke's middle).
std::optional<QPoint> CrossOnScreen(const QImage& image, CPoint origin, int width, QRgb up, QRgb across) {
    auto longestRun = [&](bool columns, QRgb colour) {
        int best = 0, where = -1;
        for (int line = 0; line <= width; ++line)
            for (int i = 0, run = 0; i <= width; ++i) {
                const QPoint at =
                    columns ? QPoint(origin.x + line, origin.y + i) : QPoint(origin.x + i, origin.y + line);
                run = (image.pixel(at) & 0xFFFFFF) == (colour & 0xFFFFFF) ? run + 1 : 0;
                if (run > best)
                    best = run, where = line;
            }
        return best >= CrossingCursorArm - 2 ? where : -1; // an arm, the other stroke over its middle
    };
    const int x = longestRun(true, up);
    const int y = longestRun(false, across);
    if (x < 0 || y < 0)
        return std::nullopt;
    return QPoint(origin.x + x, origin.y + y);
}

CPoint Moved(CPoint p, int dx, int dy) {
    return CPoint(p.x + dx, p.y + dy);
}

QRgb Rgb(COLORREF c) {
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

// In Cross mode a press on the lower-left cross holds A and C: a drag up and right moves both, and
// a drag straight up moves C alone; a press on A's course away from its cross holds nothing.
TEST_F(TraceCursorMarks, DraggingACrossMovesItsTimeAndItsValueCursor) {
    ShowCursors();
    ASSERT_EQ(ui::SelectedText(*window, IDC_TG_CURSOR_MODE), "Cross");
    const std::string a = ui::Text(*window, IDC_TG_READOUT_A);
    const std::string c = ui::Text(*window, IDC_TG_READOUT_C);
    const std::string b = ui::Text(*window, IDC_TG_READOUT_B);
    const std::string d = ui::Text(*window, IDC_TG_READOUT_D);
    // A in ChannelColor(14), C in ChannelColor(12), as the window starts.
    auto crossOnScreen = [&] {
        return CrossOnScreen(window->GetWidget()->grab().toImage(), window->PlotOrigin(), 450, Rgb(0x4080FF),
                             Rgb(0xFF8080));
    };
    const auto cross = crossOnScreen();
    ASSERT_TRUE(cross) << "no A/C cross drawn";
    const CPoint at(cross->x(), cross->y());
    ui::MouseEvent(*window, at, QEvent::MouseMove, Qt::NoButton);
    ui::MouseEvent(*window, at, QEvent::MouseButtonPress, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(at, 50, -40), QEvent::MouseMove, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(at, 100, -80), QEvent::MouseMove, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(at, 100, -80), QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_NE(ui::Text(*window, IDC_TG_READOUT_A), a) << "A stood still";
    EXPECT_NE(ui::Text(*window, IDC_TG_READOUT_C), c) << "C stood still";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_B), b);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_D), d);
    ui::Screenshot(*window, "trace-cross-dragged");
    // The cross is drawn where it went.
    const auto moved = crossOnScreen();
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, *cross + QPoint(100, -80));

    // Straight up: C follows, A keeps its time.
    const std::string a2 = ui::Text(*window, IDC_TG_READOUT_A);
    const std::string c2 = ui::Text(*window, IDC_TG_READOUT_C);
    const CPoint at2(moved->x(), moved->y());
    ui::MouseEvent(*window, at2, QEvent::MouseButtonPress, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(at2, 0, -60), QEvent::MouseMove, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(at2, 0, -60), QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), a2);
    EXPECT_NE(ui::Text(*window, IDC_TG_READOUT_C), c2) << "a drag straight up left C";

    // On A's course, well away from its cross: no line is drawn there to take hold of.
    const std::string c3 = ui::Text(*window, IDC_TG_READOUT_C);
    const CPoint off = Moved(at2, 0, 120);
    ui::MouseEvent(*window, off, QEvent::MouseButtonPress, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(off, 40, 0), QEvent::MouseMove, Qt::LeftButton);
    ui::MouseEvent(*window, Moved(off, 40, 0), QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), a2);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), c3);
}

TEST_F(TraceCursorMarks, ADoubleClickOnACurvePutsTheCursorsOnItsSamples) {
    ShowCursors();
    const int ax = window->CursorX(0);
    const int bx = window->CursorX(1);
    // The marks as drawn, before the click: the cursors must land on the chosen curve's samples.
    const std::vector<CurvePoint> marks[2] = {window->CurvePoints(0), window->CurvePoints(1)};
    const auto there = FindMarkFrom(marks[1], 225, 0, 450);
    ASSERT_TRUE(there);
    DoubleClick(225, there->y);
    EXPECT_TRUE(window->Snapped());
    const int channel = window->SelectedChannel();
    ASSERT_TRUE(channel == 0 || channel == 1) << channel;
    EXPECT_EQ(FindMarkFrom(marks[channel], 225, 0, 450)->y, there->y) << "the curve under the click";
    const auto a = FindMarkFrom(marks[channel], ax, 0, 450);
    const auto b = FindMarkFrom(marks[channel], bx, 0, 450);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(window->CursorX(0), a->x);
    EXPECT_EQ(window->CursorX(1), b->x);
    EXPECT_EQ(window->CursorY(0), std::clamp(a->y, 5, 445));
    EXPECT_EQ(window->CursorY(1), std::clamp(b->y, 5, 445));
    // C and D read the samples they stand on, not the value of their pixel rows.
    const DisplayRing& samples = window->Display(channel);
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), Format("%.1f", static_cast<double>(samples.At(a->index))));
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_D), Format("%.1f", static_cast<double>(samples.At(b->index))));
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_DC),
              Format("%.1f", static_cast<double>(samples.At(b->index) - samples.At(a->index))));
}

// Snapped onto channel 8's curve at the top of the plot, C and D stop above its label row: C on line
// 9 when A already stood on a point of the curve, else 8; D on line 9 when B moved on to a later
// point, else 8.
TEST_F(TraceCursorMarks, OnChannelEightTheValueCursorsStopAboveItsLabels) {
    TraceRecording r;
    r.traceMode = TraceModeSingle;
    r.channelCountMode = 1;
    r.sources = {1, 2, 3, 6, 7, 34, 36, 37};
    r.timeBase = 10000.0f;
    r.interval = 1;
    r.pointCount = 1024;
    r.scaleSelections.fill(7); // "100" a division, 500 at the top line
    r.baseScales = r.upperScales = {100, 100, 100, 100};
    r.baseOffsets = r.upperOffsets = {500, 500, 500, 500};
    for (size_t ch = 0; ch < 8; ++ch)
        r.samples[ch].assign(1025, ch == 7 ? 495 : 0); // channel 8 two pixels below the top line
    const std::string path = home_->Path("top.trd");
    ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Trace, TraceCsvTable{}));
    struct Case {
        const char* name;
        int timeBaseItem; // -1: the last, one sample a division
        int a, b;         // where A and B stand before the double click
        int c, d;         // where C and D stop
    };
    const Case cases[] = {
        {"a point in every column: A and B on one", 0, 45, 405, 9, 8},
        {"a point every division: A and B before one", -1, 50, 400, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages->AnswerFile(path);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_TRUE(messages->Shown().empty());
        auto* timeBase = static_cast<CComboBox*>(window->GetDlgItem(IDC_TG_TIME_BASE));
        ui::Choose(*window, IDC_TG_TIME_BASE, c.timeBaseItem < 0 ? timeBase->GetCount() - 1 : c.timeBaseItem);
        ui::SetChecked(*window, TraceChannelShowChecks[7], true); // the record before showed 1 and 2
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        // As lines each goes alone; then back to crosses, where a double click snaps.
        ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
        for (const auto& [from, to] :
             {std::pair{window->CursorX(0), c.a}, std::pair{window->CursorX(1), c.b}}) {
            Mouse(WM_MOUSEMOVE, from, 300);
            Mouse(WM_LBUTTONDOWN, from, 300);
            Mouse(WM_MOUSEMOVE, to, 300);
            Mouse(WM_LBUTTONUP, to, 300);
        }
        ASSERT_EQ(window->CursorX(0), c.a);
        ASSERT_EQ(window->CursorX(1), c.b);
        ui::Choose(*window, IDC_TG_CURSOR_MODE, 0);
        window->GetWidget()->grab(); // drawn, so the curves' points are known
        ASSERT_EQ(FindMarkFrom(window->CurvePoints(7), 225, 0, 450)->y, 2);
        const CPoint o = window->PlotOrigin();
        ui::DoubleClick(*window, CPoint(o.x + 225, o.y + 3));
        ASSERT_TRUE(window->Snapped());
        EXPECT_EQ(window->SelectedChannel(), 7);
        EXPECT_EQ(window->CursorY(0), c.c) << "C";
        EXPECT_EQ(window->CursorY(1), c.d) << "D";
        EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), "495.0") << "C reads the sample it stands on";
        ui::Screenshot(*window, "trace-snapped-on-channel-8");
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, false);
    }
}

// A new time per division, zoom, cursor style or channel takes the cursors off the curve: C and D
// read their lines again, not the samples the axis moved away from under them.
TEST_F(TraceCursorMarks, AxisAndChannelChangesTakeTheCursorsOffTheCurve) {
    ShowCursors();
    const auto lineValue = [&](int which) {
        const int ch = window->SelectedChannel();
        return Format("%.1f", static_cast<float>(window->Offset(ch)) -
                                  static_cast<float>(window->Scale(ch)) / window->Division() *
                                      static_cast<float>(window->CursorY(which)));
    };
    const auto snap = [&] {
        const auto mark = FindMarkFrom(window->CurvePoints(1), 225, 0, 450);
        DoubleClick(225, mark->y);
        ASSERT_TRUE(window->Snapped());
    };
    const std::function<void()> changes[] = {
        [&] { ui::Choose(*window, IDC_TG_TIME_BASE, 10); },
        [&] { ui::Press(*window, IDC_TG_ZOOM_IN); },
        [&] { ui::Press(*window, IDC_TG_ZOOM_OUT); },
        [&] { ui::Choose(*window, IDC_TG_UNIT_SELECT, window->SelectedChannel() == 0 ? 1 : 0); },
    };
    for (size_t k = 0; k < std::size(changes); ++k) {
        SCOPED_TRACE(k);
        ASSERT_NO_FATAL_FAILURE(snap());
        window->GetWidget()->grab();
        changes[k]();
        EXPECT_FALSE(window->Snapped());
        EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), lineValue(0));
        EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_D), lineValue(1));
        window->GetWidget()->grab();
    }
}

TEST_F(TraceCursorMarks, DoubleClicksThatMeanNoCurveChangeNothing) {
    ShowCursors();
    const int x = window->CursorX(0);
    const int y = window->CursorY(0);
    // Channels 3 to 8 draw nothing: their bands lie above the two curves.
    const int topmost = std::min(FindMarkFrom(window->CurvePoints(0), 225, 0, 450)->y,
                                 FindMarkFrom(window->CurvePoints(1), 225, 0, 450)->y);
    ASSERT_GT(topmost, 2);
    DoubleClick(225, 1);
    EXPECT_FALSE(window->Snapped()) << "a band without a channel";
    DoubleClick(225, 500);
    EXPECT_FALSE(window->Snapped()) << "outside the plot";
    ui::Choose(*window, IDC_TG_CURSOR_MODE, 1);
    DoubleClick(225, topmost);
    EXPECT_FALSE(window->Snapped()) << "separate cursor lines";
    EXPECT_EQ(window->CursorX(0), x);
    EXPECT_EQ(window->CursorY(0), y);
    EXPECT_EQ(window->SelectedChannel(), 0);
}

TEST_F(TraceCursorMarks, ArrowKeysMoveTheChosenCursorWithinThePlot) {
    ShowCursors();
    // 102.4 samples per 45-pixel division: less than a pixel per sample, so one pixel per key.
    Key(*window, 39);
    EXPECT_EQ(window->CursorX(0), 46);
    Key(*window, 37);
    Key(*window, 37);
    EXPECT_EQ(window->CursorX(0), 44);
    for (int i = 0; i < 60; ++i)
        Key(*window, 37);
    EXPECT_EQ(window->CursorX(0), 0) << "the left edge holds it";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_A), "0.00");
    // Snapped onto a curve, the key follows the curve's samples.
    const auto mark = FindMarkFrom(window->CurvePoints(1), 225, 0, 450);
    DoubleClick(225, mark->y);
    ASSERT_TRUE(window->Snapped());
    Key(*window, 39);
    const int channel = window->SelectedChannel();
    const auto next = FindMarkFrom(window->CurvePoints(channel), 1, 0, 450);
    EXPECT_EQ(window->CursorX(0), std::clamp(next->x, 1, 449));
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C),
              Format("%.1f", static_cast<double>(window->Display(channel).At(next->index))))
        << "C reads the sample A went on to";
}

namespace {

// The time column of each data row of a saved CSV.
std::vector<std::string> CsvTimes(const std::string& path) {
    std::ifstream csv(path);
    std::string line;
    std::vector<std::string> times;
    for (int header = 0; header < 3 && std::getline(csv, line); ++header) {
    }
    while (std::getline(csv, line) && line.find(',') != std::string::npos)
        times.push_back(line.substr(0, line.find(' ')));
    return times;
}

} // namespace

// A cursor put on sample k reads the time the record gives sample k: the curve draws sample k at the
// record's time k x interval, which the time axis and the cursor's reading count from the left edge.
TEST_F(TraceCursorMarks, ACursorOnASampleReadsTheTimeTheRecordGivesIt) {
    // One interval a division: 45 pixels a sample, so each cursor place is one sample's.
    auto* timeBase = static_cast<CComboBox*>(window->GetDlgItem(IDC_TG_TIME_BASE));
    ui::Choose(*window, IDC_TG_TIME_BASE, timeBase->GetCount() - 1);
    ASSERT_FLOAT_EQ(window->TimePerDivision(), 10.0f) << "100 us a division";
    ShowCursors();
    const auto mark = FindMarkFrom(window->CurvePoints(0), 225, 0, 450);
    ASSERT_TRUE(mark);
    DoubleClick(225, mark->y);
    ASSERT_TRUE(window->Snapped());
    const std::string csvPath = home_->Path("cursor-times.csv");
    messages->AnswerFile(csvPath);
    ui::Press(*window, IDC_TG_SAVE_AS);
    const std::vector<std::string> times = CsvTimes(csvPath);
    ASSERT_EQ(times.size(), 1024u);
    const int readouts[] = {IDC_TG_READOUT_A, IDC_TG_READOUT_B};
    for (size_t k = 0; k < 2; ++k) {
        const auto on =
            FindMarkFrom(window->CurvePoints(window->SelectedChannel()), window->CursorX(k), 0, 450);
        ASSERT_TRUE(on);
        ASSERT_EQ(on->x, window->CursorX(k)) << "the cursor stands on a sample";
        EXPECT_EQ(ui::Text(*window, readouts[k]), times[static_cast<size_t>(on->index)])
            << "sample " << on->index;
    }
}
