/*
 * In-place editor for one list cell. Start fills in and selects the text; character and key
 * handlers filter input and move between rows through the list's EditSubItem. Every text change
 * reflected as EN_CHANGE sends LVN_ENDLABELEDIT to the list's parent, so the cell follows the text
 * while the user types. Losing the focus ends the edit once, guarded by ending_: column 2 stores
 * its row value, the text is sent, and the window is destroyed, after which PostNcDestroy deletes
 * the object. Escape sets cancelled_ so later notifications carry no text.
 */
#include "controls/DtextEditCell.h"

#include "controls/Beep.h"
#include "controls/DtextListCtrl.h"
#include "controls/HexText.h"
#include "framework/core/MessageSeam.h"
#include "framework/ui/Clipboard.h"

#include <QGuiApplication>

namespace {
bool ControlDown() {
    // Read from the keyboard state when called, not from the message, so it also holds for the
    // keys forwarded by PreTranslateMessage.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}
} // namespace

CDtextEditCell::CDtextEditCell(CDtextListCtrl* list, int item, int column, const std::string& initialText)
    : list_(list), item_(item), column_(column), initialText_(initialText) {}

const MessageMap* CDtextEditCell::GetMessageMap() const {
    // Routes typed characters, key downs, focus loss, paste, the dialog-code query and the
    // EN_CHANGE reflected back from the parent.
    static const MessageMap map(CWnd::GetMessageMap(),
                                {
                                    msg::Key(WM_CHAR, &CDtextEditCell::OnChar),
                                    msg::Key(WM_KEYDOWN, &CDtextEditCell::OnKeyDown),
                                    msg::FocusChange(WM_KILLFOCUS, &CDtextEditCell::OnKillFocus),
                                    msg::Simple(WM_PASTE, &CDtextEditCell::OnPaste),
                                    msg::GetDlgCode(&CDtextEditCell::OnGetDlgCode),
                                    msg::ControlReflectEx(EN_CHANGE, &CDtextEditCell::OnChangeReflect),
                                });
    return &map;
}

void CDtextEditCell::Start() {
    // Without a list there is no font or text to take, and the editor stays empty.
    if (!list_)
        return;
    if (CFont* font = list_->GetFont())
        SetFont(font);
    SetWindowText(initialText_);
    SetFocus();
    SetSel(0, -1);
}

BOOL CDtextEditCell::PreTranslateMessage(MSG* msg) {
    // Keys the dialog would take as navigation, OK or Cancel belong to the editor.
    if (msg->hwnd == this && msg->message == WM_KEYDOWN) {
        const auto key = static_cast<UINT>(msg->wParam);
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_UP || key == VK_DOWN ||
            key == VK_DELETE || ControlDown()) {
            // The handle is kept because the key down may open another editor, whose focus ends
            // and destroys this one, deleting the object; after that only the handle may be
            // checked.
            const HWND self = GetSafeHwnd();
            SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
            if (!IsWindow(self))
                return TRUE;
            // Tab, Enter and Escape also arrive as characters 9, 13 and 27, since the dialog would
            // otherwise consume their WM_CHAR; the other keys send none.
            const UINT character = key == VK_TAB ? 9u : key == VK_RETURN ? 13u : key == VK_ESCAPE ? 27u : 0u;
            if (character)
                SendMessage(WM_CHAR, character, msg->lParam);
            // TRUE marks the message as handled, so the dialog's own navigation never sees it.
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(msg);
}

void CDtextEditCell::OnChar(UINT c, UINT, UINT) {
    if (!list_) {
        Default();
        return;
    }
    // Backspace is always taken, whatever the column.
    if (c == VK_BACK) {
        Default();
        return;
    }
    // Tab is swallowed here; its key down has already been handled.
    if (c == VK_TAB)
        return;
    if (c == VK_RETURN) {
        // Enter reports the text but leaves the editor open with the focus.
        SendEndEdit();
        return;
    }
    if (c == VK_ESCAPE) {
        cancelled_ = true;
        // Moving the focus to the list normally runs OnKillFocus, which destroys the editor, so
        // afterwards only the saved handle is checked.
        const HWND self = GetSafeHwnd();
        list_->SetFocus();
        if (IsWindow(self) && !ending_)
            SendMessage(WM_KILLFOCUS); // the focus could not move (no active window): end all the same
        return;
    }
    // Only ASCII characters go to the filter; anything else beeps.
    if (c < 0x80 && Takes(static_cast<char>(c))) {
        Default();
        return;
    }
    ControlBeep(MB_ICONEXCLAMATION);
}

bool CDtextEditCell::Decimal() const {
    return list_ && list_->IsDecimalColumn(column_);
}

// In the decimal column the sign stands first, once, and nothing goes before it.
bool CDtextEditCell::Takes(char c) const {
    // Outside the decimal column any hexadecimal digit is taken at any position.
    if (!Decimal())
        return HexCharToInt(c) >= 0;
    if (c != '-' && (c < '0' || c > '9'))
        return false;
    int start = 0, end = 0;
    GetSel(start, end);
    const std::string text = GetWindowText();
    // signAfter tells whether the character just after the selection is already a '-'.
    const bool signAfter =
        static_cast<std::size_t>(end) < text.size() && text[static_cast<std::size_t>(end)] == '-';
    // With text "-12" and the caret at 0, '-' is refused because a sign follows, and '5' is
    // refused because it would go before the sign; selecting 0 to 1 over the '-' makes text[1]
    // '1', so '-' is then taken.
    return c == '-' ? start == 0 && !signAfter : !(start == 0 && signAfter);
}

void CDtextEditCell::OnKeyDown(UINT key, UINT, UINT) {
    if (!list_) {
        Default();
        return;
    }
    const bool control = ControlDown();
    switch (key) {
    case VK_UP:
        // On the first row Up does nothing.
        if (item_ > 0)
            list_->EditSubItem(item_ - 1, column_);
        return;
    case VK_DOWN:
        // Below the last row EditSubItem returns nullptr and this editor stays open.
        list_->EditSubItem(item_ + 1, column_);
        return;
    case VK_HOME:
        if (control) {
            list_->EditSubItem(0, column_);
            return;
        }
        break;
    case VK_END:
        if (control) {
            // With an empty list the index -1 is refused by EditSubItem.
            list_->EditSubItem(list_->GetItemCount() - 1, column_);
            return;
        }
        break;
    case 'C':
    case 'V':
        if (control) {
            // Ctrl+C and Ctrl+V copy or paste in the editor, then tell the list's owner about the
            // key with lParam 0.
            SendMessage(key == 'C' ? WM_COPY : WM_PASTE);
            if (CWnd* owner = list_->GetOwner())
                owner->SendMessage(WM_KEYDOWN, key, 0);
        }
        return;
    default:
        break;
    }
    Default();
}

void CDtextEditCell::OnPaste() {
    // Only what may be typed enters the cell, character by character as if typed.
    std::string taken;
    // In the decimal column digits are always kept, and a '-' only when nothing was kept before it
    // and Takes allows it at the selection; pasting "a-1-2" at the start of an empty decimal cell
    // gives "-12", and in a hexadecimal cell "a12".
    for (char c : GetClipboardText())
        if (Decimal() ? (c >= '0' && c <= '9') || (c == '-' && taken.empty() && Takes(c))
                      : HexCharToInt(c) >= 0)
            taken += c;
    // TRUE makes the replacement undoable.
    ReplaceSel(taken, TRUE);
}

UINT CDtextEditCell::OnGetDlgCode() {
    // Arrows and Tab are added to the default code so the dialog delivers them to the editor
    // instead of using them itself.
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTTAB;
}

BOOL CDtextEditCell::OnChangeReflect() {
    // Once the edit is ending, changes no longer notify, so the teardown cannot send more
    // notifications.
    if (!ending_)
        SendEndEdit(); // the cell follows the text while the user types
    return TRUE;
}

void CDtextEditCell::OnKillFocus(CWnd*) {
    if (ending_ || !list_)
        return;
    // Set before anything else so the focus moves and destruction below cannot run this twice.
    ending_ = true;
    const std::string text = GetWindowText();
    // The row value is parsed from the text by HexCellWord.
    if (column_ == 2)
        list_->SetRowValue(item_, HexCellWord(text)); // stored on Esc as well
    SendEndEdit();
    // The list forgets the editor before the window goes, so its editor_ never points at a deleted
    // object.
    list_->ForgetEditor(this);
    DestroyWindow();
}

void CDtextEditCell::PostNcDestroy() {
    // Covers destruction that did not pass through OnKillFocus; after DetachList, list_ is null
    // and this is skipped.
    if (list_)
        list_->ForgetEditor(this);
    // The object goes with its window; nothing may touch it after DestroyWindow.
    delete this;
}

void CDtextEditCell::SendEndEdit() {
    if (!list_)
        return;
    CWnd* parent = list_->GetParent();
    // Without a parent or a list window no notification is sent.
    if (!parent || !list_->GetSafeHwnd())
        return;
    std::string text = GetWindowText();
    NMLVDISPINFO info;
    info.hdr.hwndFrom = list_->GetSafeHwnd();
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item_;
    info.item.iSubItem = column_;
    // A cancelled edit sends a null text, which the list's OnEndLabelEdit ignores, keeping the
    // cell text.
    info.item.pszText = cancelled_ ? nullptr : text.data();
    // The pointer into text is valid only during the synchronous send below.
    info.item.cchTextMax = static_cast<int>(text.size());
    // Sent to the list's parent with the list's id and handle, as if the list itself reported the
    // end of a label edit.
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list_->GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&info.hdr));
}
