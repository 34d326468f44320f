#include "tuning/ui/ChildPage.h"

BOOL CreateChildPage(CDialog& page, UINT templateId, CWnd* parent) {
    // A child page has no window of its own to stand in for a missing parent.
    if (!parent)
        return FALSE;
    return page.Create(templateId, parent);
}
