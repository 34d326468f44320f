#pragma once
// The one way a number field tells a refused key: a key that left a text no value of the field can
// grow from is undone and said at once, where the key was typed, never put back in silence.
#include "framework/ui/Edit.h"

#include <functional>
#include <string>

// `showKept` puts back the text the field's last accepted key left (the caller's own way, so its
// change handler knows the text as its own); the caret then stands where the refused key found it,
// and `message` (the field's range, as its window tells it elsewhere) is shown.
void RefuseTypedKey(CEdit& edit, const std::function<void()>& showKept, const std::string& message);

// A key the field's own rules kept out of its text (the text and the caret stay as they were): told
// as RefuseTypedKey tells it.
void TellRefusedKey(const std::string& message);
