// Each channel's offset slider, its buttons, "->0", the scale lists, AUTO and Zoom In/Out on a record
// of the simulated drive, as the user works them: the slider and the offset move together, so the
// thumb stands where the top line says, and a move of either starts from where the offset is.
#include "tests/support/Screenshot.h"
#include "tests/trace/ui/TraceWindowFixture.h"

#include "framework/core/Format.h"
#include "framework/ui/SliderCtrl.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"
#include "trace/ui/TraceSetupDlg.h"

#include <QKeyEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr int kOffsetLimit = 500000000;
// The places of an offset slider's track.
constexpr int kPlaces = 100;
// The scale list entries of a Single or Cycle record ("AUTO" first).
constexpr int kScaleAuto = 0;
constexpr int kScale100 = 7;
constexpr int kScale500 = 9;
constexpr int kScale1000 = 10;
constexpr int kScale10000 = 14;

class TraceChannelOffsets : public TraceWindowFixture {
protected:
    CSliderCtrl& Slider(int ch) {
        return *static_cast<CSliderCtrl*>(window->GetDlgItem(TraceOffsetSliders[static_cast<size_t>(ch)]));
    }
    QSlider* SliderWidget(int ch) { return qobject_cast<QSlider*>(Slider(ch).GetWidget()); }

    // The slider of a channel stands where its offset says: a track of kPlaces places, one step
    // each, whose middle puts `centre` on the middle line (the zero until the offset left the track).
    void ExpectThumbAtOffset(int ch, const std::string& when, int64_t centre = 0) {
        SCOPED_TRACE(when);
        const int step = window->Scale(ch);
        EXPECT_EQ(Slider(ch).GetRangeMin(), 0);
        EXPECT_EQ(Slider(ch).GetRangeMax(), kPlaces) << "channel " << ch + 1;
        EXPECT_EQ(window->Offset(ch) - 5 * static_cast<int64_t>(step) - centre,
                  (static_cast<int64_t>(Slider(ch).GetPos()) - kPlaces / 2) * step)
            << "channel " << ch + 1 << "'s thumb at " << Slider(ch).GetPos();
    }

    // Where the user sees the channel's thumb: its centre in the window's client.
    CPoint ThumbCentre(int ch) {
        QSlider* slider = SliderWidget(ch);
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.upsideDown = !slider->invertedAppearance();
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        const QPoint centre = slider->mapTo(window->GetWidget(), handle.center());
        return {centre.x(), centre.y()};
    }

    // The value the plot shows at its top line for a channel, as last painted.
    std::string TopLine(int ch) {
        window->Invalidate(FALSE);
        window->UpdateWindow();
        Pump();
        // Its value labels run from the top line down; the legend has its colour too.
        for (const PaintedLabel& label : window->PlotLabels())
            if (label.colour == window->ChannelColour(ch) && !label.text.empty() &&
                (std::isdigit(static_cast<unsigned char>(label.text[0])) != 0 || label.text[0] == '-'))
                return label.text;
        return "<none>";
    }

    // The user drags the channel's thumb by `pixels` down the track with the mouse.
    void DragThumb(int ch, int pixels) {
        ASSERT_NE(SliderWidget(ch), nullptr);
        const CPoint centre = ThumbCentre(ch);
        ui::Drag(*window, centre, CPoint(centre.x, centre.y + pixels), 3);
        Pump();
    }

    // The arrow key on the focused slider: one place along the track.
    void KeyOnSlider(int ch, Qt::Key key) {
        QSlider* slider = SliderWidget(ch);
        slider->setFocus(Qt::OtherFocusReason);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(slider, &release);
        Pump();
    }

    // A double click on channel 2's curve in the plot's middle puts the crossing cursors on a curve
    // (the one whose band holds the click), which becomes the selected channel.
    void SnapInTheMiddle(int& snappedOn) {
        window->GetWidget()->grab(); // drawn, so the curves' points are known
        const CPoint origin = window->PlotOrigin();
        const auto mark = FindMarkFrom(window->CurvePoints(1), 225, 0, 450);
        ASSERT_TRUE(mark);
        ui::DoubleClick(*window, CPoint(origin.x + 225, origin.y + mark->y));
        ASSERT_TRUE(window->Snapped());
        snappedOn = window->SelectedChannel();
    }

