// The keyboard path: every key first passes PreTranslateMessage of the window it is for and of that
// window's parents, then the window's WM_KEYDOWN and WM_CHAR handlers, and only then the widget.
#include "framework/ui/Fonts.h"
#include "framework/ui/OwnedWindows.h"
#include "framework/ui/QueueOrder.h"
#include "framework/ui/WndInternal.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace {

// Pairs a Qt key code with a virtual-key code. The table is searched linearly in both directions,
// and the first match wins. Key_Tab and Key_Backtab both give VK_TAB, and Return and Enter both
// give VK_RETURN, so going back from VK_TAB or VK_RETURN yields Key_Tab or Key_Return.
struct KeyMap {
    int qt;
    UINT vk;
};

constexpr KeyMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
};

// Counts the SendKeyToWidget calls running on this thread. While it is non-zero, RouteKeyEvent
// returns false, so an event sent back to a widget reaches it without being routed a second time.
thread_local int g_bypass = 0;

} // namespace

// Keypad keys are checked first so that keypad digits and operators get their own codes; for
// example, keypad 7 gives VK_NUMPAD0 + 7. Returns 0 for a key it cannot map, and RouteKeyEvent
// then sends no key message.
UINT VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    // Qt codes for A to Z and 0 to 9 are the uppercase ASCII codes, which are also the virtual-key
    // codes, so they pass through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<UINT>(key);
    // F1 to F12 are contiguous in both sets; for example, Key_F5 gives VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeyMap& k : kKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

// The character for WM_CHAR, where 0 means none. The event's text comes first, except 0x7F
// (Delete), which falls through and gives 0. Keys whose text may be empty get their control codes.
// Ctrl with a letter gives 1 to 26; for example, Ctrl+C gives 3.
UINT CharacterOf(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty() && text[0].unicode() != 0x7F)
        return text[0].unicode();
    switch (event.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return static_cast<UINT>(event.key() - Qt::Key_A + 1);
    return 0;
}

// The caller owns the returned event. Only WM_KEYUP gives a release, and any other message gives a
// press. Modifiers are always empty.
QKeyEvent* MakeKeyEvent(UINT message, WPARAM wParam) {
    const UINT code = static_cast<UINT>(wParam);
    const QEvent::Type type = message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    if (message == WM_CHAR) {
        int key = 0;
        switch (code) {
        case 8:
            key = Qt::Key_Backspace;
            break;
        case 13:
            key = Qt::Key_Return;
            break;
        case 27:
            key = Qt::Key_Escape;
            break;
        case 9:
            key = Qt::Key_Tab;
            break;
        default:
            // Qt letter keys carry uppercase codes, so 'c' (0x63) gives Key_C. Other printable
            // ASCII characters keep their own number as the key.
            if (code >= 'a' && code <= 'z')
                key = Qt::Key_A + static_cast<int>(code - 'a');
            else if (code >= 0x20 && code < 0x7F)
                key = static_cast<int>(code);
            else
                key = Qt::Key_unknown;
        }
        // Control characters get no text, so character 8 becomes a Backspace press that inserts
        // nothing.
        const QString text = code >= 0x20 ? QString(QChar(static_cast<char16_t>(code))) : QString();
        return new QKeyEvent(type, key, Qt::NoModifier, text);
    }
    int key = Qt::Key_unknown;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        key = static_cast<int>(code);
    else if (code >= VK_F1 && code <= VK_F12)
        key = Qt::Key_F1 + static_cast<int>(code - VK_F1);
    else
        for (const KeyMap& k : kKeys)
            if (k.vk == code) {
                key = k.qt;
                break;
            }
    return new QKeyEvent(type, key, Qt::NoModifier);
}

