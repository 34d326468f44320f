/*
 * These tests cover a drawing context (CDC) that paints GDI-style calls onto a QImage: lines and
 * pens, rectangles and fills, blits between images, text and fonts, clipping, mapping modes and
 * saved states. They also cover bitmaps loaded from a resource module, the clipboard, cursors and
 * system colours. Most tests use the DCTest fixture, a 40x30 white image with a CDC on it, and
 * read the QImage only after the CDC is reset or detached. Several tests compare against a
 * reference instead of fixed pixels: the same line drawn whole into a larger picture, or Qt's own
 * QPainter result compared byte by byte. One test holds every thread of Qt's global pool to show
 * that the CDC's blits and clears finish without it.
 */
#include "framework/ui/DC.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/Cursor.h"
#include "tests/support/TestTime.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Fonts and screens need an application object; one for the whole test binary.
void EnsureApp() {
    EnsureQtApplication();
}

// Colours in the COLORREF form the CDC takes; the pixel checks compare them with the matching
// QColor constants such as Qt::red.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Fixture giving each test a fresh white 40x30 image with a CDC painting on it.
class DCTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        // Filled white, so any pixel the test did not draw reads back as Qt::white.
        image = QImage(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The CDC holds a pointer to the image. image is declared before dc, so on teardown dc is
        // destroyed first and never outlives the image it paints on.
        dc = std::make_unique<CDC>(&image);
    }
    // Ends the painting so the image holds everything drawn.
    COLORREF At(int x, int y) {
        dc.reset();
        // After dc.reset() further drawing through dc is impossible; a second call is harmless
        // because resetting an empty pointer does nothing.
        QColor c = image.pixelColor(x, y);
        // Converted back to COLORREF so the result compares directly with kRed and the other
        // constants.
        return RGB(c.red(), c.green(), c.blue());
    }
    QImage image;
    std::unique_ptr<CDC> dc;
};

TEST_F(DCTest, LineToLeavesOutItsEndPoint) {
    struct Case {
        // lastDrawn is the final pixel before `to` along the line, e.g. the right-hand case from
        // (2,5) to (12,5) paints x 2..11 and leaves 12 white.
        CPoint from, to, lastDrawn;
    };
    const Case cases[] = {
        {{2, 5}, {12, 5}, {11, 5}},   // right
        {{12, 7}, {2, 7}, {3, 7}},    // left
        {{20, 2}, {20, 10}, {20, 9}}, // down
        {{25, 2}, {31, 8}, {30, 7}},  // diagonal
    };
    CPen red(PS_SOLID, 1, kRed);
    dc->SelectObject(&red);
    for (const Case& c : cases) {
        dc->MoveTo(c.from);
        dc->LineTo(c.to);
        // The current position still moves to the end point, although that pixel stays unpainted.
        EXPECT_EQ(dc->GetCurrentPosition(), c.to);
    }
    dc.reset();
    for (const Case& c : cases) {
        EXPECT_EQ(image.pixelColor(c.from.x, c.from.y), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(c.lastDrawn.x, c.lastDrawn.y), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(c.to.x, c.to.y), QColor(Qt::white)) << c.to.x << "," << c.to.y;
    }
}

TEST_F(DCTest, RectangleLeavesOutRightAndBottomAndHonoursHollowAndNullObjects) {
    CPen red(PS_SOLID, 1, kRed);
    CBrush blue(kBlue);
    dc->SelectObject(&red);
    dc->SelectObject(&blue);
    // Outline on x 2..7 and y 2..5: right 8 and bottom 6 lie outside, as the checks at (8,3) and
    // (4,6) show.
    dc->Rectangle(2, 2, 8, 6);
    // The stock null brush replaces blue, so the second rectangle gets only its red outline.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(12, 2, 18, 6);
    dc->SelectStockObject(NULL_PEN);
    // Blue is selected again because the stock null brush displaced it; with the null pen,
    // Rectangle(22,2,28,6) fills only x 22..26 and y 2..4.
    dc->SelectObject(&blue);
    dc->Rectangle(22, 2, 28, 6);
    dc.reset();
    auto px = [&](int x, int y) { return image.pixelColor(x, y); };
    // Outline on the first and last pixel inside, brush within, nothing at right/bottom.
    EXPECT_EQ(px(2, 2), QColor(Qt::red));
    EXPECT_EQ(px(7, 5), QColor(Qt::red));
    EXPECT_EQ(px(7, 3), QColor(Qt::red));
    EXPECT_EQ(px(4, 3), QColor(Qt::blue));
    EXPECT_EQ(px(8, 3), QColor(Qt::white));
    EXPECT_EQ(px(4, 6), QColor(Qt::white));
    // Hollow brush: outline only.
    EXPECT_EQ(px(12, 2), QColor(Qt::red));
    EXPECT_EQ(px(14, 3), QColor(Qt::white));
    // Null pen: the fill is one pixel smaller on the right and bottom.
    EXPECT_EQ(px(22, 2), QColor(Qt::blue));
    EXPECT_EQ(px(26, 4), QColor(Qt::blue));
    EXPECT_EQ(px(27, 4), QColor(Qt::white));
    EXPECT_EQ(px(26, 5), QColor(Qt::white));
}

