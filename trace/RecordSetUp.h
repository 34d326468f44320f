#pragma once
// What a graph window's record depends on of the set-up it was made with. Both graph windows take
// a confirmed set-up the same way: one equal to that of the record shown leaves the record, its
// scales and its cursors standing, since it still describes those samples; any other empties the
// record for the set-up to come. Colours paint the record and the drive's input and output
// functions name its channels: the record stays when only they change, and takes them.
#include <array>
#include <cstddef>

struct RecordTrigger {
    int source = 0;
    int level = 0;
    int edge = 0;
    int position = 0;

    bool operator==(const RecordTrigger&) const = default;
};

struct RecordSetUp {
    int traceMode = 0;
    int channelCountMode = 0;
    std::array<int, 8> sources{};
    std::array<int, 8> reverse{}; // 0 or 1
    RecordTrigger trigger;
    int interval = 0;
    int points = 0;
    int samplePeriod = 0;

    bool operator==(const RecordSetUp&) const = default;
};

// The set-up of a record of N channels; any non-zero reverse flag counts as 1.
template <std::size_t N, typename ReverseFlags>
RecordSetUp MakeRecordSetUp(int traceMode, int channelCountMode, const std::array<int, N>& sources,
                            const ReverseFlags& reverse, const RecordTrigger& trigger, int interval,
                            int points, int samplePeriod) {
    static_assert(N <= 8);
    RecordSetUp s{traceMode, channelCountMode, {}, {}, trigger, interval, points, samplePeriod};
    for (std::size_t ch = 0; ch < N; ++ch) {
        s.sources[ch] = sources[ch];
        s.reverse[ch] = reverse[ch] != 0 ? 1 : 0;
    }
    return s;
}
