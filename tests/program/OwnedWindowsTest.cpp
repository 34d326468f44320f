// The windows the main window owns stay above it under a desktop window manager: a click on the main
// window, its activation from a task bar and the end of a box the editor opened leave the modeless
// parameter editor in front, where the user left it.
#include "tests/program/ProgramSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace program;

namespace {

constexpr const char* kEditor = "^Parameter Editing$";

struct OwnedWindows : testing::Test {
    ProgramSession session;
    std::string mainTitle;

    void TearDown() override {
        if (HasFailure())
            std::cout << session.Describe();
    }
    void SetUp() override {
        ASSERT_TRUE(session.Ok()) << "no X display";
        ASSERT_TRUE(session.StartWindowManager()) << "openbox did not start";
        ASSERT_TRUE(session.StartConnectedProgram("ttySIM0")) << "the drive or KeloServo did not start";
        ASSERT_TRUE(session.WaitForWindow(kEditor));
        const std::optional<std::vector<Window>> windows = session.Inventory();
        ASSERT_TRUE(windows);
        for (const Window& window : *windows)
            if (!window.items.empty())
                mainTitle = window.title;
        ASSERT_FALSE(mainTitle.empty()) << "no window with a menu bar";
    }
    // The main window's and the editor's places in the window manager's stack (bottom first).
    std::pair<long, long> Places() {
        const std::vector<std::string> titles = session.StackingTitles();
        const auto place = [&](const std::string& title) {
            const auto found = std::find(titles.begin(), titles.end(), title);
            return found == titles.end() ? -1L : static_cast<long>(found - titles.begin());
        };
        return {place(mainTitle), place("Parameter Editing")};
    }
    // Activates the window as a task bar does and waits until the program has it active.
    bool Activate(const std::string& title) {
        return session.ActivateWindow(title) &&
               session.WaitForWindow(title, [](const Window& w) { return w.active; });
    }
    // Waits until the main window is the active one (the user's action took effect), then tells
    // whether the editor is stacked above it.
    void ExpectEditorAboveTheActiveMain(const std::string& after) {
        EXPECT_TRUE(session.WaitForWindow("^KeloServo", [](const Window& w) { return w.active; }))
            << "the main window did not become active " << after;
        const auto [main, editor] = Places();
        ASSERT_GE(main, 0) << after;
        EXPECT_GT(editor, main) << "the editor went below the main window " << after;
        session.Screenshot(after);
    }
};

} // namespace

TEST_F(OwnedWindows, TheEditorStaysAboveTheMainWindowWhateverRaisesIt) {
    {
        const auto [main, editor] = Places();
        ASSERT_GE(main, 0);
        ASSERT_GT(editor, main) << "the editor opens above the main window";
    }

    // A click on the main window's empty area, beside the editor.
    const std::optional<Window> editor = session.WaitForWindow(kEditor);
    ASSERT_TRUE(editor);
    const std::optional<Window> main = session.WaitForWindow("^KeloServo");
    ASSERT_TRUE(main);
    ASSERT_TRUE(session.PressAt(*main, editor->rect.x + editor->rect.width + 40,
                                editor->rect.y + editor->rect.height + 40));
    ExpectEditorAboveTheActiveMain("after a click on the main window");

    // The editor back in front, then the main window activated as a task bar does.
    ASSERT_TRUE(Activate(kEditor));
    ASSERT_TRUE(Activate("^KeloServo"));
    ExpectEditorAboveTheActiveMain("after the main window's activation");

    // The editor's own Edit box opened on a row and closed: its end activates the main window.
    ASSERT_TRUE(Activate(kEditor));
    ASSERT_TRUE(session.Press(*editor, 1000)); // a row of the list
    ASSERT_TRUE(session.Press(*editor, "Edit..."));
    const auto modal = [](const Window& w) { return w.modal && w.active; };
    ASSERT_TRUE(session.WaitForWindow(".", modal)) << "no Edit box opened";
    ASSERT_TRUE(session.Keys({"Escape"}));
    ASSERT_TRUE(session.WaitForWindow(kEditor, [&](const Window&) {
        const std::optional<std::vector<Window>> now = session.Inventory();
        return now && std::none_of(now->begin(), now->end(), [](const Window& w) { return w.modal; });
    })) << "the Edit box stayed";
    ExpectEditorAboveTheActiveMain("after the Edit box's end");
}
