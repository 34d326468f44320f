#include "framework/ui/TypedRefusal.h"

#include "framework/core/MessageSeam.h"

#include <algorithm>

void RefuseTypedKey(CEdit& edit, const std::function<void()>& showKept, const std::string& message) {
    int start = 0, end = 0;
    edit.GetSel(start, end);
    showKept();
    const int caret = std::max(0, start - 1);
    edit.SetSel(caret, caret);
    TellRefusedKey(message);
}

void TellRefusedKey(const std::string& message) {
    ShowMessage(message, std::string(), MB_OK | MB_ICONEXCLAMATION);
}
