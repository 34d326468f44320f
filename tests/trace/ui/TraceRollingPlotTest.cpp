// The Monitor display brought up to date from the frame it keeps (the curves moved on by whole
// columns, only the columns whose samples changed drawn again) shows exactly the pixels of a whole
// frame drawn from the same samples, whether a tick adds less than a column or many, and whether
// the newest samples show at the right edge or the display is zoomed onto older ones.
#include "framework/ui/ComboBox.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/trace/ui/TraceWindowFixture.h"
#include "trace/AcquisitionStore.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TraceRollingPlot : public TraceWindowFixture {
protected:
    // count records for every channel, as the sampling thread queues them: sines of several
    // periods, a step pattern on the digital channel 2 and a saw tooth that runs off the plot.
    void Feed(int count) {
        CSingleLock hold(&view.LinkLock(), true);
        for (int k = 0; k < count; ++k, ++fed_) {
            ChannelDeques[SampleIndexSlot].push_back(fed_);
            for (size_t ch = 0; ch < 8; ++ch) {
                int32_t value = static_cast<int32_t>(
                    1800.0 * std::sin(static_cast<double>(fed_) / (300.0 + 150.0 * static_cast<double>(ch))));
                if (ch == 1)
                    value = (fed_ / 300) % 3 == 0 ? 1 : 0;
                if (ch == 7)
                    value = (fed_ * 7) % 6000 - 3000;
                ChannelDeques[static_cast<size_t>(ChannelSlots[ch])].push_back(value);
            }
        }
        PendingSampleCount += count;
    }
    // What the screen shows of the plot, taken from the window's backing store: no repaint.
    QImage Shown() {
        Pump();
        QWidget* widget = window->GetWidget();
        const CRect picture = window->PictureRect();
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->winId(), picture.left, picture.top, picture.Width(), picture.Height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // One Monitor tick of count samples: the frame the tick shows must be the whole frame.
    void RollAndCompare(int count) {
        SCOPED_TRACE(count);
        const unsigned rolledBefore = window->KeptPlotCurves().framesRolled;
        Feed(count);
        Fire(TraceMonitorTimer);
        const QImage rolled = Shown();
        ASSERT_EQ(window->KeptPlotCurves().framesRolled, rolledBefore + 1) << "the tick drew no whole frame";
        window->Invalidate(FALSE);
        const QImage whole = Shown();
        ASSERT_FALSE(whole.isNull());
        ASSERT_EQ(rolled.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (rolled.pixel(x, y) != whole.pixel(x, y) && differing++ == 0)
                    ADD_FAILURE() << "first differing pixel at (" << x << ", " << y << ")";
        EXPECT_EQ(differing, 0);
        if (whole != previous_)
            ++changed_;
        previous_ = whole;
    }

    int fed_ = 0;
    QImage previous_;
    int changed_ = 0; // ticks that changed the picture
};

TEST_F(TraceRollingPlot, ATickShowsWhatAWholeFrameOfTheSameSamplesShows) {
    UseSetup(TraceModeMonitor, true, {1, 9, 3, 4, 6, 7, 36, 37});
    view.settings.scaleSelections.fill(8); // 500 a division: the sines inside, the saw tooth beyond
    ASSERT_NE(Open(), nullptr);
    window->MoveWindow(0, 0, 1000, 650);
    window->ShowWindow(SW_SHOW);
    Feed(MonitorPointCount / 2); // half a display: the older half still the cleared zeros
    Fire(TraceMonitorTimer);
    previous_ = Shown();
    ASSERT_FALSE(previous_.isNull());
    // Less than a column, exactly one and more, many columns; the whole display at 10,240 samples
    // a division is about 230 samples a column.
    for (int count : {1, 17, 230, 231, 999, 4096, 20000})
        RollAndCompare(count);
    EXPECT_GE(changed_, 5) << "the ticks moved the curves";
    ui::Screenshot(*window, "trace-monitor-rolling");

    Feed(MonitorPointCount); // a full display, so the oldest samples are the sines
    Fire(TraceMonitorTimer);
    Shown();

    // A short time a division (6,144 samples, 4,096 steps below a tenth of the record): the oldest
    // 61,440 samples show, and the curves run through the plot from the right edge as samples roll
    // in.
    auto* timeBase = static_cast<CComboBox*>(window->GetDlgItem(IDC_TG_TIME_BASE));
    ASSERT_GT(timeBase->GetCount(), 4096);
    ui::Choose(*window, IDC_TG_TIME_BASE, 4096);
    previous_ = Shown();
    changed_ = 0;
    for (int count : {1, 150, 2000})
        RollAndCompare(count);
    EXPECT_GE(changed_, 2);
}

} // namespace
