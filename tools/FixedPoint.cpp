/*
 * Converts the text of a masked decimal field to an int scaled by 10^decimals, and back.
 * ParseFixedPoint reads typed text, FixedPointEditText gives the zero-padded digits the mask
 * shows, and FixedPointShownText divides the value back down for display. The mask helpers count a
 * mask's digit places and widen a mask so it can hold a value.
 */
#include "tools/FixedPoint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

std::optional<int> ParseFixedPoint(std::string_view text, int decimals) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int64_t value = 0;
    bool seenPoint = false;
    int decimalsSeen = 0;
    for (char c : text) {
        if (c == '.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (seenPoint)
            ++decimalsSeen;
        // Checked per digit: a long text would overflow even a 64-bit number.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // Pads to the requested scale: "1.5" with 3 decimals leaves value 15 after one decimal digit,
    // and two passes here make 1500.
    for (int i = decimalsSeen; i < decimals; ++i) {
        value *= 10;
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    // value never exceeds INT_MAX here, so its negation also fits an int.
    return static_cast<int>(negative ? -value : value);
}

std::string FixedPointEditText(int value, int digits) {
    char text[32];
    // The precision of %d pads with leading zeros: 1500 with 9 digits prints "000001500".
    std::snprintf(text, sizeof text, "%.*d", digits, value);
    return text;
}

std::string FixedPointShownText(int value, int decimals, const char* format) {
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    char text[64];
    std::snprintf(text, sizeof text, format, value / scale);
    return text;
}

int FixedPointPlaces(std::string_view mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), '#'));
}

int FixedPointDecimals(std::string_view mask) {
    const std::size_t point = mask.find('.');
    // The count starts at the point, so "######.###" gives 3; a mask without a point has no
    // decimals.
    return point == std::string_view::npos ? 0 : FixedPointPlaces(mask.substr(point));
}

std::string FixedPointMaskFor(std::string_view mask, int value) {
    const int places = FixedPointPlaces(mask);
    const int needed = value < 0 ? 0 : static_cast<int>(std::to_string(value).size());
    if (needed <= places)
        return std::string(mask);
    // 2147483647 needs 10 places; "######.###" has 9, so one '#' is prepended, giving
    // "#######.###".
    return std::string(static_cast<std::size_t>(needed - places), '#') + std::string(mask);
}