    // What value cursor which (0 C, 1 D) reads where it stands on the channel's scale and offset.
    std::string ReadingWhereItStands(int ch, int which) {
        return Format("%.1f", static_cast<float>(window->Offset(ch)) -
                                  static_cast<float>(window->Scale(ch)) / window->Division() *
                                      static_cast<float>(window->CursorY(which)));
    }

    void RecordAgain() {
        ui::Press(*window, IDC_TG_START);
        machine->Advance(250000);
        Fire(TraceStartTimer);
        ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
    }
};

TEST_F(TraceChannelOffsets, EveryThumbStartsInTheMiddleOfItsTrack) {
    UseSetup(TraceModeSingle, true, {1, 2, 3, 6, 7, 8, 36, 37});
    ASSERT_NE(Open(), nullptr);
    for (int ch = 0; ch < 8; ++ch) {
        EXPECT_EQ(Slider(ch).GetPos(), kPlaces / 2) << "channel " << ch + 1;
        ExpectThumbAtOffset(ch, "opened");
    }
    window->MoveWindow(0, 0, 1000, 650);
    ui::Press(*window, IDC_TG_START);
    machine->Advance(250000);
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
    for (int ch = 0; ch < 8; ++ch) {
        const int step = window->Scale(ch);
        EXPECT_EQ(Slider(ch).GetPos(), kPlaces / 2) << "channel " << ch + 1 << " in mid-track";
        EXPECT_EQ(window->Offset(ch), 5 * step) << "the zero on the middle line";
        ExpectThumbAtOffset(ch, "after AUTO of the record");
    }
    ui::Screenshot(*window, "trace-offset-thumbs-in-mid-track");
}

// Every way the offset moves puts the thumb where the offset is, and the slider then moves the
// offset from there: by one step a place, a drag by the places it crossed.
TEST_F(TraceChannelOffsets, ButtonsScalesAndTheSliderMoveTheOffsetFromWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    EXPECT_EQ(window->Offset(0), 2500);
    ExpectThumbAtOffset(0, "500 per division");
    ui::Press(*window, TraceOffsetDownButtons[0]);
    ui::Press(*window, TraceOffsetDownButtons[0]);
    EXPECT_EQ(TopLine(0), "3500") << "two steps of lower values";
    ExpectThumbAtOffset(0, "after the button");
    ui::Screenshot(*window, "trace-offset-thumb-after-a-button-step");

    // One place down the track from there: one step more, not a top line worked out afresh.
    int before = Slider(0).GetPos();
    KeyOnSlider(0, Qt::Key_Down);
    const int moved = Slider(0).GetPos() - before;
    ASSERT_NE(moved, 0) << "the key moved the slider";
    EXPECT_EQ(window->Offset(0), 3500 + moved * 500);
    ExpectThumbAtOffset(0, "after the key");

    // A drag moves the curve by as many divisions as places the thumb crossed.
    before = Slider(0).GetPos();
    const int top = window->Offset(0);
    DragThumb(0, 3);
    const int dragged = Slider(0).GetPos() - before;
    ASSERT_NE(dragged, 0) << "the drag moved the thumb";
    EXPECT_EQ(window->Offset(0), top + static_cast<int64_t>(dragged) * 500);
    EXPECT_EQ(TopLine(0), std::to_string(window->Offset(0)));
    ExpectThumbAtOffset(0, "after the drag");
    ui::Screenshot(*window, "trace-offset-after-a-drag");

    ui::Press(*window, TraceOffsetZeroButtons[0]);
    EXPECT_EQ(TopLine(0), "2500") << "\"->0\": the zero on the middle line";
    EXPECT_EQ(Slider(0).GetPos(), kPlaces / 2);
    ExpectThumbAtOffset(0, "after ->0");
    ui::Screenshot(*window, "trace-offset-thumb-after-zero-to-middle");

    // AUTO's step: the next slider step moves the top line by that step, the curve stays in view.
    ui::Choose(*window, TraceScaleCombos[0], kScaleAuto);
    const int step = window->Scale(0);
    ExpectThumbAtOffset(0, "after AUTO");
    ui::Screenshot(*window, "trace-offset-thumb-after-auto");
    KeyOnSlider(0, Qt::Key_Down);
    EXPECT_EQ(std::abs(window->Offset(0) - 5 * step), step) << "one step from AUTO's middle";
    ExpectThumbAtOffset(0, "a step after AUTO");
    const int64_t lowest = 10 * static_cast<int64_t>(step) - kOffsetLimit;
    EXPECT_LT(window->Offset(0), kOffsetLimit);
    EXPECT_GT(window->Offset(0), lowest);
}

