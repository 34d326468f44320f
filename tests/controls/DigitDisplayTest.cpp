// The seven-segment display: the text and glyph of each place, its size, and what it paints.
#include "controls/DigitDisplay.h"
#include "ControlsTestSupport.h"
#include "controls/DigitST.h"
#include "framework/core/ResourceModule.h"
#include "resources/ids/controls.h"

#include <QBuffer>

#include <string>
#include <vector>

namespace {

// One table row: the inputs to DigitText and DigitGlyphs and what each should return; glyphs holds
// one strip cell per place, digits 0 to 9 as themselves and named constants for the rest.
struct DigitCase {
    int value;
    int places;
    bool hex;
    bool zeroFill;
    bool show;
    std::string text;
    std::vector<int> glyphs;
};

class DigitTable : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitTable, TextAndGlyphs) {
    const DigitCase& c = GetParam();
    // Only DigitGlyphs takes the zero-fill and show flags, so text and glyphs can differ: the row
    // 7, three places, zero fill gives text "  7" but glyphs {0, 0, 7}.
    EXPECT_EQ(DigitText(c.value, c.places, c.hex), c.text);
    EXPECT_EQ(DigitGlyphs(c.value, c.places, c.hex, c.zeroFill, c.show), c.glyphs);
}

// Short names keep the rows on one line; A + n is the cell of hex digit 10 + n, e.g. A + 5 for F.
constexpr int B = kDigitGlyphBlank, M = kDigitGlyphMinus, H = kDigitGlyphH, A = kDigitGlyphA;
// Traced rows: 123 in two places keeps its last two digits; hex puts H in the first place, so
// 0x12345 in four places shows "H345"; -1 in hex fills the two places left with F.
INSTANTIATE_TEST_SUITE_P(
    Cases, DigitTable,
    ::testing::Values(DigitCase{7, 2, false, false, true, " 7", {B, 7}},
                      DigitCase{123, 2, false, false, true, "23", {2, 3}}, // leading digits lost
                      DigitCase{-5, 2, false, false, true, "-5", {M, 5}},
                      DigitCase{0x1A, 4, true, false, true, "H 1A", {H, B, 1, A}},
                      DigitCase{0x12345, 4, true, false, true, "H345", {H, 3, 4, 5}},
                      DigitCase{-1, 3, true, false, true, "HFF", {H, A + 5, A + 5}}, // two's complement
                      DigitCase{7, 3, false, true, true, "  7", {0, 0, 7}},
                      DigitCase{-5, 3, false, true, true, " -5", {B, M, 5}}, // no zero fill when negative
                      DigitCase{0xBC, 3, true, true, true, "HBC", {H, A + 1, A + 2}},
                      DigitCase{88, 2, false, false, false, "88", {B, B}})); // digits hidden

TEST(DigitDisplay, ResizeKeepsTheChosenEdges) {
    const CRect r(100, 50, 150, 80);
    // Worked: a 27x43 glyph over 5 places needs 5*27+6 = 141 by 43+6 = 49. Keeping left and top
    // moves right and bottom: 100+141 = 241, 50+49 = 99; with no flags right and bottom stay:
    // 150-141 = 9, 80-49 = 31.
    EXPECT_EQ(DigitControlRect(r, 5, 27, 43, kDigitKeepLeft | kDigitKeepTop), CRect(100, 50, 241, 99));
    EXPECT_EQ(DigitControlRect(r, 5, 27, 43, 0), CRect(9, 31, 150, 80));
}

// A strip whose cell i is one flat colour, so a probe tells which cell a place shows.
constexpr int kCell = 4;

