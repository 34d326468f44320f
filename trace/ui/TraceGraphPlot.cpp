// The trace window's plot area: its paint, the cursors and their readouts, the zoom box and the
// zoom buttons, the wheel and the clipboard copy. The drawing itself is TracePlotPainter's.
#include "catalogue/DocumentGlobals.h"
#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/Gdi.h"
#include "layout/TraceLayoutTable.h"
#include "resources/ids/trace.h"
#include "trace/GraphPlotRules.h"
#include "trace/TraceCaptions.h"
#include "trace/ui/TraceGraphDlg.h"

#include <algorithm>

namespace {

size_t SelectedChannelOf(const CTraceViewModel& plot) {
    return static_cast<size_t>(std::clamp(plot.selectedChannel, 0, 7));
}

} // namespace

void CTraceGraphDlg::CursorAxisChanged() {
    if (plot_.cursorsShown)
        RefreshReadouts();
}

BOOL CTraceGraphDlg::OnEraseBkgnd(CDC* dc) {
    return CDialog::OnEraseBkgnd(dc);
}

void CTraceGraphDlg::OnPaint() {
    CPaintDC dc(this);
    const CPoint origin = PlotOrigin();
    const CPoint at(origin.x - PlotBufferLeft, origin.y - PlotOriginY);
    // Every paint there sets the whole buffer or its curves' box (all that a roll invalidates).
    SetOpaquePaintArea(CRect(at, TracePlotPainter::BufferSize()));
    painter_.Paint(dc, at, InvalidationCount(), PlotLook());
    // The label of the highest-numbered highlighted channel gets a frame.
    for (int ch = 7; ch >= 0; --ch) {
        if (labelHighlight_[static_cast<size_t>(ch)] == 0)
            continue;
        CRect label;
        GetDlgItem(TraceChannelLabels[static_cast<size_t>(ch)])->GetWindowRect(&label);
        ScreenToClient(&label);
        CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(HOLLOW_BRUSH);
        dc.Rectangle(label);
        break;
    }
}

TracePlotLook CTraceGraphDlg::PlotLook() {
    TracePlotLook look;
    look.dataPresent = dataPresent_;
    look.colours = shown_.colours;
    look.legends = legend_;
    // The value labels take their "k" or "M" from the scale list's entry; zoomed, the list shows no
    // choice, and the entry is the one Zoom Out returns to.
    for (size_t ch = 0; ch < 8; ++ch)
        if (auto* combo = static_cast<CComboBox*>(scaleCombos_[ch] ? scaleCombos_[ch]
                                                                   : GetDlgItem(TraceScaleCombos[ch]))) {
            const int entry = plot_.zoomed ? plot_.scaleSelection[ch] : combo->GetCurSel();
            look.scaleTexts[ch] = entry >= 0 && entry < combo->GetCount() ? combo->GetLBText(entry) : "";
        }
    look.cursorColours = cursorColours_;
    look.cursorDisplayMode = CrossingCursors() ? 0 : 1;
    if (rubberBand_) {
        const CPoint o = PlotOrigin();
        look.zoomBand = CRect(bandStart_.x - o.x + PlotBufferLeft, bandStart_.y - o.y + PlotOriginY,
                              bandEnd_.x - o.x + PlotBufferLeft, bandEnd_.y - o.y + PlotOriginY);
    }
    look.timeDivisor = TimeDisplayDivisor();
    look.timeCaption = LoadResString(IDS_TG_TIME_CAPTION);
    return look;
}

void CTraceGraphDlg::InvalidateRolledCurves() {
    const CPoint origin = PlotOrigin();
    CRect curves = TracePlotPainter::CurveBox();
    curves.OffsetRect(origin.x - PlotBufferLeft, origin.y - PlotOriginY);
    InvalidateRect(&curves, FALSE);
    painter_.NoteRoll();
}

void CTraceGraphDlg::CopyPlotToClipboard() {
    // Drawing happens only in paint events: the plot is drawn into a bitmap of its own here.
    const float d = Division();
    const int w = static_cast<int>(d * 10.0f);
    CClientDC screen(this);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&screen, w + 245, w + 100);
    memory.SelectObject(&picture);
    painter_.DrawPlot(memory, PlotLook());
    memory.SelectObject(static_cast<CBitmap*>(nullptr));
    if (OpenClipboard(this)) {
        EmptyClipboard();
        SetClipboardData(CF_BITMAP, &picture);
        CloseClipboard();
    }
}

// ---- Cursors and zoom -----------------------------------------------------------------------

void CTraceGraphDlg::RefreshReadouts() {
    if (plot_.pairABOn && plot_.TimeBaseUsable()) {
        UpdateCursorATime();
        UpdateCursorBTime();
        ShowCursorBMinusA();
    }
    if (plot_.pairCDOn) {
        UpdateData(TRUE); // the selected channel, whose values C and D read
        UpdateCursorCValue();
        UpdateCursorDValue();
        ShowCursorDMinusC();
    }
    UpdateValueUnitLabel();
}

void CTraceGraphDlg::UpdateCursorATime() {
    plot_.UpdateCursorTime(0, Division());
    ShowCursorATime();
}

