#pragma once
// The rigidity adjustment: the speed-loop and position-loop gains scale with the percentage, the
// speed-loop integral time against it.
#include <optional>
#include <string>
#include <string_view>

// start x percent / 100, rounded (qn501, qn505).
int ScaledGain(int start, int percent);
// start x 100 / percent, rounded (qn502); nothing at 0 %.
std::optional<int> ScaledIntegralTime(int start, int percent);
// The percentages Write accepts.
inline bool RigidityPercentAllowed(int percent) {
    return percent >= 30 && percent <= 100;
}

// The values a parameter's register holds: a 32-bit one any int, a 16-bit one 0..65535 when the
// drive keeps it unsigned, else -32768..32767. A value outside would reach the drive cut to its
// low word.
struct RegisterSpan {
    int low;
    int high;
};
RegisterSpan ParameterRegisterSpan(std::string_view code);
// "qn502 93333 does not fit its register (0~65535)" for a value outside it, else nothing.
std::optional<std::string> RegisterMisfit(std::string_view code, int value);
