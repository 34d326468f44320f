#include "tuning/ui/EntryGuard.h"

#include "framework/core/Format.h"
#include "framework/ui/DataExchangeText.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TypedRefusal.h"
#include "tuning/TuningInputs.h"

bool GuardIntegerEdit(CWnd& dialog, int id, int& member) {
    auto* edit = dynamic_cast<CEdit*>(dialog.GetDlgItem(id));
    if (!edit)
        return false;
    if (const std::optional<int> value = GuardedEntry(edit->GetWindowText())) {
        member = *value;
        return true;
    }
    // Putting the previous number back raises the change again, with a text that passes.
    RefuseTypedKey(
        *edit, [&] { edit->SetWindowText(Format("%d", member)); }, kPromptInteger);
    return false;
}
