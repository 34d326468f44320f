#include "trace/ui/GraphPlotPaint.h"

#include <algorithm>

void ShowBufferedPlot(CDC& dc, CDC& buffer, const CRect& where, PaintedLabels& labels,
                      const std::function<void(CDC&)>& draw) {
    labels.clear();
    buffer.RecordLabels(&labels);
    draw(buffer);
    buffer.RecordLabels(nullptr);
    dc.BitBlt(where.left, where.top, where.Width(), where.Height(), &buffer, 0, 0, SRCCOPY);
    for (PaintedLabel& label : labels)
        label.rect.OffsetRect(where.left, where.top);
}

CDC& KeptCurves::Start(CDC& buffer, const CRect& box) {
    if (box.Size() != box_.Size() || !layer_.IsCreated()) {
        layerDc_.DeleteDC();
        backgroundDc_.DeleteDC();
        layer_.CreateLayerBitmap(box.Width(), box.Height());
        background_.CreateCompatibleBitmap(&buffer, box.Width(), box.Height());
        layerDc_.CreateCompatibleDC(&buffer);
        backgroundDc_.CreateCompatibleDC(&buffer);
        layerDc_.SelectObject(&layer_);
        backgroundDc_.SelectObject(&background_);
    }
    box_ = box;
    // The layer's pixels are the box's: the curves are drawn in the buffer's coordinates.
    layerDc_.SetViewportOrg(-box.left, -box.top);
    layerDc_.SelectClipRgn(nullptr);
    layerDc_.ClearRect(box);
    layerDc_.IntersectClipRect(box.left, box.top, box.right, box.bottom);
    backgroundDc_.BitBlt(0, 0, box.Width(), box.Height(), &buffer, box.left, box.top, SRCCOPY);
    kept_ = true;
    return layerDc_;
}

void KeptCurves::Finish(CDC& buffer) {
    layerDc_.SelectClipRgn(nullptr);
    buffer.OverlayBlt(box_.left, box_.top, box_.Width(), box_.Height(), &layerDc_, box_.left, box_.top);
}

void KeptCurves::Shift(int columns) {
    if (columns <= 0)
        return;
    layerDc_.SelectClipRgn(nullptr);
    if (columns < box_.Width())
        layerDc_.BitBlt(box_.left, box_.top, box_.Width() - columns, box_.Height(), &layerDc_,
                        box_.left + columns, box_.top, SRCCOPY);
    layerDc_.ClearRect(CRect(std::max(box_.left, box_.right - columns), box_.top, box_.right, box_.bottom));
}

CDC& KeptCurves::Redraw(int left, int right) {
    left = std::max(left, box_.left);
    right = std::max(left, std::min(right, box_.right));
    const CRect band(left, box_.top, right, box_.bottom);
    layerDc_.SelectClipRgn(nullptr);
    layerDc_.ClearRect(band);
    layerDc_.IntersectClipRect(band.left, band.top, band.right, band.bottom);
    return layerDc_;
}

void KeptCurves::Compose(CDC& buffer, int left, int right) {
    left = std::max(left, box_.left);
    right = std::min(right, box_.right);
    if (left >= right)
        return;
    layerDc_.SelectClipRgn(nullptr);
    buffer.BitBlt(left, box_.top, right - left, box_.Height(), &backgroundDc_, left - box_.left, 0, SRCCOPY);
    buffer.OverlayBlt(left, box_.top, right - left, box_.Height(), &layerDc_, left, box_.top);
}
