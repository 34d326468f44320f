/*
 * Holds the state that acquisition threads share with the graph windows, and the helpers that fill
 * and drain the channel queues. Threads build rows in a StagedSamples, and AppendStaged moves them
 * into ChannelDeques and raises PendingSampleCount. TakeMirrorSamples drains the mirror slots, and
 * MirrorRows tells how many full rows they hold.
 */
#include "trace/AcquisitionStore.h"

#include <algorithm>

std::array<std::deque<int32_t>, ChannelDequeCount> ChannelDeques;
std::array<std::vector<int32_t>, 8> TraceSampleBuffers;
std::atomic<int> PendingSampleCount{0};
std::atomic<int> ChecksumErrorCount{0};
int TraceMode = TraceModeUnset;
int TracePointCount = MonitorPointCount;
std::array<uint8_t, 8> ChannelReverse{};
CEvent StopEvent{false, false};

bool IsStopRequested() {
    return StopEvent.Wait(0) == WAIT_OBJECT_0;
}

void ClearChannelDeques(std::initializer_list<int> slotIndexes) {
    // Swapping with a temporary, rather than calling clear(), lets the temporary's destructor free
    // the queue's blocks.
    for (int slot : slotIndexes)
        std::deque<int32_t>().swap(ChannelDeques[slot]);
}

void ClearTraceSampleBuffers(int count) {
    for (auto& buffer : TraceSampleBuffers) {
        // Buffers are sized only when their length differs, so later calls only zero.
        if (buffer.size() != TraceSampleBufferLength)
            buffer.assign(TraceSampleBufferLength, 0);
        // The count is clamped to 0..TraceSampleBufferLength: 400000 zeroes all 327690 entries,
        // and a negative count zeroes none.
        std::fill_n(buffer.begin(), std::clamp(count, 0, TraceSampleBufferLength), 0);
    }
}

void AppendStaged(const StagedSamples& staged, const HandOverRules& rules) {
    // A pointCount of zero or below gives a limit of 0, so no index goes in, nor any sample to a
    // bounded channel queue.
    const size_t limit = rules.pointCount > 0 ? static_cast<size_t>(rules.pointCount) : 0;
    for (const StagedSamples::Row& row : staged.rows) {
        if (row.hasIndex && ChannelDeques[SampleIndexSlot].size() < limit)
            ChannelDeques[SampleIndexSlot].push_back(row.index);
        for (int channel = 0; channel < row.channels; ++channel) {
            std::deque<int32_t>& queue = ChannelDeques[rules.channelSlots[channel]];
            if (!rules.boundChannelQueues || queue.size() < limit)
                queue.push_back(row.values[channel]);
            // Mirror queues are never bounded by the limit.
            if (rules.mirror)
                ChannelDeques[MirrorSlot(channel)].push_back(row.values[channel]);
        }
    }
    PendingSampleCount += staged.pendingIncrement;
}

std::array<std::vector<int32_t>, 8> TakeMirrorSamples(int count) {
    std::array<std::vector<int32_t>, 8> lists;
    const size_t n = static_cast<size_t>(std::max(count, 0));
    for (int channel = 0; channel < 8; ++channel) {
        std::deque<int32_t>& queue = ChannelDeques[MirrorSlot(channel)];
        const size_t taken = std::min(n, queue.size());
        lists[channel].assign(queue.begin(), queue.begin() + static_cast<long>(taken));
        // With count 5 and a queue of 3, all 3 are taken and two zeros pad the list.
        lists[channel].resize(n, 0);
        queue.erase(queue.begin(), queue.begin() + static_cast<long>(taken));
    }
    return lists;
}

int MirrorRows(int count, int channels) {
    size_t rows = static_cast<size_t>(std::max(count, 0));
    for (int channel = 0; channel < std::clamp(channels, 0, 8); ++channel)
        rows = std::min(rows, ChannelDeques[MirrorSlot(channel)].size());
    return static_cast<int>(rows);
}