// A drag of the thumb moves the curve with the mouse, at most a division a pixel, and a drag that
// comes back to the pixel it began on leaves the curve where it was.
TEST_F(TraceChannelOffsets, DraggingTheThumbMovesTheCurveAtMostADivisionAPixel) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    struct Case {
        int selection, step, pixels;
    } const cases[] = {{kScale500, 500, 3}, {kScale100, 100, 10}, {kScale100, 100, -25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pixels << " px at " << c.step << " a division");
        ui::Choose(*window, TraceScaleCombos[0], c.selection);
        ui::Press(*window, TraceOffsetZeroButtons[0]);
        ui::Press(*window, TraceOffsetUpButtons[0]);
        const int top = window->Offset(0);
        ASSERT_EQ(top, 4 * c.step);
        const CPoint from = ThumbCentre(0);

        // Out and back to the same pixel before the release.
        ui::MouseEvent(*window, from, QEvent::MouseMove, Qt::NoButton);
        ui::MouseEvent(*window, from, QEvent::MouseButtonPress, Qt::LeftButton);
        ui::MouseEvent(*window, CPoint(from.x, from.y + c.pixels), QEvent::MouseMove, Qt::LeftButton);
        ui::MouseEvent(*window, from, QEvent::MouseMove, Qt::LeftButton);
        ui::MouseEvent(*window, from, QEvent::MouseButtonRelease, Qt::NoButton);
        Pump();
        EXPECT_EQ(window->Offset(0), top) << "back where the drag began";

        DragThumb(0, c.pixels);
        const int64_t moved = static_cast<int64_t>(window->Offset(0)) - top;
        EXPECT_NE(moved, 0) << "the drag moved the curve";
        EXPECT_EQ(moved % c.step, 0) << "by whole divisions";
        EXPECT_GT(moved * c.pixels, 0) << "down the track shows lower values";
        EXPECT_LE(std::abs(moved), static_cast<int64_t>(std::abs(c.pixels)) * c.step)
            << "at most a division a pixel: " << moved / c.step << " divisions for " << c.pixels << " px";
        EXPECT_LE(std::abs(ThumbCentre(0).y - (from.y + c.pixels)), 2) << "the thumb stays under the mouse";
        EXPECT_EQ(TopLine(0), std::to_string(window->Offset(0)));
        ExpectThumbAtOffset(0, "after the drag");
    }
    ui::Screenshot(*window, "trace-offset-after-a-long-drag");
}

// Every control that moves the offset moves the thumb where the user sees it, a pixel or more a
// step, the way the offset went.
TEST_F(TraceChannelOffsets, TheThumbVisiblyFollowsEveryControlThatMovesTheOffset) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    struct Action {
        const char* name;
        std::function<void()> act;
    } const actions[] = {
        {"the down button", [&] { ui::Press(*window, TraceOffsetDownButtons[0]); }},
        {"the down button again", [&] { ui::Press(*window, TraceOffsetDownButtons[0]); }},
        {"the up button", [&] { ui::Press(*window, TraceOffsetUpButtons[0]); }},
        {"->0", [&] { ui::Press(*window, TraceOffsetZeroButtons[0]); }},
        {"1000 a division", [&] { ui::Choose(*window, TraceScaleCombos[0], kScale1000); }},
        {"the down button at 1000", [&] { ui::Press(*window, TraceOffsetDownButtons[0]); }},
        {"---", [&] { ui::Press(*window, TraceOffsetResetButtons[0]); }},
        {"AUTO", [&] { ui::Choose(*window, TraceScaleCombos[0], kScaleAuto); }},
        {"Zoom In", [&] { ui::Press(*window, IDC_TG_ZOOM_IN); }},
        {"Zoom Out", [&] { ui::Press(*window, IDC_TG_ZOOM_OUT); }},
    };
    int movedThumbs = 0;
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        const int place = Slider(0).GetPos();
        const int y = ThumbCentre(0).y;
        a.act();
        Pump();
        ExpectThumbAtOffset(0, a.name);
        const int places = Slider(0).GetPos() - place;
        const int pixels = ThumbCentre(0).y - y;
        // The track's minimum is at the top: more places, further down.
        if (places == 0)
            EXPECT_EQ(pixels, 0);
        else
            EXPECT_GE(pixels * (places > 0 ? 1 : -1), std::abs(places))
                << places << " places, " << pixels << " px";
        movedThumbs += places != 0 ? 1 : 0;
    }
    EXPECT_GE(movedThumbs, 5) << "the buttons, ->0 and a scale moved it";
    ui::Screenshot(*window, "trace-offset-thumb-follows-the-controls");
}