TEST_F(DCTest, FillAndFrameRectCoverExactlyTheRectangle) {
    CBrush green(kGreen), blue(kBlue);
    // FillRect covers left..right-1 and top..bottom-1: here x 1..4 and y 1..3.
    dc->FillRect(CRect(1, 1, 5, 4), &green);
    // FrameRect draws a one-pixel border inside the rectangle: columns 10 and 14, rows 10 and 13,
    // leaving (12,12) untouched.
    dc->FrameRect(CRect(10, 10, 15, 14), &blue);
    dc.reset();
    EXPECT_EQ(image.pixelColor(4, 3), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(5, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(14, 13), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 12), QColor(Qt::white));
}

TEST_F(DCTest, DottedPenFillsItsGapsOnlyInOpaqueMode) {
    dc.reset();
    // The grey is filled while no CDC is open, and then a fresh one is made. Gaps left in
    // transparent mode then read grey, which differs from both the black dots and the white
    // background colour.
    image.fill(QColor(128, 128, 128));
    dc = std::make_unique<CDC>(&image);
    CPen dot(PS_DOT, 1, kBlack);
    dc->SelectObject(&dot);
    // In the default opaque mode a dotted pen paints its gaps in this background colour.
    dc->SetBkColor(kWhite);
    dc->MoveTo(0, 2);
    dc->LineTo(12, 2);
    dc->SetBkMode(TRANSPARENT);
    dc->MoveTo(0, 4);
    dc->LineTo(12, 4);
    dc.reset();
    int blackOpaque = 0, whiteOpaque = 0, blackTransparent = 0, greyTransparent = 0;
    for (int x = 0; x < 12; ++x) {
        blackOpaque += image.pixelColor(x, 2) == QColor(Qt::black);
        whiteOpaque += image.pixelColor(x, 2) == QColor(Qt::white);
        blackTransparent += image.pixelColor(x, 4) == QColor(Qt::black);
        greyTransparent += image.pixelColor(x, 4) == QColor(128, 128, 128);
    }
    EXPECT_GT(blackOpaque, 0);
    // In opaque mode each of x 0..11 is either a dot or a gap; x 12, the end point, stays
    // unpainted.
    EXPECT_EQ(blackOpaque + whiteOpaque, 12);
    // The dot pattern is identical in both modes; only the gaps differ.
    EXPECT_EQ(blackTransparent, blackOpaque);
    EXPECT_EQ(blackTransparent + greyTransparent, 12);
}

// A line that runs out of the picture is cut to it before it is walked: what shows must be exactly
// what the whole line draws there (pixels, the end left out, a dotted pen's phase and its filled gaps).
// Each line is drawn once into the small picture and once into a large one that holds it whole (both
// pictures made once: a fresh large one for every line cost most of the test's time).
TEST(DCLines, ALineCutToThePictureDrawsTheSamePixelsAsTheWholeLine) {
    EnsureApp();
    // The shift of 160 exceeds the 150-pixel spread of the ends. For example x runs from -150+20 =
    // -130 to 149+20 = 169, which lands at 30..329 in the 360-pixel-wide large picture, so every
    // line fits there whole.
    constexpr int kSmallW = 40, kSmallH = 30, kShift = 160;
    struct Case {
        int pen;
        bool clip; // a clip rectangle inside the small picture as well
    };
    uint32_t seed = 12345;
    // Linear congruential generator with a fixed seed, so every run draws the same lines.
    // next(300) takes (seed >> 8) % 300, giving 0..299, then subtracts 150, giving -150..149.
    const auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) - range / 2;
    };
    QImage small(kSmallW, kSmallH, QImage::Format_RGB32);
    QImage large(kSmallW + 2 * kShift, kSmallH + 2 * kShift, QImage::Format_RGB32);
    for (const Case c : {Case{PS_SOLID, false}, Case{PS_DOT, false}, Case{PS_DASHDOT, true}}) {
        for (int line = 0; line < 200; ++line) {
            // Ends anywhere within 150 pixels of the picture, some of them on an axis.
            CPoint from(next(300) + kSmallW / 2, next(300) + kSmallH / 2);
            CPoint to(next(300) + kSmallW / 2, next(300) + kSmallH / 2);
            // Every tenth line is made horizontal and the one after it vertical, so the axis cases
            // are always covered.
            if (line % 10 == 0)
                to.y = from.y;
            if (line % 10 == 1)
                to.x = from.x;
            small.fill(QColor(128, 128, 128));
            large.fill(QColor(128, 128, 128));
            // The same line, pen and clip go into both pictures; only the viewport origin differs.
            for (QImage* image : {&small, &large}) {
                CDC dc(image);
                const int shift = image == &large ? kShift : 0;
                // In the large picture logical (x,y) lands at device (x+160, y+160), which is why
                // the comparison below reads large at the shifted position.
                dc.SetViewportOrg(shift, shift);
                if (c.clip)
                    dc.IntersectClipRect(5, 3, 33, 27);
                CPen pen(c.pen, 1, kRed);
                dc.SelectObject(&pen);
                // Blue background so the gaps of the dotted and dash-dot pens are painted and must
                // match too, not only the ink.
                dc.SetBkColor(kBlue);
                dc.MoveTo(from);
                dc.LineTo(to);
            }
            for (int y = 0; y < kSmallH; ++y)
                for (int x = 0; x < kSmallW; ++x) {
                    // Outside the clip the small picture must keep its grey. Inside the clip it
                    // must equal the whole line's pixels.
                    const bool inClip = !c.clip || (x >= 5 && x < 33 && y >= 3 && y < 27);
                    const QColor expected =
                        inClip ? large.pixelColor(x + kShift, y + kShift) : QColor(128, 128, 128);
                    // ASSERT stops at the first mismatch, reporting the pen, both ends and the
                    // pixel.
                    ASSERT_EQ(small.pixelColor(x, y), expected)
                        << "pen " << c.pen << " line " << from.x << "," << from.y << " -> " << to.x << ","
                        << to.y << " at " << x << "," << y;
                }
        }
    }
}

