/*
 * Scrolls a window's contents when its logical display size exceeds the client area. Each axis
 * keeps its display size, page and position in h_ and v_. SetDisplaySize and OnSize recompute page
 * and range through UpdateScrollAxis and write them to the window's scroll bars. Scroll messages
 * move the position through ScrollStep and shift the contents by the opposite amount. Every entry
 * point does nothing until the window has a handle.
 */
#include "controls/DialogScrollHelper.h"

#include "framework/ui/Wnd.h"

#include <QApplication>
#include <QStyle>

void DialogScrollHelper::SetDisplaySize(int width, int height) {
    h_.display = width;
    v_.display = height;
    if (wnd_ && wnd_->GetSafeHwnd())
        UpdateScrollInfo();
}

void DialogScrollHelper::OnHScroll(UINT code, UINT, CScrollBar*) {
    Scroll(SB_HORZ, code);
}
void DialogScrollHelper::OnVScroll(UINT code, UINT, CScrollBar*) {
    Scroll(SB_VERT, code);
}
void DialogScrollHelper::OnSize(UINT, int, int) {
    UpdateScrollInfo();
}

void DialogScrollHelper::Scroll(int bar, UINT code) {
    if (!wnd_ || !wnd_->GetSafeHwnd())
        return;
    ScrollAxis& axis = bar == SB_HORZ ? h_ : v_;
    SCROLLINFO info;
    // If the thumb's track position cannot be read, the stored position is used.
    int track = axis.position;
    if (wnd_->GetScrollInfo(bar, &info, SIF_TRACKPOS))
        track = info.nTrackPos;
    const int step = ScrollStep(code, axis, track);
    if (step == 0)
        return;
    axis.position += step;
    wnd_->SetScrollPos(bar, axis.position, TRUE);
    // The contents move against the step: a step of +10 scrolls the window by -10.
    if (bar == SB_HORZ)
        wnd_->ScrollWindow(-step, 0);
    else
        wnd_->ScrollWindow(0, -step);
}

void DialogScrollHelper::ScrollToOrigin(bool horizontal, bool vertical) {
    if (!wnd_ || !wnd_->GetSafeHwnd())
        return;
    auto back = [this](ScrollAxis& axis, int bar) {
        // An axis that is unset, has no page or is already at 0 is left alone.
        if (axis.display <= 0 || axis.page <= 0 || axis.position <= 0)
            return;
        const int old = axis.position;
        axis.position = 0;
        wnd_->SetScrollPos(bar, 0, TRUE);
        // Moving the contents by the old position, which is positive, undoes every earlier scroll
        // on that axis.
        if (bar == SB_HORZ)
            wnd_->ScrollWindow(old, 0);
        else
            wnd_->ScrollWindow(0, old);
    };
    if (horizontal)
        back(h_, SB_HORZ);
    if (vertical)
        back(v_, SB_VERT);
}

void DialogScrollHelper::UpdateScrollInfo() {
    if (!wnd_ || !wnd_->GetSafeHwnd())
        return;
    CRect client;
    wnd_->GetClientRect(&client);
    wnd_->ClientToScreen(&client);
    CRect window;
    wnd_->GetWindowRect(&window);
    // The style's scroll bar thickness is used for both bars.
    const int barExtent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const CSize page = PageWithoutBars(window, client, barExtent, barExtent);
    const int pageWidth = page.cx;
    const int pageHeight = page.cy;

    int move[2] = {0, 0};
    ScrollAxis* axes[2] = {&h_, &v_};
    const int pages[2] = {pageWidth, pageHeight};
    // The axes, pages and moves are indexed by the bar value itself, which relies on SB_HORZ being
    // 0 and SB_VERT 1.
    for (int bar : {SB_HORZ, SB_VERT}) {
        const ScrollAxisUpdate u = UpdateScrollAxis(*axes[bar], pages[bar], wnd_->GetScrollPos(bar));
        *axes[bar] = u.axis;
        move[bar] = u.move;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = u.rangeMax;
        info.nPage = static_cast<UINT>(u.axis.page);
        info.nPos = u.axis.position;
        wnd_->SetScrollInfo(bar, &info, TRUE);
    }
    // Both bars are updated before the contents move, and both axes move in one scroll.
    if (move[0] != 0 || move[1] != 0)
        wnd_->ScrollWindow(move[0], move[1]);
}
