/*
 * Report list that opens CDtextEditCell editors over its cells and sends left clicks to its
 * parent. A ClickForwarder filter on the scroll viewport turns left presses and double clicks into
 * WM_LBUTTONDOWN for the parent in list client coordinates, with forwarding_ set during the send;
 * the parent picks a cell with HitTestEx and opens it with EditSubItem. An editor reports back
 * through LVN_ENDLABELEDIT, which sets the cell text, and through SetRowValue for the ten stored
 * row values. Scroll bars and the wheel take the focus first, which ends an open editor before
 * rows move.
 */
#include "controls/DtextListCtrl.h"

#include "controls/DtextEditCell.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

// Passes left clicks on the cells to the list's parent instead of letting the list take them.
class ClickForwarder : public QObject {
public:
    ClickForwarder(CDtextListCtrl* list, QObject* parent) : QObject(parent), list_(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* viewport = qobject_cast<QWidget*>(watched);
        // Events for anything but a widget, or once the list has no widget, pass through
        // untouched.
        if (!viewport || !list_->GetWidget())
            return false;
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            // Mapped from the viewport to the list widget, because HitTestEx and the parent expect
            // list client coordinates.
            const QPoint client = viewport->mapTo(list_->GetWidget(), mouse->position().toPoint());
            UINT flags = MK_LBUTTON;
            if (mouse->modifiers() & Qt::ShiftModifier)
                flags |= MK_SHIFT;
            if (mouse->modifiers() & Qt::ControlModifier)
                flags |= MK_CONTROL;
            list_->ForwardClick(flags, CPoint(client.x(), client.y()));
            // Returning true swallows the click, so the list itself never selects or takes the
            // focus on a left click.
            return true;
        }
        if (event->type() == QEvent::Wheel)
            list_->SetFocus(); // ends any editing before the rows move
        // Every other event goes on to the viewport.
        return false;
    }

private:
    CDtextListCtrl* list_;
};

CDtextListCtrl::CDtextListCtrl(const std::string& name) : name_(name) {}

CDtextListCtrl::~CDtextListCtrl() {
    // If the viewport already deleted the filter, the QPointer is null and the delete does
    // nothing.
    delete forwarder_.data(); // a deleted filter leaves its viewport's filter list by itself
    // editor_ is cleared first, and DetachList runs before DestroyWindow, so the editor's teardown
    // never calls back into the list being destroyed.
    if (CDtextEditCell* editor = std::exchange(editor_, nullptr)) {
        editor->DetachList();
        editor->DestroyWindow();
    }
}

const MessageMap* CDtextListCtrl::GetMessageMap() const {
    static const MessageMap map(CListCtrl::GetMessageMap(),
                                {
                                    msg::NotifyReflect(LVN_ENDLABELEDIT, &CDtextListCtrl::OnEndLabelEdit),
                                    msg::HScroll(&CDtextListCtrl::OnHScroll),
                                    msg::VScroll(&CDtextListCtrl::OnVScroll),
                                    msg::MouseWheel(&CDtextListCtrl::OnMouseWheel),
                                    msg::Paint(&CDtextListCtrl::OnPaint),
                                });
    return &map;
}

bool CDtextListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!CListCtrl::Create(style, rect, parent, id))
        return false;
    AttachMouseForwarding();
    return true;
}

bool CDtextListCtrl::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CListCtrl::SubclassDlgItem(id, parent))
        return false;
    AttachMouseForwarding();
    return true;
}

void CDtextListCtrl::AttachMouseForwarding() {
    auto* area = qobject_cast<QAbstractScrollArea*>(GetWidget());
    // Not a scroll area, or already installed: no second filter is added.
    if (!area || forwarder_)
        return;
    // Parented to the viewport, which deletes it if it goes first.
    forwarder_ = new ClickForwarder(this, area->viewport());
    area->viewport()->installEventFilter(forwarder_);
}

// A list attached through data exchange gets its click forwarding when it first paints.
void CDtextListCtrl::OnPaint() {
    AttachMouseForwarding();
    // Repeating the call on every paint costs only the checks once the filter exists.
    Default();
}

void CDtextListCtrl::ForwardClick(UINT flags, CPoint point) {
    CWnd* parent = GetParent();
    if (!parent)
        return;
    // True only during the synchronous send, so the parent can tell a forwarded click through
    // IsForwardingClick.
    forwarding_ = true;
    // MAKELPARAM packs x into the low and y into the high 16 bits.
    parent->SendMessage(WM_LBUTTONDOWN, flags,
                        MAKELPARAM(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y)));
    forwarding_ = false;
}

int CDtextListCtrl::GetRowValue(int row) const {
    // Rows outside 0 to 9 read as 0.
    return row >= 0 && row < kRowValueCount ? rowValues_[static_cast<std::size_t>(row)] : 0;
}

void CDtextListCtrl::SetRowValue(int row, int value) {
    // The table holds ten rows; an editor over a further row changes no value.
    if (row >= 0 && row < kRowValueCount)
        rowValues_[static_cast<std::size_t>(row)] = value;
}

