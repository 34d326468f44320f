#pragma once
// Puts a parameter's value into the simulated drive's register(s), as the drive would hold it: a
// 32-bit value in two words.
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "sim/SimDrive.h"

#include <cstdint>
#include <limits>
#include <string>

// The value of a parameter whose register(s) hold the widest text they can: the most negative for
// a signed word or a 32-bit value, 65535 for an unsigned word.
inline int WidestDriveValue(const std::string& code) {
    const char letter = ParamGroupLetter(code);
    const int number = ParamNumber(code);
    const int index = ParamIndexFromCode(code);
    if (IsDoubleWordParameter(letter, number, index))
        return std::numeric_limits<std::int32_t>::min();
    return IsUnsignedParameter(letter, number, index) ? 0xFFFF : -0x8000;
}

// False when the parameter has no register.
inline bool SetDriveParameter(CSimDrive& drive, const std::string& code, int value) {
    const auto address = ParamCodeRegisterAddress(code);
    if (!address)
        return false;
    if (IsDoubleWordParameter(ParamGroupLetter(code), ParamNumber(code), ParamIndexFromCode(code)))
        drive.SetRegister32(*address, static_cast<std::uint32_t>(value));
    else
        drive.SetRegister(*address, static_cast<std::uint16_t>(value));
    return true;
}
