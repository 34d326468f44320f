/*
 * Owner-drawn colour combo: each item has empty text and carries its swatch colour as item data.
 * Creating or subclassing the control fills it. The accessor overrides call EnsureFilled first, so
 * a combo attached any other way fills once it has a window and no items. DrawItem frames every
 * item in black and fills an inset swatch only for indices inside the colour table.
 */
#include "controls/ColorComboEx.h"

#include "controls/ColorTable.h"
#include "framework/ui/DC.h"

bool CColorComboEx::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CComboBox::SubclassDlgItem(id, parent))
        return false;
    FillColours();
    return true;
}

BOOL CColorComboEx::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!CComboBox::Create(style, rect, parent, id))
        return FALSE;
    FillColours();
    return TRUE;
}

void CColorComboEx::FillColours() {
    // The flag is set before any item is added, so EnsureFilled never fills again, even when
    // AddString fails on the first item.
    filled_ = true;
    for (COLORREF colour : SwatchColours()) {
        const int index = AddString("");
        if (index < 0)
            break;
        CComboBox::SetItemData(index, colour);
    }
    CComboBox::SetCurSel(0);
}

void CColorComboEx::EnsureFilled() {
    // The empty-list test keeps items already placed in the list from being duplicated.
    if (!filled_ && GetSafeHwnd() && CComboBox::GetCount() == 0)
        FillColours();
}

int CColorComboEx::GetCount() {
    EnsureFilled();
    return CComboBox::GetCount();
}

int CColorComboEx::GetCurSel() {
    EnsureFilled();
    return CComboBox::GetCurSel();
}

int CColorComboEx::SetCurSel(int index) {
    EnsureFilled();
    return CComboBox::SetCurSel(index);
}

DWORD_PTR CColorComboEx::GetItemData(int index) {
    EnsureFilled();
    return CComboBox::GetItemData(index);
}

void CColorComboEx::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    if (!drawItem || !drawItem->hDC)
        return;
    CDC* dc = drawItem->hDC;
    const CRect item = drawItem->rcItem;
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(item, &black);
    const int index = static_cast<int>(drawItem->itemID);
    // The black frame is drawn first, so even items without a swatch get it.
    if (index < 0 || index >= kSwatchColourCount)
        return; // only the table's colours have a swatch
    const CRect inner = SwatchInner(item);
    CBrush fill(SwatchColours()[static_cast<std::size_t>(index)]);
    dc->FillRect(inner, &fill);
    if (drawItem->itemState & ODS_SELECTED)
        dc->DrawFocusRect(inner);
}