// A value far off the scale makes a line of a billion pixels: only its part in the picture costs
// anything, so it paints at once (walked pixel by pixel it took minutes and gigabytes), and ends
// beyond the int range after the origin shift keep their direction.
TEST_F(DCTest, ALineOfABillionPixelsPaintsAtOnce) {
    CPen red(PS_SOLID, 1, kRed);
    CPen dot(PS_DOT, 1, kBlue);
    CPen wide(PS_SOLID, 3, kGreen);
    dc->SelectObject(&red);
    dc->MoveTo(0, 0);
    // Runs from (0,0) through the picture; the checks below expect red at (i,i) for i from 2 to
    // 19.
    dc->LineTo(1000000000, 1000000000); // the diagonal
    dc->MoveTo(1, 29);
    // Starts inside at y 29, so the whole column x = 1 from y 29 up to 0 must be red.
    dc->LineTo(1, -1000000000); // a column, upwards
    dc->SelectObject(&dot);
    dc->SetBkColor(kWhite);
    dc->MoveTo(-1000000000, 20);
    // A blue dotted row at y 20 with white gaps (opaque mode, white background). It also crosses
    // the red column at x = 1.
    dc->LineTo(1000000000, 20); // through the picture, from far left to far right
    dc->SelectObject(&wide);
    dc->MoveTo(30, 0);
    // A three-pixel-wide green pen centred on column 30; (30,25) must come out green.
    dc->LineTo(30, 2000000000);
    // With the origin at -10, logical x 35 lands at device 25, so (26,10) is red and (24,10) stays
    // white.
    dc->SetViewportOrg(-10, 0);
    dc->SelectObject(&red);
    dc->MoveTo(35, 10);
    dc->LineTo(2147483647, 10); // beyond int once the origin moves it; still a row to the right
    dc->SetViewportOrg(0, 0);
    // The focus rectangle's corner at (5,25) shows as alternating dots: (5,25) and (7,25) black,
    // (6,25) white, and down the side (5,27) black.
    dc->DrawFocusRect(CRect(5, 25, 1000000000, 1000000000)); // only its corner shows
    dc.reset();
    for (int i = 2; i < 20; ++i)
        EXPECT_EQ(image.pixelColor(i, i), QColor(Qt::red)) << i;
    for (int y = 0; y < 30; ++y) {
        if (y == 20)
            continue; // where the dotted row crosses it
        EXPECT_EQ(image.pixelColor(1, y), QColor(Qt::red)) << y;
    }
    int dots = 0, gaps = 0;
    for (int x = 2; x < 28; ++x) {
        dots += image.pixelColor(x, 20) == QColor(Qt::blue);
        gaps += image.pixelColor(x, 20) == QColor(Qt::white);
    }
    // Among the 26 pixels x 2..27, more than 8 must be dots and more than 8 gaps, so the dash
    // pattern really alternates there.
    EXPECT_GT(dots, 8);
    EXPECT_GT(gaps, 8);
    EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(26, 10), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(24, 10), QColor(Qt::white)) << "the row starts at 35 - 10";
    EXPECT_EQ(image.pixelColor(7, 25), QColor(Qt::black)) << "a focus dot on white";
    EXPECT_EQ(image.pixelColor(5, 27), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(6, 25), QColor(Qt::white)) << "every other pixel";
}

TEST_F(DCTest, SelectObjectReturnsThePreviousObjectAndRestoreDcUndoesChanges) {
    CPen a(PS_SOLID, 1, kRed), b(PS_SOLID, 2, kBlue);
    // The first selection returns the pen the CDC started with, kept here to check what RestoreDC
    // brings back.
    CPen* stock = dc->SelectObject(&a);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(dc->SelectObject(&b), &a);
    EXPECT_EQ(dc->SelectObject(stock), &b);

    CPen uncreated;
    EXPECT_EQ(dc->SelectObject(&uncreated), nullptr) << "an object never created cannot be selected";

    // SaveDC returns the level of this saved state. RestoreDC(level) returns past the later save
    // too, back to the stock pen, black text and MM_TEXT.
    const int level = dc->SaveDC();
    dc->SelectObject(&a);
    dc->SetTextColor(kRed);
    dc->SetMapMode(MM_LOENGLISH);
    dc->SaveDC();
    dc->SetTextColor(kBlue);
    EXPECT_TRUE(dc->RestoreDC(level));
    EXPECT_EQ(dc->GetCurrentPen(), stock);
    EXPECT_EQ(dc->GetTextColor(), kBlack);
    EXPECT_EQ(dc->GetMapMode(), MM_TEXT);
    // After restoring the only outer save the stack is empty, so -1, meaning the latest state, has
    // nothing to return to.
    EXPECT_FALSE(dc->RestoreDC(-1)) << "nothing is left to restore";
}

