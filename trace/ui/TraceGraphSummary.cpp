// The trace window's trigger summary fields and its four cursor colour swatches.
#include "catalogue/DocumentGlobals.h"
#include "framework/ui/FileDialog.h"
#include "resources/ids/trace.h"
#include "trace/TriggerSummary.h"
#include "trace/ui/TraceGraphDlg.h"

// Builds the signal, level, edge and position texts from the shown trigger settings and channel
// sources, then keeps the source and level that TriggerSummary returns, so the next call starts
// from those values.
void CTraceGraphDlg::ShowTriggerSummary() {
    const TriggerSummaryTexts t =
        TriggerSummary(shown_.triggerSource, shown_.triggerLevel, shown_.triggerEdge, shown_.triggerPosition,
                       plot_.sources, shown_.dioCodes, ModelCode);
    shown_.triggerSource = t.triggerSource;
    shown_.triggerLevel = t.triggerLevel;
    SetDlgItemText(IDC_TG_UNIT_NONE, t.signal);
    SetDlgItemText(IDC_TG_UNIT_TEXT, t.level);
    SetDlgItemText(IDC_TG_UNIT_LEFT, t.edge);
    SetDlgItemText(IDC_TG_UNIT_RIGHT, t.position);
}

void CTraceGraphDlg::AttachCursorSwatches() {
    for (size_t i = 0; i < cursorSwatches_.size(); ++i) {
        // Swatch i binds to control IDC_TG_CURSOR1_SWATCH + i, so the four swatch ids must stay
        // consecutive in cursor order A to D.
        cursorSwatches_[i].SubclassDlgItem(static_cast<UINT>(IDC_TG_CURSOR1_SWATCH + static_cast<int>(i)),
                                           this);
        cursorSwatches_[i].m_color = cursorColours_[i];
        cursorSwatches_[i].Invalidate(TRUE);
    }
}

void CTraceGraphDlg::OnCursorSwatch(UINT id) {
    const int index = static_cast<int>(id) - IDC_TG_CURSOR1_SWATCH;
    // Any id outside the consecutive swatch range is ignored.
    if (index < 0 || index >= static_cast<int>(cursorSwatches_.size()))
        return;
    const size_t i = static_cast<size_t>(index);
    CColorDialog picker(cursorColours_[i], 0, this);
    // Cancelling leaves the colour, swatch and settings untouched.
    if (picker.DoModal() != IDOK)
        return;
    cursorColours_[i] = picker.GetColor();
    cursorSwatches_[i].m_color = cursorColours_[i];
    cursorSwatches_[i].Invalidate(TRUE);
    // The view keeps a chosen cursor colour for the next window and trace.ini.
    TraceSettings& settings = view_.Settings();
    settings.cursorColors[i] = cursorColours_[i];
    settings.cursorColorUsed[i] = 1;
    // PlotLook reads cursorColours_, so this repaint draws the cursors in the new colour.
    Invalidate(FALSE);
}