// A scale change keeps the value on the middle line; a record keeps an offset whose step stays.
TEST_F(TraceChannelOffsets, ARecordAndAScaleChangeKeepTheUsersOffset) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    ui::Press(*window, TraceOffsetUpButtons[0]);
    ui::Press(*window, TraceOffsetUpButtons[0]);
    ASSERT_EQ(TopLine(0), "1500");
    ASSERT_NO_FATAL_FAILURE(RecordAgain());
    EXPECT_EQ(TopLine(0), "1500") << "the next record keeps the user's offset";
    ExpectThumbAtOffset(0, "after the next record");

    // Middle line 1500 - 2500 = -1000: at 1000 per division it stays -1000.
    ui::Choose(*window, TraceScaleCombos[0], kScale1000);
    EXPECT_EQ(TopLine(0), "4000");
    ExpectThumbAtOffset(0, "after 1000 per division");
    ui::Choose(*window, TraceScaleCombos[0], kScale10000);
    EXPECT_EQ(window->Offset(0), 50000) << "-1000 is nearest to 0 at 10000 per division";
    ExpectThumbAtOffset(0, "after 10000 per division");
}

// A Cycle run's every record keeps the offset the user set while it ran, and so does its STOP.
TEST_F(TraceChannelOffsets, ACycleRunKeepsTheUsersOffsetThroughItsRecords) {
    UseSetup(TraceModeCycle, true, {1, 2, 0, 0, 0, 0, 0, 0});
    machine->SetStepPerRequest(2000);
    ASSERT_NE(Open(), nullptr);
    window->MoveWindow(0, 0, 1000, 650);
    ui::Press(*window, IDC_TG_START);
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceCycleTimer, [&] { return window->HasTimer(TraceCycleRepeatTimer); }));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    ui::Press(*window, TraceOffsetUpButtons[0]);
    ui::Press(*window, TraceOffsetUpButtons[0]);
    ASSERT_EQ(window->Offset(0), 1500);
    const auto first = window->Display(0).ToVector();
    ASSERT_TRUE(FireUntil(TraceCycleRepeatTimer, [&] { return window->Display(0).ToVector() != first; }))
        << "the next record came";
    EXPECT_EQ(TopLine(0), "1500") << "the next record keeps the user's offset";
    ExpectThumbAtOffset(0, "after the next record");
    ASSERT_NO_FATAL_FAILURE(PressStopAndWait());
    EXPECT_EQ(TopLine(0), "1500") << "STOP keeps it";
    ExpectThumbAtOffset(0, "after STOP");
}

// With "Fixed" the set-up's OK keeps every scale and offset.
TEST_F(TraceChannelOffsets, FixedKeepsScalesAndOffsetsThroughTheSetup) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale1000);
    ui::Press(*window, TraceOffsetDownButtons[0]);
    ASSERT_EQ(window->Offset(0), 6000);
    ui::SetChecked(*window, IDC_TG_FIXED, true);
    // A set-up of another interval: the record shown goes, the scales stay.
    ui::ModalScript script({{IDD_TRACE_SETUP, [](CDialog& d) {
                                 ui::Type(d, IDC_TS_INTERVAL, "2");
                                 ui::Press(d, IDOK);
                             }}});
    ui::Press(*window, IDC_TG_SETTING);
    ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    EXPECT_EQ(window->Scale(0), 1000);
    EXPECT_EQ(window->Offset(0), 6000);
    EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[0]), "1000");
    ExpectThumbAtOffset(0, "after the set-up with Fixed");

    ui::SetChecked(*window, IDC_TG_FIXED, false);
    ui::Press(*window, IDC_TG_SETTING); // interval 2 again: no record shown to keep
    EXPECT_EQ(window->Offset(0), 5 * window->Scale(0)) << "without Fixed the zero goes to the middle";
    ExpectThumbAtOffset(0, "after the set-up without Fixed");
}