// The event to send back to the widget when the window has no handler for the message; nullptr
// means the widget gets nothing. Backspace and Return are dropped as WM_KEYDOWN but kept as
// characters 8 and 13, so each reaches the widget once, from the character. Tab and Escape are the
// reverse: their characters are dropped and their key downs kept.
QKeyEvent* MakeDefaultKeyEvent(UINT message, WPARAM wParam, const QKeyEvent* original) {
    const UINT code = static_cast<UINT>(wParam);
    if (message == WM_CHAR) {
        if (code < 0x20 && code != 8 && code != 13)
            return nullptr;
        return MakeKeyEvent(WM_CHAR, wParam);
    }
    if (message == WM_KEYDOWN && (code == VK_BACK || code == VK_RETURN))
        return nullptr;
    if (!original)
        return MakeKeyEvent(message, wParam);
    const QEvent::Type type = message == WM_KEYUP ? QEvent::KeyRelease : QEvent::KeyPress;
    // Copies key, modifiers, auto-repeat and count (at least 1) but no text, so the key press
    // inserts nothing. The typed character arrives separately through the WM_CHAR step.
    return new QKeyEvent(type, original->key(), original->modifiers(), QString(), original->isAutoRepeat(),
                         static_cast<quint16>(std::max(1, original->count())));
}

void SendKeyToWidget(QWidget* widget, QKeyEvent* event) {
    ++g_bypass;
    QCoreApplication::sendEvent(widget, event);
    --g_bypass;
}

namespace {

// Packs the repeat count and flags as the key messages carry them.
LPARAM KeyData(const QKeyEvent& event) {
    // Repeat count in the low 16 bits, flags in the high 16. An auto-repeated press with count 1
    // gives 0x40000001, and any release gives 0xC0000001.
    const unsigned repeat = std::max(1, event.count());
    unsigned flags = event.isAutoRepeat() ? 0x4000u : 0u;
    if (event.type() == QEvent::KeyRelease)
        flags |= 0xC000u;
    return static_cast<LPARAM>(repeat | (flags << 16));
}

// Offers the message to the target and then to each parent until one returns true. The guard is
// checked before each step, so the walk stops once the widget has been destroyed.
bool Walk(CWnd* target, MSG& msg, const QPointer<QWidget>& guard) {
    for (CWnd* w = target; w && guard; w = w->GetParent())
        if (w->PreTranslateMessage(&msg))
            return true;
    return false;
}

// Looks for a plain Message entry in the window's table and its base tables. Code and id are 0, as
// such entries carry them.
bool Handles(CWnd* window, UINT message) {
    return window->GetMessageMap()->Find(MapEntryKind::Message, message, 0, 0) != nullptr;
}

} // namespace

