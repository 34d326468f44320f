/*
 * Undoes a refused key in a number field. The kept text goes back through the caller's own display
 * path, and the caret returns to where the key was typed. A warning box then shows the message,
 * and kept_ holds each field's last accepted text.
 */
#include "framework/ui/TypedRefusal.h"

#include "framework/core/MessageSeam.h"

#include <algorithm>

void RefuseTypedKey(CEdit& edit, const std::function<void()>& showKept, const std::string& message) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    showKept();
    // After a key typed at 3, the selection starts at 4, so the caret goes back to 3; a start of 0
    // stays 0.
    const int caret = std::max(0, start - 1);
    edit.SetSel(caret, caret);
    TellRefusedKey(message);
}

void TellRefusedKey(const std::string& message) {
    ShowMessage(message, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void TypedFieldTexts::Show(CWnd& window, int id, const std::string& text) {
    const ShowingScope showing(*this);
    window.SetDlgItemText(id, text);
    kept_[id] = text;
}

void TypedFieldTexts::Refuse(CWnd& window, int id, const std::string& message) {
    auto* edit = dynamic_cast<CEdit*>(window.GetDlgItem(id));
    if (!edit)
        return;
    const std::string kept = kept_[id];
    RefuseTypedKey(
        *edit, [&] { Show(window, id, kept); }, message);
}