TEST_F(DCTest, LowEnglishMappingIsHundredthsOfAnInchWithYUpward) {
    QImage page(300, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 7874 dots per metre is 7874 / 39.37 = 200 dots per inch.
    page.setDotsPerMeterX(7874); // 200 dpi
    page.setDotsPerMeterY(7874);
    CDC printer(&page);
    ASSERT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 200);
    printer.SetMapMode(MM_LOENGLISH);
    CPoint p(100, -50);
    // 100 hundredths of an inch is 1 inch = 200 pixels. y grows upward, so -50 maps to 100 pixels
    // down the page.
    printer.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(200, 100));
    CBrush red(kRed);
    // Logical x 10..20 and y -10..-20 become device 20..40 on both axes. So (20,20) and (39,39)
    // are red, while (40,30) and (19,25) stay white.
    printer.FillRect(CRect(10, -10, 20, -20), &red); // 0.1 inch square, 0.1 inch from the corner
    LOGFONT lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "Courier New");
    CFont font;
    font.CreateFontIndirect(&lf);
    printer.SelectObject(&font);
    // A negative lfHeight is the character height in logical units: 14 hundredths of an inch times
    // 200 dpi / 100 = 28 pixels.
    EXPECT_EQ(printer.CurrentQFont().pixelSize(), 28) << "14 hundredths of an inch at 200 dpi";
    // Device heights are divided by the 2 pixels per logical unit, so the extent is near 16 rather
    // than a pixel count near 32.
    EXPECT_NEAR(printer.GetTextExtent("Code").cy, 16, 3) << "extents come back in logical units";
    // Detach ends painting like the reset in other tests, so the page can be read below.
    printer.Detach();
    EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(39, 39), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(40, 30), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(19, 25), QColor(Qt::white));
}

TEST_F(DCTest, MemoryDcBlitsAndTransparentBlitLeavesTheKeyColourOut) {
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(dc.get()));
    CBitmap bitmap;
    // 4x4 bitmap filled magenta with a blue 2x2 centre at x and y 1..2.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 4, 4));
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    CBrush magenta(RGB(255, 0, 255)), blue(kBlue);
    memory.FillRect(CRect(0, 0, 4, 4), &magenta);
    memory.FillRect(CRect(1, 1, 3, 3), &blue);
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(255, 0, 255));

    EXPECT_TRUE(dc->BitBlt(0, 0, 4, 4, &memory, 0, 0, SRCCOPY));
    // Stretched from 4x4 to 8x8, each source pixel becomes 2x2. The blue centre lands at 12..15,
    // and magenta, the key colour, is skipped so white shows.
    EXPECT_TRUE(dc->TransparentBlt(10, 0, 8, 8, &memory, 0, 0, 4, 4, RGB(255, 0, 255)));
    EXPECT_TRUE(dc->StretchBlt(20, 0, 8, 8, &memory, 0, 0, 4, 4, SRCCOPY));
    // Putting the old bitmap back leaves memory without the 4x4 picture, so the next BitBlt from
    // it fails.
    memory.SelectObject(old);
    EXPECT_FALSE(dc->BitBlt(0, 0, 4, 4, &memory, 0, 0, SRCCOPY)) << "no bitmap selected any more";
    dc.reset();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    // Stretched twice: the key colour shows the white background, the blue square grows to 4x4.
    EXPECT_EQ(image.pixelColor(10, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(11, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, 5), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(16, 6), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(255, 0, 255));
    EXPECT_EQ(image.pixelColor(25, 5), QColor(Qt::blue));
}

namespace {

// A picture whose every pixel differs from its neighbours, so a pixel taken from the wrong place
// shows; layers get alpha of their own (premultiplied: no channel above its alpha).
QImage Pattern(int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Opaque formats get alpha 255; layers get 64..255. Each channel is taken modulo alpha
            // so it stays below it, e.g. at (1,0) alpha is 64+7 = 71 and red is 5.
            const int alpha = format == QImage::Format_RGB32 ? 255 : 64 + (x * 7 + y * 3) % 192;
            image.setPixel(x, y, qRgba((x * 5) % alpha, (y * 11) % alpha, (x + y) % alpha, alpha));
        }
    return image;
}

// The picture as Qt's own painter leaves it, for comparison: the source copied first, so a transfer
// within one image reads the pixels as they were.
QImage PainterResult(QImage image, const QRegion& clip, const std::function<void(QPainter&, QImage&)>& draw) {
    // image arrives by value, so the caller's picture stays as it was for the CDC to draw on.
    QPainter painter(&image);
    // An empty region means no clip at all, as in the first of the test's clip cases.
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    // draw receives the image being painted so it can copy the source part out before the painter
    // overwrites it.
    draw(painter, image);
    // Ending the painter before returning makes sure the image holds all of the drawing.
    painter.end();
    return image;
}

