/*
 * Converts digit text to an int and checks typed decimal entries. HexToInt and DecToInt share one
 * weighted sum that wraps in 32 bits. CheckDecimalText first rejects text that is not a plain
 * integer with an optional leading minus, then parses it with ParseDecimalEntry to catch values
 * outside int range.
 */
#include "valueedit/ValueText.h"

#include "framework/core/Format.h"

#include <cstdint>
#include <limits>

namespace {

// Digit values as HexCharToInt gives them, weighted by base^(distance from the last character),
// summed in unsigned 32-bit arithmetic so every text has a defined result.
int WeightedSum(std::string_view text, std::uint32_t base) {
    std::uint32_t sum = 0;
    std::uint32_t weight = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        // Casting through int32 first turns a negative digit value into its 32-bit pattern, so the
        // unsigned multiply and add stay defined.
        const auto digit = static_cast<std::uint32_t>(static_cast<std::int32_t>(HexCharToInt(*it)));
        sum += digit * weight;
        weight *= base;
    }
    // The wrapped sum is reinterpreted as signed, so a sum of 2^32-1 comes back as -1.
    return static_cast<int>(static_cast<std::int32_t>(sum));
}

} // namespace

int HexToInt(std::string_view text) {
    return WeightedSum(text, 16);
}

int DecToInt(std::string_view text) {
    return WeightedSum(text, 10);
}

bool IsIntegerText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus counts only at index 0, so "-" alone and empty text both pass here.
        if (c == '-' && i == 0)
            continue;
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::optional<int> ParseDecimalEntry(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Stopping once the magnitude passes 2^32 keeps int64 from overflowing on long digit runs.
        // Such values fail the int range check anyway.
        if (magnitude > std::int64_t{1} << 32)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" passes, while "2147483648" comes back as nullopt.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

EntryCheck CheckDecimalText(std::string_view text, int* value) {
    // The digit check is needed because IsIntegerText accepts "" and "-".
    const bool hasDigit = text.find_first_of("0123456789") != std::string_view::npos;
    if (!hasDigit || !IsIntegerText(text))
        return EntryCheck::NotInteger;
    const auto parsed = ParseDecimalEntry(text);
    // IsIntegerText has already ruled out stray characters, so a nullopt here can only mean out of
    // int range, in either direction.
    if (!parsed)
        return EntryCheck::TooLarge;
    if (value)
        *value = *parsed;
    return EntryCheck::Ok;
}
