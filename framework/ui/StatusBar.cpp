/*
 * Keeps the panes in a vector and paints them through a private QStatusBar subclass that looks up
 * its owning CStatusBar on each paint or double-click. Setters store a change and repaint only
 * when a value really differs: id, style or width repaint the whole bar, while text and colours
 * repaint just that pane's box. GetItemRect is the single layout rule, and painting, text
 * rectangles and hit testing all derive from it. Create must succeed before SetIndicators, which
 * fails without a widget.
 */
#include "framework/ui/StatusBar.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/Gdi.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>

#include <utility>

namespace {
constexpr int kGap = 2;     // between panes
constexpr int kPadding = 3; // text inside a pane

// Paints the panes itself, so colours and widths are exactly what the bar holds.
class PaneBar : public QStatusBar {
public:
    explicit PaneBar(QWidget* parent) : QStatusBar(parent) {
        setSizeGripEnabled(false);
        // The font's line height plus 8 pixels keeps a full line inside a pane box even after
        // GetItemRect's 2-pixel inset at top and bottom.
        setMinimumHeight(QFontMetrics(font()).height() + 8);
    }
    // Null when the widget's CWnd is not a CStatusBar; paint then only fills the face colour and a
    // double-click does nothing.
    CStatusBar* Owner() const { return dynamic_cast<CStatusBar*>(CWnd::FromWidget(this)); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // The whole damaged area gets the face colour first, so a pane without its own background
        // shows it.
        painter.fillRect(event->rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
        CStatusBar* bar = Owner();
        if (!bar)
            return;
        for (int i = 0; i < bar->GetCount(); ++i) {
            const CStatusBar::Pane& pane = bar->Panes()[static_cast<std::size_t>(i)];
            CRect r;
            bar->GetItemRect(i, &r);
            const QRect box(r.left, r.top, r.Width(), r.Height());
            // UpdatePane invalidates a single box, so every other pane falls outside the event
            // rectangle.
            if (!event->rect().intersects(box))
                continue; // a pane that did not change
            if (pane.background != kPaneDefaultColour)
                painter.fillRect(box, ToQColor(pane.background));
            if (!(pane.style & SBPS_NOBORDERS)) {
                painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
                // A 1-pixel pen draws a rectangle one pixel wider and taller than given, so
                // shrinking by one keeps the border inside the box.
                painter.drawRect(box.adjusted(0, 0, -1, -1));
            }
            // The pane's own text colour wins; otherwise disabled panes use grey text and the rest
            // use the normal button text colour.
            painter.setPen(
                ToQColor(pane.textColour != kPaneDefaultColour
                             ? pane.textColour
                             : GetSysColor((pane.style & SBPS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT)));
            CRect text;
            bar->GetPaneTextRect(i, &text);
            painter.save();
            // Clipping to the box stops text longer than the pane from spilling onto its
            // neighbour; save and restore keep that clip from carrying into the next pane.
            painter.setClipRect(box);
            painter.drawText(QRect(text.left, text.top, text.Width(), text.Height()),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(pane.text));
            painter.restore();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (CStatusBar* bar = Owner()) {
            const QPoint p = event->position().toPoint();
            bar->OnPaneDoubleClick(CPoint(p.x(), p.y()));
        }
    }
};
} // namespace

bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    // A second Create, or a parent without a widget, fails.
    if (GetSafeHwnd() || !parent || !parent->GetWidget())
        return false;
    auto* bar = new PaneBar(parent->GetWidget());
    // On a main window the bar becomes its status bar; any other parent just holds it as a child
    // widget.
    if (auto* main = qobject_cast<QMainWindow*>(parent->GetWidget()))
        main->setStatusBar(bar);
    AttachWidget(bar, static_cast<int>(id), style, 0, true);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    // A count of 0 with null ids is accepted and removes every pane.
    if (!GetWidget() || (count > 0 && !ids) || count < 0)
        return false;
    panes_.clear();
    for (int i = 0; i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        pane.text = ids[i] ? LoadResString(static_cast<int>(ids[i])) : std::string();
        // A separator (id 0) has empty text and so width 0, giving a box of 2 * kPadding = 6
        // pixels.
        pane.width = GetTextExtent(pane.text).cx;
        panes_.push_back(pane);
    }
    GetWidget()->update();
    return true;
}

UINT CStatusBar::GetItemID(int index) const {
    // An index out of range returns 0, the same as a separator's id.
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].id : 0;
}

// The first pane with the id wins, so looking up 0 finds the first separator.
int CStatusBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (panes_[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = panes_[static_cast<std::size_t>(index)];
    // The frame sets every pane on each of its repaints: only a real change repaints the bar.
    if (pane.id == id && pane.style == style && pane.width == std::max(0, width))
        return;
    pane.id = id;
    pane.style = style;
    pane.width = std::max(0, width);
    if (GetWidget())
        GetWidget()->update();
}

void CStatusBar::SetPaneWidth(int index, int width) {
    // Passing the current id and style through means only a width change repaints.
    if (index >= 0 && index < GetCount())
        SetPaneInfo(index, panes_[static_cast<std::size_t>(index)].id,
                    panes_[static_cast<std::size_t>(index)].style, width);
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    // An index out of range leaves the three outputs untouched.
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = panes_[static_cast<std::size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

bool CStatusBar::SetPaneText(int index, const std::string& text, bool update) {
    if (index < 0 || index >= GetCount())
        return false;
    std::string& current = panes_[static_cast<std::size_t>(index)].text;
    // The pane's width does not follow its text; longer text is clipped. With update false the
    // text is stored and appears at the next repaint.
    if (current == text)
        return true;
    current = text;
    if (update)
        UpdatePane(index);
    return true;
}

std::string CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : std::string();
}

void CStatusBar::SetPaneBackgroundColor(int index, COLORREF colour, bool redraw) {
    if (index < 0 || index >= GetCount())
        return;
    // exchange stores the new colour and returns the old one; with redraw false the colour is
    // still stored.
    if (std::exchange(panes_[static_cast<std::size_t>(index)].background, colour) != colour && redraw)
        UpdatePane(index);
}

COLORREF CStatusBar::GetPaneBackgroundColor(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].background
                                            : kPaneDefaultColour;
}

void CStatusBar::SetPaneTextColor(int index, COLORREF colour, bool redraw) {
    if (index < 0 || index >= GetCount())
        return;
    if (std::exchange(panes_[static_cast<std::size_t>(index)].textColour, colour) != colour && redraw)
        UpdatePane(index);
}

COLORREF CStatusBar::GetPaneTextColor(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].textColour
                                            : kPaneDefaultColour;
}

// A pane's text or colours changed: only its box is painted again, the other panes stand.
void CStatusBar::UpdatePane(int index) {
    CRect box;
    // Without a widget GetItemRect fails, so nothing is repainted.
    if (GetItemRect(index, &box))
        GetWidget()->update(box.left, box.top, box.Width(), box.Height());
}

bool CStatusBar::GetItemRect(int index, CRect* rect) const {
    if (!rect || index < 0 || index >= GetCount() || !GetWidget())
        return false;
    const int height = GetWidget()->height();
    // A box is its pane's width plus padding on both sides, e.g. width 40 gives 46.
    const auto boxWidth = [this](int i) { return panes_[static_cast<std::size_t>(i)].width + 2 * kPadding; };
    int left = kGap;
    // For example, with a first pane of width 40, pane 0 starts at 2 and pane 1 at 2 + 46 + 2 =
    // 50.
    for (int i = 0; i < index; ++i)
        left += boxWidth(i) + kGap;
    int width = boxWidth(index);
    // A stretching pane takes what the others leave.
    if (panes_[static_cast<std::size_t>(index)].style & SBPS_STRETCH) {
        int others = kGap;
        for (int i = 0; i < GetCount(); ++i)
            if (i != index)
                others += boxWidth(i) + kGap;
        // For example, in a 300-pixel bar with one other pane of width 40, others is 2 + 46 + 2 =
        // 50, so the stretching pane gets 300 − 50 − 2 = 248 and never less than its own box.
        width = std::max(width, GetWidget()->width() - others - kGap);
    }
    *rect = CRect(left, 2, left + width, height - 2);
    return true;
}

bool CStatusBar::GetPaneTextRect(int index, CRect* rect) const {
    if (!GetItemRect(index, rect))
        return false;
    // Removing the padding from both sides leaves exactly the pane's width for a non-stretching
    // pane.
    rect->DeflateRect(kPadding, 0);
    return true;
}

void CStatusBar::OnPaneDoubleClick(CPoint point) {
    for (int i = 0; i < GetCount(); ++i) {
        CRect r;
        // The first box holding the point wins; a point in a gap or past the last pane does
        // nothing.
        if (GetItemRect(i, &r) && r.PtInRect(point)) {
            const UINT id = panes_[static_cast<std::size_t>(i)].id;
            if (CWnd* owner = GetParent(); owner && id != 0)
                owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return;
        }
    }
}
