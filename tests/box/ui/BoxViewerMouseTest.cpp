// The box viewer under the user's mouse and what it shows on the screen: cursor lines dragged with
// real mouse events (the pointer first comes to the line, as a hand brings it there), and the
// channel labels after new colours were confirmed.
#include "BoxViewerFixture.h"

#include "box/ui/BOXSetupDlg.h"
#include "resources/ids/box.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "trace/GraphServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class BoxViewerMouse : public BoxViewerFixture {
protected:
    // The client point of a plot point (pixels from the grid's top-left corner).
    CPoint ClientOfGrid(int gx, int gy) const {
        const CPoint corner = PictureRect().TopLeft();
        return CPoint(corner.x + GridMarginLeft + gx, corner.y + GridMarginTop + gy);
    }
    // The viewer at 1000 x 700 showing a record of these signals that START read.
    void OpenWithRecord(std::array<int, 4> channelSignals) {
        Open();
        viewer->MoveWindow(0, 0, 1000, 700);
        ConfirmSettings(channelSignals);
        RecordOnDrive();
        ui::Press(*viewer, IDC_BOX_START);
        RunRecordRead();
        ASSERT_EQ(viewer->Run().AcquisitionRunning, 0);
    }
};

// What the screen shows of a control: its rectangle in the top-level window's backing store, as the
// last paints left it (no paint is forced, unlike a grab).
QImage OnScreen(CWnd& control) {
    QWidget* widget = control.GetWidget();
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage();
}

int PixelsOf(const QImage& image, COLORREF colour) {
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF) ? 1 : 0;
    return n;
}

