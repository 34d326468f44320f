/*
 * Scrolling arithmetic with no window calls: ScrollStep turns one scroll request into a clamped
 * pixel step, UpdateScrollAxis rescales the position after a page-size change and gives the bar's
 * range, and PageWithoutBars measures the page as if no bars were shown.
 */
#include "controls/ScrollMath.h"

#include <algorithm>
#include <cstdint>

int ScrollStep(unsigned code, const ScrollAxis& axis, int trackPosition) {
    // Without a bar the contents fit: nothing to scroll, whatever message arrives.
    if (code > 5 || axis.page <= 0)
        return 0;
    int step = 0;
    // Codes 0 and 1 move one line back or forward, 2 and 3 one page, 4 and 5 to trackPosition.
    // Example: with page 100, display 300 and position 180, code 3 reaches 280, which passes the
    // maximum 200, so the step is 20.
    switch (code) {
    case 0:
        step = -kScrollLineStep;
        break;
    case 1:
        step = kScrollLineStep;
        break;
    case 2:
        step = -axis.page;
        break;
    case 3:
        step = axis.page;
        break;
    default:
        step = trackPosition - axis.position;
        break;
    }
    const int maximum = axis.display - axis.page;
    if (axis.position + step > maximum)
        step = maximum - axis.position;
    if (axis.position + step < 0)
        step = -axis.position;
    return step;
}

ScrollAxisUpdate UpdateScrollAxis(const ScrollAxis& old, int newPage, int barPosition) {
    ScrollAxisUpdate u;
    u.axis.display = old.display;
    if (newPage < old.display) {
        int position = old.position;
        // Keeps the same share scrolled: position 100 of page 200 becomes 50 at page 100, and the
        // 64-bit product cannot overflow.
        if (old.page > 0 && old.position > 0)
            position = static_cast<int>(static_cast<std::int64_t>(old.position) * newPage / old.page);
        u.axis.page = newPage;
        position = std::min(position, old.display - newPage - 1);
        u.axis.position = std::max(position, 0);
        u.move = barPosition - u.axis.position;
        u.rangeMax = old.display - 1;
    } else {
        u.axis.page = 0;
        u.axis.position = 0;
        u.move = barPosition;
        u.rangeMax = 0;
    }
    return u;
}

CSize PageWithoutBars(const CRect& window, const CRect& clientOnScreen, int barWidth, int barHeight) {
    CSize page(clientOnScreen.Width(), clientOnScreen.Height());
    if (window.right - clientOnScreen.right >= barWidth)
        page.cx += barWidth;
    if (window.bottom - clientOnScreen.bottom >= barHeight)
        page.cy += barHeight;
    return page;
}
