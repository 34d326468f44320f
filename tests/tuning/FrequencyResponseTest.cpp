// The analysis transform against an exact DFT and FFTW, the frequency response's gain, phase and
// searches, and the Bode axis.
#include "tuning/FrequencyResponse.h"

#include "tuning/BodePlot.h"

#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace {

// The reference DFT below uses this full-precision pi, while Windowed keeps its own 3.14159, so
// the window is the one thing both tests require Fft to reproduce exactly as written there.
constexpr double kPi = 3.14159265358979323846;

// n random complex points, interleaved from index 1.
std::vector<double> RandomPoints(unsigned n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    // Index 0 stays zero and unused; point j sits at data[2j-1] (real) and data[2j] (imaginary),
    // so n = 8 gives 17 doubles.
    std::vector<double> data(2 * n + 1, 0.0);
    for (unsigned i = 1; i <= 2 * n; ++i)
        data[i] = value(generator);
    return data;
}

std::vector<std::complex<double>> Windowed(const std::vector<double>& data, unsigned n) {
    std::vector<std::complex<double>> points(n);
    for (unsigned j = 1; j <= n; ++j) {
        // The weight falls from nearly 1 at j = 1 to nearly 0 at j = n; for n = 8, j = 4 gives 0.5
        // + 0.5·cos(π/2) ≈ 0.5.
        const double w = 0.5 + 0.5 * std::cos(j * 3.14159 / n);
        points[j - 1] = {data[2 * j - 1] * w, data[2 * j] * w};
    }
    return points;
}

// An empty spectrum gives 0, which would make the tolerance below zero.
double LargestMagnitude(const std::vector<std::complex<double>>& spectrum) {
    double largest = 0;
    for (const auto& value : spectrum)
        largest = std::max(largest, std::abs(value));
    return largest;
}

void ExpectSpectrumNear(const std::vector<double>& fft, const std::vector<std::complex<double>>& reference,
                        const char* what) {
    // The tolerance scales with the spectrum, so a largest bin of 5e5 allows 5 per component, and
    // small bins are judged against the whole spectrum's size, not their own.
    const double tolerance = 1e-5 * LargestMagnitude(reference);
    for (size_t k = 0; k < reference.size(); ++k) {
        // Fft leaves bin k in the same 1-based interleaving, at 2k+1 and 2k+2; ASSERT stops at the
        // first bin that is off.
        ASSERT_NEAR(fft[2 * k + 1], reference[k].real(), tolerance) << what << " bin " << k;
        ASSERT_NEAR(fft[2 * k + 2], reference[k].imag(), tolerance) << what << " bin " << k;
    }
}

TEST(AnalysisFft, MatchesAnExactDftOfTheWindowedInput) {
    // The seed 7 + n gives each size its own input; the O(n²) sum is exact enough to act as the
    // reference even at 1024.
    for (unsigned n : {8u, 64u, 1024u}) {
        std::vector<double> data = RandomPoints(n, 7 + n);
        const std::vector<std::complex<double>> windowed = Windowed(data, n);
        std::vector<std::complex<double>> dft(n);
        for (unsigned k = 0; k < n; ++k) {
            std::complex<double> sum = 0;
            for (unsigned j = 0; j < n; ++j)
                sum += windowed[j] * std::polar(1.0, -2 * kPi * j * k / n);
            dft[k] = sum;
        }
        // Fft works in place on data, which still holds the unwindowed points; Windowed only made
        // a copy.
        Fft(data.data(), n, 1);
        ExpectSpectrumNear(data, dft, "DFT");
    }
}

TEST(AnalysisFft, MatchesFftwOfTheWindowedInput) {
    constexpr unsigned n = 1024;
    std::vector<double> data = RandomPoints(n, 11);
    const std::vector<std::complex<double>> windowed = Windowed(data, n);
    std::vector<std::complex<double>> in(windowed), out(n);
    // FFTW_FORWARD uses the same negative exponent as the DFT above; std::complex<double> has the
    // double[2] layout fftw_complex expects.
    fftw_plan plan =
        fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(in.data()),
                         reinterpret_cast<fftw_complex*>(out.data()), FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    Fft(data.data(), n, 1);
    ExpectSpectrumNear(data, out, "FFTW");
}

AnalysisSeries RandomSeries(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> word(-3000, 3000);
    AnalysisSeries series{};
    // Index 0 is left at zero, as in the 1-based transform layout.
    for (int k = 1; k <= AnalysisPoints; ++k)
        series[k] = word(generator);
    return series;
}

// Speed words such that the scaled speed is exactly G times the scaled torque.
AnalysisSeries ProportionalSpeed(const AnalysisSeries& torque, double gain, double a, double b) {
    AnalysisSeries speed{};
    for (int k = 1; k <= AnalysisPoints; ++k)
        speed[k] = gain * torque[k] * 0.01 * a * b * 60 / (2 * 3.1415926);
    return speed;
}