// True means the framework consumed the event and notify stops Qt's delivery. False means Qt
// delivers it as usual.
bool RouteKeyEvent(QWidget* target, QKeyEvent* event) {
    if (g_bypass)
        return false;
    CWnd* window = WindowOfWidget(target);
    if (!window)
        return false;
    // Taken before any handler runs, because PreTranslateMessage or a handler may destroy the
    // window. After each step the window is fetched again by handle, and a window that is gone
    // ends routing as consumed.
    QPointer<QWidget> guard(window->GetWidget());
    const HWND handle = window->m_hWnd;
    const bool down = event->type() == QEvent::KeyPress;
    const UINT vk = VirtualKeyOf(*event);
    // Only a press carries a character, so a release produces WM_KEYUP alone.
    const UINT character = down ? CharacterOf(*event) : 0;
    const LPARAM data = KeyData(*event);
    const UINT keyMessage = down ? WM_KEYDOWN : WM_KEYUP;
    // Return and Escape in a drop-down list only close the list. Qt closes it on the key's shortcut
    // check, before the press arrives, so no list is open by then; the press still goes to the list's
    // own widget, and it is left to that alone, or the dialog would take it for its own keys.
    if ((vk == VK_RETURN || vk == VK_ESCAPE) && target->window()->windowType() == Qt::Popup)
        return false;

    // The message loop's order: PreTranslateMessage sees the key, then the character.
    if (vk) {
        MSG msg{window, keyMessage, vk, data};
        if (Walk(window, msg, guard))
            return true;
        if (!(window = CWnd::FromHandle(handle)))
            return true;
    }
    if (character) {
        MSG msg{window, WM_CHAR, character, data};
        if (Walk(window, msg, guard))
            return true;
        if (!(window = CWnd::FromHandle(handle)))
            return true;
    }
    UINT clip = 0;
    // When the window handles WM_PASTE or WM_CUT for a matching shortcut, that message alone is
    // dispatched, and the key and character messages are not.
    if (down && event->matches(QKeySequence::Paste))
        clip = WM_PASTE;
    else if (down && event->matches(QKeySequence::Cut))
        clip = WM_CUT;
    // Decided once, on the window as fetched again after PreTranslateMessage.
    const bool keyHandled = vk && Handles(window, keyMessage);
    const bool charHandled = character && Handles(window, WM_CHAR);
    const bool clipHandled = clip && Handles(window, clip);
    // A window that handles none of them leaves the key to its widget as it is.
    if (!keyHandled && !charHandled && !clipHandled)
        return false;

    if (clipHandled) {
        window->DispatchEvent(clip, 0, 0, event, target);
        return true;
    }
    // Key before character, as in the message loop. A part the window does not handle still
    // reaches the widget through MakeDefaultKeyEvent; for example, arrow keys still move the
    // widget's cursor when only WM_CHAR is handled.
    if (vk) {
        if (keyHandled) {
            window->DispatchEvent(keyMessage, vk, data, event, target);
        } else if (std::unique_ptr<QKeyEvent> key(MakeDefaultKeyEvent(keyMessage, vk, event)); key) {
            SendKeyToWidget(target, key.get());
        }
        if (!(window = CWnd::FromHandle(handle)))
            return true;
    }
    if (character) {
        if (charHandled) {
            window->DispatchEvent(WM_CHAR, character, data, event, target);
        } else if (std::unique_ptr<QKeyEvent> key(MakeDefaultKeyEvent(WM_CHAR, character, event)); key) {
            SendKeyToWidget(target, key.get());
        }
    }
    // True even when nothing was sent on, because the re-sent events have taken the original's
    // place.
    return true;
}

// Posts, rather than sends, a press and a release to the focus widget. They therefore arrive later
// through notify and RouteKeyEvent, with no bypass. The event from MakeKeyEvent only supplies the
// key code and is freed at return. A letter's text is lowercase; for example, 'A' gives "a".
void SimulateKeyPress(UINT virtualKey) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    std::unique_ptr<QKeyEvent> press(MakeKeyEvent(WM_KEYDOWN, virtualKey));
    QString text;
    if (virtualKey >= '0' && virtualKey <= '9')
        text = QChar(static_cast<char16_t>(virtualKey));
    else if (virtualKey >= 'A' && virtualKey <= 'Z')
        text = QChar(static_cast<char16_t>(virtualKey - 'A' + 'a'));
    else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        text = QChar(static_cast<char16_t>('0' + virtualKey - VK_NUMPAD0));
    else if (virtualKey == VK_SPACE)
        text = " ";
    else if (virtualKey == VK_OEM_PERIOD || virtualKey == VK_DECIMAL)
        text = ".";
    else if (virtualKey == VK_OEM_MINUS || virtualKey == VK_SUBTRACT)
        text = "-";
    const int key = press->key();
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

KeloApplication::KeloApplication(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterTemplateFonts();
    InstallTemplateStyle();
    KeepOwnedWindowsAbove(*this);
}

// Every event for every receiver passes here. Key presses and releases bound for widgets are
// routed first, and a true answer stops Qt from delivering them.
bool KeloApplication::notify(QObject* receiver, QEvent* event) {
    // Before the first look at an event another thread may have posted.
    AcquireFromEventQueue();
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        receiver->isWidgetType()) {
        if (RouteKeyEvent(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QApplication::notify(receiver, event);
}