// Picks entry `entry` of a drop-down list as a hand does: a click on the list opens it, and a click
// on the entry chooses it. The open list takes no release within a double click's time of the click
// that opened it (that release is the opening click's own), and no hand is that quick.
void ChooseWithTheMouse(CWnd& window, int id, int entry) {
    CWnd* control = window.GetDlgItem(id);
    ASSERT_NE(control, nullptr) << "no list " << id;
    auto* box = qobject_cast<QComboBox*>(control->GetWidget());
    ASSERT_NE(box, nullptr) << id << " is no list";
    CRect rect;
    control->GetWindowRect(&rect);
    window.ScreenToClient(&rect);
    // The hand clicks in the window it works in: the window is active first (its activation would
    // close a list opened before it).
    QWidget* top = window.GetWidget()->window();
    top->activateWindow();
    ASSERT_TRUE(SpinUntil([top] { return top->isActiveWindow(); })) << "the window is active";
    ui::MouseEvent(window, rect.CenterPoint(), QEvent::MouseButtonPress, Qt::LeftButton);
    ui::MouseEvent(window, rect.CenterPoint(), QEvent::MouseButtonRelease, Qt::NoButton);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible()) << "the click opened list " << id;
    QElapsedTimer opened;
    opened.start();
    while (opened.elapsed() <= QApplication::doubleClickInterval() + 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(list->isVisible()) << "list " << id << " stays open";
    QWidget* rows = list->viewport();
    const QPoint at = list->visualRect(box->model()->index(entry, 0)).center();
    for (const QEvent::Type type :
         {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(rows->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(rows, &event);
    }
    EXPECT_FALSE(list->isVisible()) << "the click on the entry closed list " << id;
}

// A colour chosen with the mouse in a cursor's colour list is the colour that cursor is drawn in:
// the line of time cursor A and the line of value cursor B, read from the window's picture.
TEST_F(BoxViewerMouse, ACursorColourChosenWithTheMouseIsTheColourItIsDrawnIn) {
    ASSERT_NO_FATAL_FAILURE(OpenWithRecord({21, 2, 23, 25}));
    ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
    ui::Choose(*viewer, IDC_BOX_CURSOR_SHAPE, 1); // full lines, across the whole plot
    const int p = static_cast<int>(viewer->GridSize());
    struct Case {
        int list;
        int entry;
        bool timeLine;
    };
    for (const Case c : {Case{IDC_BOX_COLOR_TIME_A, 6, true}, Case{IDC_BOX_COLOR_VALUE_B, 7, false}}) {
        SCOPED_TRACE(c.list);
        const size_t cursor = static_cast<size_t>(c.list - IDC_BOX_COLOR_TIME_A);
        const COLORREF before = viewer->CursorColorValue[cursor];
        ASSERT_NO_FATAL_FAILURE(ChooseWithTheMouse(*viewer, c.list, c.entry));
        EXPECT_EQ(ui::Selected(*viewer, c.list), c.entry) << "the list shows the choice";
        QCoreApplication::processEvents();
        const QImage shown = viewer->GetWidget()->grab().toImage();
        // The line and a pixel either side of it (its pen is two pixels wide), inside the plot.
        const CRect picture = PictureRect();
        const CPoint corner(picture.left + GridMarginLeft, picture.top + GridMarginTop);
        const CRect line = c.timeLine ? CRect(corner.x + viewer->CursorAX - 2, corner.y + 1,
                                              corner.x + viewer->CursorAX + 3, corner.y + p)
                                      : CRect(corner.x + 1, corner.y + viewer->CursorBY - 2, corner.x + p,
                                              corner.y + viewer->CursorBY + 3);
        const QImage drawn = shown.copy(QRect(line.left, line.top, line.Width(), line.Height()));
        EXPECT_GT(PixelsOf(drawn, ChannelColor(static_cast<unsigned>(c.entry))), p)
            << "the cursor in the colour chosen";
        EXPECT_EQ(PixelsOf(drawn, before), 0) << "nothing of it in its old colour";
    }
    ui::Screenshot(*viewer, "box-cursor-colours-chosen");
}

TEST_F(BoxViewerMouse, ACursorLineFollowsEveryDragFromIt) {
    ASSERT_NO_FATAL_FAILURE(OpenWithRecord({21, 2, 23, 25}));
    ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
    ui::Choose(*viewer, IDC_BOX_CURSOR_SHAPE, 1); // full lines
    QCoreApplication::processEvents();
    ASSERT_TRUE(viewer->TimeCursorsOn && viewer->ValueCursorsOn);
    const int division = static_cast<int>(viewer->DivisionPx());
    // Half way between the two value lines, so only the time line is under the pointer.
    const int gy = (viewer->CursorAY + viewer->CursorBY) / 2;

    // Time cursor A two divisions right, then B two divisions left, then A back: each drag starts
    // where the pointer last came to rest, off the line it picks next.
    struct Step {
        const char* name;
        int CBOXDlg::*x;
        int by;
        int readout;
    };
    for (const Step step : {Step{"A", &CBOXDlg::CursorAX, 2 * division, IDC_BOX_TIME_A},
                            Step{"B", &CBOXDlg::CursorBX, -2 * division, IDC_BOX_TIME_B},
                            Step{"A", &CBOXDlg::CursorAX, -division, IDC_BOX_TIME_A}}) {
        const int before = viewer->*step.x;
        const std::string shownBefore = ui::Text(*viewer, step.readout);
        ui::Drag(*viewer, ClientOfGrid(before, gy), ClientOfGrid(before + step.by, gy));
        EXPECT_NEAR(viewer->*step.x, before + step.by, 2) << "time cursor " << step.name;
        EXPECT_NE(ui::Text(*viewer, step.readout), shownBefore) << "readout of time cursor " << step.name;
        EXPECT_EQ(viewer->DragTimeA + viewer->DragTimeB + viewer->DragValueA + viewer->DragValueB, 0)
            << "the release ends the drag";
    }
    ui::Screenshot(*viewer, "box-cursors-dragged");
}

// A cursor line stands on the pixel it was dragged to, and a recording saved with it opens with it
// there again. The reading taken at a pixel comes back from its float a hair short of it for many
// pixels, so a truncated pixel left a line one pixel short of where it was dragged (a one-pixel drag
// then did not move it at all) and of where it was saved.
TEST_F(BoxViewerMouse, CursorLinesStandWhereTheyWereDraggedAndOpenThereAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenWithRecord({21, 2, 23, 25}));
    ui::SetChecked(*viewer, IDC_BOX_CURSOR, true);
    ui::Choose(*viewer, IDC_BOX_CURSOR_SHAPE, 1); // full lines
    QCoreApplication::processEvents();
    const int division = static_cast<int>(viewer->DivisionPx());
    // A one pixel at a time over two divisions, then B and the two value lines; each time line is
    // held half way between the value lines, each value line half way between the time lines.
    for (int x = viewer->CursorAX + 1; x <= 3 * division + 14; ++x) {
        const int gy = (viewer->CursorAY + viewer->CursorBY) / 2;
        ui::Drag(*viewer, ClientOfGrid(viewer->CursorAX, gy), ClientOfGrid(x, gy), 1);
        ASSERT_EQ(viewer->CursorAX, x) << "time cursor A dragged one pixel on";
    }
    struct Move {
        int CBOXDlg::*at;
        int to;
        bool time;
    };
    for (const Move m : {Move{&CBOXDlg::CursorBX, 5 * division + 12, true},
                         Move{&CBOXDlg::CursorAY, 10, false}, Move{&CBOXDlg::CursorBY, 24, false}}) {
        const int across =
            m.time ? (viewer->CursorAY + viewer->CursorBY) / 2 : (viewer->CursorAX + viewer->CursorBX) / 2;
        const int from = viewer->*m.at;
        ui::Drag(*viewer, m.time ? ClientOfGrid(from, across) : ClientOfGrid(across, from),
                 m.time ? ClientOfGrid(m.to, across) : ClientOfGrid(across, m.to));
        ASSERT_EQ(viewer->*m.at, m.to);
    }
    const std::array<int, 4> where = {viewer->CursorAX, viewer->CursorBX, viewer->CursorAY, viewer->CursorBY};
    const int readouts[] = {IDC_BOX_TIME_A,  IDC_BOX_TIME_B,  IDC_BOX_TIME_DIFF,
                            IDC_BOX_VALUE_A, IDC_BOX_VALUE_B, IDC_BOX_VALUE_DIFF};
    std::vector<std::string> shown;
    for (int id : readouts)
        shown.push_back(ui::Text(*viewer, id));

    const std::string path = home_->Path("cursors.trd");
    messages->AnswerFile(path);
    ui::Press(*viewer, IDC_BOX_SAVE_AS);
    messages->AnswerFile(path);
    ui::Press(*viewer, IDC_BOX_OPEN);
    ASSERT_TRUE(messages->Shown().empty());
    EXPECT_EQ((std::array<int, 4>{viewer->CursorAX, viewer->CursorBX, viewer->CursorAY, viewer->CursorBY}),
              where)
        << "time A, time B, value A, value B reopened";
    for (size_t k = 0; k < std::size(readouts); ++k)
        EXPECT_EQ(ui::Text(*viewer, readouts[k]), shown[k]) << "readout " << readouts[k];
    ui::Screenshot(*viewer, "box-cursors-reopened");
}

// A record zoomed in with the mouse and then by the button, its full-scale sine running far past
// the plot's edges: at every zoom step and every scroll position the curve ends at the plot's edge,
// nothing of it over the value labels right of the plot or above or below it.
TEST_F(BoxViewerMouse, AZoomedCurveEndsAtThePlotsEdgeWhereverTheViewIs) {
    // Pixels of channel 1's colour in the picture outside the plot, right of it, above and below
    // it (down to the time labels' row; the legend below is the channel's own text).
    const auto strayPixels = [&]() {
        QCoreApplication::processEvents();
        const QImage shown = viewer->GetWidget()->grab().toImage();
        const CRect picture = PictureRect();
        const int p = static_cast<int>(viewer->GridSize());
        const CRect plot(picture.left + GridMarginLeft, picture.top + GridMarginTop,
                         picture.left + GridMarginLeft + p, picture.top + GridMarginTop + p);
        const COLORREF c = viewer->ChannelColorValue[0];
        const QRgb wanted = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
        int stray = 0;
        for (int y = picture.top; y < std::min(picture.bottom, shown.height()); ++y)
            for (int x = plot.left; x < std::min(picture.right, shown.width()); ++x) {
                const bool outside =
                    x > plot.right || y < plot.top || (y > plot.bottom && y < plot.bottom + 5);
                stray += outside && (shown.pixel(x, y) & 0xFFFFFF) == wanted ? 1 : 0;
            }
        return stray;
    };
    ASSERT_NO_FATAL_FAILURE(OpenWithRecord({21, 0, 0, 0}));
    ASSERT_EQ(strayPixels(), 0) << "the whole record";

    // A box over the middle of the plot: fewer samples a division, a smaller scale.
    const int d = static_cast<int>(viewer->DivisionPx());
    ui::Drag(*viewer, ClientOfGrid(3 * d + d / 2, 2 * d + d / 2), ClientOfGrid(6 * d + d / 2, 7 * d + d / 2));
    ASSERT_TRUE(viewer->Zoomed) << "the box zoomed in";
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        // The time bar's right arrow, a line at a time, to the record's end.
        auto* bar = static_cast<QScrollBar*>(viewer->GetDlgItem(IDC_BOX_TIME_SCROLL)->GetWidget());
        for (int line = 0; line <= viewer->TimeScrollMax; ++line) {
            ASSERT_EQ(strayPixels(), 0) << "scroll position " << viewer->TimeScrollPos;
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        }
        if (!ui::Enabled(*viewer, IDC_BOX_ZOOM_IN))
            break;
        ui::Press(*viewer, IDC_BOX_ZOOM_IN);
    }
    ui::Screenshot(*viewer, "box-zoomed-curve-inside-its-plot");
}

