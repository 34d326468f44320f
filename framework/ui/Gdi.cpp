/*
 * Implements the system colour table, the colour conversions used at the Qt boundary, colour
 * keying, the translation of a font description into a QFont, and the creation, stock and query
 * methods of pens, brushes, fonts, bitmaps and regions. Every object only stores a description
 * plus the created_ flag: Create* and CreateStockObject set the flag, and DeleteObject clears it
 * through Reset. A bitmap remembers the DC it is selected into and leaves that DC before its
 * pixels are replaced or destroyed.
 */
#include "framework/ui/Gdi.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/DC.h"
#include "framework/ui/Fonts.h"

#include <QColor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

COLORREF GetSysColor(int index) {
    // Entries follow the COLOR_ indexes 0 to 24 in order, so COLOR_HIGHLIGHT (13) gives RGB(0,
    // 120, 215).
    static constexpr COLORREF table[] = {
        RGB(200, 200, 200), // scroll bar
        RGB(0, 0, 0),       // desktop
        RGB(153, 180, 209), // active caption
        RGB(191, 205, 219), // inactive caption
        RGB(240, 240, 240), // menu
        RGB(255, 255, 255), // window
        RGB(100, 100, 100), // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(0, 0, 0),       // caption text
        RGB(180, 180, 180), // active border
        RGB(244, 247, 252), // inactive border
        RGB(171, 171, 171), // application workspace
        RGB(0, 120, 215),   // highlight
        RGB(255, 255, 255), // highlight text
        RGB(240, 240, 240), // button face
        RGB(160, 160, 160), // button shadow
        RGB(109, 109, 109), // grey text
        RGB(0, 0, 0),       // button text
        RGB(0, 0, 0),       // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(105, 105, 105), // dark shadow
        RGB(227, 227, 227), // light
        RGB(0, 0, 0),       // tooltip text
        RGB(255, 255, 225), // tooltip background
    };
    // A negative index, or any index from 25 up, gives 0, which is black.
    if (index < 0 || index >= static_cast<int>(std::size(table)))
        return 0;
    return table[index];
}

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF FromQColor(const QColor& colour) {
    return RGB(colour.red(), colour.green(), colour.blue());
}

QImage ColourKeyed(const QImage& image, COLORREF key) {
    // The conversion supplies an alpha channel even when the source has none, so matching pixels
    // can be cleared.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // qRgb sets alpha to 0xFF; masking it off makes the comparison use colour only, whatever alpha
    // a pixel already carries. A matching pixel becomes 0, which is fully transparent.
    const QRgb rgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0x00FFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == rgb)
                line[x] = 0;
    }
    return keyed;
}

QFont QFontOfLogFont(const LOGFONT& lf, const QPaintDevice* device, double scaleX, double scaleY, int dpi) {
    auto round = [](double v) { return static_cast<int>(std::lround(v)); };
    QFont font;
    if (lf.lfFaceName[0])
        font.setFamilies({FamilyOfFace(lf.lfFaceName)});
    int pixels;
    // A negative height is the em size directly: lfHeight -11 with scaleY 2 gives 22 pixels.
    if (lf.lfHeight < 0) {
        pixels = round(-lf.lfHeight * scaleY);
    } else if (lf.lfHeight > 0) {
        // A cell height: pick the em size whose ascent plus descent comes to it.
        const double cell = lf.lfHeight * scaleY;
        // The cell height is found by proportion. If a 100-pixel probe measures 120 pixels of
        // ascent plus descent, a cell of 20 asks for 20 * 100 / 120 = 16.7, which rounds to 17
        // pixels. A zero measurement falls back to the cell value itself.
        QFont probe = font;
        probe.setPixelSize(100);
        const double height = TemplateCellHeightF(probe);
        pixels = round(height > 0 ? cell * 100.0 / height : cell);
    } else {
        // A zero height gives 12 pixels at 96 dpi and 18 at 144.
        pixels = round(12.0 * dpi / 96.0);
    }
    // The floor of 1 keeps a tiny height, such as one that rounds to 0, a valid pixel size.
    font.setPixelSize(std::max(1, pixels));
    // Weight 0 (FW_DONTCARE) means normal (400); other values are clamped to 1 through 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight == 0 ? 400 : lf.lfWeight, 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // Small painted labels stay crisp in their own colour.
    if (lf.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    // The stretch is measured after the pixel size is set, so the average width belongs to the
    // final size. For example, lfWidth 8 against an average of 6.4 gives a stretch of 125.
    if (lf.lfWidth != 0) {
        const double average = TemplateAverageCharWidth(QFontMetricsF(font, device));
        if (average > 0)
            font.setStretch(std::clamp(round(100.0 * std::abs(lf.lfWidth) * scaleX / average), 1, 4000));
    }
    return font;
}

// Deleting an object that was never created answers false. Otherwise the description is cleared so
// the object can be created again.
bool CGdiObject::DeleteObject() {
    if (!created_)
        return false;
    Reset();
    created_ = false;
    return true;
}

bool CGdiObject::CreateStockObject(int index) {
    // Resetting first means an unknown index leaves an empty, uncreated object rather than the old
    // description.
    Reset();
    created_ = FromStock(index);
    return created_;
}

// Styles outside PS_SOLID through PS_INSIDEFRAME are refused and the pen is left unchanged. A
// negative width is stored as 0, and only x of lopnWidth carries the width.
bool CPen::CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return false;
    pen_.lopnStyle = style;
    pen_.lopnWidth = CPoint(std::max(width, 0), 0);
    pen_.lopnColor = colour;
    created_ = true;
    return true;
}

