/*
 * Emulates a GDI-style device context on a QPainter over a widget, an image, a printer or a
 * selected CBitmap's image. Attributes, mapping, clip, current position and line-pattern position
 * live in state_, which SaveDC and RestoreDC stack; the selected pen, brush and font pointers sit
 * beside it so a selection can be handed back. Each drawing call maps logical coordinates to
 * device pixels through the window and viewport origins and extents, then either writes 32-bit
 * image words directly (one-pixel lines, solid fills, clears, in-place scrolls) or goes through
 * the painter. Fonts and text widths are cached in fontMemo_, and written text can be recorded as
 * PaintedLabels.
 */
#include "framework/ui/DC.h"

#include "framework/ui/Static.h"
#include "framework/ui/Wnd.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A table of 32 slots, one object made lazily per index; at() throws std::out_of_range for an
// index outside it. References stay valid because each object lives on the heap behind its slot.
template <typename T> T& Stock(int index) {
    // One instance per stock index and type; they are never deleted.
    static std::vector<std::unique_ptr<T>> objects(32);
    auto& slot = objects.at(static_cast<std::size_t>(index));
    if (!slot) {
        slot = std::make_unique<T>();
        slot->CreateStockObject(index);
    }
    return *slot;
}

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3, so device positions
// round symmetrically about zero.
int Round(double v) {
    return static_cast<int>(std::lround(v));
}

// On/off run lengths of the styled pens one pixel wide, and of wider pens in units of their width.
const std::vector<int>& CosmeticPattern(int style) {
    // The empty pattern stands for a solid pen and for every style not listed; PatternOn treats it
    // as always on.
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashDot;
    case PS_DASHDOTDOT:
        return dashDotDot;
    default:
        return none;
    }
}

// In units of the pen's width, as QPen's dash patterns take them: PS_DASH is three widths on, one
// off. An empty list leaves the pen solid.
QList<qreal> GeometricPattern(int style) {
    switch (style) {
    case PS_DASH:
        return {3, 1};
    case PS_DOT:
        return {1, 1};
    case PS_DASHDOT:
        return {3, 1, 1, 1};
    case PS_DASHDOTDOT:
        return {3, 1, 1, 1, 1, 1};
    default:
        return {};
    }
}

// Walks the runs of one period, even-indexed runs being on. With PS_DASHDOT's runs {9, 6, 3, 6}
// (period 24), position 40 gives 16; past the 9 and the 6 it is 1, inside the third run, so on.
// Positions count up from zero, so the remainder is never negative.
bool PatternOn(const std::vector<int>& pattern, int position) {
    if (pattern.empty())
        return true;
    int period = 0;
    for (int run : pattern)
        period += run;
    int p = position % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return i % 2 == 0;
        p -= pattern[i];
    }
    return true;
}

QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A region of one rectangle is simple; an empty one is NULLREGION.
int RegionKind(const QRegion& region) {
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The part of the segment from p to q inside box (Liang-Barsky); false when none is.
bool ClipSegment(QPointF& p, QPointF& q, const QRectF& box) {
    // t runs from 0 at p to 1 at q; each edge pairs the change along its axis with the room p has
    // inside that edge. Entering edges raise t0, leaving ones lower t1. From (-10,5) to (10,5) in
    // a box whose left is 0, the left edge gives t = -10 / -20 = 0.5, so p becomes (0,5). A
    // segment parallel to an edge and outside it is rejected at once.
    double t0 = 0.0, t1 = 1.0;
    const double dx = q.x() - p.x(), dy = q.y() - p.y();
    const double edges[4][2] = {{-dx, p.x() - box.left()},
                                {dx, box.right() - p.x()},
                                {-dy, p.y() - box.top()},
                                {dy, box.bottom() - p.y()}};
    for (const auto& [along, room] : edges) {
        if (along == 0.0) {
            if (room < 0.0)
                return false;
            continue;
        }
        const double t = room / along;
        if (along < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // q is moved first because both new ends are computed from the original p.
    q = QPointF(p.x() + t1 * dx, p.y() + t1 * dy);
    p = QPointF(p.x() + t0 * dx, p.y() + t0 * dy);
    return true;
}

} // namespace

CDC::CDC() {
    // The stock pen, brush and font are in place before any device is attached.
    ResetState();
}

CDC::CDC(QPaintDevice* device) {
    ResetState();
    Attach(device);
}

CDC::~CDC() {
    DeleteDC();
}

// A fresh state with the stock black pen, white brush and system font; the pointers are what
// SelectObject hands back and RestoreDC puts back, the copied data is what drawing reads.
void CDC::ResetState() {
    state_ = State{};
    pen_ = &Stock<CPen>(BLACK_PEN);
    brush_ = &Stock<CBrush>(WHITE_BRUSH);
    font_ = &Stock<CFont>(SYSTEM_FONT);
    state_.pen = pen_->Data();
    state_.brush = brush_->Data();
    state_.font = font_->Data();
}

namespace {
// Read by Attach for widget devices only, at attach time: changing it later does not affect a DC
// already attached.
PaintedLabels* g_widgetLabels = nullptr;
} // namespace

void CDC::RecordWidgetLabels(PaintedLabels* labels) {
    g_widgetLabels = labels;
}

bool CDC::Attach(QPaintDevice* device) {
    if (!device)
        return false;
    // The painter on the previous device is ended first; Begin makes a new one for this device.
    End();
    if (device->devType() == QInternal::Widget && g_widgetLabels)
        labels_ = g_widgetLabels;
    // image_ is set only for QImage devices; GetPixel, the direct pixel paths and the transfers
    // read it.
    if (device->devType() == QInternal::Image)
        image_ = static_cast<QImage*>(device);
    printing_ = device->devType() == QInternal::Printer;
    return Begin(device);
}

void CDC::Detach() {
    End();
    image_ = nullptr;
}

bool CDC::CreateCompatibleDC(CDC* dc) {
    // No device is attached; only the resolution is recorded (96 without a reference DC), which
    // GetDeviceCaps answers with until a selected bitmap gives the DC an image to paint.
    DeleteDC();
    resolution_ = dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    return true;
}

bool CDC::DeleteDC() {
    // The bitmap's back-pointer is cleared so it can be selected into another DC; the save stack
    // goes too, while state_ itself is kept.
    if (bitmap_)
        bitmap_->selectedInto_ = nullptr;
    bitmap_ = nullptr;
    Detach();
    saved_.clear();
    return true;
}

bool CDC::Begin(QPaintDevice* device) {
    // A new painter for each device; on failure painter_ is null, which the drawing calls check
    // before doing anything.
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device)) {
        painter_.reset();
        return false;
    }
    device_ = device;
    // Antialiasing off keeps lines and fills on whole pixels, as the pixel paths assume; text
    // stays smooth. The DC's clip is put back since a new painter starts without it.
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    ApplyClip();
    return true;
}

void CDC::End() {
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    device_ = nullptr;
}

bool CDC::IsRaster() const {
    // False with no painter; gates the pixel-by-pixel line path, XOR inversion and the raster
    // operations of StretchBlt.
    return painter_ && painter_->paintEngine()->type() == QPaintEngine::Raster;
}

// ---- objects

namespace {
// Puts the object in the slot and its description in the state; returns what the slot held.
template <class Object, class Data> Object* Select(Object*& slot, Data& state, Object* object) {
    // Null or not-yet-created objects are refused with nullptr and the selection is left as it
    // was; otherwise the old object is returned so the caller can select it back.
    if (!object || !object->IsCreated())
        return nullptr;
    state = object->Data();
    return std::exchange(slot, object);
}
} // namespace

