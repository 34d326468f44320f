/*
 * Turns the drive's block-read replies into samples. JudgeBlockResult rates the exchange,
 * ParseBlock cuts the reply text into 64 records of hex words, and a decoder turns each record
 * into channel values using a TraceChannelSetup that MakeTraceChannelSetup fixes once. Each
 * address builder (half, segment, re-read, box) gives the registers whose words make up one
 * record, and the decoders read those words back by position, so each builder's order must match
 * its decoder's word indices. A wide (32-bit) source joins its low word with a high word carried
 * in another channel's slot, and reversed channels are negated after that.
 */
#include "trace/TraceRecords.h"

#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"

#include <cstdint>

namespace {

// The raw word is narrowed to signed 16 bits before conversion with type letter 'R'; the source
// code picks the conversion.
int32_t Converted(int source, uint16_t word) {
    return ConvertRawParameterValue('R', source, static_cast<int16_t>(word), 0);
}

// The high word goes to bits 16..31 and the low word to bits 0..15, e.g. high 0xFFFF and low
// 0xFFFE give -2.
int32_t Composed(uint16_t high, uint16_t low) {
    return static_cast<int32_t>(static_cast<uint32_t>(high) << 16 | low);
}

// The lowest 32-bit value has no opposite: it reverses to the highest.
int32_t Reversed(int32_t value) {
    return value == INT32_MIN ? INT32_MAX : -value;
}

// Read as two's complement, e.g. 0xFFFF gives -1 and 0x7FFF gives 32767.
int32_t Signed(uint16_t word) {
    return static_cast<int16_t>(word);
}

// Only the first `channels` entries are looked at, so the unused channels 5..8 of a four-channel
// set stay 0.
void ApplyReverse(SampleSet& set, const std::array<bool, 8>& reverse, int channels) {
    for (int channel = 0; channel < channels; ++channel)
        if (reverse[channel])
            set[channel] = Reversed(set[channel]);
}

// Eight channels from words 1..8, the wide channels composed with the high word of their slot.
// Slots 1, 2 and 3 put their high words on channels 8, 7 and 6: a wide channel on or past its
// slot's place has no high word of its own there (channel 7 composes only from slot 1, channel 6
// only from slots 1 and 2) and gives its word as it stands.
SampleSet DecodeEight(const RecordWords& words, const TraceChannelSetup& setup) {
    SampleSet set{};
    for (int channel = 0; channel < 8; ++channel) {
        const uint16_t word = words[channel + 1];
        const int source = setup.sources[channel];
        // Channel 8 is always converted as it stands, since its word can be a high word.
        if (channel == 7 || !IsWideSource(source)) {
            set[channel] = Converted(source, word);
            continue;
        }
        // A wide channel starts as its signed low word and keeps it when no slot names it. Slot
        // s's high word is word 8 - s, taken only when that word lies after the channel: with
        // channel index 5 in slot 1, 7 > 6 holds and word 7 is the high word.
        set[channel] = Signed(word);
        for (int slot = 0; slot < 3; ++slot)
            if (setup.wideSlots[slot] == channel && 8 - slot > channel + 1)
                set[channel] = Composed(words[8 - slot], word);
    }
    ApplyReverse(set, setup.reverse, 8);
    return set;
}

} // namespace

// Exactly four characters are read, with no stop at a terminator, so text must hold four. For
// example, "0120" gives 0*4096 + 1*256 + 2*16 + 0 = 288.
uint16_t HexWord(const char* text) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexCharToInt(text[i]);
        value = value * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
    }
    return static_cast<uint16_t>(value);
}

// A result below 2 is a failure. Any other result gives result / 16 bad records, e.g. 35 gives 2
// and 2..15 give none.
BlockVerdict JudgeBlockResult(int result) {
    BlockVerdict verdict;
    if (result < 2)
        verdict.failed = true;
    else
        verdict.badRecords = result / 16;
    return verdict;
}