TEST(FrequencyResponse, ProportionalSpeedGivesItsGainAndTheDelayCorrectionAlone) {
    const AnalysisSeries torque = RandomSeries(3);
    for (double g : {0.5, 2.0, 31.6}) {
        FrequencyResponseResult result;
        ComputeFrequencyResponse(torque, ProportionalSpeed(torque, g, 1.5, 0.8), 1.5, 0.8, 0.0001f, result);
        for (int k = 1; k <= AnalysisPoints; ++k) {
            ASSERT_TRUE(result.gainDefined[k]) << k;
            // g = 31.6 gives about 29.99 dB, the same in every bin because speed is torque scaled.
            ASSERT_NEAR(result.gain[k], 20 * std::log10(g), 1e-9) << "G " << g << " bin " << k;
            // With no dynamics left, the phase is only the delay correction, growing 360/2048
            // degrees per bin: bin 100 reads 17.578 degrees.
            ASSERT_NEAR(result.phase[k], k * 360.0 / 2048, 1e-9) << "G " << g << " bin " << k;
        }
    }
}

TEST(FrequencyResponse, BinsWithoutExcitationHaveNoGainOrPhase) {
    AnalysisSeries torque{}, speed{};
    FrequencyResponseResult result;
    // Stale gains must not make a bin defined when both inputs are zero.
    result.gain.fill(12.0); // an earlier measurement's values
    ComputeFrequencyResponse(torque, speed, 1, 1, 0.0001f, result);
    for (int k = 1; k <= AnalysisPoints; ++k) {
        EXPECT_FALSE(result.gainDefined[k]);
        EXPECT_FALSE(result.phaseDefined[k]);
    }
    // With nothing defined, the searches fall back to bins 2 and 10, the same pair as the
    // all-below-0-dB search case.
    EXPECT_EQ(result.resonanceBin, 2);
    EXPECT_EQ(result.antiResonanceBin, 10);
}

struct SearchCase {
    const char* name;
    float ts;
    // Each pair overrides the -20 dB floor at that bin.
    std::vector<std::pair<int, double>> gains; // over a floor of -20 dB
    int resonance;
    int antiResonance;
};

// The cases show the resonance is the largest gain of at least 0 dB from bin 20 upward, ties going
// to the later bin. The anti-resonance is the smallest gain below the resonance bin, capped at bin
// 160 when the resonance is at 250 or 300. At Ts 0.00005 the resonance search stops at bin 257.
TEST(FrequencyResponse, ResonanceAndAntiResonanceSearches) {
    const std::vector<SearchCase> cases = {
        {"all below 0 dB: bin 2 and bin 10", 0.0001f, {}, 2, 10},
        {"peak and dip", 0.0001f, {{41, 10.0}, {26, -40.0}}, 41, 26},
        {"equal maxima take the later bin", 0.0001f, {{60, 8.0}, {90, 8.0}}, 90, 89},
        {"equal minima take the later bin", 0.0001f, {{90, 8.0}, {30, -30.0}, {50, -30.0}}, 90, 50},
        {"a peak below bin 20 does not count", 0.0001f, {{19, 30.0}, {25, 1.0}}, 25, 24},
        {"0 dB itself qualifies", 0.0001f, {{100, 0.0}}, 100, 99},
        {"Ts 0.0001: bin 300 takes part", 0.0001f, {{300, 20.0}, {250, 10.0}}, 300, 160},
        {"Ts 0.00005: only bins up to 257", 0.00005f, {{300, 20.0}, {250, 10.0}}, 250, 160},
        {"anti-resonance not above the resonance", 0.0001f, {{40, 5.0}, {100, -50.0}}, 40, 39},
    };
    for (const SearchCase& c : cases) {
        FrequencyResponseResult result;
        for (int k = 1; k <= AnalysisPoints; ++k) {
            result.gain[k] = -20.0;
            result.gainDefined[k] = true;
        }
        for (const auto& [bin, gain] : c.gains)
            result.gain[bin] = gain;
        FindResonanceBins(result, c.ts);
        EXPECT_EQ(result.resonanceBin, c.resonance) << c.name;
        EXPECT_EQ(result.antiResonanceBin, c.antiResonance) << c.name;
        // Bin 41 at Ts 0.0001 gives 40 / (0.0001·1024) = 390.625 Hz.
        EXPECT_DOUBLE_EQ(result.resonanceFrequency, (c.resonance - 1) / (double(c.ts) * 1024)) << c.name;
    }
}