CPen* CDC::SelectObject(CPen* pen) {
    return Select(pen_, state_.pen, pen);
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return Select(brush_, state_.brush, brush);
}
CFont* CDC::SelectObject(CFont* font) {
    return Select(font_, state_.font, font);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    if (!bitmap)
        return nullptr;
    // Stock bitmap 0 stands for "no bitmap": selecting it detaches the current bitmap without
    // attaching another, and it is what comes back when none was selected, so reselecting the
    // returned value restores an empty DC.
    const bool none = bitmap == &Stock<CBitmap>(0);
    // A bitmap already selected into a DC, this one included, is refused, as is one with no image.
    if (!none && (!bitmap->IsCreated() || bitmap->Image().isNull() || bitmap->selectedInto_))
        return nullptr;
    CBitmap* previous = bitmap_ ? bitmap_ : &Stock<CBitmap>(0);
    if (bitmap_)
        bitmap_->selectedInto_ = nullptr;
    Detach();
    bitmap_ = nullptr;
    if (!none) {
        bitmap_ = bitmap;
        bitmap->selectedInto_ = this;
        // The DC paints straight into the bitmap's own image, not a copy.
        image_ = &bitmap->Image();
        Begin(image_);
    }
    return previous;
}

void CDC::ReleaseBitmap(CBitmap* bitmap) {
    // Clears the bitmap's tie to a DC; when it is this DC's bitmap, the painter is ended and
    // image_ cleared so the DC stops drawing into its image.
    bitmap->selectedInto_ = nullptr;
    if (bitmap_ == bitmap) {
        Detach();
        bitmap_ = nullptr;
    }
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    // Dispatches on the object's dynamic type to the typed overloads; any other type returns
    // nullptr and selects nothing.
    if (auto* pen = dynamic_cast<CPen*>(object))
        return SelectObject(pen);
    if (auto* brush = dynamic_cast<CBrush*>(object))
        return SelectObject(brush);
    if (auto* font = dynamic_cast<CFont*>(object))
        return SelectObject(font);
    if (auto* bitmap = dynamic_cast<CBitmap*>(object))
        return SelectObject(bitmap);
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) {
    // Indexes outside these groups return nullptr and change nothing.
    switch (index) {
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
        return SelectObject(&Stock<CPen>(index));
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
        return SelectObject(&Stock<CBrush>(index));
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
        return SelectObject(&Stock<CFont>(index));
    default:
        return nullptr;
    }
}

int CDC::SaveDC() {
    // Levels count from 1: the first SaveDC returns 1.
    saved_.push_back({state_, pen_, brush_, font_});
    return static_cast<int>(saved_.size());
}

bool CDC::RestoreDC(int savedLevel) {
    const int count = static_cast<int>(saved_.size());
    // A positive level names a save counted from the first, a negative one counts back from the
    // latest. With three saves, RestoreDC(-1) takes the third and RestoreDC(2) the second; that
    // save and all later ones are dropped. Zero or a level outside the stack returns false and
    // changes nothing.
    const int index = savedLevel < 0 ? count + savedLevel : savedLevel - 1;
    if (savedLevel == 0 || index < 0 || index >= count)
        return false;
    const Saved& saved = saved_[static_cast<std::size_t>(index)];
    state_ = saved.state;
    pen_ = saved.pen;
    brush_ = saved.brush;
    font_ = saved.font;
    saved_.resize(static_cast<std::size_t>(index));
    // The clip is part of the saved state, so the painter's clip is brought back in line.
    ApplyClip();
    return true;
}

// ---- colours and modes

COLORREF CDC::SetTextColor(COLORREF colour) {
    // Each of these setters returns the previous value, so a caller can put it back.
    return std::exchange(state_.textColour, colour);
}
COLORREF CDC::SetBkColor(COLORREF colour) {
    return std::exchange(state_.bkColour, colour);
}

int CDC::SetBkMode(int mode) {
    // Any other mode returns 0 and leaves the mode as it was.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(state_.bkMode, mode);
}

unsigned CDC::SetTextAlign(unsigned flags) {
    return std::exchange(state_.textAlign, flags);
}

// ---- mapping

int CDC::SetMapMode(int mode) {
    // The fixed modes map a number of logical units per inch onto the device's dots per inch, the
    // y extent negated so logical y grows upward. MM_LOMETRIC on a 96 dpi device scales by 96/254,
    // about 0.378 pixels a unit, and -0.378 along y. The dpi is read now, from the device attached
    // at the time of the call.
    const int dpiX = GetDeviceCaps(LOGPIXELSX);
    const int dpiY = GetDeviceCaps(LOGPIXELSY);
    auto fixed = [&](int unitsPerInch) {
        state_.windowExt = CSize(unitsPerInch, unitsPerInch);
        state_.viewportExt = CSize(dpiX, -dpiY);
    };
    switch (mode) {
    case MM_TEXT:
        state_.windowExt = CSize(1, 1);
        state_.viewportExt = CSize(1, 1);
        break;
    case MM_LOMETRIC:
        fixed(254);
        break;
    case MM_HIMETRIC:
        fixed(2540);
        break;
    case MM_LOENGLISH:
        fixed(100);
        break;
    case MM_HIENGLISH:
        fixed(1000);
        break;
    case MM_TWIPS:
        fixed(1440);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        break; // keeps the extents until the caller sets them
    default:
        // An unknown mode returns 0 and leaves the mapping untouched.
        return 0;
    }
    return std::exchange(state_.mapMode, mode);
}

CPoint CDC::SetViewportOrg(int x, int y) {
    return std::exchange(state_.viewportOrg, CPoint(x, y));
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    CPoint old = state_.viewportOrg;
    state_.viewportOrg = CPoint(old.x + dx, old.y + dy);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    return std::exchange(state_.windowOrg, CPoint(x, y));
}

CSize CDC::SetWindowExt(int cx, int cy) {
    // Extents can be set only in the two scalable modes; elsewhere the current extent comes back
    // unchanged. A zero component is refused with an empty size, which keeps ScaleX and ScaleY
    // from dividing by zero.
    if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC)
        return state_.windowExt;
    if (cx == 0 || cy == 0)
        return {};
    return std::exchange(state_.windowExt, CSize(cx, cy));
}

CSize CDC::SetViewportExt(int cx, int cy) {
    if (state_.mapMode != MM_ISOTROPIC && state_.mapMode != MM_ANISOTROPIC)
        return state_.viewportExt;
    if (cx == 0 || cy == 0)
        return {};
    return std::exchange(state_.viewportExt, CSize(cx, cy));
}

double CDC::ScaleX() const {
    // Device pixels per logical unit along x; negative when the axis is flipped.
    return double(state_.viewportExt.cx) / state_.windowExt.cx;
}
double CDC::ScaleY() const {
    return double(state_.viewportExt.cy) / state_.windowExt.cy;
}

bool CDC::PlainMapping() const {
    // Equal extents mean a scale of exactly 1 on both axes, so only the origins shift.
    return state_.windowExt == state_.viewportExt;
}

QPointF CDC::ToDevice(double x, double y) const {
    if (PlainMapping())
        return {x - state_.windowOrg.x + state_.viewportOrg.x, y - state_.windowOrg.y + state_.viewportOrg.y};
    // device = (logical - window origin) x scale + viewport origin. MM_LOMETRIC at 96 dpi with
    // both origins at 0: logical (254, -254) gives device (96, 96).
    return {(x - state_.windowOrg.x) * ScaleX() + state_.viewportOrg.x,
            (y - state_.windowOrg.y) * ScaleY() + state_.viewportOrg.y};
}

QPoint CDC::ToDevicePoint(int x, int y) const {
    // One logical unit a pixel (MM_TEXT and equal extents): whole numbers need no rounding.
    if (PlainMapping())
        return {x - state_.windowOrg.x + state_.viewportOrg.x, y - state_.windowOrg.y + state_.viewportOrg.y};
    QPointF p = ToDevice(x, y);
    return {Round(p.x()), Round(p.y())};
}

