/*
 * Scales the rigidity gains and integral time by a percentage, rounding half up. It also checks a
 * parameter value against the width of its register. The register span comes from the parameter's
 * group letter, number and index, through the catalogue's double-word and unsigned tests.
 */
#include "tuning/RigidityRules.h"

#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"

#include <climits>

int ScaledGain(int start, int percent) {
    // Example: start 333 at 50 % gives 166.5 + 0.5, which truncates to 167.
    return static_cast<int>(static_cast<float>(start) * static_cast<float>(percent) / 100.0f + 0.5f);
}

std::optional<int> ScaledIntegralTime(int start, int percent) {
    if (percent == 0)
        return std::nullopt;
    // Example: start 2000 at 30 % gives 6666.7 + 0.5, which truncates to 6667; 0 % returns nothing
    // rather than dividing by zero.
    return static_cast<int>(static_cast<float>(start) * 100.0f / static_cast<float>(percent) + 0.5f);
}

RegisterSpan ParameterRegisterSpan(std::string_view code) {
    const char letter = ParamGroupLetter(code);
    const int number = ParamNumber(code);
    const int index = ParamIndexFromCode(code);
    // The double-word test comes first, so a double-word parameter gets the full int range even if
    // it is also unsigned.
    if (IsDoubleWordParameter(letter, number, index))
        return {INT_MIN, INT_MAX};
    if (IsUnsignedParameter(letter, number, index))
        return {0, 65535};
    return {-32768, 32767};
}

std::optional<std::string> RegisterMisfit(std::string_view code, int value) {
    const RegisterSpan span = ParameterRegisterSpan(code);
    if (value >= span.low && value <= span.high)
        return std::nullopt;
    return Format("%s %d does not fit its register (%d~%d)", std::string(code).c_str(), value, span.low,
                  span.high);
}