TEST_F(BoxViewerMouse, ConfirmedColoursReachTheChannelLabelsOnTheScreen) {
    Open();
    QCoreApplication::processEvents();
    const std::array<int, 4> chosen = {5, 6, 7, 8};
    const std::array<int, 4> kinds = {21, 2, 23, 25};
    ui::ModalScript script(
        {{IDD_BOX_SET, [&](CDialog& dialog) {
              auto& setup = static_cast<CBOXSetupDlg&>(dialog);
              ui::Type(setup, IDC_BS_INTERVAL, "50");
              for (size_t k = 0; k < 4; ++k) {
                  const int row = static_cast<int>(k);
                  ui::Choose(setup, IDC_BS_TYPE1 + row,
                             BoxDataTypeItemOf(BoxDataTypeList(setup.DioFunctionWords), kinds[k]));
                  ui::Choose(setup, IDC_BS_COLOR1 + row, chosen[k]);
              }
              ui::Press(setup, IDOK);
          }}});
    const std::array<COLORREF, 4> before = viewer->ChannelColorValue;
    ui::Press(*viewer, IDC_BOX_TRACE_SETTING);
    ASSERT_EQ(viewer->ChannelColorIndex, chosen);
    QCoreApplication::processEvents();
    for (size_t k = 0; k < 4; ++k) {
        const QImage shown = OnScreen(*viewer->GetDlgItem(IDC_BOX_LABEL1 + static_cast<int>(k)));
        ASSERT_FALSE(shown.isNull());
        EXPECT_GT(PixelsOf(shown, viewer->ChannelColorValue[k]), 0)
            << "label " << k + 1 << " in its new colour";
        if (before[k] != viewer->ChannelColorValue[k]) {
            EXPECT_EQ(PixelsOf(shown, before[k]), 0) << "label " << k + 1 << " still in its old colour";
        }
    }
}

} // namespace
