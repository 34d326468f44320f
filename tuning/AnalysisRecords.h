#pragma once
// The analysis samples from the recorded words the register services read (their format is
// link/services/AnalysisData.h), and the text dump of the samples ("111.dat").
#include "link/services/AnalysisData.h"
#include "tuning/FrequencyResponse.h"

#include <string>

static_assert(AnalysisWordCount == 2 * AnalysisPoints, "one torque and one speed word per sample");

constexpr const char* AnalysisDataFileName = "111.dat";

// Torque samples 1..1024 from words 0..1023, speed samples from words 1024..2047.
void SplitAnalysisWords(const AnalysisWords& words, AnalysisSeries& torque, AnalysisSeries& speed);

// The text of "111.dat": two lines ";" and one line per sample "\t.DATA.   '%f   ;'%f   ;%04X   ",
// CR LF line ends.
std::string AnalysisDataFileText(const AnalysisSeries& torque, const AnalysisSeries& speed);