void CTraceGraphDlg::UpdateCursorBTime() {
    plot_.UpdateCursorTime(1, Division());
    ShowCursorBTime();
}

void CTraceGraphDlg::UpdateCursorCValue() {
    plot_.UpdateCursorValue(0, Division(), display_[SelectedChannelOf(plot_)]);
    SetDlgItemText(IDC_TG_READOUT_C, Format("%.1f", plot_.cursorValue[0]));
}

void CTraceGraphDlg::UpdateCursorDValue() {
    plot_.UpdateCursorValue(1, Division(), display_[SelectedChannelOf(plot_)]);
    SetDlgItemText(IDC_TG_READOUT_D, Format("%.1f", plot_.cursorValue[1]));
}

void CTraceGraphDlg::ShowCursorATime() {
    SetDlgItemText(IDC_TG_READOUT_A, TimeLabelText(plot_.cursorTime[0], TimeDisplayDivisor()));
}

void CTraceGraphDlg::ShowCursorBTime() {
    SetDlgItemText(IDC_TG_READOUT_B, TimeLabelText(plot_.cursorTime[1], TimeDisplayDivisor()));
}

void CTraceGraphDlg::ShowCursorBMinusA() {
    SetDlgItemText(IDC_TG_READOUT_BA,
                   TimeLabelText(plot_.cursorTime[1] - plot_.cursorTime[0], TimeDisplayDivisor()));
}

void CTraceGraphDlg::ShowCursorDMinusC() {
    SetDlgItemText(IDC_TG_READOUT_DC, Format("%.1f", plot_.cursorValue[1] - plot_.cursorValue[0]));
}

void CTraceGraphDlg::UpdateValueUnitLabel() {
    SetDlgItemText(IDC_TG_TIME_UNIT, "[ms]");
    SetDlgItemText(IDC_TG_VALUE_UNIT_CD, ValueCursorUnitText(plot_.sources[SelectedChannelOf(plot_)]));
}

bool CTraceGraphDlg::CrossingCursors() {
    if (auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_TG_CURSOR_MODE)))
        cursorDisplayMode_ = std::max(0, mode->GetCurSel());
    return cursorDisplayMode_ == 0;
}

void CTraceGraphDlg::OnCursorModeChange() {
    UpdateData(TRUE);
    plot_.DropSnap();
    if (plot_.cursorsShown)
        RefreshReadouts();
    Invalidate(FALSE);
}

void CTraceGraphDlg::OnCursorCheck() {
    const bool on = IsDlgButtonChecked(IDC_TG_CURSOR_SHOW) != 0;
    plot_.ShowCursors(on, Division());
    for (int id : {IDC_TG_CURSOR_MODE, IDC_TG_VALUE_UNIT_COMBO, IDC_TG_CURSOR1_SWATCH, IDC_TG_CURSOR2_SWATCH,
                   IDC_TG_CURSOR3_SWATCH, IDC_TG_CURSOR4_SWATCH})
        EnableItem(id, on);
    if (on) {
        RefreshReadouts();
    } else {
        for (int id : {IDC_TG_READOUT_A, IDC_TG_READOUT_B, IDC_TG_READOUT_BA, IDC_TG_READOUT_C,
                       IDC_TG_READOUT_D, IDC_TG_READOUT_DC})
            SetDlgItemText(id, "");
        SetDlgItemText(IDC_TG_TIME_UNIT, "[ ]");
        SetDlgItemText(IDC_TG_VALUE_UNIT_CD, "[ ]");
    }
    Invalidate(FALSE);
}

void CTraceGraphDlg::OnLButtonDown(UINT, CPoint point) {
    const CPoint o = PlotOrigin();
    const int W = static_cast<int>(10.0f * Division());
    const int x = point.x - o.x;
    const int y = point.y - o.y;
    held_ = plot_.CursorAt(x, y, W, CrossingCursors());
    if (held_.Any()) {
        plot_.DropSnap();
        dragAnchor_ = point;
        return;
    }
    if (dataPresent_ && !run_.Running() && x > 0 && x < W && y > 0 && y < W && plot_.CanZoomIn()) {
        rubberBand_ = true;
        bandStart_ = bandEnd_ = point;
    }
}

void CTraceGraphDlg::OnMouseMove(UINT flags, CPoint point) {
    if ((flags & MK_LBUTTON) == 0)
        return;
    const CPoint o = PlotOrigin();
    const int W = static_cast<int>(10.0f * Division());
    if (rubberBand_) {
        // Inside the plot the box follows the mouse; taken far past the plot it is given up, so a
        // box begun by mistake need not zoom; in the band between it stays as it was.
        const CPoint at(point.x - o.x, point.y - o.y);
        if (at.x > 0 && at.x < W && at.y > 0 && at.y < W)
            bandEnd_ = point;
        else if (ZoomBandDropped(at, W))
            rubberBand_ = false;
        Invalidate(FALSE);
        return;
    }
    if (!held_.Any())
        return;
    // Each held line follows the mouse along its own axis and stops alone at the plot's edge.
    if (held_.time >= 0 && plot_.DragCursor(held_.time, point.x - dragAnchor_.x, W))
        dragAnchor_.x = point.x;
    if (held_.value >= 0 && plot_.DragCursor(2 + held_.value, point.y - dragAnchor_.y, W))
        dragAnchor_.y = point.y;
    RefreshReadouts();
    Invalidate(FALSE);
}

