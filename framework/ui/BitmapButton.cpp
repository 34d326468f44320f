/*
 * Paints a button from up to four resource bitmaps, one per state. LoadBitmaps, or AutoLoad after
 * subclassing a dialog's button, fills the four CBitmap members through Load and makes the button
 * owner-drawn. DrawItem then picks the bitmap for the item's state and draws it unscaled,
 * stretched, or, for a shape too far off, as a styled push button showing the caption.
 * ShowsCaption repeats that choice on the client rectangle.
 */
#include "framework/ui/BitmapButton.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/DC.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>

namespace {

// Emptied first, so a zero id, a missing image or undecodable bytes leave the bitmap not created,
// which DrawItem reads as "use the normal bitmap".
bool Load(CBitmap& bitmap, UINT id) {
    bitmap.DeleteObject();
    if (id == 0)
        return false;
    const ImageResource* image = FindImage(static_cast<int>(id));
    return image && !image->bytes.empty() && bitmap.LoadFromBytes(image->bytes.data(), image->bytes.size());
}

// A picture made for another shape would be squeezed past reading.
bool ShapesDiffer(const QImage& image, const CRect& r) {
    // Compares width-to-height ratios: a 32x16 picture (2.0) on a 100x25 button (4.0) differs, as
    // 4.0 exceeds 1.5 x 2.0; on a 60x25 button (2.4) it does not.
    const double pictureShape = static_cast<double>(image.width()) / std::max(1, image.height());
    const double buttonShape = static_cast<double>(r.Width()) / std::max(1, r.Height());
    return std::max(pictureShape, buttonShape) >
           CBitmapButton::kMostShapeStretch * std::min(pictureShape, buttonShape);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(UINT normal, UINT selected, UINT focus, UINT disabled) {
    // Only the normal bitmap decides the result; the optional ones may stay empty.
    const bool ok = Load(m_bitmap, normal);
    Load(m_bitmapSel, selected);
    Load(m_bitmapFocus, focus);
    Load(m_bitmapDisabled, disabled);
    if (m_hWnd)
        SetButtonStyle((GetButtonStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW);
    return ok;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent, UINT normal, UINT selected, UINT focus, UINT disabled) {
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    if (!LoadBitmaps(normal, selected, focus, disabled))
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent() {
    if (!m_hWnd || !m_bitmap.IsCreated())
        return;
    CRect r;
    // Screen coordinates are turned into the parent's, so the button keeps its place and only its
    // size changes.
    GetWindowRect(&r);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    const CSize size = m_bitmap.GetBitmapDimension();
    MoveWindow(r.left, r.top, size.cx, size.cy);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    const CBitmap* bitmap = &m_bitmap;
    // Pressed wins over focused, focused over disabled; a state with no loaded bitmap uses the
    // normal one.
    if ((item->itemState & ODS_SELECTED) && m_bitmapSel.IsCreated())
        bitmap = &m_bitmapSel;
    else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.IsCreated())
        bitmap = &m_bitmapFocus;
    else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.IsCreated())
        bitmap = &m_bitmapDisabled;
    QPainter* painter = item->hDC ? item->hDC->Painter() : nullptr;
    if (!painter || !bitmap->IsCreated())
        return;
    const CRect& r = item->rcItem;
    const QImage& image = bitmap->Image();
    if (image.size() == QSize(r.Width(), r.Height()) || r.IsRectEmpty()) {
        painter->drawImage(QPoint(r.left, r.top), image);
        return;
    }
    // Such a button shows its own caption on a plain button face instead.
    if (QWidget* widget = GetWidget(); widget && ShapesDiffer(image, r)) {
        QStyleOptionButton option;
        option.initFrom(widget);
        option.rect = QRect(r.left, r.top, r.Width(), r.Height());
        option.text = QString::fromStdString(GetWindowText());
        option.state |= (item->itemState & ODS_SELECTED) ? QStyle::State_Sunken : QStyle::State_Raised;
        if (item->itemState & ODS_DISABLED)
            option.state &= ~QStyle::State_Enabled;
        widget->style()->drawControl(QStyle::CE_PushButton, &option, painter, widget);
        return;
    }
    // A button the font's dialog units made another size than its picture: the whole picture fills it.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRect(r.left, r.top, r.Width(), r.Height()), image);
    painter->restore();
}

bool CBitmapButton::ShowsCaption() const {
    if (!m_hWnd || !m_bitmap.IsCreated())
        return false;
    CRect client;
    GetClientRect(&client);
    const QImage& image = m_bitmap.Image();
    // The tests DrawItem applies, made on the client rectangle instead of an item's.
    return image.size() != QSize(client.Width(), client.Height()) && !client.IsRectEmpty() &&
           ShapesDiffer(image, client);
}