// Every byte alike, the unused alpha byte of an opaque format too.
bool SameBits(const QImage& a, const QImage& b) {
    // Compares sizeInBytes of raw data from the same-sized, same-format images, so any row padding
    // is compared too.
    return a.size() == b.size() && a.format() == b.format() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes())) == 0;
}

} // namespace

TEST(DCImageTransfers, AMoveWithinOneImageAndAClearSetThePixelsQtsPainterSets) {
    EnsureApp();
    // Moves in every direction, through no clip, one rectangle and a frame of four.
    const QPoint moves[] = {{-3, 0}, {5, 0}, {0, -4}, {0, 6}, {-2, 3}, {4, -5}, {0, 0}};
    const QRegion box(QRect(2, 3, 30, 20));
    // No clip, one rectangle, and the rectangle with a hole; only the last has more than one
    // rectangle.
    const QRegion clips[] = {QRegion(), box, box.subtracted(QRegion(QRect(10, 8, 8, 6)))};
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const QRegion& clip : clips) {
            // The CDC equivalent of each QRegion: QRect(2,3,30,20) is CRect(2,3,32,23), and the
            // hole QRect(10,8,8,6) is CRect(10,8,18,14).
            const auto withClip = [&](CDC& dc) {
                if (clip.isEmpty())
                    return;
                dc.IntersectClipRect(2, 3, 32, 23);
                if (clip.rectCount() > 1)
                    dc.ExcludeClipRect(10, 8, 18, 14);
            };
            for (const QPoint move : moves) {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << ", clip rectangles " << clip.rectCount() << ", move "
                             << move.x() << "," << move.y());
                const QRect from(6, 7, 24, 14);
                QImage image = Pattern(40, 30, format);
                // Source mode copies alpha as it is, matching SRCCOPY. The part is copied out
                // first so overlapping moves read the original pixels.
                const QImage expected = PainterResult(image, clip, [&](QPainter& painter, QImage& target) {
                    const QImage part = target.copy(from);
                    painter.setCompositionMode(QPainter::CompositionMode_Source);
                    painter.drawImage(from.topLeft() + move, part);
                });
                {
                    CDC dc(&image);
                    withClip(dc);
                    // Source and destination are the same DC, with the rectangles overlapping by
                    // the move.
                    EXPECT_TRUE(dc.BitBlt(from.left() + move.x(), from.top() + move.y(), from.width(),
                                          from.height(), &dc, from.left(), from.top(), SRCCOPY));
                }
                EXPECT_TRUE(SameBits(image, expected));
            }
            SCOPED_TRACE(testing::Message()
                         << "format " << format << ", clip rectangles " << clip.rectCount());
            QImage image = Pattern(40, 30, format);
            // QRect(0,5,25,20) is the same area as CRect(0,5,25,25), whose right and bottom are
            // exclusive.
            const QRect cleared(0, 5, 25, 20);
            const QImage expected = PainterResult(image, clip, [&](QPainter& painter, QImage&) {
                painter.setCompositionMode(QPainter::CompositionMode_Clear);
                painter.fillRect(cleared, Qt::transparent);
            });
            {
                CDC dc(&image);
                withClip(dc);
                dc.ClearRect(CRect(0, 5, 25, 25));
            }
            EXPECT_TRUE(SameBits(image, expected));

            // From another image, plain and laid over as its alpha says (the clip's rectangles one
            // by one when there are several).
            const QImage layer = Pattern(40, 30, QImage::Format_ARGB32_Premultiplied);
            for (const bool overlay : {false, true}) {
                SCOPED_TRACE(overlay ? "overlay" : "copy");
                // Mirrored so the target's pixels differ from the layer's at the same place, and a
                // copied pixel is told apart from one left alone.
                QImage target = Pattern(40, 30, format).mirrored(true, false);
                const QImage laid = PainterResult(target, clip, [&](QPainter& painter, QImage&) {
                    painter.setCompositionMode(overlay ? QPainter::CompositionMode_SourceOver
                                                       : QPainter::CompositionMode_Source);
                    // The same transfer as BitBlt(4,2,30,25,source,1,3): source rectangle at
                    // (1,3), 30x25, placed at (4,2).
                    painter.drawImage(QPoint(4, 2), layer, QRect(1, 3, 30, 25));
                });
                CBitmap sourceBitmap;
                ASSERT_TRUE(sourceBitmap.CreateLayerBitmap(40, 30));
                // The bitmap's own image is replaced by the layer, so the CDC transfer reads the
                // same pixels the reference does.
                sourceBitmap.Image() = layer;
                CDC source;
                source.CreateCompatibleDC(nullptr);
                source.SelectObject(&sourceBitmap);
                {
                    CDC dc(&target);
                    withClip(dc);
                    if (overlay)
                        EXPECT_TRUE(dc.OverlayBlt(4, 2, 30, 25, &source, 1, 3));
                    else
                        EXPECT_TRUE(dc.BitBlt(4, 2, 30, 25, &source, 1, 3, SRCCOPY));
                }
                EXPECT_TRUE(SameBits(target, laid));
            }
        }
}