// Zoom In keeps each offset in whole steps, and sets every thumb; Zoom Out puts them back.
TEST_F(TraceChannelOffsets, ZoomKeepsTheCurveOnItsDivisions) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    ui::Press(*window, TraceOffsetDownButtons[0]);
    ui::Press(*window, TraceOffsetDownButtons[0]);
    ASSERT_EQ(window->Offset(0), 3500);
    ui::Press(*window, IDC_TG_ZOOM_IN);
    EXPECT_EQ(window->Scale(0), 400);
    EXPECT_EQ(TopLine(0), "2800") << "seven steps above the top line still";
    for (int ch = 0; ch < 2; ++ch)
        ExpectThumbAtOffset(ch, "after Zoom In");
    ui::Screenshot(*window, "trace-offset-thumb-after-zoom-in");
    ui::Press(*window, IDC_TG_ZOOM_IN);
    EXPECT_EQ(window->Offset(0), 7 * 320);
    ExpectThumbAtOffset(0, "after the second Zoom In");
    ui::Press(*window, IDC_TG_ZOOM_OUT);
    EXPECT_EQ(window->Scale(0), 500);
    EXPECT_EQ(TopLine(0), "3500");
    for (int ch = 0; ch < 2; ++ch)
        ExpectThumbAtOffset(ch, "after Zoom Out");
}

// After a record the scale lists are taken again on the view as they chose it, not a zoomed one,
// and their choices are the set-up's from then on.
TEST_F(TraceChannelOffsets, ARecordRescalesTheUnzoomedViewAndKeepsTheListsChoices) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[0], kScale500);
    ASSERT_NO_FATAL_FAILURE(RecordAgain());
    EXPECT_EQ(view.settings.scaleSelections[0], kScale500);
    TraceSettings saved;
    LoadTraceIni(ProgramFolderFile("trace.ini"), saved);
    EXPECT_EQ(saved.scaleSelections[0], kScale500) << "trace.ini keeps the list's choice";

    // The drive's record read again while zoomed: its end rescales the view Zoom Out returns to.
    ui::Press(*window, IDC_TG_ZOOM_IN);
    ASSERT_TRUE(window->Zoomed());
    window->SendMessage(WM_COMMAND, IDC_TG_REDRAW, 0);
    ASSERT_TRUE(window->Redisplaying());
    window->SendMessage(WM_COMMAND, IDC_TG_REDRAW, 0);
    ASSERT_FALSE(window->Redisplaying());
    EXPECT_FALSE(window->Zoomed());
    EXPECT_FALSE(ui::Enabled(*window, IDC_TG_ZOOM_OUT));
    EXPECT_TRUE(ui::Enabled(*window, TraceScaleCombos[0]));
    EXPECT_EQ(window->Scale(0), 500);
    EXPECT_EQ(TopLine(0), "2500");
    ExpectThumbAtOffset(0, "after the redisplay");
}

// The value cursors read the scale a record's end gave, where they stand, with four channels too.
TEST_F(TraceChannelOffsets, ValueCursorsReadTheScaleARecordsEndGave) {
    for (const bool eight : {true, false}) {
        SCOPED_TRACE(eight ? "eight channels" : "four channels");
        ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}, eight));
        ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
        const auto valueAt = [&](int which) {
            return Format("%.1f", static_cast<float>(window->Offset(0)) -
                                      static_cast<float>(window->Scale(0)) / window->Division() *
                                          static_cast<float>(window->CursorY(which)));
        };
        ASSERT_EQ(ui::Text(*window, IDC_TG_READOUT_C), valueAt(0));
        const int step = window->Scale(0);
        // The record read again: its display starts empty, so ended at once AUTO finds one unit a
        // division.
        window->SendMessage(WM_COMMAND, IDC_TG_REDRAW, 0);
        window->SendMessage(WM_COMMAND, IDC_TG_REDRAW, 0);
        ASSERT_NE(window->Scale(0), step) << "the record's end changed the scale";
        EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), valueAt(0));
        EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_D), valueAt(1));
        CloseForNextCase();
    }
}

