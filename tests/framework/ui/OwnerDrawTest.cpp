// Colours chosen by WM_CTLCOLOR handlers and owner-drawn controls, seen on rendered widgets.
#include "UiTestSupport.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/BitmapButton.h"
#include "framework/ui/Button.h"
#include "framework/ui/DC.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/Static.h"
#include "tests/support/TestTime.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CColoured : public CWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWnd::GetMessageMap(), {msg::CtlColor(&CColoured::OnCtlColor)});
        return &map;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
        ++asked;
        if (kind == CTLCOLOR_STATIC && control->GetDlgCtrlID() == 1015) {
            dc->SetTextColor(RGB(0, 0, 255));
            dc->SetBkMode(TRANSPARENT);
            return &red;
        }
        return nullptr;
    }
    CBrush red{RGB(255, 0, 0)};
    int asked = 0;
};

// A button that paints itself green.
class CGreenButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CBrush green(RGB(0, 255, 0));
        item->hDC->FillRect(item->rcItem, &green);
        ++draws;
    }
    int draws = 0;
};

TEST(OwnerDraw, CtlColorHandlersColourTheirControls) {
    CColoured panel;
    ASSERT_TRUE(CreateTopWindow(panel));
    CStatic blue, plain;
    ASSERT_TRUE(blue.Create("1", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &panel, 1015));
    ASSERT_TRUE(plain.Create("2", WS_CHILD | WS_VISIBLE, CRect(0, 30, 40, 50), &panel, 1016));
    const QColor before = plain.GetWidget()->palette().color(QPalette::WindowText);
    blue.GetWidget()->grab();
    plain.GetWidget()->grab();
    EXPECT_GE(panel.asked, 2);
    EXPECT_EQ(blue.GetWidget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(blue.GetWidget()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(plain.GetWidget()->palette().color(QPalette::WindowText), before);
    const QImage image = blue.GetWidget()->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(255, 0, 0));
}

namespace {

// A window whose OnPaint sets every pixel of a box and nothing else.
class CBoxPainter : public CWnd {
public:
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(CWnd::GetMessageMap(), {msg::Paint(&CBoxPainter::OnPaint)});
        return &map;
    }
    void OnPaint() {
        if (declares)
            SetOpaquePaintArea(box);
        CPaintDC dc(this);
        dc.FillSolidRect(box, RGB(200, 30, 40));
        ++paints;
    }
    CRect box{50, 40, 250, 200};
    int paints = 0;
    bool declares = false; // declares its box at each paint, as a plot whose size changes does
};

} // namespace