std::vector<RecordWords> ParseBlock(const char* reply, int addresses, const BlockVerdict& verdict) {
    // The 64 records are made before the verdict is checked, so a failed or bad block still yields
    // 64 zero records in its place.
    std::vector<RecordWords> records(BlockRecords, RecordWords{});
    if (verdict.failed || verdict.badRecords > 0)
        return records;
    const int length = RecordLength(addresses);
    // Record r starts at r * RecordLength, and its first character is skipped (+1). Word w then
    // sits at 1 + 4w: with nine addresses (39 characters), record 2 word 3 starts at 78 + 13 = 91.
    // Words past the ninth have no place in RecordWords.
    for (int r = 0; r < BlockRecords; ++r)
        for (int w = 0; w < addresses && w < 9; ++w)
            records[r][w] = HexWord(reply + r * length + 1 + 4 * w);
    return records;
}

TraceChannelSetup MakeTraceChannelSetup(bool eightChannels, const std::array<int, 8>& sources,
                                        const std::array<bool, 8>& reverse) {
    TraceChannelSetup setup;
    setup.eightChannels = eightChannels;
    setup.sources = sources;
    setup.reverse = reverse;
    // The wide slots are worked out once here, so the decoders never rescan the sources per
    // record.
    setup.wideSlots = WideSlots(sources, eightChannels);
    return setup;
}

int DecodeHalfRecord(const RecordWords& words, const TraceChannelSetup& setup, SampleSet (&sets)[2]) {
    if (setup.eightChannels) {
        // In eight-channel mode only sets[0] is written and 1 comes back. Callers use the count
        // and must not read sets[1].
        sets[0] = DecodeEight(words, setup);
        return 1;
    }
    // Two sets of channels 1..4; a wide channel 1..3 takes its high word from the set's fourth word.
    for (int half = 0; half < 2; ++half) {
        SampleSet& set = sets[half];
        // Each set is cleared so that its channels 5..8 read 0.
        set = SampleSet{};
        const int first = 1 + 4 * half;
        for (int channel = 0; channel < 4; ++channel) {
            const uint16_t word = words[first + channel];
            const int source = setup.sources[channel];
            if (!IsWideSource(source))
                set[channel] = Converted(source, word);
            else if (channel < 3)
                set[channel] = Composed(words[first + 3], word);
            else
                set[channel] = half == 0 ? Signed(word) : Converted(source, word);
        }
        ApplyReverse(set, setup.reverse, 4);
    }
    return 2;
}

SampleSet DecodeSegmentRecord(const RecordWords& words, const TraceChannelSetup& setup) {
    if (setup.eightChannels)
        return DecodeEight(words, setup);
    SampleSet set{};
    for (int channel = 0; channel < 8; ++channel) {
        const uint16_t word = words[channel + 1];
        const int source = setup.sources[channel];
        // In four-channel mode, wide channels 1..3 take word 4 as the high word. A wide channel 4
        // is composed from word 3 (high) and word 4 (low). Wide channels 5..7 stay signed, and
        // channel 8 is always converted.
        if (channel == 7 || !IsWideSource(source))
            set[channel] = Converted(source, word);
        else if (channel < 3)
            set[channel] = Composed(words[4], word);
        else if (channel == 3)
            set[channel] = Composed(words[3], words[4]);
        else
            set[channel] = Signed(word);
    }
    ApplyReverse(set, setup.reverse, 8);
    return set;
}

SampleSet DecodeReReadRecord(const RecordWords& words, const TraceChannelSetup& setup) {
    SampleSet set{};
    // Only words 1..4 are used, so channels 5..8 stay 0, and wide sources get no high word.
    for (int channel = 0; channel < 4; ++channel)
        set[channel] = Converted(setup.sources[channel], words[channel + 1]);
    ApplyReverse(set, setup.reverse, 4);
    return set;
}

std::array<uint16_t, 9> HalfBlockAddresses(int half, int block) {
    std::array<uint16_t, 9> addresses{};
    // The sample-number address moves with the block only, not with the half. For half 1 block 2
    // it is 0x5000 + 128, and channel 1 is 0x1000 + 0x200 + 128 = 0x1280.
    addresses[0] = static_cast<uint16_t>(TraceIndexArea + BlockRecords * block);
    for (int channel = 0; channel < 8; ++channel)
        addresses[channel + 1] =
            static_cast<uint16_t>(TraceChannelAreas[channel] + TraceHalfWords * half + BlockRecords * block);
    return addresses;
}