// "---" puts the middle of what the plot shows of the curve on the middle line.
TEST_F(TraceChannelOffsets, CentringTakesTheMiddleOfWhatThePlotShows) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    // The offset "---" gives for the samples [first, end) at the channel's step now.
    const auto centredOn = [&](int first, int end) {
        const DisplayRing& ring = window->Display(0);
        int32_t lowest = ring.At(first);
        int32_t highest = lowest;
        for (int i = first; i < std::min(end, ring.Size()); ++i) {
            lowest = std::min(lowest, ring.At(i));
            highest = std::max(highest, ring.At(i));
        }
        const int step = window->Scale(0);
        const auto middle = static_cast<int64_t>(static_cast<double>(lowest + highest) / 2.0 / step + 0.5);
        return (5 + middle) * step;
    };
    ui::Choose(*window, TraceScaleCombos[0], 1); // one unit a division: every middle tells
    ui::Press(*window, TraceOffsetResetButtons[0]);
    EXPECT_EQ(window->Offset(0), centredOn(0, 1025)) << "the whole record";
    // Far off the track at one unit a division: the track is centred on it.
    ExpectThumbAtOffset(0, "centred on the whole record", centredOn(0, 1025) - 5);

    ui::Press(*window, IDC_TG_ZOOM_IN);
    ui::Press(*window, IDC_TG_ZOOM_IN);
    // 100 us (10 time units) a sample: the plot shows from the left edge's sample to the first past
    // its right edge.
    const int first = static_cast<int>(window->LeftTime() / 10.0f);
    const int end = static_cast<int>((window->LeftTime() + 10.0f * window->TimePerDivision()) / 10.0f) + 2;
    ASSERT_GT(first, 0);
    ASSERT_NE(centredOn(first, end), centredOn(0, 1025)) << "the record's shown part has another middle";
    ui::Press(*window, TraceOffsetZeroButtons[0]); // the track back on the zero
    ui::Press(*window, TraceOffsetResetButtons[0]);
    EXPECT_EQ(window->Offset(0), centredOn(first, end));
    ExpectThumbAtOffset(0, "centred on the shown part", centredOn(first, end) - 5);
}

// The slider of the channel the cursors were snapped onto moves its curve from under them: they no
// longer follow its samples; another channel's slider leaves them on it.
TEST_F(TraceChannelOffsets, MovingTheSnappedChannelsSliderLetsTheCursorsGo) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    int snappedOn = -1;
    ASSERT_NO_FATAL_FAILURE(SnapInTheMiddle(snappedOn));
    KeyOnSlider(1 - snappedOn, Qt::Key_Down);
    EXPECT_TRUE(window->Snapped()) << "another channel's slider";
    KeyOnSlider(snappedOn, Qt::Key_Down);
    EXPECT_FALSE(window->Snapped()) << "the snapped channel's slider";
    EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), ReadingWhereItStands(snappedOn, 0));
}

// Every control that moves the snapped channel's curve lets the cursors go, as the time base does:
// C and D then read where they stand, not the samples the curve took away from under them. Another
// channel's control leaves them on their curve.
TEST_F(TraceChannelOffsets, EveryControlThatMovesTheSnappedCurveLetsTheCursorsGo) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 2, 0, 0, 0, 0, 0, 0}));
    ui::SetChecked(*window, IDC_TG_CURSOR_SHOW, true);
    struct Case {
        const char* name;
        std::function<void(int)> act; // on a channel
    } const cases[] = {
        {"the down button", [&](int ch) { ui::Press(*window, TraceOffsetDownButtons[ch]); }},
        {"the up button", [&](int ch) { ui::Press(*window, TraceOffsetUpButtons[ch]); }},
        {"a scale", [&](int ch) { ui::Choose(*window, TraceScaleCombos[ch], kScale10000); }},
        {"->0", [&](int ch) { ui::Press(*window, TraceOffsetZeroButtons[ch]); }},
        {"---", [&](int ch) { ui::Press(*window, TraceOffsetResetButtons[ch]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool other : {true, false}) {
            // Back to AUTO, snapped onto channel 2's curve at the plot's middle.
            ui::Choose(*window, TraceScaleCombos[0], kScaleAuto);
            ui::Choose(*window, TraceScaleCombos[1], kScaleAuto);
            int snappedOn = -1;
            ASSERT_NO_FATAL_FAILURE(SnapInTheMiddle(snappedOn));
            c.act(other ? 1 - snappedOn : snappedOn);
            Pump();
            if (other) {
                EXPECT_TRUE(window->Snapped()) << "another channel's control";
                continue;
            }
            EXPECT_FALSE(window->Snapped()) << "the snapped channel's control";
            EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_C), ReadingWhereItStands(snappedOn, 0));
            EXPECT_EQ(ui::Text(*window, IDC_TG_READOUT_D), ReadingWhereItStands(snappedOn, 1));
        }
    }
    ui::Screenshot(*window, "trace-cursors-let-go-by-a-moved-curve");
}

