/*
 * Splits the drive's recorded words into 1-based torque and speed series, and renders those series
 * as the data file's text, one line per sample.
 */
#include "tuning/AnalysisRecords.h"

#include "framework/core/Format.h"

void SplitAnalysisWords(const AnalysisWords& words, AnalysisSeries& torque, AnalysisSeries& speed) {
    for (int i = 1; i <= AnalysisPoints; ++i) {
        // Slot 0 of each series is never written.
        torque[i] = words[i - 1];
        speed[i] = words[AnalysisPoints + i - 1];
    }
}

std::string AnalysisDataFileText(const AnalysisSeries& torque, const AnalysisSeries& speed) {
    std::string text = ";\r\n;\r\n";
    text.reserve(AnalysisPoints * 48);
    for (int i = 1; i <= AnalysisPoints; ++i)
        text += Format("\t.DATA.   '%f   ;'%f   ;%04X   \r\n", torque[i], speed[i], static_cast<unsigned>(i));
    return text;
}