namespace {

// Runs work while every thread of Qt's global pool is held. Work that hands rows to the pool cannot
// end before the pool is let go, which happens only after boundMs: ending first shows it used no
// pooled thread.
bool EndsWithoutThePool(const std::function<void()>& work, int boundMs) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore holding, letGo;
    // Each task blocks on letGo. holding.acquire(threads) waits until every task has started, so
    // no pooled thread is free when work runs.
    for (int i = 0; i < threads; ++i)
        pool->start([&] {
            holding.release();
            letGo.acquire();
        });
    holding.acquire(threads);
    std::atomic<bool> ended{false};
    bool letGoFirst = false;
    // Polls each millisecond until work ends or boundMs has passed. It records whether the bound
    // came first, then lets the pool go either way, so work waiting on the pool can still finish.
    std::thread keeper([&] {
        QElapsedTimer waited;
        waited.start();
        while (!ended && waited.elapsed() < boundMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        letGoFirst = !ended;
        letGo.release(threads);
    });
    // work runs on the calling thread; if it queues rows to the pool it cannot end before the
    // keeper releases letGo.
    work();
    ended = true;
    keeper.join();
    // The held tasks use holding and letGo by reference, so they must all end before those locals
    // go out of scope on return.
    pool->waitForDone();
    // letGoFirst is written by the keeper and read only after join, so the read sees its value.
    return !letGoFirst;
}

} // namespace

TEST(DCImageTransfers, APlotSizedFrameWakesNoPooledThread) {
    EnsureApp();
    // What a plot does a tick on frames of its size: a layer scrolled and cleared, laid over the
    // background, the background copied, all through a clip of several rectangles too.
    constexpr int kWidth = 1000, kHeight = 700;
    CBitmap frameBitmap, layerBitmap, backgroundBitmap;
    ASSERT_TRUE(frameBitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight));
    ASSERT_TRUE(layerBitmap.CreateLayerBitmap(kWidth, kHeight));
    ASSERT_TRUE(backgroundBitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight));
    CDC frame, layer, background;
    frame.CreateCompatibleDC(nullptr);
    layer.CreateCompatibleDC(nullptr);
    background.CreateCompatibleDC(nullptr);
    frame.SelectObject(&frameBitmap);
    layer.SelectObject(&layerBitmap);
    background.SelectObject(&backgroundBitmap);

    // The check itself: Qt's own clear of a tall rectangle goes to the pool.
    QImage tall(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Calibration: if Qt's own clear of a tall rectangle does not wait on the held pool, this Qt
    // build gives the second check nothing to tell apart.
    const bool qtUsesThePool = !EndsWithoutThePool(
        [&] {
            QPainter painter(&tall);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(QRect(0, 0, 3, kHeight), Qt::transparent);
        },
        ScaledMs(200));
    if (!qtUsesThePool)
        GTEST_SKIP() << "this Qt hands no fill to its pool";

    EXPECT_TRUE(EndsWithoutThePool(
        [&] {
            // Scrolls the layer 3 pixels left by blitting it onto itself, then clears the 3
            // uncovered columns at the right.
            layer.BitBlt(0, 0, kWidth - 3, kHeight, &layer, 3, 0, SRCCOPY);
            layer.ClearRect(CRect(kWidth - 3, 0, kWidth, kHeight));
            frame.BitBlt(0, 0, kWidth, kHeight, &background, 0, 0, SRCCOPY);
            frame.OverlayBlt(0, 0, kWidth, kHeight, &layer, 0, 0);
            // Clip of several rectangles: the frame minus a 100x100 hole, on both the frame and
            // the layer.
            for (CDC* dc : {&frame, &layer}) {
                dc->IntersectClipRect(0, 0, kWidth, kHeight);
                dc->ExcludeClipRect(100, 100, 200, 200);
            }
            layer.ClearRect(CRect(0, 0, 300, kHeight));
            frame.BitBlt(0, 0, kWidth, kHeight, &background, 0, 0, SRCCOPY);
            frame.OverlayBlt(0, 0, kWidth, kHeight, &layer, 0, 0);
        },
        ScaledMs(3000)));
}

TEST_F(DCTest, ABitmapDestroyedWhileSelectedLeavesItsDcSafely) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(nullptr, 8, 8);
        memory.SelectObject(&bitmap);
        EXPECT_TRUE(memory.IsValid());
    }
    // Once the selected bitmap is destroyed the memory DC reports itself invalid, and drawing on
    // it returns false instead of painting.
    EXPECT_FALSE(memory.IsValid());
    EXPECT_FALSE(memory.LineTo(5, 5));
}