// "---" on a digital channel centres the 0 and 1 it is drawn at, whatever else its words hold: the
// words' own middle (8 for words of 0 and 16) put the curve far below the plot.
TEST_F(TraceChannelOffsets, CentringADigitalChannelCentresItsZeroAndOne) {
    ASSERT_NE(Open(), nullptr);
    struct Case {
        const char* name;
        int32_t first, second; // the words of the record's first and second half
        int offset;            // the top line after "---"
    };
    const Case cases[] = {
        {"off, then a word with a bit set", 0, 16, 6},
        {"a bit set throughout", 16, 16, 6},
        {"off, then a negative word", 0, -3, 6},
        {"off throughout", 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecording r;
        r.traceMode = TraceModeSingle;
        r.channelCountMode = 1;
        r.sources = {9, 1, 0, 0, 0, 0, 0, 0}; // DI-1 on channel 1
        r.timeBase = 10000.0f;
        r.interval = 1;
        r.pointCount = 1024;
        r.scaleSelections = {1, 1, 0, 0, 0, 0, 0, 0};
        r.baseOffsets = {5, 5, 0, 0};
        for (auto& samples : r.samples)
            samples.assign(1025, 0);
        for (size_t i = 0; i < 1025; ++i)
            r.samples[0][i] = i < 512 ? c.first : c.second;
        const std::string path = home_->Path("bits.trd");
        ASSERT_TRUE(SaveTraceFile(path, r, TraceFileForm::Trace, TraceCsvTable{}));
        messages->AnswerFile(path);
        ui::Press(*window, IDC_TG_OPEN);
        ASSERT_TRUE(messages->Shown().empty());
        ui::Press(*window, TraceOffsetZeroButtons[0]);
        ASSERT_EQ(TopLine(0), "5");
        ui::Press(*window, TraceOffsetResetButtons[0]);
        EXPECT_EQ(window->Offset(0), c.offset);
        EXPECT_EQ(TopLine(0), std::to_string(c.offset)) << "the value at the top line";
        ExpectThumbAtOffset(0, c.name);
    }
    ui::Screenshot(*window, "trace-digital-centred");
}

// A digital channel (an input or output, 0 or 1) is shown at one unit per division only.
TEST_F(TraceChannelOffsets, ADigitalChannelTakesOnlyAutoOrOne) {
    ASSERT_NO_FATAL_FAILURE(OpenWithSingleRecord({1, 9, 0, 0, 0, 0, 0, 0}));
    ui::Choose(*window, TraceScaleCombos[1], kScale10000);
    EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[1]), "1");
    EXPECT_EQ(window->Scale(1), 1);
    EXPECT_EQ(window->Offset(1), 5);
    ExpectThumbAtOffset(1, "a digital channel");
    CloseForNextCase();

    // Monitor: the list has no AUTO; only its first entry, 1.
    UseSetup(TraceModeMonitor, true, {1, 20, 0, 0, 0, 0, 0, 0});
    machine->SetStepPerRequest(2000);
    ASSERT_NE(Open(), nullptr);
    ui::Press(*window, IDC_TG_START);
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceMonitorTimer, [&] { return window->Display(1).Rolled() > 0; }));
    ASSERT_NO_FATAL_FAILURE(PressStopAndWait());
    ui::Choose(*window, TraceScaleCombos[1], 5);
    EXPECT_EQ(ui::Selected(*window, TraceScaleCombos[1]), 0);
    EXPECT_EQ(ui::SelectedText(*window, TraceScaleCombos[1]), "1");
    EXPECT_EQ(window->Scale(1), 1);
    ExpectThumbAtOffset(1, "a digital channel in Monitor");
}

} // namespace
