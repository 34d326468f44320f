#pragma once
// How a number field reads the text a key leaves in it, so every field of the program takes the
// same texts on the way to a value and refuses the same ones.
#include <optional>
#include <string_view>

// Whether typing more digits after `text` (an optional sign, then digits) can still give a value in
// min..max. A sign alone or a prefix outside the range ("-" and "-1" on the way to -150 in
// -300..-100) can; "-" where the range has no negative value cannot.
bool DecimalTextCanReach(std::string_view text, long long min, long long max);

// What a key left in a number field of min..max: a value the field takes; a text on the way to one
// (empty, a sign, a prefix more digits bring into the range), which keeps the value taken before;
// or a text no further key brings into the range, which the field refuses.
struct TypedDecimal {
    enum class Kind { Value, OnTheWay, Refused };
    Kind kind;
    long long value = 0; // for Value
};
TypedDecimal ReadTypedDecimal(std::string_view text, long long min, long long max);
