#pragma once
// The limits of the parameters whose range does not follow the drive, the series or the motor:
// one table. The document's limit tables take it (and through them the parameter editor and the
// online editor), and so do the windows that check a value before it reaches the document (the
// setup wizard's pages), so every window allows the same values.
#include <optional>
#include <string_view>

struct ParamLimits {
    int minimum;
    int maximum;
};

// The electronic gear's numerators and denominator (Pn302..Pn306).
inline constexpr int GearRatioMinimum = 1;
inline constexpr int GearRatioMaximum = 536870912;

// The fixed limits of a code ("Pn308"), or nothing for a parameter whose limits follow the drive or
// that has none of its own.
std::optional<ParamLimits> FixedParamLimits(std::string_view code);
