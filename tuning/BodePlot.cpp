/*
 * Turns frequency response data and the user's scale settings into pixel positions on the Bode
 * pictures. It computes columns from frequencies, rows from gains and phases, label texts and
 * heights, and the bin under a cursor. It also fits the gain curve's start at 0 Hz and spaces
 * label edges along a row.
 */
#include "tuning/BodePlot.h"

#include "framework/core/Format.h"

#include <algorithm>
#include <cmath>

const std::array<double, 24> BodeGridFrequencies = {1,   10,  20,  30,   40,   50,   60,   70,
                                                    80,  90,  100, 200,  300,  400,  500,  600,
                                                    700, 800, 900, 1000, 2000, 3000, 4000, 5000};
const std::array<double, 5> BodeLabelFrequencies = {10, 100, 1000, 2000, 5000};

namespace {

// trunc(v + 0.5) of a value that may be far beyond int (a gain of -6000 dB at 33 pixels per dB is
// fine, a NaN or an infinity is not).
int RoundedPixel(double value) {
    // Only NaN compares unequal to itself; clamping before the cast keeps infinities within int.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -1e6, 1e6) + 0.5));
}

} // namespace

int BodeColumn(double frequency, float ts) {
    return RoundedPixel(FrequencyToAxisPosition(frequency, ts) * BodePlotWidth);
}

int GainRow(double gain, int offset, int scale) {
    // Six divisions span the 200 rows. With scale 10 and offset 0, a gain of 0 dB lands at 200 -
    // round(40 x 3.33) = 200 - 133 = 67.
    const double perDb = 200.0 / (6 * scale);
    return BodePlotHeight - RoundedPixel(((4 - offset) * scale + gain) * perDb);
}

int PhaseRow(double phase, int offset, int scale) {
    // Four divisions span the height. Scale 45 with offset 0 puts 0 degrees at 200 - 100 = 100,
    // the middle row.
    const double perDegree = 200.0 / (4 * scale);
    return BodePlotHeight - RoundedPixel(((2 - offset) * scale + phase) * perDegree);
}

std::vector<AxisLabel> GainLabels(int offset, int scale) {
    std::vector<AxisLabel> labels;
    for (int d = offset + 2; d >= offset - 4; --d)
        labels.push_back({Format("%d", d * scale), (offset - d + 2) * 200 / 6 - 5});
    return labels;
}

std::vector<AxisLabel> PhaseLabels(int offset, int scale) {
    std::vector<AxisLabel> labels;
    for (int d = offset + 2; d >= offset - 2; --d)
        labels.push_back({Format("%d", d * scale), static_cast<int>((offset - d + 2) * 200 * 0.25) - 5});
    return labels;
}

LeadIn FitLeadIn(const FrequencyResponseResult& response, float ts) {
    LeadIn leadIn;
    for (int k = 1; k <= 512 && leadIn.points.size() < 10; ++k) {
        const double f = BinFrequency(k, ts);
        if (f > 5000)
            break;
        const double g = response.gain[k];
        if (response.gainDefined[k] && g > -1000 && g < 1000)
            leadIn.points.emplace_back(f, g);
    }
    if (leadIn.points.empty())
        return leadIn;
    const double n = static_cast<double>(leadIn.points.size());
    double sf = 0, sg = 0, sff = 0, sfg = 0;
    for (const auto& [f, g] : leadIn.points) {
        sf += f;
        sg += g;
        sff += f * f;
        sfg += f * g;
    }
    // Least-squares line g = a + b f. A zero denominator means a single point or points sharing
    // one frequency, and then a stays the mean gain.
    const double denominator = n * sff - sf * sf;
    double a = sg / n;
    if (std::abs(denominator) > 1e-10) {
        const double b = (n * sfg - sf * sg) / denominator;
        a = (sg - b * sf) / n;
    }
    leadIn.startGain = std::clamp(a, -1000.0, 1000.0);
    return leadIn;
}

int CursorBin(double frequency, float ts) {
    // Clamped before the cast so a huge frequency cannot overflow int. For example, Ts 0.0001 s at
    // 1000 Hz gives trunc(102.9) + 1 = 103.
    const double position = std::clamp(static_cast<double>(ts) * frequency * 1024 + 0.5, -1e6, 1e6);
    const int bin = static_cast<int>(std::trunc(position)) + 1;
    return std::clamp(bin, 1, AnalysisPoints);
}

CursorReading ReadCursor(const FrequencyResponseResult& response, int column, float ts) {
    CursorReading reading;
    reading.frequency = AxisPositionToFrequency(double(column) / BodePlotWidth, ts);
    reading.bin = CursorBin(reading.frequency, ts);
    const auto k = static_cast<std::size_t>(reading.bin);
    if (response.gainDefined[k])
        reading.gain = response.gain[k];
    if (response.phaseDefined[k])
        reading.phase = response.phase[k];
    return reading;
}

std::vector<int> SpreadLabels(const std::vector<int>& wanted, const std::vector<int>& widths, int gap,
                              int leftLimit, int rightLimit) {
    std::vector<int> lefts = wanted;
    const std::size_t n = std::min(wanted.size(), widths.size());
    lefts.resize(n);
    int limit = leftLimit;
    for (std::size_t i = 0; i < n; ++i) {
        // Left pass: each label starts no earlier than the limit, and the next limit sits gap
        // pixels past this label's right edge.
        lefts[i] = std::max(lefts[i], limit);
        limit = lefts[i] + widths[i] + gap;
    }
    limit = rightLimit;
    for (std::size_t i = n; i-- > 0;) {
        // The right pass runs from the last label and pulls labels back inside rightLimit. Because
        // it runs second, a row too narrow for all labels can leave some left of leftLimit.
        lefts[i] = std::min(lefts[i], limit - widths[i]);
        limit = lefts[i] - gap;
    }
    return lefts;
}
