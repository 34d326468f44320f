#pragma once
// Names and units of the signals a graph channel shows: the trace window's source codes and the
// box viewer's signal codes. Names come from the resource library's string table, function names
// of the digital inputs and outputs from the catalogue.
#include <array>
#include <cstddef>
#include <string>

// Title of a trace source code. dioCodes are the window's 24 DI/DO function codes (inputs 1..12,
// outputs 1..4 at 13..16, outputs 5..8 at 19..22).
std::string ChannelSourceTitle(int sourceCode, const std::array<int, 24>& dioCodes);
// The entry of a source in the set-up's list: its title, but the outputs with the letter ("DO-").
std::string SourceChoiceTitle(int sourceCode, const std::array<int, 24>& dioCodes);
// Unit of a trace source code; speeds are "mm/s" for a linear motor (model code family 3 or 4).
std::string ChannelSourceUnit(int sourceCode, int modelCode);
// The unit beside the value cursors' readouts of a trace source code, in brackets: "[rpm]" for the
// speeds (a linear motor's too), "[%]", "[pulse]", "[deg]" for the electrical angle, "[V]", "[degree]"
// for the drive's temperature, and "[ ]" for every other code.
std::string ValueCursorUnitText(int sourceCode);

// The entry of the 24 DI/DO words that assigns output 1..8: Hn613-Hn616, then Hn619-Hn622.
constexpr std::size_t OutputWordIndex(int output) {
    return static_cast<std::size_t>(output <= 4 ? 12 + output - 1 : 18 + output - 5);
}

// Name of a box signal code; dioWords are the viewer's assignment words (inputs 1..12 at 1..12,
// outputs as OutputWordIndex gives).
std::string ChannelSignalName(int signalCode, const std::array<int, 24>& dioWords);
// Unit of a box signal code.
std::string ChannelUnitName(int signalCode, int modelCode);