TEST_F(DCTest, DrawTextAlignsMeasuresAndPaintsInTheTextColour) {
    QImage canvas(200, 40, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    CDC text(&canvas);
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    text.SelectObject(&font);
    text.SetTextColor(kRed);
    text.SetBkMode(TRANSPARENT);

    CRect measure(0, 0, 0, 0);
    // DT_CALCRECT only measures: it widens measure to the text and returns the height, which must
    // agree with the rectangle and with GetTextExtent.
    const int height = text.DrawText("MMMM", &measure, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(measure.Width(), 20);
    EXPECT_EQ(measure.Height(), height);
    EXPECT_EQ(measure.Width(), text.GetTextExtent("MMMM").cx);

    CRect box(0, 0, 200, 40);
    text.DrawText("MMMM", &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    text.Detach();
    // The red ink is centred: its columns lie within one pixel of symmetric about x = 100.
    int first = -1, last = -1, rows = 0;
    for (int x = 0; x < canvas.width(); ++x)
        for (int y = 0; y < canvas.height(); ++y)
            if (canvas.pixelColor(x, y) == QColor(Qt::red)) {
                if (first < 0)
                    first = x;
                last = x;
            }
    // rows counts the rows with any red pixel, so the ink must be more than 8 pixels tall.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixelColor(x, y) == QColor(Qt::red)) {
                ++rows;
                break;
            }
    ASSERT_GE(first, 0) << "text drawn in the text colour";
    // The box spans 0..200, so centred ink has its middle near x = 100.
    EXPECT_NEAR((first + last) / 2.0, 100, 3);
    EXPECT_GT(rows, 8);
}

TEST_F(DCTest, OpaqueTextFillsItsBoxWithTheBackgroundColour) {
    dc->SetBkColor(kGreen);
    // The reference point becomes the bottom-right corner of the text box, so the box ends at x 34
    // and y 24.
    dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    // Default opaque mode fills the whole box with the green background colour, not just behind
    // the ink.
    dc->TextOut(35, 25, "i");
    dc.reset();
    EXPECT_EQ(image.pixelColor(34, 24), QColor(Qt::green)) << "box ends left of and above the point";
    EXPECT_EQ(image.pixelColor(35, 24), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(34, 25), QColor(Qt::white));
}

TEST(FontTest, LogFontFieldsReachTheDrawingFont) {
    EnsureApp();
    QImage canvas(10, 10, QImage::Format_RGB32);
    CDC dc(&canvas);
    LOGFONT lf{};
    lf.lfHeight = -18;
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
    const QFont q = dc.CurrentQFont();
    // A negative lfHeight of -18 is the character height, giving an 18-pixel font.
    EXPECT_EQ(q.pixelSize(), 18);
    EXPECT_EQ(q.weight(), QFont::Bold);
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_TRUE(q.strikeOut());
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    // tmHeight must be exactly the sum of ascent and descent.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);

    // A positive height is the cell height; a width narrows the characters.
    lf = {};
    // A positive height is the cell height, so tmHeight comes out within 1 of 24.
    lf.lfHeight = 24;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont cell;
    cell.CreateFontIndirect(&lf);
    dc.SelectObject(&cell);
    dc.GetTextMetrics(&tm);
    EXPECT_NEAR(tm.tmHeight, 24, 1);
    const int wide = dc.GetTextExtent("abcdef").cx;
    // Same face and height with lfWidth 3; the same text must measure narrower than before.
    lf.lfWidth = 3;
    CFont narrow;
    narrow.CreateFontIndirect(&lf);
    dc.SelectObject(&narrow);
    EXPECT_LT(dc.GetTextExtent("abcdef").cx, wide);
}

TEST_F(DCTest, FocusRectInvertsSoDrawingItTwiceRemovesIt) {
    dc->DrawFocusRect(CRect(2, 2, 12, 10));
    dc.reset();
    // One pass turns the corner black and leaves (3,2) white, because the border is dotted.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(3, 2), QColor(Qt::white)) << "dotted";
    dc = std::make_unique<CDC>(&image);
    // Drawing the same rectangle again inverts the same pixels back, so the corner is white again.
    dc->DrawFocusRect(CRect(2, 2, 12, 10));
    dc.reset();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(DCTest, ClippingAndPixels) {
    dc->IntersectClipRect(0, 0, 10, 10);
    CBrush red(kRed);
    // Clipped to x and y 5..9: (9,9) red, (10,9) white.
    dc->FillRect(CRect(5, 5, 20, 20), &red);
    CRect box;
    dc->GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
    // A null region removes the clip, so SetPixel at (30,20), outside the old clip, takes effect.
    dc->SelectClipRgn(nullptr);
    EXPECT_EQ(dc->SetPixel(30, 20, kBlue), kBlue);
    EXPECT_EQ(dc->GetPixel(30, 20), kBlue);
    // A point outside the 40x30 image has no pixel, so GetPixel returns CLR_INVALID.
    EXPECT_EQ(dc->GetPixel(100, 100), CLR_INVALID);
    dc.reset();
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 9), QColor(Qt::white));
}

TEST(ResourceBitmapTest, LoadsFromTheModuleCopiesToTheClipboardAndRefusesJunk) {
    EnsureApp();
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ResourceSet set;
    // Id 133 holds a real 6x4 blue PNG, 134 holds bytes that are not an image, and 999 is not in
    // the set at all.
    set.images[133] = ImageResource{133, false, std::vector<std::uint8_t>(png.begin(), png.end())};
    set.images[134] = ImageResource{134, false, {'n', 'o', 't', ' ', 'p', 'n', 'g'}};
    ScopedResourceModule module(std::make_shared<CResourceModule>(std::move(set)));

    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(133));
    BITMAP info;
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 6);
    EXPECT_EQ(info.bmHeight, 4);
    CBitmap junk, missing;
    // Both failures leave the bitmap uncreated, as IsCreated shows for junk.
    EXPECT_FALSE(junk.LoadBitmap(134));
    EXPECT_FALSE(missing.LoadBitmap(999));
    EXPECT_FALSE(junk.IsCreated());

    // Setting data fails before OpenClipboard, and a second OpenClipboard fails while the first is
    // open.
    EXPECT_FALSE(SetClipboardData(CF_BITMAP, &bitmap)) << "only while the clipboard is open";
    ASSERT_TRUE(OpenClipboard());
    EXPECT_FALSE(OpenClipboard()) << "already open";
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(CF_BITMAP, &bitmap));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    // The bitmap handed over while the clipboard was open reads back as the same 6x4 blue picture.
    const QImage copied = GetClipboardImage();
    ASSERT_EQ(copied.size(), QSize(6, 4));
    EXPECT_EQ(copied.pixelColor(2, 2), QColor(Qt::blue));
}