bool CPen::CreatePenIndirect(const LOGPEN* pen) {
    // A null record gives false. Otherwise the record passes the same style check as CreatePen.
    return pen && CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor);
}

// Returns the number of bytes copied, or 0 when the pen is not created or the out pointer is null.
int CPen::GetLogPen(LOGPEN* pen) const {
    if (!created_ || !pen)
        return 0;
    *pen = pen_;
    return static_cast<int>(sizeof(LOGPEN));
}

bool CPen::FromStock(int index) {
    switch (index) {
    case WHITE_PEN:
        pen_ = {PS_SOLID, CPoint(1, 0), RGB(255, 255, 255)};
        return true;
    case BLACK_PEN:
        pen_ = {PS_SOLID, CPoint(1, 0), RGB(0, 0, 0)};
        return true;
    case NULL_PEN:
        pen_ = {PS_NULL, CPoint(0, 0), 0};
        return true;
    default:
        return false;
    }
}

bool CBrush::CreateSolidBrush(COLORREF colour) {
    brush_ = {BS_SOLID, colour};
    created_ = true;
    return true;
}

int CBrush::GetLogBrush(LOGBRUSH* brush) const {
    if (!created_ || !brush)
        return 0;
    *brush = brush_;
    return static_cast<int>(sizeof(LOGBRUSH));
}

bool CBrush::FromStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        brush_ = {BS_SOLID, RGB(255, 255, 255)};
        return true;
    case LTGRAY_BRUSH:
        brush_ = {BS_SOLID, RGB(192, 192, 192)};
        return true;
    case GRAY_BRUSH:
        brush_ = {BS_SOLID, RGB(128, 128, 128)};
        return true;
    case DKGRAY_BRUSH:
        brush_ = {BS_SOLID, RGB(64, 64, 64)};
        return true;
    case BLACK_BRUSH:
        brush_ = {BS_SOLID, RGB(0, 0, 0)};
        return true;
    case NULL_BRUSH:
        brush_ = {BS_NULL, 0};
        return true;
    default:
        return false;
    }
}