CDC::LineEnd CDC::ToLineEnd(int x, int y) const {
    // 64-bit ends keep the origin shift from overflowing int; PixelLine and DeviceLine cut the
    // line to the picture afterwards.
    if (PlainMapping())
        return {int64_t{x} - state_.windowOrg.x + state_.viewportOrg.x,
                int64_t{y} - state_.windowOrg.y + state_.viewportOrg.y};
    // A scaled end beyond any device is held at a bound far outside it.
    constexpr double far = 1e15;
    // Clamping before llround keeps the rounding inside long long's range.
    const QPointF p = ToDevice(x, y);
    return {std::llround(std::clamp(p.x(), -far, far)), std::llround(std::clamp(p.y(), -far, far))};
}

QRect CDC::ToDeviceRect(int left, int top, int right, int bottom) const {
    // A flipped axis can swap the corners, so min and max put them in order. The logical right and
    // bottom lie outside, so QRect's inclusive corner is one less: logical (0, 0, 10, 10) in
    // MM_TEXT gives a 10x10 QRect whose right() is 9.
    QPoint a = ToDevicePoint(left, top);
    QPoint b = ToDevicePoint(right, bottom);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
}

void CDC::LPtoDP(CPoint* points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        QPoint p = ToDevicePoint(points[i].x, points[i].y);
        points[i] = CPoint(p.x(), p.y());
    }
}

void CDC::LPtoDP(CRect* rect) const {
    if (!rect)
        return;
    // The rectangle's four ints are taken as two points, its top-left and bottom-right.
    LPtoDP(reinterpret_cast<CPoint*>(rect), 2);
}

void CDC::DPtoLP(CPoint* points, int count) const {
    for (int i = 0; points && i < count; ++i) {
        // The inverse of ToDevice, rounded per coordinate; there is no plain-mapping shortcut, the
        // scale of 1 giving the same result.
        const double x = (points[i].x - state_.viewportOrg.x) / ScaleX() + state_.windowOrg.x;
        const double y = (points[i].y - state_.viewportOrg.y) / ScaleY() + state_.windowOrg.y;
        points[i] = CPoint(Round(x), Round(y));
    }
}

void CDC::DPtoLP(CRect* rect) const {
    if (!rect)
        return;
    DPtoLP(reinterpret_cast<CPoint*>(rect), 2);
}

CPoint CDC::DPtoLPSize(CPoint deviceSize) const {
    // A size, not a position: origins play no part and the sign of a flipped axis is dropped. At
    // MM_LOMETRIC on 96 dpi, 96 pixels give 254 units.
    return {Round(std::abs(deviceSize.x / ScaleX())), Round(std::abs(deviceSize.y / ScaleY()))};
}

int CDC::GetDeviceCaps(int index) const {
    // Without a device (a memory DC with no bitmap) the answers come from resolution_ and the
    // screen. Colour depth is reported as 32 bits in one plane for every device.
    const QPaintDevice* device = device_;
    auto screenSize = []() {
        QScreen* screen = QGuiApplication::primaryScreen();
        // 1024x768 when there is no primary screen.
        return screen ? screen->geometry().size() : QSize(1024, 768);
    };
    switch (index) {
    case LOGPIXELSX:
        return device ? device->logicalDpiX() : resolution_;
    case LOGPIXELSY:
        return device ? device->logicalDpiY() : resolution_;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    default:
        break;
    }
    if (!device || device->devType() == QInternal::Widget) {
        // A window's device is the screen it is on.
        const QSize screen = screenSize();
        switch (index) {
        case HORZRES:
            return screen.width();
        case VERTRES:
            return screen.height();
        case HORZSIZE:
            // Millimetres from pixels and dots per inch in integer arithmetic: 1920 pixels at 96
            // dpi give 1920 x 254 / 960 = 508.
            return screen.width() * 254 / (resolution_ * 10);
        case VERTSIZE:
            return screen.height() * 254 / (resolution_ * 10);
        default:
            return 0;
        }
    }
    switch (index) {
    case HORZRES:
        return device->width();
    case VERTRES:
        return device->height();
    case HORZSIZE:
        return device->widthMM();
    case VERTSIZE:
        return device->heightMM();
    default:
        break;
    }
    if (device->devType() == QInternal::Printer) {
        const auto* printer = static_cast<const QPrinter*>(device);
        // The whole sheet and its printable part in device pixels; the offsets are the unprintable
        // margin at the top-left.
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        switch (index) {
        case PHYSICALWIDTH:
            return Round(paper.width());
        case PHYSICALHEIGHT:
            return Round(paper.height());
        case PHYSICALOFFSETX:
            return Round(page.left() - paper.left());
        case PHYSICALOFFSETY:
            return Round(page.top() - paper.top());
        default:
            return 0;
        }
    }
    // Other devices report their own size as the physical size and no offset.
    switch (index) {
    case PHYSICALWIDTH:
        return device->width();
    case PHYSICALHEIGHT:
        return device->height();
    default:
        return 0;
    }
}

// ---- clipping

void CDC::ApplyClip() {
    // The clip is in device pixels; with none the painter's own clipping is switched off.
    if (!painter_)
        return;
    if (state_.clip)
        painter_->setClipRegion(*state_.clip);
    else
        painter_->setClipping(false);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    // The first call sets the clip to just this rectangle; later calls narrow it. Two disjoint
    // rectangles leave an empty clip, reported as NULLREGION.
    const QRect rect = ToDeviceRect(left, top, right, bottom);
    state_.clip = state_.clip ? state_.clip->intersected(rect) : QRegion(rect);
    ApplyClip();
    return RegionKind(*state_.clip);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
    const QRect rect = ToDeviceRect(left, top, right, bottom);
    // Without a clip the subtraction starts from the whole device; with no device the result is
    // empty.
    QRegion base = state_.clip
                       ? *state_.clip
                       : QRegion(device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect());
    state_.clip = base.subtracted(rect);
    ApplyClip();
    return RegionKind(*state_.clip);
}

int CDC::SelectClipRgn(CRgn* region) {
    // A null region removes the clip and reports SIMPLEREGION; a region not created is an error
    // and leaves the clip alone.
    if (!region) {
        state_.clip.reset();
        ApplyClip();
        return SIMPLEREGION;
    }
    if (!region->IsCreated())
        return RGN_ERROR;
    // Regions are in device coordinates.
    const CRect& r = region->Rect();
    // Only the region's rectangle is used.
    state_.clip = QRegion(QRect(r.left, r.top, r.Width(), r.Height()));
    ApplyClip();
    return RegionKind(*state_.clip);
}

int CDC::GetClipBox(CRect* rect) const {
    if (!rect)
        return RGN_ERROR;
    QRect box = state_.clip ? state_.clip->boundingRect()
                            : (device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect());
    // The bottom-right corner is taken one past the last pixel before converting back, matching
    // CRect's exclusive right and bottom.
    CPoint corners[2] = {CPoint(box.left(), box.top()),
                         CPoint(box.left() + box.width(), box.top() + box.height())};
    DPtoLP(corners, 2);
    *rect = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    // Without a clip the box is the whole device (empty with none) and is reported as a simple
    // region.
    return state_.clip ? RegionKind(*state_.clip) : SIMPLEREGION;
}

// ---- lines and shapes

int CDC::DevicePenWidth() const {
    // A null pen draws nothing. A zero-width pen, and a one-unit pen in MM_TEXT, draw one pixel
    // whatever the scale; a wider pen scales with x, to at least one pixel. MM_LOMETRIC at 96 dpi
    // turns width 10 into 3.78, rounded to 4.
    if (state_.pen.lopnStyle == PS_NULL)
        return 0;
    const int logical = state_.pen.lopnWidth.x;
    if (logical <= 1 && state_.mapMode == MM_TEXT)
        return 1;
    if (logical == 0)
        return 1;
    return std::max(1, Round(logical * std::abs(ScaleX())));
}