CDtextEditCell* CDtextListCtrl::EditSubItem(int item, int column) {
    // Column 0 is never edited.
    if (column == 0 || !GetSafeHwnd())
        return nullptr;
    // The row must exist and be scrolled into view first.
    if (item < 0 || item >= GetItemCount() || !EnsureVisible(item, true))
        return nullptr;
    if (column < 0 || column >= GetColumnCount())
        return nullptr;
    const int width = GetColumnWidth(column);
    // A column 4 pixels wide or narrower gets no editor.
    if (width <= 4)
        return nullptr;
    CRect rect;
    GetItemRect(item, &rect, LVIR_BOUNDS);
    int offset = 0;
    // offset is the width of all columns left of this one; with widths 50, 80 and 60, column 2
    // starts 130 pixels after the row's left.
    for (int c = 0; c < column; ++c)
        offset += GetColumnWidth(c);
    CRect client;
    GetClientRect(&client);
    // A cell starting left of or beyond the client area is scrolled into place; with rect.left -40
    // and offset 30 the shift is -10, rect.left becomes -30, and the cell then starts at 0.
    if (offset + rect.left < 0 || offset + rect.left > client.right) {
        const int shift = offset + rect.left;
        Scroll(CSize(shift, 0));
        rect.left -= shift;
    }
    rect.left += offset;
    rect.right = rect.left + width;
    // The editor is clipped to the client area's right edge.
    if (rect.right > client.right)
        rect.right = client.right;
    // When narrowColumn_ is nonzero, column 3's editor leaves 18 pixels of the cell uncovered at
    // its right.
    if (column == 3 && narrowColumn_)
        rect.right -= 18;

    LVCOLUMN info;
    info.mask = LVCF_FMT;
    GetColumn(column, &info);
    const int format = info.fmt & LVCFMT_JUSTIFYMASK;
    // The editor copies the column's left, right or centre justification.
    const DWORD align = format == LVCFMT_RIGHT ? ES_RIGHT : format == LVCFMT_CENTER ? ES_CENTER : ES_LEFT;

    // The editor deletes itself when its window is destroyed; only a failed Create leaves it to be
    // deleted here.
    auto* editor = new CDtextEditCell(this, item, column, GetItemText(item, column));
    if (!editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | align, rect, this,
                        kCellEditorId)) {
        delete editor;
        return nullptr;
    }
    const UINT limit = IsDecimalColumn(column) ? decimalTextLimit_ : cellTextLimit_;
    if (limit > 0)
        editor->LimitText(limit);
    // Taking the focus ends the editor that was open, which forgets itself first.
    editor->Start();
    // Recorded after Start, since Start's focus change ends the previous editor, which forgets
    // only itself.
    editor_ = editor;
    return editor;
}

int CDtextListCtrl::HitTestEx(CPoint point, int* column) const {
    if (column)
        *column = 0;
    // Only the rows on the page plus one partly shown row are tested, capped at the item count.
    const int top = GetTopIndex();
    const int bottom = std::min(GetItemCount(), top + GetCountPerPage() + 1);
    for (int item = top; item < bottom; ++item) {
        CRect rect;
        if (!GetItemRect(item, &rect, LVIR_BOUNDS))
            continue;
        if (point.y < rect.top || point.y >= rect.bottom)
            continue;
        int left = rect.left;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const int width = GetColumnWidth(c);
            // Both edges count, so a point on a border between columns goes to the left column,
            // which is tested first.
            if (point.x >= left && point.x <= left + width) {
                if (column)
                    *column = c;
                return item;
            }
            left += width;
        }
    }
    // No visible row or column under the point: -1, with *column left at 0.
    return -1;
}

void CDtextListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    *result = 0;
    // A null text, sent by a cancelled editor, leaves the cell unchanged.
    if (info->item.pszText) {
        const int item = info->item.iItem;
        const int subItem = info->item.iSubItem;
        SetItemText(item, subItem, info->item.pszText);
        // Checked after setting the text, so the parent learns of the empty cell synchronously,
        // before this handler returns.
        if (GetItemText(item, subItem).empty())
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_CELL_TEXT_CLEARED, static_cast<WPARAM>(item), subItem);
    }
}

void CDtextListCtrl::OnHScroll(UINT, UINT, CScrollBar*) {
    // Taking the focus first ends any open editor before the rows scroll.
    SetFocus();
    Default();
}

void CDtextListCtrl::OnVScroll(UINT code, UINT position, CScrollBar*) {
    SetFocus();
    // Every row is redrawn, and the parent gets the same scroll code and position with no bar,
    // before the default scrolling runs.
    if (GetItemCount() > 0)
        RedrawItems(0, GetItemCount() - 1);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_VSCROLL, MAKEWPARAM(code, position), 0);
    Default();
}

BOOL CDtextListCtrl::OnMouseWheel(UINT, short, CPoint) {
    // The wheel also ends an open editor before the default scrolling.
    SetFocus();
    return static_cast<BOOL>(Default());
}
