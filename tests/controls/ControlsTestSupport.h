/*
 * Test support for control tests: a RecordingParent window that logs each command, notification
 * and click its message map routes to it, a fixture that starts the Qt application and creates
 * that parent for every test, and helpers that grab a window's current painting and send key
 * presses. Tests create their controls as children of `parent`, act on them, then read `seen`,
 * `changedTexts` or Count. TearDown destroys the parent after each test, so no window outlives its
 * test.
 */
#pragma once
// A parent window that records what its controls tell it.
#include "framework/ui/App.h"
#include "framework/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

// One routed message with its raw parameters; WM_COMMAND entries hold the control id in the low
// word and the code in the high word of wParam.
struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingParent : public CWnd {
public:
    // Chains to CWnd's map; the ranges 0 to 0xFFFF catch EN_CHANGE and CBN_SELCHANGE from any
    // control id, and each entry binds its own template instance, so the handler knows its code or
    // message without reading it.
    const MessageMap* GetMessageMap() const override {
        static const MessageMap map(
            CWnd::GetMessageMap(),
            {
                msg::ControlRange(EN_CHANGE, 0, 0xFFFF, &RecordingParent::OnCode<EN_CHANGE>),
                msg::ControlRange(CBN_SELCHANGE, 0, 0xFFFF, &RecordingParent::OnCode<CBN_SELCHANGE>),
                msg::Message(WM_USER + 60, &RecordingParent::OnAny<WM_USER + 60>),
                msg::Message(WM_LBUTTONDOWN, &RecordingParent::OnAny<WM_LBUTTONDOWN>),
                msg::Message(WM_NOTIFY, &RecordingParent::OnAny<WM_NOTIFY>),
            });
        return &map;
    }
    // Rebuilds the WM_COMMAND wParam from id and code, with lParam 0; for EN_CHANGE it also reads
    // the control's text at the moment of the notification.
    template <UINT Code> void OnCode(UINT id) {
        seen.push_back({WM_COMMAND, MAKEWPARAM(id, Code), 0});
        if constexpr (Code == EN_CHANGE)
            changedTexts.push_back(GetDlgItemText(static_cast<int>(id)));
    }
    // Records the message as received and always returns 0; for WM_LBUTTONDOWN it also unpacks the
    // client point from lParam and passes it to onClick when one is set.
    template <UINT M> LRESULT OnAny(WPARAM w, LPARAM l) {
        seen.push_back({M, w, l});
        if (M == WM_LBUTTONDOWN && onClick)
            onClick(CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
        return 0;
    }
    // A code of 0xFFFF matches any code; otherwise only entries whose wParam high word equals it
    // count, e.g. Count(WM_COMMAND, CBN_SELCHANGE).
    int Count(UINT message, UINT code = 0xFFFF) const {
        int n = 0;
        for (const Recorded& r : seen)
            if (r.message == message && (code == 0xFFFF || HIWORD(r.wParam) == code))
                ++n;
        return n;
    }
    std::vector<Recorded> seen;
    std::vector<std::string> changedTexts; // the control's text as each EN_CHANGE found it
    std::function<void(CPoint)> onClick;
};

class ControlsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt application must exist before any widget is made; the ASSERT stops the test when
        // the parent can't be created.
        EnsureQtApplication();
        ASSERT_TRUE(parent.Create(nullptr, "controls", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 480, 320),
                                  nullptr, 0));
    }
    void TearDown() override { parent.DestroyWindow(); }
    RecordingParent parent;
};

// The widget as it paints now.
inline QImage Grab(CWnd& window) {
    // Converting to RGB32 lets pixelColor comparisons with plain QColor values work whatever
    // format grab returns.
    return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Keys pressed as the keyboard delivers them, through the application's key routing, to `widget`:
// every character of `keys` is its own key ('\b' Backspace, '\x7f' Delete, '\x01' Ctrl+A, which
// selects everything).
inline void PressKeys(QWidget* widget, const std::string& keys) {
    // Each character becomes one press and one release sent straight to the widget; lowercase
    // letters map to Qt::Key_A onwards, and other characters keep their own code as the key, e.g.
    // '1' is 0x31, which equals Qt::Key_1.
    for (char c : keys) {
        int key = c;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        // Going through unsigned char keeps bytes above 0x7F from turning into huge char16_t
        // values.
        QString text(QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
        if (c == '\b') {
            key = Qt::Key_Backspace;
        } else if (c == '\x7f') {
            key = Qt::Key_Delete;
            text.clear();
        } else if (c == '\r') {
            key = Qt::Key_Return;
        } else if (c == '\x01') {
            key = Qt::Key_A;
            modifiers = Qt::ControlModifier;
        } else if (c >= 'a' && c <= 'z') {
            key = Qt::Key_A + (c - 'a');
        }
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
    }
}
