/*
 * Decides what a number field does with its text. ReadTypedDecimal takes a complete number inside
 * min..max as the value. Otherwise it asks DecimalTextCanReach whether appending digits could
 * still land in the range. That check tries each count of added digits up to the widest value of
 * the range.
 */
#include "framework/core/TypedDecimal.h"

#include <algorithm>
#include <string>

namespace {
// Decimal digits of the widest value of min..max: no value of the range has more.
std::size_t WidestDigits(long long min, long long max) {
    // Magnitudes are taken unsigned, so negating the lowest long long cannot overflow; for
    // -300..-100 the widest is 300, three digits.
    const unsigned long long widest = std::max(
        min < 0 ? 0ULL - static_cast<unsigned long long>(min) : static_cast<unsigned long long>(min),
        max < 0 ? 0ULL - static_cast<unsigned long long>(max) : static_cast<unsigned long long>(max));
    return std::to_string(widest).size();
}
} // namespace

bool DecimalTextCanReach(std::string_view text, long long min, long long max) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    const std::size_t widest = std::min<std::size_t>(WidestDigits(min, max), 18);
    if (digits.size() > widest || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    long long typed = 0;
    for (char c : digits)
        typed = typed * 10 + (c - '0');
    // k more digits give typed * 10^k up to typed * 10^k + 10^k - 1 (negated after a sign, where
    // nobody means 0).
    long long scale = 1;
    // For "-1" in -300..-100: k=0 gives -1, k=1 gives -19..-10, and k=2 gives -199..-100, which
    // meets the range.
    for (std::size_t k = 0; digits.size() + k <= widest; ++k, scale *= 10) {
        const long long low = typed * scale;
        const long long high = low + scale - 1;
        // A sign followed by nothing or zeros can only mean 0, so that candidate is skipped, and
        // the upper end is never 0.
        if (negative && high == 0)
            continue;
        const long long from = negative ? -high : low;
        const long long to = negative ? -std::max(low, 1LL) : high;
        if (from <= max && to >= min)
            return true;
    }
    return false;
}

TypedDecimal ReadTypedDecimal(std::string_view text, long long min, long long max) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // A sign alone or empty text is no value.
    const bool whole = !digits.empty() && digits.size() <= 18 &&
                       digits.find_first_not_of("0123456789") == std::string_view::npos;
    if (whole) {
        long long value = 0;
        for (char c : digits)
            value = value * 10 + (c - '0');
        value = negative ? -value : value;
        if (value >= min && value <= max)
            return {TypedDecimal::Kind::Value, value};
    }
    // Empty text always stays on the way, even in a range such as -5..-1 that it could not reach,
    // so a field can be cleared.
    if (text.empty() || DecimalTextCanReach(text, min, max))
        return {TypedDecimal::Kind::OnTheWay};
    return {TypedDecimal::Kind::Refused};
}