std::vector<std::uint8_t> StripPng() {
    // Cell i gets red i*12 with green 100 and blue 200 as a marker, so a sampled pixel with the
    // marker gives back i as red / 12.
    QImage strip(kCell * kDigitGlyphCount, 6, QImage::Format_RGB32);
    for (int cell = 0; cell < kDigitGlyphCount; ++cell)
        for (int x = 0; x < kCell; ++x)
            for (int y = 0; y < 6; ++y)
                strip.setPixelColor(cell * kCell + x, y, QColor(cell * 12, 100, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

class DigitSTTest : public ControlsWindowTest {
protected:
    // Strip 900 is installed before the control is created; the module is held in a unique_ptr so
    // TearDown can release it at a chosen point.
    void SetUp() override {
        ControlsWindowTest::SetUp();
        ResourceSet set;
        set.images[900] = ImageResource{900, false, StripPng()};
        module = std::make_unique<ScopedResourceModule>(std::make_shared<CResourceModule>(std::move(set)));
        ASSERT_TRUE(digits.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 60, 40), &parent, 1300));
    }
    void TearDown() override {
        // The module goes first, then the base fixture destroys the parent along with the control.
        module.reset();
        ControlsWindowTest::TearDown();
    }
    // Samples one pixel per place, one column into its cell and two rows below the margin; a pixel
    // without the green and blue marker reports -1, i.e. nothing from the strip.
    std::vector<int> ShownCells() {
        const QImage image = Grab(digits);
        std::vector<int> cells;
        for (int place = 0; place < digits.GetDigitCount(); ++place) {
            const QColor c = image.pixelColor(kDigitMargin + place * kCell + 1, kDigitMargin + 2);
            cells.push_back(c.green() == 100 && c.blue() == 200 ? c.red() / 12 : -1);
        }
        return cells;
    }
    std::unique_ptr<ScopedResourceModule> module;
    CDigitST digits;
};

TEST_F(DigitSTTest, PaintsTheGlyphOfEachPlace) {
    // SetBitmap takes the glyph size from the strip and sizes the client area to four cells plus
    // six pixels each way: 4*4+6 = 22 by 6+6 = 12.
    ASSERT_TRUE(digits.SetBitmap(900, 4));
    EXPECT_EQ(digits.GetGlyphSize(), CSize(kCell, 6));
    CRect rect;
    digits.GetClientRect(&rect);
    EXPECT_EQ(rect.Width(), 4 * kCell + 6);
    EXPECT_EQ(rect.Height(), 6 + 6);
    // Hexadecimal is switched through the public member before SetValue, and is switched back the
    // same way for the negative value.
    digits.m_bHex = true;
    digits.SetValue(0x1A, TRUE);
    EXPECT_EQ(ShownCells(), (std::vector<int>{H, B, 1, A}));
    EXPECT_EQ(digits.ShownText(), "H 1A"); // what the inventory of windows reads there
    digits.m_bHex = false;
    digits.SetValue(-42, TRUE);
    EXPECT_EQ(ShownCells(), (std::vector<int>{B, M, 4, 2}));
    EXPECT_EQ(digits.ShownText(), " -42");
    // With zero fill, 7 in four places shows four digit cells and "0007", where the table above
    // gives DigitText spaces; ShownText follows what is displayed.
    digits.SetZeroFill(1);
    digits.SetValue(7, TRUE);
    EXPECT_EQ(ShownCells(), (std::vector<int>{0, 0, 0, 7}));
    EXPECT_EQ(digits.ShownText(), "0007");
    // Hiding the digits blanks every place, and ShownText turns into one space per place.
    digits.SetShowDigits(FALSE);
    EXPECT_EQ(ShownCells(), (std::vector<int>{B, B, B, B}));
    EXPECT_EQ(digits.ShownText(), "    ");
}

TEST_F(DigitSTTest, CountOutsideOneToTenIsRefused) {
    // SetDigitCount ignores 0 and 11, keeping the earlier 3, and accepts 10.
    ASSERT_TRUE(digits.SetBitmap(900, 3));
    digits.SetDigitCount(0, TRUE);
    EXPECT_EQ(digits.GetDigitCount(), 3);
    digits.SetDigitCount(11, TRUE);
    EXPECT_EQ(digits.GetDigitCount(), 3);
    digits.SetDigitCount(10, TRUE);
    EXPECT_EQ(digits.GetDigitCount(), 10);
}

TEST_F(DigitSTTest, WithoutAStripNothingIsPainted) {
    // 901 is not in the set, so SetBitmap fails; no marker colour is painted and ShownText is
    // empty.
    EXPECT_FALSE(digits.SetBitmap(901, 3));
    EXPECT_FALSE(digits.HasStrip());
    const QImage image = Grab(digits);
    const QColor probe = image.pixelColor(kDigitMargin + 1, kDigitMargin + 1);
    EXPECT_FALSE(probe.green() == 100 && probe.blue() == 200);
    EXPECT_EQ(digits.ShownText(), "");
}

TEST(DigitStrip, ResourceLibraryHoldsNineteenGlyphsOf27By43) {
    EnsureQtApplication();
    std::string error;
    // Loads the real resource library by name; on failure its error text goes into the message.
    auto module = CResourceModule::LoadLibrary(kResourceLibraryName, &error);
    ASSERT_TRUE(module) << error;
    ScopedResourceModule scope(module);
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_DIGIT_STRIP));
    // Nineteen cells of 27 pixels make 513 by 43.
    EXPECT_EQ(strip.GetBitmapDimension(), CSize(513, 43));
    // Cell 8 lights every segment; the blank cell lights none.
    const QImage& image = strip.Image();
    const int middleBar = 21; // the centre segment's row
    // A cell's centre column is index * 27 + 13; on the middle row, cell 8's red channel is above
    // 200 and the blank cell's below 100.
    EXPECT_GT(image.pixelColor(8 * 27 + 13, middleBar).red(), 200);
    EXPECT_LT(image.pixelColor(kDigitGlyphBlank * 27 + 13, middleBar).red(), 100);
}

} // namespace
