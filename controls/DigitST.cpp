/*
 * Paints an integer as cells cut from one bitmap strip. SetBitmap loads the strip and records the
 * cell size, then sets the place count, which fits the window around the places; SetValue stores
 * the value and can invalidate. OnPaint asks DigitGlyphs for one cell index per place and copies
 * those cells side by side. ShownText turns the same glyph list into characters, so what it
 * reports follows what is painted, and without a loaded strip both do nothing.
 */
#include "controls/DigitST.h"

#include "controls/DigitDisplay.h"
#include "framework/ui/DC.h"

#include <QWidget>

const MessageMap* CDigitST::GetMessageMap() const {
    // Built once as a function-local static; it chains to CStatic's map and adds only the paint
    // handler.
    static const MessageMap map(CStatic::GetMessageMap(), {msg::Paint(&CDigitST::OnPaint)});
    return &map;
}

bool LoadDigitStrip(CBitmap& strip, int bitmapId, CSize& glyph) {
    // The old strip is released and the size zeroed first, so a failed load leaves no strip and a
    // 0x0 glyph rather than the previous one.
    strip.DeleteObject();
    glyph = CSize(0, 0);
    if (!strip.LoadBitmap(bitmapId))
        return false;
    const CSize size = strip.GetBitmapDimension();
    // Integer division: any remainder columns at the right end of the strip are never drawn, and a
    // strip narrower than kDigitGlyphCount gives width 0, which the check below refuses.
    glyph = CSize(size.cx / kDigitGlyphCount, size.cy);
    if (glyph.cx <= 0 || glyph.cy <= 0) {
        strip.DeleteObject();
        glyph = CSize(0, 0);
        return false;
    }
    return true;
}

void PaintDigitCells(CWnd& window, CBitmap& strip, const std::vector<int>& cells, CSize glyph, CSize place) {
    // No strip or no widget yet: nothing is drawn.
    if (!strip.IsCreated() || !window.GetWidget())
        return;
    CDC dc(window.GetWidget());
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // The previous bitmap is put back after the loop so the strip is not left selected in the
    // memory context.
    CBitmap* old = memory.SelectObject(&strip);
    // Place i lands at x = margin + i * place.cx and reads the cell at x = cells[i] * glyph.cx;
    // with a 12-pixel glyph, cell 3 is read from x 36 and place 2 starts 24 pixels after the
    // margin.
    for (std::size_t i = 0; i < cells.size(); ++i)
        dc.StretchBlt(kDigitMargin + static_cast<int>(i) * place.cx, kDigitMargin, place.cx, place.cy,
                      &memory, cells[i] * glyph.cx, 0, glyph.cx, glyph.cy, SRCCOPY);
    memory.SelectObject(old);
}

BOOL CDigitST::SetBitmap(int bitmapId, int digitCount) {
    CSize glyph;
    const bool loaded = LoadDigitStrip(strip_, bitmapId, glyph);
    // Stored even on failure, so GetGlyphSize then reports 0x0.
    glyphWidth_ = glyph.cx;
    glyphHeight_ = glyph.cy;
    if (!loaded)
        return FALSE;
    // Resizing here fits the window to the newly loaded glyph size.
    SetDigitCount(digitCount, TRUE);
    return TRUE;
}

void CDigitST::SetDigitCount(int count, BOOL resize) {
    // A count outside 1 to 10 keeps the previous count but still lets the resize below run.
    if (count >= 1 && count <= 10)
        digits_ = count;
    if (resize == TRUE)
        Resize();
}

void CDigitST::SetAlignment(int flags, BOOL resize) {
    alignment_ = flags;
    if (resize == TRUE)
        Resize();
}

void CDigitST::SetValue(int value, BOOL repaint) {
    value_ = value;
    if (repaint == TRUE)
        Invalidate(TRUE);
}

void CDigitST::Resize() {
    // Before the window exists nothing moves; the size is fitted on a later resize.
    if (!GetSafeHwnd())
        return;
    // Invalidated before the move so the area the control leaves is redrawn too.
    Invalidate(TRUE);
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates; MoveWindow on a child needs its parent's client
    // coordinates, so without this the control would jump.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    const CRect fitted = DigitControlRect(rect, digits_, glyphWidth_, glyphHeight_, alignment_);
    MoveWindow(fitted, TRUE);
}

std::string CDigitST::ShownText() const {
    // Without a strip no text is reported even though value_ is set, matching OnPaint, which draws
    // nothing.
    if (!strip_.IsCreated())
        return {};
    return DigitGlyphText(DigitGlyphs(value_, digits_, m_bHex, zeroFill_ == 1, showDigits_));
}

void CDigitST::OnPaint() {
    if (!strip_.IsCreated())
        return;
    const CSize glyph(glyphWidth_, glyphHeight_);
    // Place and glyph are the same size, so each cell is copied without scaling.
    PaintDigitCells(*this, strip_, DigitGlyphs(value_, digits_, m_bHex, zeroFill_ == 1, showDigits_), glyph,
                    glyph);
}
