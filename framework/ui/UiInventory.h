#pragma once
// For tests that run the built program as a user does: when KELO_UI_INVENTORY names a file, SIGUSR1
// makes the program write there what a user sees, so the test knows where to press. The signal's
// handler only writes into a pipe; the event loop (also a modal box's) writes the file, replaced as
// a whole. Without the variable nothing is installed and the program behaves as ever.
//
// The file, one line an item, fields split by tabs, texts last with line breaks written as "\n":
//   window  <x> <y> <width> <height> <active 0|1> <modal 0|1> <title>
//   control <class> <id> <enabled 0|1> <visible 0|1> <x> <y> <width> <height> <text>
//   item    <enabled 0|1> <x> <y> <width> <height> <text>     (an entry of a menu bar, an open menu or
//                                                              a combo box's open list)
// Rectangles are in screen pixels; a control or item belongs to the window line above it; a control
// without an id of the program (a message box's button) has id -1.
#include <memory>

class UiInventoryWatch {
public:
    UiInventoryWatch(); // watches when KELO_UI_INVENTORY is set (one watch at a time)
    ~UiInventoryWatch();
    UiInventoryWatch(const UiInventoryWatch&) = delete;
    UiInventoryWatch& operator=(const UiInventoryWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
