#pragma once
// CNarrowDigitST: a digit display for a value wider than a CDigitST's places: every place an int can
// need (its sign and ten digits), the glyphs of the strip narrowed so that all of them share the
// control's width.
#include "framework/ui/Gdi.h"
#include "framework/ui/Static.h"

class CNarrowDigitST : public CStatic {
public:
    static constexpr int kPlaces = 11;

    CNarrowDigitST() = default;
    const MessageMap* GetMessageMap() const override;

    // Loads the strip (a bitmap of the resource module); FALSE when it cannot be loaded.
    BOOL SetBitmap(int bitmapId);
    void SetValue(int value, BOOL repaint);
    int GetValue() const { return value_; }
    // FALSE draws every place blank.
    void SetShowDigits(BOOL show) { showDigits_ = show != FALSE; }
    // The glyphs it paints, as characters; nothing without a strip.
    std::string ShownText() const override;
    // The width and height each place is painted at, in the control as it stands.
    CSize PlaceSize() const;

protected:
    void OnPaint();

private:
    CBitmap strip_;
    CSize glyph_;
    int value_ = 0;
    bool showDigits_ = true;
};