// One pixel wide lines are set pixel by pixel, so the end point is left out exactly and styled pens
// keep their pattern (and, in opaque mode, paint their gaps in the background colour). A solid
// horizontal or vertical line covers exactly the rectangle of its pixels, so it is filled at once;
// the point buffers are kept between calls because a plot draws thousands of short lines a frame.
//
// Only the part of a line inside the picture is walked: a line whose end lies millions of pixels
// away (a large value at a small scale) costs no more than one across the picture. The walk starts
// where the line enters the picture, with the pixels, the error term and the pen's pattern it would
// have had there, so the pixels drawn are those of the whole line.
void CDC::PixelLine(LineEnd from, LineEnd to) {
    // The walk below is the all-octant Bresenham: a = |dx|, b = |dy|; n = max(a, b) pixels, the end
    // left out. Along the major axis every step moves one pixel; the minor axis has moved
    // floor((2 x minor x i + major) / (2 x major)) pixels after i steps.
    using Wide = __int128;
    // The runs count pixels along the major axis, one per step of the walk.
    const std::vector<int>& pattern = CosmeticPattern(state_.pen.lopnStyle);
    const int64_t a = from.x < to.x ? to.x - from.x : from.x - to.x;
    const int64_t b = from.y < to.y ? to.y - from.y : from.y - to.y;
    if (a == 0 && b == 0)
        return;
    const QRect box = DrawableBox();
    const int64_t boxLeft = box.left(), boxTop = box.top();
    const int64_t boxRight = boxLeft + box.width() - 1, boxBottom = boxTop + box.height() - 1;
    // The pattern position advances by the full length whether or not any pixel lands in the box,
    // so the next line of a polyline continues the pattern as if this one had been drawn whole.
    const int64_t startPattern = state_.patternPos;
    const int64_t n = std::max(a, b);
    state_.patternPos = startPattern + n;
    if (box.isEmpty())
        return;
    // The end is left out on whichever side it lies: from x 5 to 10 covers 5..9, from 10 to 5
    // covers 6..10. The max with 1 gives the unmoving axis a thickness of one pixel.
    if (pattern.empty() && (a == 0 || b == 0)) {
        const int64_t left = std::max(std::min(from.x, to.x + (to.x < from.x ? 1 : 0)), boxLeft);
        const int64_t top = std::max(std::min(from.y, to.y + (to.y < from.y ? 1 : 0)), boxTop);
        const int64_t right = std::min(
            std::min(from.x, to.x + (to.x < from.x ? 1 : 0)) + std::max<int64_t>(a, 1) - 1, boxRight);
        const int64_t bottom = std::min(
            std::min(from.y, to.y + (to.y < from.y ? 1 : 0)) + std::max<int64_t>(b, 1) - 1, boxBottom);
        if (left <= right && top <= bottom) {
            const QRect pixels(static_cast<int>(left), static_cast<int>(top),
                               static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1));
            // When the image cannot be written directly (another format, a transform, a clip of
            // several rectangles), the painter fills instead.
            if (!SetImagePixels(pixels, state_.pen.lopnColor))
                painter_->fillRect(pixels, ToQColor(state_.pen.lopnColor));
        }
        return;
    }
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    const bool xMajor = a >= b;
    const int64_t major = xMajor ? a : b, minor = xMajor ? b : a;
    // Moves along each axis after i steps.
    const auto minorMoves = [&](int64_t i) {
        // 128-bit arithmetic because ends may lie up to about 1e15 apart, so minor x i can exceed
        // 64 bits. With a = 5 and b = 2 (x major), after 3 steps y has moved floor((12 + 5) / 10)
        // = 1 pixel.
        return static_cast<int64_t>((Wide{2} * minor * i + major) / (Wide{2} * major));
    };
    const auto xAt = [&](int64_t i) { return from.x + sx * (xMajor ? i : minorMoves(i)); };
    const auto yAt = [&](int64_t i) { return from.y + sy * (xMajor ? minorMoves(i) : i); };
    // The first step whose coordinate (moving in direction s, monotone in i) has reached the bound:
    // lower bound for the steps at or past low, upper for the steps beyond high.
    const auto firstReaching = [&](const auto& at, int s, int64_t bound, bool beyond) {
        // Binary search over the monotone coordinate, so a line millions of steps long costs a few
        // dozen probes.
        int64_t lo = 0, hi = n; // the answer lies in [lo, hi]; hi means none of the steps
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            const int64_t c = at(mid);
            const bool reached =
                s > 0 ? (beyond ? c > bound : c >= bound) : (beyond ? c < bound : c <= bound);
            if (reached)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // Steps inside the box along one axis: from where the coordinate enters to where it leaves.
    const auto inside = [&](const auto& at, int s, int64_t low, int64_t high) {
        // Moving downward the coordinate enters at the high bound and leaves past the low one, so
        // the bounds swap roles.
        return s > 0 ? std::pair{firstReaching(at, s, low, false), firstReaching(at, s, high, true)}
                     : std::pair{firstReaching(at, s, high, false), firstReaching(at, s, low, true)};
    };
    // A line whose two ends lie in the box is walked whole: the search for where it enters and
    // leaves is for lines that cross the box's edge (a plot draws thousands of short ones inside).
    const auto within = [&](int64_t x, int64_t y) {
        return x >= boxLeft && x <= boxRight && y >= boxTop && y <= boxBottom;
    };
    int64_t first = 0, last = n;
    if (!within(from.x, from.y) || !within(to.x, to.y)) {
        const auto [x0, x1] = inside(xAt, sx, boxLeft, boxRight);
        const auto [y0, y1] = inside(yAt, sy, boxTop, boxBottom);
        // The visible steps are [first, last): the later entry and the earlier exit of the two
        // axes.
        first = std::max(x0, y0);
        last = std::min(x1, y1);
    }
    if (first >= last)
        return;

    const bool fillGaps = !pattern.empty() && state_.bkMode == OPAQUE;
    static thread_local std::vector<QPoint> on, off;
    on.clear();
    off.clear();
    int64_t x = xAt(first), y = yAt(first);
    // The error term the walk from the line's start has at this step.
    const Wide moved = Wide{a} - b - Wide{(x - from.x) * sx} * b + Wide{(y - from.y) * sy} * a;
    int64_t err = static_cast<int64_t>(moved);
    // The pattern resumes at the entry step, so dashes fall where they would on the whole line.
    int64_t patternPos = startPattern + first;
    for (int64_t i = first; i < last; ++i) {
        if (PatternOn(pattern, patternPos++))
            on.emplace_back(static_cast<int>(x), static_cast<int>(y));
        else if (fillGaps)
            off.emplace_back(static_cast<int>(x), static_cast<int>(y));
        const int64_t e2 = 2 * err;
        if (e2 >= -b)
            err -= b, x += sx;
        if (e2 <= a)
            err += a, y += sy;
    }
    // Every collected pixel lies inside DrawableBox, which the single clip rectangle bounds, so
    // writing straight into the image needs no further test. qRgb gives an opaque pixel.
    if (DirectImage() && state_.clip.value_or(QRegion()).rectCount() <= 1) {
        // Inside the drawable box, which the clip rectangle bounds: the pixels are set as they are.
        const COLORREF colour = state_.pen.lopnColor;
        const QRgb value = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        uchar* bits = image_->bits();
        const qsizetype stride = image_->bytesPerLine();
        for (const QPoint& p : on)
            reinterpret_cast<QRgb*>(bits + stride * p.y())[p.x()] = value;
    } else {
        // Width 0 is Qt's cosmetic one-pixel pen. Setting it only when it differs saves work
        // across thousands of calls; the background pen set below is what can make it differ next
        // time.
        const QPen pen(ToQColor(state_.pen.lopnColor), 0);
        if (painter_->pen() != pen)
            painter_->setPen(pen);
        painter_->drawPoints(on.data(), static_cast<int>(on.size()));
    }
    if (!off.empty()) {
        // Gaps are drawn after the pen pixels, in the background colour, only in opaque mode.
        painter_->setPen(QPen(ToQColor(state_.bkColour), 0));
        painter_->drawPoints(off.data(), static_cast<int>(off.size()));
    }
}

