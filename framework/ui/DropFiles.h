#pragma once
// Files dropped on a window from the desktop or a file manager. A window that accepts files
// (CWnd::DragAcceptFiles) takes a drag of local files over itself, or over a child of it that takes
// no drops of its own; the drag is offered as a copy, so the source never removes the files. Once
// the drop is over, and no other message is being handled, no box or wait is running, the window
// gets WM_DROPFILES (msg::DropFiles) with the files, in the order the drag carried them. A drop
// that arrives while the program is busy waits, as the user's input does.
#include "framework/core/Geometry.h"
#include "framework/ui/Messages.h"

#include <string>
#include <vector>

// The local paths of the dropped files (items of the drag that are no local files are left out).
std::vector<std::string> DragQueryFiles(HDROP drop);
// Where the files were dropped, in the client coordinates of the window that took them.
CPoint DragQueryPoint(HDROP drop);
