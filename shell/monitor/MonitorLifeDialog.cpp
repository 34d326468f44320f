/*
 * Shows the drive's life values as gauges in a monitor window. Register hands the window to the
 * readers as their life sink. SetLifeValues stores each delivered set and asks for a repaint, and
 * OnPaint draws every gauge from LifeGauge's geometry through DrawLifeGauge. OnInitDialog moves
 * the labels and the close button to the gauges' pixel positions and grows the window when they do
 * not fit.
 */
#include "shell/monitor/MonitorLifeDialog.h"

#include "framework/core/MessageSeam.h"
#include "framework/ui/DC.h"
#include "resources/ids/monitor.h"

#include <algorithm>

#include <cstdio>

CMonitorLifeDialog::CMonitorLifeDialog(CWnd* owner, CMonitorReaders& readers)
    : CMonitorWindow(IDD, owner, readers) {
    // Until the first values arrive, every gauge is drawn with LifeNoData.
    m_values.fill(LifeNoData);
}

const MessageMap* CMonitorLifeDialog::GetMessageMap() const {
    static const MessageMap map(CMonitorWindow::GetMessageMap(), {msg::Paint(&CMonitorLifeDialog::OnPaint)});
    return &map;
}

BOOL CMonitorLifeDialog::OnInitDialog() {
    CMonitorWindow::OnInitDialog();
    // The gauges are drawn in pixels while the template is laid out in dialog units, which follow
    // the font; so the labels and the window follow the gauges here.
    constexpr int kLabelTop = 330;   // below the gauges' erase areas (scale top + 215)
    constexpr int kLabelWidth = 104; // a gauge's erase area is 105 wide
    constexpr int kLabelHeight = 36; // two lines
    constexpr int kMargin = 12;
    for (int i = 0; i < LifeGaugeCount; ++i)
        if (CWnd* label = GetDlgItem(IDC_LIFE_LABEL_FIRST + i))
            label->MoveWindow(LifeGaugeOrigin(i).x - 22, kLabelTop, kLabelWidth, kLabelHeight);
    // right and bottom are the client size the layout needs; bottom is 330 + 36 + 12 = 378 before
    // the close button adds its height and another margin.
    const int right = LifeGaugeOrigin(LifeGaugeCount - 1).x + 75 + 2 * kMargin;
    int bottom = kLabelTop + kLabelHeight + kMargin;
    if (CWnd* close = GetDlgItem(IDCANCEL)) {
        CRect button;
        close->GetClientRect(&button);
        // Aligns the button's right side with the margin inside right and keeps its own size.
        close->MoveWindow(right - kMargin - button.Width(), bottom, button.Width(), button.Height());
        bottom += button.Height() + kMargin;
    }
    CRect client;
    GetClientRect(&client);
    // The window only grows: each shortfall of the client area is added to the window size. With a
    // client 500 wide and right at 560, the window becomes 60 pixels wider.
    if (client.Width() < right || client.Height() < bottom) {
        CRect window;
        GetWindowRect(&window);
        MoveWindow(window.left, window.top, window.Width() + std::max(0, right - client.Width()),
                   window.Height() + std::max(0, bottom - client.Height()));
    }
    return TRUE;
}

void CMonitorLifeDialog::Register() {
    Slot<ILifeSink>(m_readers.LifeWindow, this);
}

void CMonitorLifeDialog::SetLifeValues(const std::array<int, LifeItemCount>& values) {
    static_assert(LifeItemCount == LifeGaugeCount);
    m_values = values;
    // Values may arrive before the window exists; they are kept and shown by its first paint.
    // FALSE skips the background erase, because each gauge fills its own erase area.
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMonitorLifeDialog::OnPaint() {
    CPaintDC dc(this);
    DrawGauges(dc);
}

void CMonitorLifeDialog::DrawGauges(CDC& dc) {
    // The window's own font at normal weight, for the scale and value texts.
    LOGFONT logFont;
    // Uses the window's font when it has a created one; otherwise only the height and face below
    // are set.
    if (CFont* own = GetFont(); own && own->IsCreated()) {
        own->GetLogFont(&logFont);
    } else {
        // The templates' dialog font: 8 points.
        logFont.lfHeight = -11;
        std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", "MS Shell Dlg");
    }
    logFont.lfWeight = FW_NORMAL;
    CFont font;
    font.CreateFontIndirect(&logFont);
    // The old font is put back before font goes out of scope, so the DC never holds a destroyed
    // font.
    CFont* oldFont = dc.SelectObject(&font);
    for (int i = 0; i < LifeGaugeCount; ++i)
        DrawLifeGauge(dc, LifeGauge(LifeGaugeOrigin(i), m_values[i]));
    dc.SelectObject(oldFont);
}

void DrawLifeGauge(CDC& dc, const LifeGaugeDrawing& gauge) {
    // Clears the gauge's area first, since the window is repainted without an erase.
    dc.FillSolidRect(gauge.erase, GetSysColor(COLOR_BTNFACE));

    CBrush fill(gauge.colours.fill);
    CBrush frame(gauge.colours.frame);
    // The bar is filled first and then framed, so the frame lies over the fill's edge.
    dc.FillRect(gauge.bar, &fill);
    dc.FrameRect(gauge.bar, &frame);

    CPen solid(PS_SOLID, 1, gauge.colours.frame);
    CPen dotted(PS_DOT, 1, gauge.colours.frame);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&solid);
    // Each line picks its pen; any pen value other than Solid or Dotted draws in white.
    for (const GaugeLine& line : gauge.lines) {
        dc.SelectObject(line.pen == GaugePen::Solid    ? &solid
                        : line.pen == GaugePen::Dotted ? &dotted
                                                       : &white);
        dc.MoveTo(line.from);
        dc.LineTo(line.to);
    }
    dc.SelectObject(oldPen);

    // TRANSPARENT keeps the texts from painting background boxes over the bar and lines.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.GetTextColor();
    for (const GaugeText& text : gauge.texts) {
        // A box around the anchor wide enough for any of these short texts.
        constexpr int kHalfWidth = 60;
        constexpr int kHalfHeight = 12;
        CRect box;
        // DT_NOCLIP lets a text longer than the box spill past it instead of being cut.
        unsigned format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP;
        // RightMiddle boxes end at the anchor, so the text's right edge sits on it; all other
        // texts are centred on it. Anchor (100, 50) gives x -20..100 for the first and 40..160 for
        // the second, both with y 38..62.
        if (text.align == GaugeTextAlign::RightMiddle) {
            box = CRect(text.anchor.x - 2 * kHalfWidth, text.anchor.y - kHalfHeight, text.anchor.x,
                        text.anchor.y + kHalfHeight);
            format |= DT_RIGHT;
        } else {
            box = CRect(text.anchor.x - kHalfWidth, text.anchor.y - kHalfHeight, text.anchor.x + kHalfWidth,
                        text.anchor.y + kHalfHeight);
            format |= DT_CENTER;
        }
        dc.SetTextColor(text.colour);
        dc.DrawText(text.text, &box, format);
    }
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}