// A memory DC drawing opaque pixels straight into its image: no transform, plain painting, a
// format whose pixels are one 32-bit word. A plot's thousands of short strokes cost a store each
// there, where the painter takes a thousand instructions a call.
bool CDC::DirectImage() const {
    // The line length is not needed here. Any composition mode other than SourceOver would change
    // what a pixel becomes, so direct writes are limited to it.
    qsizetype wordsPerLine = 0;
    return ImageWords(&wordsPerLine) && painter_->compositionMode() == QPainter::CompositionMode_SourceOver;
}

bool CDC::SetImagePixels(const QRect& pixels, COLORREF colour) {
    // A clip of more than one rectangle is the painter's to follow; one rectangle bounds the box.
    if (!DirectImage() || state_.clip.value_or(QRegion()).rectCount() > 1)
        return false;
    // Returns true when the pixels were handled, an area outside the box included since nothing is
    // to be drawn, and false when the caller must use the painter.
    const QRect area = pixels & DrawableBox();
    const QRgb value = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    if (area.isEmpty())
        return true;
    const qsizetype stride = image_->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    QRgb* pixel = reinterpret_cast<QRgb*>(image_->bits()) + stride * area.top() + area.left();
    if (area.width() == 1) {
        // A column: the plot's strokes.
        for (int rows = area.height(); rows > 0; --rows, pixel += stride)
            *pixel = value;
        return true;
    }
    for (int rows = area.height(); rows > 0; --rows, pixel += stride)
        std::fill(pixel, pixel + area.width(), value);
    return true;
}

QRect CDC::DrawableBox() const {
    // An image's size is at hand; another device is asked through its metrics.
    QRect box = image_ && device_ == image_ ? image_->rect()
                : device_                   ? QRect(0, 0, device_->width(), device_->height())
                                            : QRect();
    // The clip's bounding box limits it; an empty box means nothing can be drawn.
    if (state_.clip)
        box &= state_.clip->boundingRect();
    return box;
}

void CDC::DeviceLine(LineEnd from, LineEnd to) {
    const int width = DevicePenWidth();
    // A null pen or a zero-length line draws nothing.
    if (!painter_ || width == 0 || (from.x == to.x && from.y == to.y))
        return;
    // One-pixel pens on a raster device go pixel by pixel, so the end pixel is left out exactly
    // and styled pens keep their runs.
    if (width == 1 && IsRaster()) {
        PixelLine(from, to);
        return;
    }
    // Flat caps end the stroke at its end points; wide dashes come from GeometricPattern in units
    // of the width.
    QPen pen(ToQColor(state_.pen.lopnColor), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QList<qreal> dashes = GeometricPattern(state_.pen.lopnStyle);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    // A wide line far beyond the device is cut to a margin around it first, which leaves what shows
    // as it was (a printer's page is large, but not millions of pixels).
    const QRect device = device_ ? QRect(0, 0, device_->width(), device_->height()) : QRect();
    // The margin grows with the pen: width 3 gives 28 pixels on each side, enough that caps near
    // the edge are unchanged.
    const QRectF near =
        QRectF(device).adjusted(-4.0 * width - 16, -4.0 * width - 16, 4.0 * width + 16, 4.0 * width + 16);
    QPointF p(static_cast<double>(from.x), static_cast<double>(from.y));
    QPointF q(static_cast<double>(to.x), static_cast<double>(to.y));
    // Both ends near the device: drawn with integer points, which fit int there.
    if (near.contains(p) && near.contains(q)) {
        painter_->drawLine(QPoint(static_cast<int>(from.x), static_cast<int>(from.y)),
                           QPoint(static_cast<int>(to.x), static_cast<int>(to.y)));
        return;
    }
    if (ClipSegment(p, q, near))
        painter_->drawLine(QLineF(p, q));
}

CPoint CDC::MoveTo(int x, int y) {
    // Moving starts a new line, so the pattern starts from its beginning; successive LineTo calls
    // carry it on.
    state_.patternPos = 0;
    return std::exchange(state_.position, CPoint(x, y));
}

bool CDC::LineTo(int x, int y) {
    const CPoint from = state_.position;
    // The position moves even without a painter; only then is false returned.
    state_.position = CPoint(x, y);
    if (!painter_)
        return false;
    DeviceLine(ToLineEnd(from.x, from.y), ToLineEnd(x, y));
    return true;
}

bool CDC::Polyline(const CPoint* points, int count) {
    if (!points || count < 2)
        return false;
    // Each segment carries on the pattern of the one before through LineTo; the current position
    // is put back afterwards, so Polyline leaves it where it was.
    const CPoint saved = state_.position;
    MoveTo(points[0]);
    for (int i = 1; i < count; ++i)
        LineTo(points[i]);
    state_.position = saved;
    return painter_ != nullptr;
}

bool CDC::Polygon(const CPoint* points, int count) {
    if (!painter_ || !points || count < 2)
        return false;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << ToDevicePoint(points[i].x, points[i].y);
    const int width = DevicePenWidth();
    // A one-pixel pen becomes Qt's cosmetic pen, wider ones keep their width; a null pen draws
    // only the fill. The brush is taken as a solid colour unless it is BS_NULL.
    painter_->setPen(width ? QPen(ToQColor(state_.pen.lopnColor), width == 1 ? 0 : width) : QPen(Qt::NoPen));
    painter_->setBrush(state_.brush.lbStyle == BS_NULL ? QBrush(Qt::NoBrush)
                                                       : QBrush(ToQColor(state_.brush.lbColor)));
    painter_->drawPolygon(polygon);
    return true;
}

void CDC::FillDevice(const QRect& rect, COLORREF colour) {
    if (painter_ && rect.isValid())
        painter_->fillRect(rect, ToQColor(colour));
}

// The pen's outline of a device rectangle whose right and bottom edges lie outside it.
void CDC::DeviceFrame(const QRect& r) {
    const int width = DevicePenWidth();
    if (width == 0)
        return;
    if (width == 1 && IsRaster()) {
        // Each frame's pattern starts at the top-left corner. The four edges run clockwise and
        // each leaves out its end, which is the next one's start, so each corner is drawn once.
        state_.patternPos = 0;
        const int64_t right = int64_t{r.left()} + r.width() - 1, bottom = int64_t{r.top()} + r.height() - 1;
        const int64_t left = r.left(), top = r.top();
        PixelLine({left, top}, {right, top});
        PixelLine({right, top}, {right, bottom});
        PixelLine({right, bottom}, {left, bottom});
        PixelLine({left, bottom}, {left, top});
        // A one-pixel rectangle has no edges to walk; its single pixel is still drawn.
        if (r.width() == 1 || r.height() == 1)
            PixelLine({right, bottom}, {right + 1, bottom});
        return;
    }
    QPen pen(ToQColor(state_.pen.lopnColor), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QList<qreal> dashes = GeometricPattern(state_.pen.lopnStyle);
    if (!dashes.isEmpty())
        pen.setDashPattern(dashes);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    if (state_.pen.lopnStyle == PS_INSIDEFRAME)
        painter_->drawRect(r.adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2));
    else
        painter_->drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
}

bool CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!painter_)
        return false;
    const QRect r = ToDeviceRect(left, top, right, bottom);
    // An empty rectangle draws nothing but still counts as success.
    if (r.isEmpty())
        return true;
    const bool brush = state_.brush.lbStyle != BS_NULL;
    if (DevicePenWidth() == 0) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        if (brush)
            FillDevice(r.adjusted(0, 0, -1, -1), state_.brush.lbColor);
        return true;
    }
    // The fill covers the whole rectangle and the frame is drawn over its edge.
    if (brush)
        FillDevice(r, state_.brush.lbColor);
    DeviceFrame(r);
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!painter_)
        return false;
    const QRect r = ToDeviceRect(left, top, right, bottom);
    if (r.isEmpty())
        return true;
    const int width = DevicePenWidth();
    painter_->setPen(width ? QPen(ToQColor(state_.pen.lopnColor), width == 1 ? 0 : width) : QPen(Qt::NoPen));
    painter_->setBrush(state_.brush.lbStyle == BS_NULL ? QBrush(Qt::NoBrush)
                                                       : QBrush(ToQColor(state_.brush.lbColor)));
    // The ellipse is fitted to the rectangle's last pixels, as the frame is.
    painter_->drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    return true;
}