// A window that declares the box its OnPaint covers looks as one that does not: the background
// where the paint leaves it, the paint's pixels in the box, whatever part of it is redrawn.
TEST(OwnerDraw, AnAreaDeclaredPaintedWholeShowsWhatAFilledBackgroundShows) {
    CBoxPainter plain, opaque;
    ASSERT_TRUE(CreateTopWindow(plain));
    ASSERT_TRUE(CreateTopWindow(opaque));
    opaque.SetOpaquePaintArea(opaque.box);
    EXPECT_TRUE(opaque.GetWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(plain.GetWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage whole = plain.GetWidget()->grab().toImage();
    EXPECT_EQ(whole.pixelColor(100, 100), QColor(200, 30, 40));
    EXPECT_EQ(whole.pixelColor(10, 10), plain.GetWidget()->palette().color(QPalette::Window));
    EXPECT_EQ(opaque.GetWidget()->grab().toImage(), whole);
    for (const QRect part : {QRect(30, 20, 60, 50), QRect(60, 50, 100, 100), QRect(240, 190, 100, 80)}) {
        SCOPED_TRACE(testing::Message() << part.x() << "," << part.y());
        EXPECT_EQ(opaque.GetWidget()->grab(part).toImage(), plain.GetWidget()->grab(part).toImage());
    }
    // An empty area ends it.
    opaque.SetOpaquePaintArea(CRect());
    EXPECT_FALSE(opaque.GetWidget()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(opaque.GetWidget()->grab().toImage(), whole);
}

// A window that keeps its picture between paints learns from the count of invalidations whether a
// paint asked for more of its area than it invalidated itself.
TEST(OwnerDraw, APaintOfMoreThanTheWindowAskedCountsAsAnInvalidation) {
    CBoxPainter window;
    ASSERT_TRUE(CreateTopWindow(window));
    window.SetOpaquePaintArea(window.box);
    window.ShowWindow(SW_SHOW);
    const auto paintsSettle = [&] {
        const int before = window.paints;
        return SpinUntil([&] { return window.paints > before; }, ScaledMs(3000));
    };
    ASSERT_TRUE(SpinUntil([&] { return window.paints > 0; }, ScaledMs(3000)));
    const unsigned start = window.InvalidationCount();
    CRect part(60, 50, 100, 90);
    window.InvalidateRect(&part);
    ASSERT_TRUE(paintsSettle());
    EXPECT_EQ(window.InvalidationCount(), start + 1) << "the paint it asked for";
    window.GetWidget()->grab(); // all of it, which the window did not ask for
    EXPECT_EQ(window.InvalidationCount(), start + 2);
    window.GetWidget()->grab(QRect(300, 250, 50, 40)); // beyond the area it paints whole
    EXPECT_EQ(window.InvalidationCount(), start + 2);
}

// A window whose painted area shrinks shows its background where the old area was, not what the
// old picture left there.
TEST(OwnerDraw, WhereAnAreaPaintedWholeNoLongerReachesTheBackgroundShows) {
    CBoxPainter window;
    window.declares = true;
    ASSERT_TRUE(CreateTopWindow(window));
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(SpinUntil([&] { return window.paints > 0; }, ScaledMs(3000)));
    window.Invalidate(FALSE);
    ASSERT_TRUE(SpinUntil([&] { return window.paints > 1; }, ScaledMs(3000)));
    const auto shown = [&](int x, int y) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(window.GetWidget()->winId(), x, y, 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    ASSERT_EQ(shown(200, 150), QColor(200, 30, 40));
    window.box = CRect(50, 40, 150, 100);
    window.Invalidate(FALSE);
    const QColor background = window.GetWidget()->palette().color(QPalette::Window);
    EXPECT_TRUE(SpinUntil([&] { return shown(200, 150) == background; }, ScaledMs(3000)));
    EXPECT_EQ(shown(100, 70), QColor(200, 30, 40));
}

// Painted while disabled under a parent that answers for colours, a control must not keep the
// disabled grey once enabled again.
TEST(OwnerDraw, ControlsPaintedWhileDisabledLookEnabledAgain) {
    CColoured panel;
    ASSERT_TRUE(CreateTopWindow(panel));
    CButton button;
    ASSERT_TRUE(button.Create("Parameters", WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 24), &panel, 1101));
    QWidget* widget = button.GetWidget();
    const QImage enabled = widget->grab().toImage();
    const QColor text = widget->palette().color(QPalette::Active, QPalette::ButtonText);
    button.EnableWindow(FALSE);
    EXPECT_NE(widget->grab().toImage(), enabled);
    button.EnableWindow(TRUE);
    EXPECT_EQ(widget->palette().color(QPalette::Active, QPalette::ButtonText), text);
    EXPECT_EQ(widget->grab().toImage(), enabled);
}

TEST(OwnerDraw, OwnerDrawnButtonsPaintThroughDrawItem) {
    CColoured panel;
    ASSERT_TRUE(CreateTopWindow(panel));
    CGreenButton button;
    ASSERT_TRUE(button.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 30, 20), &panel, 7));
    const QImage image = button.GetWidget()->grab().toImage();
    EXPECT_GE(button.draws, 1);
    EXPECT_EQ(image.pixelColor(15, 10), QColor(0, 255, 0));
}

ImageResource Png(int id, QColor colour) {
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ImageResource resource;
    resource.id = id;
    resource.bytes.assign(bytes.begin(), bytes.end());
    return resource;
}

// A dialog of the resource module whose button shows the module's bitmaps.
class CPictureDlg : public CDialog {
public:
    CPictureDlg() : CDialog(300) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        loaded = button.AutoLoad(1066, this, 158, 157);
        return TRUE;
    }
    CBitmapButton button;
    BOOL loaded = FALSE;
};

TEST(OwnerDraw, BitmapButtonsShowTheModulesBitmapsAndSizeToThem) {
    EnsureQtApplication();
    ResourceSet set;
    set.images[158] = Png(158, QColor(255, 0, 0));
    set.images[157] = Png(157, QColor(0, 0, 255));
    DialogTemplate t;
    t.id = 300;
    t.cx = 100;
    t.cy = 50;
    DialogControlTemplate start;
    start.id = 1066;
    start.className = "BUTTON";
    start.text = "START";
    start.cx = 40;
    start.cy = 14;
    start.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    t.controls.push_back(start);
    set.dialogs[300] = t;
    ScopedResourceModule module(std::make_shared<CResourceModule>(std::move(set)));

    CPictureDlg dlg;
    CDialog::SetModalHookForTest([&](CDialog&) {
        ASSERT_TRUE(dlg.loaded);
        CRect r;
        dlg.button.GetClientRect(&r);
        EXPECT_EQ(r, CRect(0, 0, 12, 8));
        const QImage normal = dlg.button.GetWidget()->grab().toImage();
        EXPECT_EQ(normal.pixelColor(5, 4), QColor(255, 0, 0));
        dlg.button.SetState(TRUE); // pressed
        const QImage pressed = dlg.button.GetWidget()->grab().toImage();
        EXPECT_EQ(pressed.pixelColor(5, 4), QColor(0, 0, 255));
        dlg.button.SetState(FALSE);

        // Stretched a little the picture fills its button; to quite another shape it gives way to
        // the caption on a plain face.
        struct Case {
            CSize size;
            bool picture;
        } cases[] = {{CSize(15, 8), true}, {CSize(60, 8), false}};
        for (const Case& c : cases) {
            dlg.button.MoveWindow(0, 0, c.size.cx, c.size.cy);
            const QImage shown = dlg.button.GetWidget()->grab().toImage();
            EXPECT_EQ(shown.pixelColor(c.size.cx / 2, 4) == QColor(255, 0, 0), c.picture) << c.size.cx;
        }
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CDialog::SetModalHookForTest(nullptr);
}

} // namespace
