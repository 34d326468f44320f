/*
 * Paints an int as eleven places of glyphs cut from a bitmap strip, and gives the same glyphs as
 * text through ShownText. Both paths build them with the same DigitGlyphs call, so the text
 * matches the painting. Without a loaded strip nothing is painted and the text is empty.
 */
#include "controls/NarrowDigitST.h"

#include "controls/DigitDisplay.h"
#include "controls/DigitST.h"

#include <algorithm>

const MessageMap* CNarrowDigitST::GetMessageMap() const {
    static const MessageMap map(CStatic::GetMessageMap(), {msg::Paint(&CNarrowDigitST::OnPaint)});
    return &map;
}

BOOL CNarrowDigitST::SetBitmap(int bitmapId) {
    return LoadDigitStrip(strip_, bitmapId, glyph_) ? TRUE : FALSE;
}

void CNarrowDigitST::SetValue(int value, BOOL repaint) {
    value_ = value;
    // Only TRUE itself repaints; any other nonzero BOOL just stores the value.
    if (repaint == TRUE)
        Invalidate(TRUE);
}

std::string CNarrowDigitST::ShownText() const {
    if (!strip_.IsCreated())
        return {};
    return DigitGlyphText(DigitGlyphs(value_, kPlaces, false, false, showDigits_));
}

CSize CNarrowDigitST::PlaceSize() const {
    CRect client;
    GetClientRect(&client);
    // The client size less both margins is split evenly across the places, kept at least 1 so a
    // tiny control still gets a place to paint.
    return {std::max(1, (client.Width() - 2 * kDigitMargin) / kPlaces),
            std::max(1, client.Height() - 2 * kDigitMargin)};
}

void CNarrowDigitST::OnPaint() {
    if (!strip_.IsCreated())
        return;
    PaintDigitCells(*this, strip_, DigitGlyphs(value_, kPlaces, false, false, showDigits_), glyph_,
                    PlaceSize());
}