void CDC::FillRect(const CRect& rect, CBrush* brush) {
    // Only the brush's colour is used; the DC's selected brush is not involved.
    if (!brush || !brush->IsCreated() || brush->Data().lbStyle == BS_NULL)
        return;
    FillDevice(ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom), brush->Data().lbColor);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
    // Also leaves the background colour set to this colour for whatever is drawn afterwards.
    SetBkColor(colour);
    FillDevice(ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom), colour);
}

void CDC::FrameRect(const CRect& rect, CBrush* brush) {
    if (!brush || !brush->IsCreated() || brush->Data().lbStyle == BS_NULL)
        return;
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty())
        return;
    const COLORREF c = brush->Data().lbColor;
    // A one-pixel frame in the brush colour along the inside of the rectangle, whatever the pen.
    FillDevice(QRect(r.left(), r.top(), r.width(), 1), c);
    FillDevice(QRect(r.left(), r.bottom(), r.width(), 1), c);
    FillDevice(QRect(r.left(), r.top(), 1, r.height()), c);
    FillDevice(QRect(r.right(), r.top(), 1, r.height()), c);
}

void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty())
        return;
    // The top and left edges stop one short, so the bottom-right colour owns the top-right and
    // bottom-left corners.
    FillDevice(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    FillDevice(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
    FillDevice(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    FillDevice(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

void CDC::InvertRect(const CRect& rect) {
    if (!IsRaster())
        return;
    painter_->save();
    // XOR with white flips every colour bit; inverting the same rectangle again restores it.
    // Non-raster devices are left untouched.
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->fillRect(ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom), Qt::white);
    painter_->restore();
}

void CDC::DrawFocusRect(const CRect& rect) {
    if (!IsRaster())
        return;
    const QRect r = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty())
        return;
    QList<QPoint> points;
    // Only the dots inside the picture are walked, however large the rectangle.
    const QRect box = DrawableBox();
    auto dot = [&](int x, int y) {
        // Every other pixel, chosen by x + y, so the dots line up around corners; XOR means a
        // second call erases the rectangle.
        if ((x + y) % 2 == 0 && box.contains(x, y))
            points.push_back(QPoint(x, y));
    };
    // Rows and columns are cut to the box, so a huge rectangle costs no more than the picture. The
    // side loop skips the top and bottom rows, already done.
    for (int x = std::max(r.left(), box.left()); x <= std::min(r.right(), box.right()); ++x) {
        dot(x, r.top());
        if (r.bottom() != r.top())
            dot(x, r.bottom());
    }
    for (int y = std::max(r.top() + 1, box.top()); y < std::min(r.bottom(), box.bottom() + 1); ++y) {
        dot(r.left(), y);
        if (r.right() != r.left())
            dot(r.right(), y);
    }
    painter_->save();
    painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_->setPen(QPen(Qt::white, 0));
    painter_->drawPoints(points.data(), static_cast<int>(points.size()));
    painter_->restore();
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    // Returns the colour asked for, not one read back from the device.
    if (!painter_)
        return CLR_INVALID;
    const QPoint p = ToDevicePoint(x, y);
    painter_->fillRect(QRect(p, QSize(1, 1)), ToQColor(colour));
    return colour;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Only a DC drawing on an image can read pixels; a point outside the image or the clip gives
    // CLR_INVALID.
    if (!image_)
        return CLR_INVALID;
    const QPoint p = ToDevicePoint(x, y);
    if (!image_->rect().contains(p) || (state_.clip && !state_.clip->contains(p)))
        return CLR_INVALID;
    return FromQColor(image_->pixelColor(p));
}

// ---- text

QFont CDC::MakeQFont(const LOGFONT& lf) const {
    // A plot frame writes a hundred labels in one font: matching the face is the dear part of a
    // text, so the font of the last call is kept for the next (LOGFONT holds no padding).
    const double scaleX = std::abs(ScaleX());
    const double scaleY = std::abs(ScaleY());
    const int dpi = GetDeviceCaps(LOGPIXELSY);
    // Any change of device, scale, resolution or a LOGFONT byte rebuilds the font, and the cached
    // metrics and widths are dropped with it, since they belong to the old font.
    FontMemo& memo = fontMemo_;
    if (!memo.font || memo.device != device_ || memo.scaleX != scaleX || memo.scaleY != scaleY ||
        memo.dpi != dpi || std::memcmp(&memo.logFont, &lf, sizeof lf) != 0) {
        memo.font = QFontOfLogFont(lf, device_, scaleX, scaleY, dpi);
        memo.metrics.reset();
        memo.widths.clear();
        memo.logFont = lf;
        memo.device = device_;
        memo.scaleX = scaleX;
        memo.scaleY = scaleY;
        memo.dpi = dpi;
    }
    return *memo.font;
}

QFont CDC::CurrentQFont() const {
    return MakeQFont(state_.font);
}

CSize CDC::GetTextExtent(const std::string& text) const {
    // Measured in device pixels, rounded up, then turned into a logical size: 48 pixels wide at
    // MM_LOMETRIC on 96 dpi gives 127 units.
    QFontMetricsF metrics(CurrentQFont(), device_);
    const CPoint size = DPtoLPSize(CPoint(Round(std::ceil(metrics.horizontalAdvance(ToQString(text)))),
                                          Round(std::ceil(metrics.height()))));
    return {size.x, size.y};
}

bool CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm)
        return false;
    const QFont font = CurrentQFont();
    QFontMetricsF m(font, device_);
    auto ly = [&](double v) { return DPtoLPSize(CPoint(0, Round(v))).y; };
    auto lx = [&](double v) { return DPtoLPSize(CPoint(Round(v), 0)).x; };
    // Ascent and descent are each rounded up before converting and the height is their sum;
    // internal leading is what the height exceeds the font's pixel size by, never below zero.
    tm->tmAscent = ly(std::ceil(m.ascent()));
    tm->tmDescent = ly(std::ceil(m.descent()));
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = std::max(0, tm->tmHeight - ly(font.pixelSize()));
    tm->tmExternalLeading = std::max(0, ly(m.leading()));
    tm->tmAveCharWidth = lx(m.averageCharWidth());
    tm->tmMaxCharWidth = lx(m.maxWidth());
    tm->tmWeight = state_.font.lfWeight == 0 ? FW_NORMAL : state_.font.lfWeight;
    tm->tmItalic = state_.font.lfItalic;
    tm->tmUnderlined = state_.font.lfUnderline;
    tm->tmStruckOut = state_.font.lfStrikeOut;
    tm->tmPitchAndFamily = state_.font.lfPitchAndFamily;
    return true;
}

