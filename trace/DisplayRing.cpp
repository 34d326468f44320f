#include "trace/DisplayRing.h"

#include <algorithm>
#include <array>

void DisplayRing::Assign(int count) {
    data_.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    start_ = 0;
    rolled_ = 0;
    rolls_ = 0;
}

void DisplayRing::Set(int i, int32_t value) {
    if (i < 0 || i >= Size())
        return;
    const std::size_t slot = start_ + static_cast<std::size_t>(i);
    data_[slot < data_.size() ? slot : slot - data_.size()] = value;
}

void DisplayRing::Roll(int32_t value) {
    if (data_.empty())
        return;
    data_[start_] = value; // the oldest slot becomes the newest
    ++rolls_;
    if (rolled_ < data_.size())
        ++rolled_;
    if (++start_ == data_.size())
        start_ = 0;
}

namespace {

struct Extremes {
    int32_t low;
    int32_t high;
};

// Folds values[from .. to - 1] into found. Eight lanes side by side, so the compiler turns the loop
// into vector compares of the target it is compiled for.
[[gnu::always_inline]] inline Extremes ScanStretch(const int32_t* values, std::size_t from, std::size_t to,
                                                   Extremes found) {
    constexpr std::size_t kLanes = 8;
    std::array<int32_t, kLanes> lows;
    std::array<int32_t, kLanes> highs;
    lows.fill(found.low);
    highs.fill(found.high);
    std::size_t k = from;
    for (; k + kLanes <= to; k += kLanes) {
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            lows[lane] = std::min(lows[lane], values[k + lane]);
            highs[lane] = std::max(highs[lane], values[k + lane]);
        }
    }
    for (; k < to; ++k) {
        found.low = std::min(found.low, values[k]);
        found.high = std::max(found.high, values[k]);
    }
    found.low = std::min(found.low, *std::min_element(lows.begin(), lows.end()));
    found.high = std::max(found.high, *std::max_element(highs.begin(), highs.end()));
    return found;
}

// A span of the ring is up to two stretches of the stored array: begin .. firstEnd - 1, then on from
// the array's start, 0 .. secondEnd - 1. One call scans both.
using ScanFunction = Extremes (*)(const int32_t*, std::size_t, std::size_t, std::size_t, Extremes);

[[gnu::always_inline]] inline Extremes ScanSpan(const int32_t* values, std::size_t begin,
                                                std::size_t firstEnd, std::size_t secondEnd, Extremes found) {
    return ScanStretch(values, 0, secondEnd, ScanStretch(values, begin, firstEnd, found));
}

Extremes ScanBaseline(const int32_t* values, std::size_t begin, std::size_t firstEnd, std::size_t secondEnd,
                      Extremes found) {
    return ScanSpan(values, begin, firstEnd, secondEnd, found);
}

#if defined(__x86_64__) || defined(__i386__)
// The vector compares of 32-bit minimum and maximum came with SSE4.1 (SSE2 has only a compare and
// a blend of three steps); AVX2 takes eight at once. A copy of the scan for each, the processor's
// chosen once through a plain pointer: an ifunc resolver (target_clones) runs before the thread
// sanitizer is set up, and clang 14 does not link one across our static libraries.
[[gnu::target("avx2")]] Extremes ScanAvx2(const int32_t* values, std::size_t begin, std::size_t firstEnd,
                                          std::size_t secondEnd, Extremes found) {
    return ScanSpan(values, begin, firstEnd, secondEnd, found);
}

[[gnu::target("sse4.1")]] Extremes ScanSse41(const int32_t* values, std::size_t begin, std::size_t firstEnd,
                                             std::size_t secondEnd, Extremes found) {
    return ScanSpan(values, begin, firstEnd, secondEnd, found);
}

ScanFunction ChooseScan() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return ScanAvx2;
    if (__builtin_cpu_supports("sse4.1"))
        return ScanSse41;
    return ScanBaseline;
}
#else
ScanFunction ChooseScan() {
    return ScanBaseline;
}
#endif

} // namespace

void DisplayRing::MinMax(int first, int end, int32_t& lowest, int32_t& highest) const {
    static const ScanFunction scan = ChooseScan();
    first = std::max(first, 0);
    end = std::min(end, Size());
    if (first >= end) {
        lowest = highest = 0;
        return;
    }
    const int32_t value = At(first);
    const std::size_t from = start_ + static_cast<std::size_t>(first);
    const std::size_t count = static_cast<std::size_t>(end - first);
    const std::size_t begin = from < data_.size() ? from : from - data_.size();
    const std::size_t firstStretch = std::min(count, data_.size() - begin);
    const Extremes found =
        scan(data_.data(), begin, begin + firstStretch, count - firstStretch, {value, value});
    lowest = found.low;
    highest = found.high;
}

void DisplayRing::CopyTo(int32_t* out, int count) const {
    for (int i = 0; i < count; ++i)
        out[i] = At(i);
}

std::vector<int32_t> DisplayRing::ToVector() const {
    std::vector<int32_t> values(data_.size());
    CopyTo(values.data(), Size());
    return values;
}