TEST(BodeAxis, EndsSegmentsAndRoundTrip) {
    const float ts = 0.0001f;
    // At Ts 0.0001 the left end is 1 / (0.0001·2048) ≈ 4.88 Hz; frequencies below it clamp to 0
    // and those at or above 5000 Hz clamp to 1.
    const double fmin = AxisMinimumFrequency(ts);
    EXPECT_NEAR(fmin, 1 / (0.0001 * 2048), 1e-6);
    EXPECT_NEAR(FrequencyToAxisPosition(fmin, ts), 0.0, 1e-12);
    EXPECT_NEAR(FrequencyToAxisPosition(0.01, ts), 0.0, 1e-12);
    EXPECT_NEAR(FrequencyToAxisPosition(5000, ts), 1.0, 1e-12);
    EXPECT_NEAR(FrequencyToAxisPosition(9000, ts), 1.0, 1e-12);
    // The marks are 0.001 at 10 Hz, 0.3759 at 100 Hz and 0.75 at 1000 Hz.
    EXPECT_NEAR(FrequencyToAxisPosition(10, ts), 0.001, 1e-12);
    EXPECT_NEAR(FrequencyToAxisPosition(100, ts), 0.3759, 1e-12);
    EXPECT_NEAR(FrequencyToAxisPosition(1000, ts), 0.75, 1e-12);
    // Here 1 / (0.1·2048) ≈ 0.0049 Hz would fall under the floor, so the end is raised to 0.1 Hz.
    EXPECT_NEAR(AxisMinimumFrequency(0.1f), 0.1, 1e-12); // a slow sample rate stops at 0.1 Hz
    for (double f : {6.0, 400.0, 2500.0})
        EXPECT_NEAR(AxisPositionToFrequency(FrequencyToAxisPosition(f, ts), ts), f, f * 1e-9) << f;
    // The second segment is off by the 0.3749 slope: a fraction of a percent.
    EXPECT_NEAR(AxisPositionToFrequency(FrequencyToAxisPosition(50, ts), ts), 50, 0.5);
}

// A cursor reads the frequency where it stands beside the gain and phase of the nearest bin; a bin
// without a value reads none. On the grid lines the bins lie up to half a bin (4.9 Hz) away.
TEST(BodeCursor, ReadsItsOwnFrequencyBesideTheNearestBin) {
    const float ts = 0.0001f;
    FrequencyResponseResult response;
    for (int k = 1; k <= AnalysisPoints; ++k) {
        // A gain of -k and a phase of k/2 make any reading name its bin; bin 42 alone is left
        // undefined.
        response.gain[static_cast<size_t>(k)] = -k;
        response.phase[static_cast<size_t>(k)] = k * 0.5;
        response.gainDefined[static_cast<size_t>(k)] = response.phaseDefined[static_cast<size_t>(k)] =
            k != 42;
    }
    struct Case {
        double grid;
        const char* shown; // the readout of a cursor on that grid line
        int bin;
    };
    // Half a pixel of the axis is some 0.6 % of the frequency.
    for (const Case& c : {Case{50, "50.3", 6}, Case{300, "300.1", 32}, Case{1000, "1000.0", 103}}) {
        const CursorReading reading = ReadCursor(response, BodeColumn(c.grid, ts), ts);
        EXPECT_EQ(Format("%.1f", reading.frequency), c.shown) << c.grid;
        // 0.7 % leaves room over the roughly 0.6 % of half a pixel.
        EXPECT_NEAR(reading.frequency, c.grid, c.grid * 0.007) << c.grid;
        EXPECT_EQ(reading.bin, c.bin) << c.grid;
        EXPECT_EQ(reading.gain, -c.bin) << c.grid;
        EXPECT_EQ(reading.phase, c.bin * 0.5) << c.grid;
    }
    // A column left of the axis still reads bin 1, with a frequency that shows as 0.0.
    const CursorReading left = ReadCursor(response, -40, ts);
    EXPECT_EQ(left.bin, 1);
    EXPECT_EQ(Format("%.1f", left.frequency), "0.0");
    // The cursor stands on bin 42's own frequency, so no neighbour can supply a value.
    const int column42 = BodeColumn(BinFrequency(42, ts), ts);
    const CursorReading empty = ReadCursor(response, column42, ts);
    ASSERT_EQ(empty.bin, 42);
    EXPECT_FALSE(empty.gain);
    EXPECT_FALSE(empty.phase);
}

// Labels keep their wanted places where they can; crowded ones move right past their neighbour,
// and those pushed beyond the row's end move back left.
TEST(BodeLabels, SpreadAlongTheRow) {
    // The gap passed below is 4. In "1000 and 2000 Hz close", the second label moves to 360 + 36 +
    // 4 = 400. The third would end at 521, past 520, so it moves back to 484.
    struct Case {
        const char* name;
        std::vector<int> wanted, widths;
        int leftLimit, rightLimit;
        std::vector<int> lefts;
    };
    const Case cases[] = {
        {"apart", {0, 50, 100}, {30, 30, 30}, 0, 200, {0, 50, 100}},
        {"1000 and 2000 Hz close", {360, 389, 485}, {36, 36, 36}, 0, 520, {360, 400, 484}},
        {"the first left of the row", {-14, 50}, {30, 30}, 0, 200, {0, 50}},
        {"the last beyond the end", {0, 110}, {30, 30}, 0, 120, {0, 90}},
        {"a heap at the end", {70, 80, 90}, {30, 30, 30}, 0, 120, {22, 56, 90}},
    };
    // In "a heap at the end", the last label fits at 90 (90 + 30 = 120), and each earlier one
    // steps 34 further left: 56, then 22.
    for (const Case& c : cases)
        EXPECT_EQ(SpreadLabels(c.wanted, c.widths, 4, c.leftLimit, c.rightLimit), c.lefts) << c.name;
}

} // namespace