bool CDC::TextOut(int x, int y, const std::string& text) {
    if (!painter_)
        return false;
    const bool updateCp = (state_.textAlign & TA_UPDATECP) != 0;
    // With TA_UPDATECP the text goes at the current position and x and y are ignored.
    const QPoint origin =
        updateCp ? ToDevicePoint(state_.position.x, state_.position.y) : ToDevicePoint(x, y);
    const QFont font = CurrentQFont();
    const QString s = ToQString(text);
    // The font's metrics and the widths of the texts written in it, kept with the font: a plot's
    // labels repeat the same numbers for every channel.
    FontMemo& memo = fontMemo_;
    if (!memo.metrics)
        memo.metrics.emplace(font, device_);
    const QFontMetricsF& metrics = *memo.metrics;
    auto known = memo.widths.find(text);
    if (known == memo.widths.end()) {
        // The width table is emptied once it passes 512 texts, so a stream of changing numbers
        // cannot grow it without bound.
        if (memo.widths.size() > 512)
            memo.widths.clear();
        known = memo.widths.emplace(text, metrics.horizontalAdvance(s)).first;
    }
    const double width = known->second;
    const double height = metrics.height();
    double left = 0;
    // TA_CENTER is tested as a whole first, so a value sharing bits with TA_RIGHT is not taken for
    // right alignment; left alignment keeps the origin at the text's left edge.
    if ((state_.textAlign & TA_CENTER) == TA_CENTER)
        left = -width / 2;
    else if (state_.textAlign & TA_RIGHT)
        left = -width;
    double top = 0;
    // Baseline alignment puts the baseline on the origin; bottom alignment puts the text's lower
    // edge there.
    if ((state_.textAlign & TA_BASELINE) == TA_BASELINE)
        top = -metrics.ascent();
    else if (state_.textAlign & TA_BOTTOM)
        top = -height;

    painter_->save();
    painter_->translate(origin);
    if (state_.font.lfEscapement != 0)
        painter_->rotate(-state_.font.lfEscapement / 10.0);
    if (state_.bkMode == OPAQUE)
        painter_->fillRect(QRectF(left, top, width, height), ToQColor(state_.bkColour));
    painter_->setFont(font);
    painter_->setPen(ToQColor(state_.textColour));
    painter_->drawText(QPointF(left, top + metrics.ascent()), s);
    painter_->restore();
    // Only unrotated, non-blank text is recorded, with its box in device pixels and its colour.
    if (labels_ && !s.trimmed().isEmpty() && state_.font.lfEscapement == 0)
        labels_->push_back({text,
                            CRect(origin.x() + static_cast<int>(std::floor(left)),
                                  origin.y() + static_cast<int>(std::floor(top)),
                                  origin.x() + static_cast<int>(std::ceil(left + width)),
                                  origin.y() + static_cast<int>(std::ceil(top + height))),
                            state_.textColour});
    if (updateCp) {
        // The advance goes back into logical units; right-aligned text moves the position left,
        // all other alignments right.
        const int advance = DPtoLPSize(CPoint(Round(width), 0)).x;
        state_.position.x +=
            (state_.textAlign & TA_RIGHT) && (state_.textAlign & TA_CENTER) != TA_CENTER ? -advance : advance;
    }
    return true;
}

std::vector<std::string> CDC::LayoutLines(const std::string& text, unsigned format, int deviceWidth,
                                          const QFontMetrics& metrics) const {
    // Mnemonic markers are removed unless DT_NOPREFIX; each tab becomes eight spaces, not a move
    // to a tab stop.
    std::string body = (format & DT_NOPREFIX) ? text : StripMnemonic(text);
    if (format & DT_EXPANDTABS) {
        std::string expanded;
        for (char c : body)
            expanded += c == '\t' ? std::string(8, ' ') : std::string(1, c);
        body = expanded;
    }
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        // A single line drops its line breaks rather than breaking on them.
        std::erase_if(body, [](char c) { return c == '\r' || c == '\n'; });
        lines.push_back(body);
        return lines;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t end = body.find('\n', start);
        std::string paragraph =
            body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Lines split on newlines and carriage returns are dropped; empty text gives one empty
        // line.
        std::erase(paragraph, '\r');
        if (!(format & DT_WORDBREAK) || deviceWidth <= 0) {
            lines.push_back(paragraph);
        } else {
            // Greedy word wrap; a word wider than the rectangle stands on its own line.
            std::string line;
            std::size_t pos = 0;
            // Words split at single spaces, so a run of spaces survives as empty words. If "ab cd"
            // fits the width but "ab cd ef" does not, the text wraps into "ab cd" and "ef".
            while (pos <= paragraph.size()) {
                std::size_t space = paragraph.find(' ', pos);
                std::string word =
                    paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
                std::string candidate = line.empty() ? word : line + " " + word;
                // The width test applies only once the line holds a word, so a word wider than the
                // rectangle still stands alone on its line.
                if (!line.empty() && metrics.horizontalAdvance(ToQString(candidate)) > deviceWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (space == std::string::npos)
                    break;
                pos = space + 1;
            }
            lines.push_back(line);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

int CDC::DrawText(const std::string& text, CRect* rect, unsigned format) {
    if (!rect)
        return 0;
    const QFont font = CurrentQFont();
    QFontMetrics metrics(font, device_);
    const QRect r = ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    const QPoint origin = ToDevicePoint(rect->left, rect->top);
    // Wrapping is measured in device pixels against the rectangle's device width.
    std::vector<std::string> lines = LayoutLines(text, format, r.width(), metrics);
    const int lineHeight = metrics.height();
    const int total = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: it moves the rectangle's right and bottom to fit the text from
    // its top-left corner, draws nothing and works without a painter. Both branches return the
    // text's height in logical units.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(ToQString(line)));
        CPoint corner(origin.x() + widest, origin.y() + total);
        DPtoLP(&corner, 1);
        rect->right = corner.x;
        rect->bottom = corner.y;
        return DPtoLPSize(CPoint(0, total)).y;
    }
    if (!painter_)
        return 0;
    int y = r.top();
    // Vertical centring and bottom alignment apply only to single-line text; several lines start
    // at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r.top() + (r.height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = r.top() + r.height() - lineHeight;
    }
    painter_->save();
    if (!(format & DT_NOCLIP))
        painter_->setClipRect(r, state_.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    painter_->setFont(font);
    for (const std::string& line : lines) {
        QString s = ToQString(line);
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
            s = metrics.elidedText(s, Qt::ElideRight, r.width());
        const int width = metrics.horizontalAdvance(s);
        int x = r.left();
        if (format & DT_CENTER)
            x = r.left() + (r.width() - width) / 2;
        else if (format & DT_RIGHT)
            x = r.left() + r.width() - width;
        if (state_.bkMode == OPAQUE)
            painter_->fillRect(QRect(x, y, width, lineHeight), ToQColor(state_.bkColour));
        painter_->setPen(ToQColor(state_.textColour));
        painter_->drawText(QPoint(x, y + metrics.ascent()), s);
        // Recorded labels carry the rectangle they are clipped to, its right and bottom made
        // exclusive, or an empty one with DT_NOCLIP.
        if (labels_ && !s.trimmed().isEmpty())
            labels_->push_back(
                {s.toStdString(), CRect(x, y, x + width, y + lineHeight), state_.textColour,
                 (format & DT_NOCLIP) ? CRect() : CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)});
        y += lineHeight;
    }
    painter_->restore();
    return DPtoLPSize(CPoint(0, total)).y;
}

// ---- block transfers

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, unsigned rop) {
    if (!painter_)
        return false;
    const QRect target = ToDeviceRect(x, y, x + width, y + height);
    // Operations that ignore the source are done here without one; the rest go through StretchBlt
    // at the same size, which needs a source with an image.
    switch (rop) {
    case BLACKNESS:
        FillDevice(target, RGB(0, 0, 0));
        return true;
    case WHITENESS:
        FillDevice(target, RGB(255, 255, 255));
        return true;
    case PATCOPY:
        if (state_.brush.lbStyle != BS_NULL)
            FillDevice(target, state_.brush.lbColor);
        return true;
    case DSTINVERT:
        // InvertRect maps logical coordinates itself, so the logical rectangle is passed on.
        InvertRect(CRect(x, y, x + width, y + height));
        return true;
    default:
        break;
    }
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

// The source pixels of a transfer, scaled to the target's device size (null when either is empty).
// A copy, so a transfer within one image reads the pixels as they were.
QImage CDC::SourcePart(int x, int y, int width, int height, CDC* source, const CRect& from,
                       QRect* target) const {
    *target = ToDeviceRect(x, y, x + width, y + height);
    // The source rectangle is mapped through the source DC's own mapping, which may differ from
    // this DC's.
    const QRect area = source->ToDeviceRect(from.left, from.top, from.right, from.bottom);
    if (target->isEmpty() || area.isEmpty())
        return {};
    QImage part = source->image_->copy(area);
    if (part.size() != target->size())
        part = part.scaled(target->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return part;
}

bool CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, unsigned rop) {
    if (!painter_ || !source || !source->image_)
        return false;
    // A plain copy first tries to scroll within one image, then to paint from another image
    // without copying; only when both decline is a copy taken.
    if (rop == SRCCOPY && (MoveWithinImage(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight) ||
                           PaintFromImage(x, y, width, height, source, xSrc, ySrc, srcWidth, srcHeight,
                                          QPainter::CompositionMode_Source)))
        return true;
    QRect target;
    QImage part = SourcePart(x, y, width, height, source,
                             CRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight), &target);
    if (part.isNull())
        return true;
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (rop) {
    case SRCCOPY:
        break;
    case NOTSRCCOPY:
        // The source copy is inverted before being painted.
        part.invertPixels();
        break;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    default:
        return false;
    }
    // Raster operations are carried out only on a raster engine; elsewhere the transfer fails. Any
    // operation not listed also returns false without drawing.
    if (mode != QPainter::CompositionMode_Source && !IsRaster())
        return false;
    PaintImage(target.topLeft(), part, mode);
    return true;
}