TEST(CursorTest, StandardCursorsAndTheCurrentOne) {
    EnsureApp();
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    ASSERT_NE(cross, nullptr);
    // A standard cursor is loaded once: both calls return the same handle.
    EXPECT_EQ(LoadStandardCursor(IDC_CROSS), cross);
    EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
    // SetCursor returns the cursor it replaces; the one found at the start is put back at the end.
    HCURSOR before = SetCursor(cross);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(SetCursor(LoadStandardCursor(IDC_SIZEWE)), cross);
    SetCursor(before);
}

TEST(SysColorTest, FixedPaletteAndUnknownIndex) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
    EXPECT_NE(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW));
    // An index with no entry in the palette gives 0.
    EXPECT_EQ(GetSysColor(999), 0u);
    // ToQColor and FromQColor must convert a colour there and back unchanged.
    EXPECT_EQ(FromQColor(ToQColor(RGB(1, 2, 3))), RGB(1, 2, 3));
}

} // namespace

namespace {

// A recording DC lists each text it draws with the box it covers: TextOut by its alignment and the
// viewport origin, DrawText per line where the line lands; the ink lies inside the box.
TEST(DCLabels, TextsAreListedWhereTheyAreDrawn) {
    EnsureApp();
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    PaintedLabels labels;
    {
        CDC dc(&image);
        dc.SetBkMode(TRANSPARENT);
        // Drawn before RecordLabels, so it is not listed; the dark-pixel check below skips its
        // area (y below 20, x below 100).
        dc.TextOut(5, 5, "not listed");
        dc.RecordLabels(&labels);
        const CSize size = dc.GetTextExtent("1000Hz");
        dc.TextOut(10, 20, "1000Hz");
        dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
        dc.TextOut(190, 90, "0.00%");
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.SetViewportOrg(50, 0);
        // A text of only a space is not listed: four labels follow, with indices 2 and 3 being the
        // DrawText lines.
        dc.TextOut(0, 40, " ");
        CRect box(0, 50, 100, 90);
        dc.DrawText("Function\nNULL", &box, DT_CENTER);
        ASSERT_EQ(labels.size(), 4u);
        EXPECT_EQ(labels[0].text, "1000Hz");
        // The box is the extent measured above, placed at the top-left reference point.
        EXPECT_EQ(labels[0].rect, CRect(10, 20, 10 + size.cx, 20 + size.cy));
        EXPECT_EQ(labels[1].rect.right, 190);
        EXPECT_EQ(labels[1].rect.bottom, 90);
        EXPECT_EQ(labels[2].text, "Function");
        EXPECT_EQ(labels[3].text, "NULL");
        EXPECT_EQ(labels[2].rect.bottom, labels[3].rect.top) << "one line under the other";
        // The box 0..100 moved by the origin of 50 spans 50..150, so centred lines fall inside it.
        EXPECT_GT(labels[3].rect.left, 50) << "centred in the box moved by the viewport origin";
        EXPECT_LT(labels[3].rect.right, 150);
        EXPECT_TRUE(labels[0].clip.IsRectEmpty()) << "TextOut cuts nothing";
        EXPECT_EQ(labels[3].clip, CRect(50, 50, 150, 90)) << "DrawText cuts to its box";
        // A box lower than the line cuts the text it centres.
        CRect low(0, 10, 100, 16);
        dc.DrawText("Load", &low, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ASSERT_EQ(labels.size(), 5u);
        EXPECT_EQ(LabelLayoutFaults({labels[4]}, CRect(0, 0, 200, 100)).size(), 1u);
    }
    // Every dark pixel lies in one of the listed boxes (or the unlisted first text).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Light pixels (gray above 128) and the area of the unlisted first text are skipped;
            // every other pixel is ink that must lie in a listed box.
            if (qGray(image.pixel(x, y)) > 128 || (y < 20 && x < 100))
                continue;
            bool inside = false;
            for (const PaintedLabel& label : labels)
                inside |= x >= label.rect.left && x < label.rect.right && y >= label.rect.top &&
                          y < label.rect.bottom;
            EXPECT_TRUE(inside) << x << "," << y;
        }
}

} // namespace