// After the copy, the last face character is forced to the terminator, so a 32-character name is
// cut to 31.
bool CFont::CreateFontIndirect(const LOGFONT* font) {
    if (!font)
        return false;
    font_ = *font;
    font_.lfFaceName[LF_FACESIZE - 1] = '\0';
    created_ = true;
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       std::uint8_t italic, std::uint8_t underline, std::uint8_t strikeOut,
                       std::uint8_t charSet, std::uint8_t outPrecision, std::uint8_t clipPrecision,
                       std::uint8_t quality, std::uint8_t pitchAndFamily, const char* faceName) {
    // Fields without a parameter keep the LOGFONT defaults. The face name is copied into a zeroed
    // array, at most 31 characters.
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

bool CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc) {
    LOGFONT lf;
    // lfHeight briefly holds tenths of a point; CreatePointFontIndirect converts it into a height.
    lf.lfHeight = pointSizeTenths;
    if (faceName)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

bool CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc) {
    if (!font)
        return false;
    LOGFONT lf = *font;
    // Tenths of a point to device pixels, then to the device's logical units.
    int dpi = 96;
    if (dc)
        dpi = dc->GetDeviceCaps(LOGPIXELSY);
    // Adding 360 before dividing by 720 rounds to the nearest pixel: 10 points (100 tenths) at 96
    // dpi gives 9960 / 720, which is 13.
    const int pixels = (std::abs(lf.lfHeight) * dpi + 360) / 720;
    CPoint size(0, pixels);
    if (dc)
        size = dc->DPtoLPSize(CPoint(0, pixels));
    // The stored height is always negative, so it names an em size; the sign of the converted size
    // is dropped.
    lf.lfHeight = -std::abs(size.y);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const {
    if (!created_ || !font)
        return 0;
    *font = font_;
    return static_cast<int>(sizeof(LOGFONT));
}

bool CFont::FromStock(int index) {
    // Both accepted indexes give the same description. The caller, CreateStockObject, sets
    // created_.
    if (index != SYSTEM_FONT && index != DEFAULT_GUI_FONT)
        return false;
    font_ = {};
    font_.lfHeight = -11;
    std::strncpy(font_.lfFaceName, "MS Shell Dlg", LF_FACESIZE - 1);
    return true;
}

CBitmap::~CBitmap() {
    // The bitmap leaves its DC first, so that DC keeps no pointer to destroyed pixels.
    if (selectedInto_)
        selectedInto_->ReleaseBitmap(this);
}

void CBitmap::Reset() {
    // The bitmap is released from its DC before the image is dropped.
    if (selectedInto_)
        selectedInto_->ReleaseBitmap(this);
    image_ = QImage();
}

// The DC argument is ignored, and every bitmap is RGB32. The bitmap is released from any DC before
// its image is replaced.
bool CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    if (selectedInto_)
        selectedInto_->ReleaseBitmap(this);
    image_ = QImage(width, height, QImage::Format_RGB32);
    if (image_.isNull())
        return false;
    image_.fill(Qt::black);
    created_ = true;
    return true;
}

bool CBitmap::CreateLayerBitmap(int width, int height) {
    // Reuses the size check, the DC release and created_ from CreateCompatibleBitmap, then swaps
    // in a premultiplied image with alpha, cleared to transparent.
    if (!CreateCompatibleBitmap(nullptr, width, height))
        return false;
    image_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    return !image_.isNull();
}

// Planes are ignored. Bits are copied only at 32 bits per pixel, as tightly packed rows of width *
// 4 bytes, top row first; otherwise the bitmap stays black.
bool CBitmap::CreateBitmap(int width, int height, unsigned, unsigned bitsPerPixel, const void* bits) {
    if (!CreateCompatibleBitmap(nullptr, width, height))
        return false;
    if (bits && bitsPerPixel == 32) {
        for (int y = 0; y < height; ++y)
            std::memcpy(image_.scanLine(y),
                        static_cast<const std::uint8_t*>(bits) + std::size_t(y) * width * 4,
                        std::size_t(width) * 4);
    }
    return true;
}

bool CBitmap::LoadBitmap(int resourceId) {
    const ImageResource* resource = FindImage(resourceId);
    if (!resource || resource->bytes.empty())
        return false;
    return LoadFromBytes(resource->bytes.data(), resource->bytes.size());
}

bool CBitmap::LoadFromBytes(const std::uint8_t* bytes, std::size_t size) {
    QImage decoded;
    // Qt detects the format from the bytes themselves; null, empty or undecodable input gives
    // false.
    if (!bytes || size == 0 || !decoded.loadFromData(bytes, static_cast<int>(size)))
        return false;
    return CreateFromImage(decoded);
}

bool CBitmap::CreateFromImage(const QImage& image) {
    if (image.isNull())
        return false;
    if (selectedInto_)
        selectedInto_->ReleaseBitmap(this);
    // Bitmaps are opaque device pixels; transparency comes from colour keys, never from alpha.
    image_ = image.convertToFormat(QImage::Format_RGB32);
    created_ = true;
    return true;
}

int CBitmap::GetBitmap(BITMAP* info) const {
    if (!created_ || !info)
        return 0;
    info->bmType = 0;
    // bmWidthBytes is the stride of the QImage, which may differ from width * 4.
    info->bmWidth = image_.width();
    info->bmHeight = image_.height();
    info->bmWidthBytes = static_cast<int>(image_.bytesPerLine());
    info->bmPlanes = 1;
    info->bmBitsPixel = 32;
    return static_cast<int>(sizeof(BITMAP));
}

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    rect_ = CRect(left, top, right, bottom);
    // Normalising keeps swapped corners usable: (10, 20, 0, 5) becomes (0, 5, 10, 20).
    rect_.NormalizeRect();
    created_ = true;
    return true;
}