void CDC::PaintImage(QPoint at, const QImage& image, QPainter::CompositionMode mode) {
    // Save and restore keep the composition mode from outliving the call, which DirectImage
    // depends on.
    painter_->save();
    painter_->setCompositionMode(mode);
    painter_->drawImage(at, image);
    painter_->restore();
}

bool CDC::PaintFromImage(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, QPainter::CompositionMode mode) {
    // Another image's pixels, unscaled and all inside it, are painted from where they lie: no copy.
    const QRect target = ToDeviceRect(x, y, x + width, y + height);
    const QRect area = source->ToDeviceRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    // The same image is left to the other paths, as is any transfer that scales or reads outside
    // the source image.
    if (source->image_ == image_ || target.isEmpty() || area.size() != target.size() ||
        !source->image_->rect().contains(area))
        return false;
    painter_->save();
    painter_->setCompositionMode(mode);
    // Qt copies through a clip of one rectangle row by row on this thread; through a clip of
    // several it goes span by span and hands a tall transfer to its pooled threads, whose wake-ups
    // cost more than a plot's transfer. So each rectangle of such a clip is a transfer of its own.
    const QRegion clip = EffectiveClip(target);
    if (clip.rectCount() <= 1) {
        painter_->drawImage(target.topLeft(), *source->image_, area);
    } else {
        // The shift from each target pixel to its source pixel; each clip part is drawn from the
        // matching place.
        const QPoint shift = area.topLeft() - target.topLeft();
        for (const QRect& part : clip) {
            // Each part already lies inside the DC's clip, so replacing the painter's clip with it
            // loses nothing; the restore below puts the DC's clip back.
            painter_->setClipRect(part);
            painter_->drawImage(part.topLeft(), *source->image_, part.translated(shift));
        }
    }
    painter_->restore();
    return true;
}

// The part of rect (device pixels) within the clip this DC set; the painter keeps what lies
// outside the region its device came with (the part of a window being repainted) by itself.
QRegion CDC::EffectiveClip(const QRect& rect) const {
    return state_.clip ? *state_.clip & rect : QRegion(rect);
}

// The image's own words, when this DC draws straight onto an image whose pixels are one 32-bit
// word and whose painter adds no transform of its own.
QRgb* CDC::ImageWords(qsizetype* wordsPerLine) const {
    if (!image_ || !painter_ || device_ != image_ || !painter_->transform().isIdentity())
        return nullptr;
    const QImage::Format format = image_->format();
    // These three formats hold one 32-bit word per pixel.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied &&
        format != QImage::Format_ARGB32)
        return nullptr;
    *wordsPerLine = image_->bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    return reinterpret_cast<QRgb*>(image_->bits());
}

bool CDC::MoveWithinImage(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                          int srcHeight) {
    // A transfer within one image (a scroll) moves the pixels in place, each once, in the order
    // that reads every source row before it is written over.
    qsizetype stride = 0;
    QRgb* words = ImageWords(&stride);
    // Only for a transfer whose source is this same image.
    if (!words || source->image_ != image_)
        return false;
    QRect target = ToDeviceRect(x, y, x + width, y + height);
    const QRect area = source->ToDeviceRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    // Several clip rectangles could write a part's source before it is read: the painter's copy.
    if (area.size() != target.size() || !image_->rect().contains(area) ||
        (state_.clip && state_.clip->rectCount() > 1))
        return false;
    const QPoint shift = area.topLeft() - target.topLeft();
    // The target is cut to the image and the clip so every write lands inside; its source rows
    // stay within the source area, which lies in the image.
    target &= image_->rect();
    if (state_.clip)
        target &= state_.clip->boundingRect();
    if (target.isEmpty())
        return true;
    const std::size_t bytes = static_cast<std::size_t>(target.width()) * sizeof(QRgb);
    const auto moveRow = [&](int row) {
        std::memmove(words + stride * row + target.left(),
                     words + stride * (row + shift.y()) + target.left() + shift.x(), bytes);
    };
    // A source below the target (scrolling up) is copied top row first, one above it bottom row
    // first, so no source row is written over before it is read; memmove covers the overlap within
    // a row.
    if (shift.y() >= 0)
        for (int row = target.top(); row <= target.bottom(); ++row)
            moveRow(row);
    else
        for (int row = target.bottom(); row >= target.top(); --row)
            moveRow(row);
    return true;
}

bool CDC::OverlayBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc) {
    // Like a copy but blended over what is there by the source's alpha, and never scaled.
    if (!painter_ || !source || !source->image_)
        return false;
    // Painting from another image comes first; the same image or a part outside the source falls
    // back to a copied part.
    if (PaintFromImage(x, y, width, height, source, xSrc, ySrc, width, height,
                       QPainter::CompositionMode_SourceOver))
        return true;
    QRect target;
    const QImage part =
        SourcePart(x, y, width, height, source, CRect(xSrc, ySrc, xSrc + width, ySrc + height), &target);
    if (!part.isNull())
        PaintImage(target.topLeft(), part, QPainter::CompositionMode_SourceOver);
    return true;
}

void CDC::ClearRect(const CRect& rect) {
    if (!painter_)
        return;
    const QRect area = ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    // Qt clears span by span and hands a tall rectangle to its pooled threads: the words are set to
    // zero here instead, which is what its clear leaves.
    qsizetype stride = 0;
    // Zero words are transparent black; only the clip's parts inside the image are cleared.
    if (QRgb* words = ImageWords(&stride)) {
        for (const QRect& part : EffectiveClip(area & image_->rect())) {
            QRgb* row = words + stride * part.top() + part.left();
            for (int rows = part.height(); rows > 0; --rows, row += stride)
                std::fill(row, row + part.width(), QRgb{0});
        }
        return;
    }
    painter_->save();
    // On other devices the Clear mode leaves the area transparent, the same result.
    painter_->setCompositionMode(QPainter::CompositionMode_Clear);
    painter_->fillRect(area, Qt::transparent);
    painter_->restore();
}

bool CDC::TransparentBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth,
                         int srcHeight, COLORREF transparent) {
    if (!painter_ || !source || !source->image_)
        return false;
    QRect target;
    QImage part = SourcePart(x, y, width, height, source,
                             CRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight), &target);
    if (part.isNull())
        return true;
    // The copy is keyed against the transparent colour by ColourKeyed, then blended over the
    // target.
    PaintImage(target.topLeft(), ColourKeyed(part, transparent), QPainter::CompositionMode_SourceOver);
    return true;
}

CPaintDC::CPaintDC(CWnd* window) : window_(window) {
    // Without a widget nothing is attached and the drawing calls do nothing.
    if (window && window->GetWidget())
        Attach(window->GetWidget());
}

CClientDC::CClientDC(CWnd* window) {
    // The DC does not paint on the window: it has no device, only the widget's horizontal dpi
    // handed to SetResolution, and draws only once a bitmap is selected into it.
    CreateCompatibleDC(nullptr);
    if (window && window->GetWidget())
        SetResolution(window->GetWidget()->logicalDpiX());
}
