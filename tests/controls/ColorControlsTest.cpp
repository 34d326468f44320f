// Colour swatch combo, colour static and the transparent bitmap static.
#include "ControlsTestSupport.h"
#include "controls/ColorComboEx.h"
#include "controls/ColorStatic.h"
#include "controls/ColorTable.h"
#include "controls/TransparentStatic.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/DC.h"

#include <QBuffer>
#include <QComboBox>

namespace {

// Id shared by the plain combo each test creates and the colour combo that then takes it over
// through the parent, as a control from a dialog template would be.
constexpr UINT kComboId = 1500;

// Empty fixture: each test gets the RecordingParent from ControlsWindowTest, created in SetUp and
// destroyed in TearDown.
class ColorControlsTest : public ControlsWindowTest {};

TEST_F(ColorControlsTest, ComboListsFifteenSwatchesAndTellsItsOwnerOfTheChoice) {
    // Created as an owner-draw fixed drop list, so its items are drawn by the colour combo's
    // DrawItem rather than as text.
    CComboBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                             CRect(10, 10, 120, 200), &parent, kComboId));
    CColorComboEx combo;
    // Going through CColorComboEx's own SubclassDlgItem fills the list at once, so the count and
    // the first selection can be checked right after.
    ASSERT_TRUE(combo.SubclassDlgItem(kComboId, &parent));
    ASSERT_EQ(combo.GetCount(), kSwatchColourCount);
    // The first swatch starts selected; each item's data is its COLORREF, and index 14 is the last
    // of fifteen.
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetItemData(0), RGB(255, 0, 0));
    EXPECT_EQ(combo.GetItemData(14), RGB(255, 128, 64));
    // Items carry no text; the colour exists only in the item data.
    EXPECT_EQ(combo.GetLBText(3), "");
    // The user picks another colour: the dialog is told once, so it can show the colour.
    qobject_cast<QComboBox*>(combo.GetWidget())->setCurrentIndex(3);
    // Setting the index on the underlying QComboBox stands in for the user: the combo's selection
    // follows, and a count of exactly 1 shows one CBN_SELCHANGE per change.
    EXPECT_EQ(combo.GetCurSel(), 3);
    EXPECT_EQ(combo.GetItemData(3), RGB(0, 0, 255));
    EXPECT_EQ(parent.Count(WM_COMMAND, CBN_SELCHANGE), 1);
}

TEST_F(ColorControlsTest, ComboAttachedByDataExchangeFillsOnFirstUse) {
    CComboBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                             CRect(10, 10, 120, 200), &parent, kComboId));
    CColorComboEx combo;
    // Calling the CWnd base version skips the combo's own attach step, so the list starts empty;
    // SetCurSel(5) returning 5 and the full count show that the first call fills the list before
    // the selection is applied.
    ASSERT_TRUE(combo.CWnd::SubclassDlgItem(kComboId, &parent)); // what data exchange does
    EXPECT_EQ(combo.SetCurSel(5), 5);
    EXPECT_EQ(combo.GetCount(), kSwatchColourCount);
    EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), RGB(0, 255, 255));
}

TEST_F(ColorControlsTest, SwatchIsFramedFilledAndFocusedWhenSelected) {
    CColorComboEx combo;
    // White background, so the one-pixel gap between the frame and the swatch can be told from
    // both.
    QImage image(40, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The scope ends dc before the pixels are read below.
        CDC dc(&image);
        DRAWITEMSTRUCT item;
        item.itemID = 6;
        // ODS_SELECTED asks for the focus rectangle on top of the framed swatch.
        item.itemState = ODS_SELECTED;
        item.hDC = &dc;
        item.rcItem = CRect(0, 0, 40, 16);
        combo.DrawItem(&item);
        item.itemID = 15; // beyond the table: a frame only
        item.itemState = 0;
        item.rcItem = CRect(0, 0, 40, 16);
    }
    // Corners (0,0) and (39,15) are the black frame at the item rectangle's edge; (1,1) is the
    // untouched gap; (20,8) is the fill of item 6.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(39, 15), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255)); // the gap between frame and swatch
    EXPECT_EQ(image.pixelColor(20, 8), QColor(0, 128, 128));  // teal inside
    EXPECT_NE(image.pixelColor(2, 2), QColor(0, 128, 128));   // focus rectangle on the swatch edge
}

TEST_F(ColorControlsTest, ColorStaticPaintsItsColour) {
    CStatic plain;
    // A plain static with id 1501, replaced by CColorStatic below.
    ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &parent, 1501));
    CColorStatic swatch;
    ASSERT_TRUE(swatch.SubclassDlgItem(1501, &parent));
    // After subclassing, the type bits under SS_TYPEMASK read SS_OWNERDRAW, so the control paints
    // itself.
    EXPECT_EQ(swatch.GetStyle() & SS_TYPEMASK, static_cast<DWORD>(SS_OWNERDRAW));
    // The colour is set through the public member; Invalidate and Grab then show the black border
    // pixel and the colour inside.
    swatch.m_color = RGB(255, 0, 255);
    swatch.Invalidate();
    const QImage image = Grab(swatch);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(255, 0, 255));
}

// Encodes the image as PNG bytes, the form an ImageResource holds, copied out of the QByteArray
// into a vector.
std::vector<std::uint8_t> Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

TEST_F(ColorControlsTest, TransparentStaticStretchesAndLeavesOutItsColour) {
    // 2 x 2: magenta (transparent) left column, blue right column.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(255, 0, 255));
    picture.setPixelColor(0, 1, QColor(255, 0, 255));
    picture.setPixelColor(1, 0, QColor(0, 0, 255));
    picture.setPixelColor(1, 1, QColor(0, 0, 255));
    // Only id 950 is in the set; the scope makes this module the current one until the test ends,
    // so LoadBitmap finds 950 and not 951.
    ResourceSet set;
    set.images[950] = ImageResource{950, false, Png(picture)};
    ScopedResourceModule scope(std::make_shared<CResourceModule>(std::move(set)));

    CTransparentStatic icon;
    ASSERT_TRUE(icon.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &parent, 1502));
    // An id missing from the module makes LoadBitmap return false and leaves no image.
    EXPECT_FALSE(icon.LoadBitmap(951, RGB(255, 0, 255)));
    EXPECT_FALSE(icon.HasImage());
    ASSERT_TRUE(icon.LoadBitmap(950, RGB(255, 0, 255)));

    // Filled with green first, so pixels left out by the transparent colour show as unchanged
    // background.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 10));
    {
        CDC dc(&image);
        // Paint stretches the 2x2 picture over 20x10: each source column becomes 10 pixels wide,
        // so x 0 to 9 comes from the magenta column and is left out, while x 10 to 19 is blue;
        // rows 0, 5 and 9 check the full height.
        icon.Paint(&dc, CRect(0, 0, 20, 10));
    }
    for (int y : {0, 5, 9}) {
        EXPECT_EQ(image.pixelColor(2, y), QColor(10, 200, 10)) << y; // background shows through
        EXPECT_EQ(image.pixelColor(8, y), QColor(10, 200, 10)) << y;
        EXPECT_EQ(image.pixelColor(12, y), QColor(0, 0, 255)) << y; // stretched over the right half
        EXPECT_EQ(image.pixelColor(19, y), QColor(0, 0, 255)) << y;
    }
}

} // namespace
