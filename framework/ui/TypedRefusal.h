#pragma once
// The one way a number field tells a refused key: a key that left a text no value of the field can
// grow from is undone and said at once, where the key was typed, never put back in silence.
#include "framework/ui/Edit.h"

#include <functional>
#include <map>
#include <string>

// `showKept` puts back the text the field's last accepted key left (the caller's own way, so its
// change handler knows the text as its own); the caret then stands where the refused key found it,
// and `message` (the field's range, as its window tells it elsewhere) is shown.
void RefuseTypedKey(CEdit& edit, const std::function<void()>& showKept, const std::string& message);

// A key the field's own rules kept out of its text (the text and the caret stay as they were): told
// as RefuseTypedKey tells it.
void TellRefusedKey(const std::string& message);

// The texts of a window's number fields as the last key each took left them, so that a refused key
// puts back exactly that text. Texts the window shows itself (the values it holds) count as taken,
// and their change is no key: the change handler asks Showing() first.
class TypedFieldTexts {
public:
    // While one lives, the window is putting its own texts into its fields.
    class ShowingScope {
    public:
        explicit ShowingScope(TypedFieldTexts& texts) : texts_(texts) { ++texts_.showing_; }
        ~ShowingScope() { --texts_.showing_; }
        ShowingScope(const ShowingScope&) = delete;
        ShowingScope& operator=(const ShowingScope&) = delete;

    private:
        TypedFieldTexts& texts_;
    };

    bool Showing() const { return showing_ > 0; }
    // Shows the window's own `text` in field `id` and keeps it.
    void Show(CWnd& window, int id, const std::string& text);
    // The text a key left in field `id`, which the field took.
    void Take(int id, const std::string& text) { kept_[id] = text; }
    // Undoes the key that left field `id` a text it refuses (RefuseTypedKey): the kept text goes back
    // and `message` is shown.
    void Refuse(CWnd& window, int id, const std::string& message);

private:
    int showing_ = 0;
    std::map<int, std::string> kept_;
};
