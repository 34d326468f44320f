#pragma once
// Windows a top-level window owns stay above it under a desktop window manager.
class QApplication;

// From now on, whenever a top-level window is shown, the window manager is told again which window
// owns it and which windows it owns (WM_TRANSIENT_FOR). A window manager learns that only from
// windows it already manages: a window shown before its owner (the parameter editor opened before
// the main window is mapped), or whose owner was hidden and shown again, would otherwise go below the
// owner the first time the owner is raised. Without an X display nothing is done.
void KeepOwnedWindowsAbove(QApplication& app);