std::array<uint16_t, 9> SegmentBlockAddresses(int segment, int block) {
    std::array<uint16_t, 9> addresses{};
    const int offset = TraceSegmentWords * segment + BlockRecords * block;
    // The sample numbers of segments 4..7 share the index words of segments 0..3.
    addresses[0] = static_cast<uint16_t>((segment < 4 ? TraceIndexArea : 0x4E00) + offset);
    for (int channel = 0; channel < 8; ++channel)
        addresses[channel + 1] = static_cast<uint16_t>(TraceChannelAreas[channel] + offset);
    return addresses;
}

std::array<uint16_t, 5> ReReadBlockAddresses(int pass, int block) {
    // These are the areas of channels 1, 2, 7 and 8 from TraceChannelAreas, and pass picks the
    // half as in HalfBlockAddresses.
    static constexpr std::array<uint16_t, 4> lower = {0x1000, 0x1400, 0x4000, 0x4400};
    std::array<uint16_t, 5> addresses{};
    addresses[0] = static_cast<uint16_t>(TraceIndexArea + BlockRecords * block);
    for (int i = 0; i < 4; ++i)
        addresses[i + 1] = static_cast<uint16_t>(lower[i] + TraceHalfWords * pass + BlockRecords * block);
    return addresses;
}

std::optional<int> ReadySegment(int status) {
    // Only 1..TraceSegmentCount names a segment, shifted down by one, e.g. status 8 gives segment
    // 7.
    if (status >= 1 && status <= TraceSegmentCount)
        return status - 1;
    return std::nullopt;
}

// ---- Box ---------------------------------------------------------------------------------------

uint16_t ChannelBaseAddress(int type) {
    // For example, type 21 gives (21 + 29) * 512 = 0x6400, and type 46 gives 0x9600.
    if (type >= 13 && type <= 20)
        return 0x6200;
    if (type >= 21 && type <= 46)
        return static_cast<uint16_t>((type + 29) * 512);
    return 0x6000;
}

int BoxExtraType(const std::array<int, 4>& types) {
    int extra = 7;
    for (int type : types)
        if (type == 25 && extra != 44)
            extra = 26;
    // The second pass lets a 43 anywhere override the 26 of a 25: types {25, 43, 1, 2} give 44.
    for (int type : types)
        if (type == 43)
            extra = 44;
    return extra;
}

std::array<uint16_t, 9> BoxBlockAddresses(const std::array<int, 4>& types, int block) {
    const int first = BlockRecords * block;
    // Words 5..8 read the areas of types 5, 6, the extra type and 8. DecodeBoxRecord takes word 7
    // (the extra type) as the high half of a 32-bit channel.
    const std::array<int, 8> wordTypes = {types[0], types[1], types[2], types[3], 5, 6, BoxExtraType(types),
                                          8};
    std::array<uint16_t, 9> addresses{};
    // For block 3 the first record is 192, so the index address is 0x5400 + 192 = 0x54C0.
    addresses[0] = static_cast<uint16_t>(BoxIndexArea + first);
    for (int w = 0; w < 8; ++w)
        addresses[w + 1] = static_cast<uint16_t>(ChannelBaseAddress(wordTypes[w]) + first);
    return addresses;
}

BoxSample DecodeBoxRecord(const RecordWords& words, const std::array<int, 4>& types,
                          const std::array<bool, 4>& reverse) {
    BoxSample sample;
    for (int channel = 0; channel < 4; ++channel) {
        const uint16_t word = words[channel + 1];
        const int type = types[channel];
        int32_t value;
        if (type == 25 || type == 43)
            value = Composed(words[7], word);
        else
            // Every channel takes its bit of a DI/DO word as channels 1..3 always did.
            value = ConvertRawParameterValue('B', type, static_cast<int16_t>(word), 0);
        // Reverse is applied after the 32-bit value is composed, so the whole value is negated.
        sample.channels[channel] = reverse[channel] ? Reversed(value) : value;
    }
    for (int i = 0; i < 4; ++i)
        sample.extra[i] = Signed(words[5 + i]);
    return sample;
}