void CTraceGraphDlg::OnLButtonUp(UINT, CPoint) {
    held_ = {};
    if (!rubberBand_)
        return;
    rubberBand_ = false;
    const CPoint o = PlotOrigin();
    const std::optional<ZoomBox> box = ZoomBoxOf(CPoint(bandStart_.x - o.x, bandStart_.y - o.y),
                                                 CPoint(bandEnd_.x - o.x, bandEnd_.y - o.y), Division());
    if (!box) {
        Invalidate(FALSE);
        return; // too small to mean a zoom, or the whole plot
    }
    ZoomIn(&*box);
}

void CTraceGraphDlg::OnLButtonDblClk(UINT, CPoint point) {
    const CPoint o = PlotOrigin();
    // Only the crossing cursors snap onto a curve.
    if (!CrossingCursors() || !plot_.SnapCursors(point.x - o.x, point.y - o.y, Division()))
        return;
    UpdateData(FALSE);
    RefreshReadouts();
    Invalidate(FALSE);
}

bool CTraceGraphDlg::MoveCursorByKey(bool right) {
    if (!plot_.cursorsShown)
        return false;
    int which = 0;
    if (auto* choice = static_cast<CComboBox*>(GetDlgItem(IDC_TG_VALUE_UNIT_COMBO)))
        which = choice->GetCurSel() > 0 ? 1 : 0;
    // Without a time base there is no sample to step to: the cursor stays, the key is used all the same.
    if (plot_.StepCursor(which, right, Division())) {
        RefreshReadouts();
        Invalidate(FALSE);
    }
    return true;
}

void CTraceGraphDlg::OnRButtonDown(UINT, CPoint) {
    if (plot_.zoomed)
        OnZoomOut();
}

void CTraceGraphDlg::OnZoomIn() {
    ZoomIn(nullptr);
}

void CTraceGraphDlg::ZoomIn(const ZoomBox* box) {
    if (run_.Running())
        return;
    const bool wasZoomed = plot_.zoomed;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE));
    if (!plot_.ZoomIn(box, combo ? combo->GetCurSel() : 0))
        return;
    if (!wasZoomed)
        LockListsWhileZoomed();
    plot_.DropSnap();
    SyncScrollBar();
    ShowOffsetSliders();
    EnableItem(IDC_TG_ZOOM_OUT, TRUE);
    EnableItem(IDC_TG_ZOOM_IN, plot_.CanZoomIn());
    if (plot_.cursorsShown)
        RefreshReadouts();
    Invalidate(FALSE);
}

// Zoomed, the time base and the scales are the zoom's, which no entry names: the lists show no
// choice and take none. They keep their entries, to which Zoom Out returns.
void CTraceGraphDlg::LockListsWhileZoomed() {
    const auto lock = [this](int id) {
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id)))
            combo->SetCurSel(-1);
        EnableItem(id, FALSE);
    };
    lock(IDC_TG_TIME_BASE);
    for (int id : TraceScaleCombos)
        lock(id);
}

void CTraceGraphDlg::OnZoomOut() {
    if (!plot_.ZoomOut())
        return;
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TG_TIME_BASE)))
        combo->SetCurSel(plot_.zoomSave.timeSelection);
    for (size_t ch = 0; ch < 8; ++ch)
        if (auto* combo = static_cast<CComboBox*>(scaleCombos_[ch]))
            combo->SetCurSel(plot_.scaleSelection[ch]);
    EnableItem(IDC_TG_TIME_BASE, TRUE);
    ApplyChannelControlRules();
    EnableItem(IDC_TG_ZOOM_OUT, FALSE);
    EnableItem(IDC_TG_ZOOM_IN, TRUE);
    plot_.DropSnap();
    SyncScrollBar();
    ShowOffsetSliders();
    if (plot_.cursorsShown)
        RefreshReadouts();
    Invalidate(FALSE);
}

// The wheel moves the highlighted channel by one step, as its offset buttons do.
BOOL CTraceGraphDlg::OnMouseWheel(UINT, short delta, CPoint) {
    for (size_t ch = 0; ch < 8; ++ch)
        if (labelHighlight_[ch] != 0)
            OnOffsetStep(
                static_cast<UINT>(delta > 0 ? TraceOffsetUpButtons[ch] : TraceOffsetDownButtons[ch]));
    return TRUE;
}

CRect CTraceGraphDlg::PictureRect() const {
    const CPoint origin = PlotOrigin();
    const int w = static_cast<int>(10.0f * Division());
    return CRect(origin.x - PlotBufferLeft, origin.y - PlotOriginY, origin.x - PlotBufferLeft + w + 150,
                 origin.y - PlotOriginY + w + 170);
}

void CTraceGraphDlg::InvalidateReadoutBand() {
    const CRect picture = PictureRect();
    InvalidateRect(&picture, FALSE);
}
