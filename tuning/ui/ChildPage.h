#pragma once
// Creates a page dialog inside another window (a tab control) from its child template.
#include "framework/ui/Dialog.h"

BOOL CreateChildPage(CDialog& page, UINT templateId, CWnd* parent);
