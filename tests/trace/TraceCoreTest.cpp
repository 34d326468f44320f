// The pure rules of the trace core: channel codes and high-word placement, the arming request
// list, record decoding, the graph services and the signal captions.
#include "trace/AcquisitionStore.h"
#include "trace/GraphServices.h"
#include "trace/TraceArming.h"
#include "trace/TraceCaptions.h"
#include "trace/TraceRecords.h"
#include "trace/TraceRegisters.h"
#include "trace/TriggerSummary.h"

#include "tests/trace/TraceTestSupport.h"

#include "catalogue/ParamTexts.h"
#include "controls/ColorTable.h"
#include "framework/core/ResourceModule.h"

#include <gtest/gtest.h>

using namespace tracetest;

// Each pair is a source and the drive code TraceChannelCode must return for it. Sources 1, 5, 6
// and 8 move up to 25, 29, 31 and 33, so not by one fixed step. Sources 9, 28 and 32 move down by
// 8, and 33 gives 30. Sources 0, 34, 40 and 56 come back unchanged.
TEST(TraceChannels, DriveCodesOfSources) {
    const std::pair<int, int> cases[] = {{0, 0},   {1, 25},  {5, 29},  {6, 31},  {8, 33},  {9, 1},
                                         {28, 20}, {32, 24}, {33, 30}, {34, 34}, {40, 40}, {56, 56}};
    for (auto [source, code] : cases)
        EXPECT_EQ(TraceChannelCode(source), code) << "source " << source;
}

TEST(TraceChannels, WideCountsAndKinds) {
    // The list holds three wide sources, 5, 47 and 51, among plain ones. The second argument of
    // CountWideChannels alone takes the count from 3 down to 2.
    const std::array<int, 8> sources = {5, 47, 51, 1, 2, 3, 4, 6};
    EXPECT_EQ(CountWideChannels(sources, -1), 3);
    EXPECT_EQ(CountWideChannels(sources, 0), 2);
    // SourceKind sorts the codes shown into three groups: 0 gives 0, 8 and 29 give 1, and 9 and 28
    // give 2.
    for (auto [code, kind] : {std::pair{0, 0}, {8, 1}, {9, 2}, {28, 2}, {29, 1}})
        EXPECT_EQ(SourceKind(code), kind) << code;
}

TEST(TraceChannels, HighWordPlacement) {
    // Each case gives the sources, the drive codes PlaceTraceChannels must produce and the slot
    // table WideSlots must give. In the expected codes a wide source puts a second code on a later
    // channel: 5 brings 30, 47 brings 48 and 51 brings 52.
    struct Case {
        const char* name;
        bool eight;
        std::array<int, 8> sources;
        std::array<int, 8> codes;
        std::array<int, 8> slots; // wide slot channel per place 0..2, then unused
    } cases[] = {
        {"eight: 5 on ch2, 51 on ch4",
         true,
         {1, 5, 3, 51, 6, 7, 36, 37},
         {25, 29, 27, 51, 31, 32, 52, 30},
         {1, 3, -1}},
        {"eight: three wide", true, {5, 47, 51, 1, 2, 3, 4, 8}, {29, 47, 51, 25, 26, 52, 48, 30}, {0, 1, 2}},
        {"four: 5 on ch1 replaces ch4",
         false,
         {5, 2, 3, 36, 0, 0, 0, 0},
         {29, 26, 27, 30, 0, 0, 0, 0},
         {-1, -1, -1}},
        {"four: the last rule wins",
         false,
         {5, 47, 1, 2, 0, 0, 0, 0},
         {29, 47, 25, 48, 0, 0, 0, 0},
         {-1, -1, -1}},
    };
    // In the first case, source 5 on channel 2 takes slot 0 and puts 30 on channel 8. Source 51 on
    // channel 4 takes slot 1 and puts 52 on channel 7, so channels 7 and 8 lose their own sources
    // 36 and 37. With four channels no slot is used; the wide source's code goes over channel 4
    // instead.
    for (const Case& c : cases) {
        // In the last case both 5 on channel 1 and 47 on channel 2 claim channel 4. Channel 4 ends
        // with 48, the code that 47 brings, not 30.
        const TraceChannelPlacement placement = PlaceTraceChannels(c.sources, c.eight);
        EXPECT_EQ(placement.driveCodes, c.codes) << c.name;
        // WideSlots is computed apart from the placement and is checked only in its first three
        // places, the ones the slot column fills.
        const auto slots = WideSlots(c.sources, c.eight);
        EXPECT_EQ(slots[0], c.slots[0]) << c.name;
        EXPECT_EQ(slots[1], c.slots[1]) << c.name;
        EXPECT_EQ(slots[2], c.slots[2]) << c.name;
    }
}

TEST(TraceArming, RequestListsInTheirOrder) {
    // These are the sources of the first placement case, so the pairs below can be traced from its
    // codes 25, 29, 27, 51, 31, 32, 52 and 30 for channels 1 to 8.
    TraceArmingSettings s;
    s.traceMode = TraceModeCycle;
    s.eightChannels = true;
    s.sources = {1, 5, 3, 51, 6, 7, 36, 37};
    s.interval = 20;
    s.triggerSource = 2;
    s.triggerLevel = -100;
    s.triggerEdge = 1;
    s.triggerPosition = 25;
    std::vector<std::string> frames;
    for (const ArmingRequest& r : BuildArmingRequests(s))
        frames.push_back(r.frame);
    // Each register that carries channel codes packs two of them, the higher channel in the high
    // byte. For example, 0x150A holds channel 2's 29 over channel 1's 25, and 0x150D holds channel
    // 8's 30 over channel 7's 52. The trigger level -100 goes out as the 16-bit pattern 0xFF9C.
    // The list opens on 0x1505 with 0 and closes on it with 1.
    const std::vector<std::string> expected = {
        WriteFrame({{0x1505, 0}}),
        WriteFrame({{0x1503, 0}}),
        WriteFrame({{0x150E, 8}}),
        WriteFrame({{0x1502, 1}}),
        WriteFrame({{0x150A, 29 * 256 + 25}, {0x150B, 51 * 256 + 27}}),
        WriteFrame({{0x1507, 20}, {0x1501, 0}}),
        WriteFrame({{0x150C, 32 * 256 + 31}, {0x150D, 30 * 256 + 52}}),
        WriteFrame({{0x1506, 2}, {0x1504, 25}}),
        WriteFrame({{0x1509, 0xFF9C}, {0x1508, 1}}),
        WriteFrame({{0x1505, 1}}),
    };
    EXPECT_EQ(frames, expected);
    // ArmingHighCodes gives the codes placed for the wide slots, in slot order: 30 for source 5,
    // 52 for source 51, and 0 for the unused third slot.
    EXPECT_EQ(ArmingHighCodes(s), (std::array<int, 3>{30, 52, 0}));

    // Monitor mode sends no trigger; four channels send no 0x150C/0x150D.
    s.traceMode = TraceModeMonitor;
    s.eightChannels = false;
    // With four channels, source 5 on channel 1 puts 30 over channel 4's own code, so 0x150B below
    // carries 30 over channel 3's 27. The interval of 20 is left from the settings above. 0x1502
    // now carries 2 instead of 1.
    s.sources = {5, 2, 3, 4, 0, 0, 0, 0};
    frames.clear();
    for (const ArmingRequest& r : BuildArmingRequests(s))
        frames.push_back(r.frame);
    const std::vector<std::string> monitor = {
        WriteFrame({{0x1505, 0}}),
        WriteFrame({{0x1503, 0}}),
        WriteFrame({{0x150E, 4}}),
        WriteFrame({{0x1502, 2}}),
        WriteFrame({{0x150A, 26 * 256 + 29}, {0x150B, 30 * 256 + 27}}),
        WriteFrame({{0x1507, 20}, {0x1501, 0}}),
        WriteFrame({{0x1505, 1}}),
    };
    EXPECT_EQ(frames, monitor);
    // The stop list repeats the first two frames of both arming lists above.
    EXPECT_EQ(BuildStopRequests()[0].frame, WriteFrame({{0x1505, 0}}));
    EXPECT_EQ(BuildStopRequests()[1].frame, WriteFrame({{0x1503, 0}}));
}

// ---- Records -----------------------------------------------------------------------------------

TEST(TraceRecords, BlockVerdictsAndZeroFill) {
    // JudgeBlockResult treats results 0 and 1 as failures. From 2 up, the excess counts bad
    // records in steps of 16, so 2 + 16 × 3 = 50 gives 3.
    EXPECT_TRUE(JudgeBlockResult(0).failed);
    EXPECT_TRUE(JudgeBlockResult(1).failed);
    EXPECT_EQ(JudgeBlockResult(2).badRecords, 0);
    EXPECT_EQ(JudgeBlockResult(2 + 16 * 3).badRecords, 3);

    std::string reply;
    // Each of the 64 records is a '%' followed by nine four-digit hex words: 100 + r, 0xFFFF, r,
    // five zeros and 0xABCD.
    for (int r = 0; r < 64; ++r)
        reply += WithSum("%" + Hex4(100 + r) + Hex4(0xFFFF) + Hex4(r) + Hex4(0) + Hex4(0) + Hex4(0) +
                         Hex4(0) + Hex4(0) + Hex4(0xABCD));
    // ParseBlock reads nine words per record. With no bad records every value comes back as
    // written; for example, record 5's first word is 105.
    const auto good = ParseBlock(reply.data(), 9, JudgeBlockResult(2));
    ASSERT_EQ(good.size(), 64u);
    EXPECT_EQ(good[5][0], 105);
    EXPECT_EQ(good[5][1], 0xFFFF);
    EXPECT_EQ(good[63][8], 0xABCD);
    // The same text under a verdict that reports bad records yields 64 all-zero records, so
    // nothing from that block survives.
    const auto bad = ParseBlock(reply.data(), 9, JudgeBlockResult(2 + 16 * 3));
    ASSERT_EQ(bad.size(), 64u);
    for (const RecordWords& words : bad)
        EXPECT_EQ(words, RecordWords{});

    const BlockVerdict read = JudgeBlockResult(2), stayedBad = JudgeBlockResult(2 + 16);
    // StaleBlockGuard remembers the last good block and reports a repeat when the same good
    // verdict arrives again with the same second argument. Bad blocks never count as a repeat and
    // never replace the remembered block. A different second argument (64) is no repeat, and after
    // Reset the same call is no repeat either.
    StaleBlockGuard guard;
    EXPECT_FALSE(guard.Repeats(read, 0));
    EXPECT_TRUE(guard.Repeats(read, 0));
    EXPECT_FALSE(guard.Repeats(stayedBad, 0)) << "a bad block's zeros are no repeat of block 0";
    EXPECT_FALSE(guard.Repeats(stayedBad, 0)) << "nor of another bad block";
    EXPECT_TRUE(guard.Repeats(read, 0)) << "the last good block is still the one to compare with";
    EXPECT_FALSE(guard.Repeats(read, 64));
    guard.Reset();
    EXPECT_FALSE(guard.Repeats(read, 64));
}

TEST(TraceRecords, HalfRecordsOfEightChannels) {
    // Wide channels 2 and 5: channel 2 takes word 8, channel 5 word 7; 36 reads unsigned.
    const auto setup = MakeTraceChannelSetup(true, {36, 5, 1, 2, 47, 3, 4, 6}, {false, false, true, false});
    // Word 0 feeds no channel here. Channel 2 (source 5) joins 0xFFFF from word 8 over 0x8001 from
    // word 2. Channel 5 (source 47) joins 0x0003 from word 7 over 0x0002 from word 5. Channel 3's
    // 0xFFFE reads as -2, and its flag reverses it to 2.
    const RecordWords words = {9, 0xFFFF, 0x8001, 0xFFFE, 0x0010, 0x0002, 0x1234, 0x0003, 0xFFFF};
    SampleSet sets[2];
    // DecodeHalfRecord returns how many sample sets it filled: one with eight channels, two with
    // four.
    ASSERT_EQ(DecodeHalfRecord(words, setup, sets), 1);
    EXPECT_EQ(sets[0][0], 65535);
    EXPECT_EQ(sets[0][1], static_cast<int32_t>(0xFFFF8001u));
    EXPECT_EQ(sets[0][2], 2) << "reversed";
    EXPECT_EQ(sets[0][3], 16);
    EXPECT_EQ(sets[0][4], 0x00030002);
    EXPECT_EQ(sets[0][7], -1) << "channel 8 is only ever a high word: taken as it is";

    // A fourth wide channel lies in no slot: its signed word, unconverted.
    const auto four = MakeTraceChannelSetup(true, {5, 5, 5, 5, 1, 1, 1, 1}, {});
    // Four wide sources on channels 1 to 4 fill the three slots, whose high words sit in words 8,
    // 7 and 6. Channel 1 gives 0x000A0001, channel 2 gives 0x000B0002 and channel 3 gives
    // 0x000C0003. Channel 4 keeps only its word 4, whose 0xFFFF reads as -1.
    const RecordWords w4 = {0, 1, 2, 3, 0xFFFF, 0, 0xC, 0xB, 0xA};
    ASSERT_EQ(DecodeHalfRecord(w4, four, sets), 1);
    EXPECT_EQ(sets[0][0], 0x000A0001);
    EXPECT_EQ(sets[0][1], 0x000B0002);
    EXPECT_EQ(sets[0][2], 0x000C0003);
    EXPECT_EQ(sets[0][3], -1);

    // The high words of slots 1, 2 and 3 stand on channels 8, 7 and 6: a wide channel 7 composes
    // only from slot 1 and a wide channel 6 only from slots 1 and 2; on its slot's own place (or
    // past it) it gives its signed word unconverted, in the half and the segment records alike.
    struct Late {
        std::array<int, 8> sources;
        int channel;
        int32_t value;
    } const late[] = {
        {{1, 1, 1, 1, 1, 1, 5, 1}, 6, 0x000AFFF7},                        // channel 7, slot 1
        {{5, 1, 1, 1, 1, 1, 51, 1}, 6, -9},                               // channel 7, slot 2
        {{5, 1, 1, 1, 1, 47, 1, 1}, 5, static_cast<int32_t>(0xFFF7FFF6)}, // channel 6, slot 2
        {{5, 47, 1, 1, 1, 51, 1, 1}, 5, -10},                             // channel 6, slot 3
    };
    // Case 1: a lone source 5 on channel 7 takes slot 1 and joins word 8's 0x000A over word 7's
    // 0xFFF7. Case 2: 51 on channel 7 lands in slot 2, whose high word is channel 7's own, so it
    // reads 0xFFF7 as -9. Case 3: 47 on channel 6 in slot 2 joins 0xFFF7 over 0xFFF6. Case 4: 51
    // on channel 6 in slot 3 reads its own 0xFFF6 as -10.
    const RecordWords high = {0, 1, 2, 3, 4, 5, 0xFFF6, 0xFFF7, 0x000A};
    for (const Late& c : late) {
        const auto setup8 = MakeTraceChannelSetup(true, c.sources, {});
        ASSERT_EQ(DecodeHalfRecord(high, setup8, sets), 1);
        EXPECT_EQ(sets[0][c.channel], c.value) << "channel " << c.channel + 1;
        // The half and segment decoders must agree on every one of these values.
        EXPECT_EQ(DecodeSegmentRecord(high, setup8)[c.channel], c.value)
            << "segment, channel " << c.channel + 1;
    }
}

TEST(TraceRecords, HalfRecordsOfFourChannels) {
    // With four channels the record carries two sets, words 1 to 4 and words 5 to 8. The wide 51
    // on channel 1 takes its high word from its set's last word: 0xFFFF over 0x0001 in the first
    // set, 0x0004 over 0x0002 in the second. Channel 2's flag turns 5 and 7 into -5 and -7.
    const auto setup = MakeTraceChannelSetup(false, {51, 2, 3, 5}, {false, true, false, false});
    const RecordWords words = {7, 0x0001, 0x0005, 0x0006, 0xFFFF, 0x0002, 0x0007, 0x0008, 0x0004};
    SampleSet sets[2];
    ASSERT_EQ(DecodeHalfRecord(words, setup, sets), 2);
    EXPECT_EQ(sets[0][0], static_cast<int32_t>(0xFFFF0001u)) << "first set: high word is word 4";
    EXPECT_EQ(sets[0][1], -5);
    EXPECT_EQ(sets[0][2], 6);
    EXPECT_EQ(sets[0][3], -1) << "a wide channel 4 gives its signed word";
    EXPECT_EQ(sets[1][0], 0x00040002) << "second set: high word is word 8";
    EXPECT_EQ(sets[1][1], -7);
    EXPECT_EQ(sets[1][3], 4) << "word 8 always by channel 4's code";
}

TEST(TraceRecords, SegmentAndReReadRecords) {
    // Segment records decode all eight channels even in four-channel mode. The wide source on
    // channel 4 joins word 3 as its high half over word 4. The wide 47 on channel 5 reads one
    // signed word, and the 36 on channel 8 reads one unsigned word.
    const RecordWords words = {3, 0x0001, 0x0002, 0x0003, 0x0004, 0xFFFF, 0x0006, 0x0007, 0xFFFF};
    const auto four = MakeTraceChannelSetup(false, {1, 2, 3, 5, 47, 6, 7, 36}, {});
    const SampleSet s4 = DecodeSegmentRecord(words, four);
    EXPECT_EQ(s4[3], 0x00030004) << "wide channel 4: word 3 high, word 4 low";
    EXPECT_EQ(s4[4], -1) << "wide channel 5 in four-channel mode: signed word";
    EXPECT_EQ(s4[7], 65535) << "word 8 by channel 8's code";
    // With source 5 on channel 1 instead, the high half comes from word 4, giving 0x00040001.
    const auto four1 = MakeTraceChannelSetup(false, {5, 2, 3, 4, 1, 1, 1, 1}, {});
    EXPECT_EQ(DecodeSegmentRecord(words, four1)[0], 0x00040001);

    const auto reread = MakeTraceChannelSetup(false, {5, 36, 3, 4}, {false, false, false, true});
    // The re-read record holds one word per channel after word 0 and joins none of them. Source
    // 5's 0xFFFF stays -1, 36 reads 65535, and channel 4's flag reverses 4 to -4.
    const RecordWords five = {0, 0xFFFF, 0xFFFF, 0x0003, 0x0004};
    const SampleSet r = DecodeReReadRecord(five, reread);
    EXPECT_EQ(r[0], -1) << "no 32-bit handling in the re-read";
    EXPECT_EQ(r[1], 65535);
    EXPECT_EQ(r[3], -4);
}

TEST(TraceRecords, ReversingTheLowest32BitValueGivesTheHighest) {
    // Words that make 0x80000000 on a reversed 32-bit channel: its opposite does not exist.
    SampleSet sets[2];
    // 0x80000000 has no positive opposite in 32 bits, so reversing it must give INT32_MAX. Each
    // decoder builds it here from a high half of 0x8000 over a low half of 0.
    const auto eight = MakeTraceChannelSetup(true, {5, 1, 1, 1, 1, 1, 1, 1}, {true});
    ASSERT_EQ(DecodeHalfRecord(RecordWords{0, 0, 0, 0, 0, 0, 0, 0, 0x8000}, eight, sets), 1);
    EXPECT_EQ(sets[0][0], INT32_MAX) << "eight channels";
    EXPECT_EQ(DecodeSegmentRecord(RecordWords{0, 0, 0, 0, 0, 0, 0, 0, 0x8000}, eight)[0], INT32_MAX);

    const auto four = MakeTraceChannelSetup(false, {5, 1, 1, 5, 1, 1, 1, 1}, {true, false, false, true});
    // With four channels both sets build 0x80000000, the first from word 4 and the second from
    // word 8.
    ASSERT_EQ(DecodeHalfRecord(RecordWords{0, 0, 0, 0, 0x8000, 0, 0, 0, 0x8000}, four, sets), 2);
    EXPECT_EQ(sets[0][0], INT32_MAX) << "four channels, first set";
    EXPECT_EQ(sets[1][0], INT32_MAX) << "four channels, second set";
    // In the segment record, channel 4 takes word 3's 0x8000 as its high half and word 4's 0 as
    // its low half.
    EXPECT_EQ(DecodeSegmentRecord(RecordWords{0, 1, 0, 0x8000, 0, 0, 0, 0, 0}, four)[3], INT32_MAX)
        << "wide channel 4 of a segment";

    const RecordWords box = {0, 0, 0, 0, 0, 0, 0, 0x8000, 0};
    // In the box record, types 25 and 43 on channels 1 and 4 both take word 7 as their high half,
    // so a single 0x8000 reaches both.
    EXPECT_EQ(DecodeBoxRecord(box, {25, 1, 1, 43}, {true, false, false, true}).channels,
              (std::array<int32_t, 4>{INT32_MAX, 0, 0, INT32_MAX}));
    // Every other value still reverses exactly.
    EXPECT_EQ(DecodeBoxRecord(RecordWords{0, 1, 0, 0, 0, 0, 0, 0x8000, 0}, {25, 1, 1, 1}, {true}).channels[0],
              0x7FFFFFFF);
}

TEST(TraceRecords, BlockAddressesAndSegments) {
    // In the calls shown, the second argument adds 64 per step to each word's base. For example, 2
    // adds 0x80 to bases 0x5000, 0x1200 and 0x4600, and the re-read's 3 adds 0xC0 to its five
    // bases.
    const auto half = HalfBlockAddresses(1, 2);
    EXPECT_EQ(half[0], 0x5080);
    EXPECT_EQ(half[1], 0x1280);
    EXPECT_EQ(half[8], 0x4680);
    EXPECT_EQ(SegmentBlockAddresses(5, 0)[0], 0x5080) << "segment 5 reads its numbers from 0x5080";
    EXPECT_EQ(SegmentBlockAddresses(5, 1)[2], 0x1400 + 5 * 128 + 64);
    EXPECT_EQ(SegmentBlockAddresses(3, 1)[0], 0x5000 + 3 * 128 + 64);
    EXPECT_EQ(ReReadBlockAddresses(1, 3), (std::array<uint16_t, 5>{0x50C0, 0x12C0, 0x16C0, 0x42C0, 0x46C0}));

    // In the cases shown, ReadySegment maps statuses 1, 6 and 8 to segments 0, 5 and 7. It gives
    // no segment for 0, 9, 254, 255 or 0xFFFF.
    const std::pair<int, std::optional<int>> statuses[] = {
        {0, std::nullopt},   {255, std::nullopt},   {1, 0}, {6, 5}, {8, 7}, {9, std::nullopt},
        {254, std::nullopt}, {0xFFFF, std::nullopt}};
    for (auto [status, segment] : statuses)
        EXPECT_EQ(ReadySegment(status), segment) << "status " << status;
}

TEST(BoxRecords, AreasAndDecoding) {
    // Types 1 and 12 share area 0x6000, and 13 and 20 share 0x6200. Types 21, 25, 26, 43 and 46
    // each have an area of their own. The out-of-range types 0 and 47 fall back to 0x6000.
    for (auto [type, area] : {std::pair{1, 0x6000},
                              {12, 0x6000},
                              {13, 0x6200},
                              {20, 0x6200},
                              {21, 0x6400},
                              {25, 0x6C00},
                              {26, 0x6E00},
                              {43, 0x9000},
                              {46, 0x9600},
                              {0, 0x6000},
                              {47, 0x6000}})
        EXPECT_EQ(ChannelBaseAddress(type), area) << type;
    // BoxExtraType gives 26 for a 25 and 44 for a 43, and 43 on channel 1 wins over 25 on channel
    // 2. Four types with neither give 7.
    EXPECT_EQ(BoxExtraType({21, 22, 23, 24}), 7);
    EXPECT_EQ(BoxExtraType({25, 22, 23, 24}), 26);
    EXPECT_EQ(BoxExtraType({43, 25, 23, 24}), 44);
    // Word 0 comes from 0x5400, and words 1 to 4 come from the areas of the four types. Words 5, 6
    // and 8 come from 0x6000. Word 7 comes from the area of the extra type, 26 at 0x6E00. The
    // second argument 1 adds 0x40 to every one of them.
    EXPECT_EQ(
        BoxBlockAddresses({3, 25, 13, 36}, 1),
        (std::array<uint16_t, 9>{0x5440, 0x6040, 0x6C40, 0x6240, 0x8240, 0x6040, 0x6040, 0x6E40, 0x6040}));

    // Bit types read one bit of their word: input 3 is bit 2 of word 1's 0x0004, and output 2 is
    // bit 1 of word 3's 0x8000. Type 25 on channel 2 joins word 7's 0xFFFF over word 2's 0x0002
    // and reverses the whole value. The extra list holds words 5 to 8, signed.
    const RecordWords words = {5, 0x0004, 0x0002, 0x8000, 0x0004, 0xFFFF, 1, 0xFFFF, 2};
    const BoxSample s = DecodeBoxRecord(words, {3, 25, 14, 3}, {false, true, false, false});
    EXPECT_EQ(s.channels[0], 1) << "input 3: its bit";
    EXPECT_EQ(s.channels[1], -static_cast<int32_t>(0xFFFF0002u)) << "32-bit type, reversed as a whole";
    EXPECT_EQ(s.channels[2], 0) << "output 2: bit 1 of 0x8000";
    EXPECT_EQ(s.channels[3], 1) << "the same type on channel 4: its bit too, never the whole word";
    EXPECT_EQ(s.extra, (std::array<int32_t, 4>{-1, 1, -1, 2}));
}

// ---- Graph services ----------------------------------------------------------------------------

TEST(GraphServices, PaletteIsThePickersColours) {
    // The first 15 palette entries are the colour picker's swatches. Both index 15 and -1 cast to
    // unsigned give 0xFFFFFF.
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_EQ(ChannelColor(i), SwatchColours()[i]) << i;
    EXPECT_EQ(ChannelColor(0), 0x0000FFu);
    EXPECT_EQ(ChannelColor(15), 0xFFFFFFu);
    EXPECT_EQ(ChannelColor(static_cast<unsigned>(-1)), 0xFFFFFFu);
}

TEST(GraphServices, TimeDivisorByModeDriveAndSeries) {
    struct Case {
        // In these cases, modes 0, 1 and -1 divide by 100. Mode 2 divides by 10 at version 55, by
        // 1 at version 54 in series 1, and by 10 at version 54 in series 8.
        int mode, version, series, divisor;
    } cases[] = {{0, 40, 1, 100}, {1, 60, 6, 100}, {-1, 55, 1, 100}, // Single, Cycle, none
                 {2, 55, 1, 10},  {2, 54, 1, 1},   {2, 54, 8, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeDisplayDivisorOf(c.mode, c.version, c.series), c.divisor) << c.mode << " " << c.version;
}

TEST(GraphServices, ScaleStepsAndDivisors) {
    // At each boundary shown, a value equal to the edge keeps the lower step, and one more moves
    // up. For example, 5 gives 1 while 6 gives 5, and 10 gives 5 while 11 gives 10. The last case,
    // 50000001, takes a step of 100000000, above the value itself.
    const std::pair<int, int> steps[] = {{-7, 1},
                                         {0, 1},
                                         {5, 1},
                                         {6, 5},
                                         {10, 5},
                                         {11, 10},
                                         {50, 10},
                                         {51, 50},
                                         {4000, 1000},
                                         {4001, 4000},
                                         {200000, 100000},
                                         {200001, 200000},
                                         {10000001, 10000000},
                                         {50000000, 10000000},
                                         {50000001, 100000000}};
    for (auto [value, step] : steps)
        EXPECT_EQ(SelectScaleStep(value), step) << value;
    // "AUTO" picks the divisor by the value's magnitude: up to 999999 gives 1, 1000000 and 9999999
    // give 1000, and 10000000 gives 1000000. Other texts set it by their suffix, k for 1000 and M
    // for 1000000. The match is case-sensitive, so "auto" gives 1, as does the plain "10000".
    struct {
        const char* text;
        int value, divisor;
    } divisors[] = {{"AUTO", 999999, 1},  {"AUTO", 1000000, 1000}, {"AUTO", -10000000, 1000000},
                    {"auto", 5000000, 1}, {"10000", 5000000, 1},   {"100k", 0, 1000},
                    {"1M", 0, 1000000},   {"100M", 0, 1000000},    {"AUTO", -9999999, 1000}};
    for (const auto& d : divisors)
        EXPECT_EQ(AxisUnitDivisor(d.text, d.value), d.divisor) << d.text << " " << d.value;
    // TraceFileChannelCode turns stored 9 and 10 into 34 and 35, 11 into 9, and 36 into 34. Stored
    // 8 and -3 pass unchanged.
    for (auto [stored, code] : {std::pair{8, 8}, {9, 34}, {10, 35}, {11, 9}, {36, 34}, {-3, -3}})
        EXPECT_EQ(TraceFileChannelCode(stored), code) << stored;
}

TEST(GraphServices, NearestStepTop) {
    // In the cases with a count of 10 or of half a billion, the top lies five steps above the
    // multiple of step nearest the value, with ties going toward zero. So 23 and 25 round to 20
    // and give 70, and -25 rounds to -20 and gives 30. With step 7, 123456789 rounds to 123456788
    // and gives 123456823.
    struct {
        int value, count, step, top;
    } cases[] = {{23, 10, 10, 70},
                 {25, 10, 10, 70},
                 {-25, 10, 10, 30},
                 {30, 10, 10, 80},
                 {500, 3, 10, 70},
                 {500, 0, 10, 50},
                 {-500, -1, 10, 50},
                 {0, 10, 7, 35},
                 // A slider of half a billion steps (a channel at scale 1): found at once.
                 {123457, 499999995, 2, 123466},
                 {123456789, 499999995, 7, 123456823},
                 {-123456789, 499999995, 7, -123456753}};
    for (const auto& c : cases)
        EXPECT_EQ(NearestStepTop(c.value, c.count, c.step), c.top)
            << c.value << "," << c.count << "," << c.step;
}

// ---- Captions ----------------------------------------------------------------------------------

class Captions : public ::testing::Test {
protected:
    // Each captions test holds the resource library, loaded through ScopedResourceModule, for as
    // long as the fixture lives.
    ScopedResourceModule module{CResourceModule::LoadLibrary(kResourceLibraryName)};
};

TEST_F(Captions, TraceSourceTitlesAndUnits) {
    // In the values shown, the low byte less one names the function, and 0x100 marks an inverted
    // output. So 2 gives function 1, 0x104 gives function 3, and 5 gives function 4.
    std::array<int, 24> dio{};
    dio[0] = 2;          // input 1: function 1
    dio[12] = 0x100 + 4; // output 1: function 3 inverted
    dio[18] = 5;         // output 5: function 4
    struct {
        int code;
        std::string title;
    } titles[] = {{0, " "},
                  {1, "Speed Command"},
                  {8, "U Phase Current Feedback"},
                  {35, "Position reference speed command(acc. and dec.)"},
                  {36, "Main Loop (Vdc Bus) Voltage "},
                  {43, "d Axis Current Command"},
                  {48, "Encoder pulse absolute value Un25"},
                  {51, "Following Error"},
                  {9, "DI-1 - " + DiFunctionName(1)},
                  {21, "D0-1 - " + DoFunctionName(3)},
                  {25, "D0-5 - " + DoFunctionName(4)},
                  {53, "Debug5 - "},
                  {29, "Debug1 - "},
                  {52, "Debug24 - "}};
    // The channel titles write the outputs with "D0", a zero, where SourceChoiceTitle writes "DO".
    // Code 0 gives a single space. Debug codes 29, 52 and 53 end right after the dash.
    for (const auto& t : titles)
        EXPECT_EQ(ChannelSourceTitle(t.code, dio), t.title) << t.code;
    // The set-up's list writes the outputs with the letter; every other entry is the title.
    EXPECT_EQ(SourceChoiceTitle(21, dio), "DO-1 - " + DoFunctionName(3));
    EXPECT_EQ(SourceChoiceTitle(25, dio), "DO-5 - " + DoFunctionName(4));
    EXPECT_EQ(SourceChoiceTitle(9, dio), ChannelSourceTitle(9, dio));
    // The second argument picks the speed unit: 0x0202 gives rpm, while 0x3101 and 0x4000 give
    // mm/s. Codes 0, 49 and 60 give a single space.
    struct {
        int code, model;
        const char* unit;
    } units[] = {{1, 0x0202, "rpm"}, {2, 0x3101, "mm/s"}, {34, 0x4000, "mm/s"}, {8, 0, "%"},
                 {48, 0, "pulse"},   {37, 0, "degree"},   {36, 0, "V"},         {46, 0, "rev"},
                 {49, 0, " "},       {0, 0, " "},         {60, 0, " "}};
    for (const auto& u : units)
        EXPECT_EQ(ChannelSourceUnit(u.code, u.model), u.unit) << u.code;
    // Beside the value cursors, a table of its own, whatever the motor: codes whose legend has a unit
    // (35, 44 up, 47/48) read "[ ]".
    struct {
        int code;
        const char* label;
    } labels[] = {{1, "[rpm]"},     {2, "[rpm]"},    {7, "[rpm]"}, {33, "[rpm]"}, {34, "[rpm]"}, {35, "[ ]"},
                  {3, "[%]"},       {8, "[%]"},      {40, "[%]"},  {43, "[%]"},   {44, "[ ]"},   {45, "[ ]"},
                  {5, "[pulse]"},   {51, "[pulse]"}, {47, "[ ]"},  {48, "[ ]"},   {6, "[deg]"},  {36, "[V]"},
                  {37, "[degree]"}, {46, "[ ]"},     {9, "[ ]"},   {0, "[ ]"},    {60, "[ ]"}};
    for (const auto& l : labels)
        EXPECT_EQ(ValueCursorUnitText(l.code), l.label) << l.code;
}

TEST_F(Captions, BoxSignalNamesAndUnits) {
    // The same rule reads these assignment words: 0x103 gives function 2, 1 gives 0 and 9 gives 8.
    // The unset word of input 1 gives -1.
    std::array<int, 24> words{};
    words[2] = 0x103; // input 3: function 2
    words[12] = 1;    // output 1: function 0
    words[21] = 9;    // output 8 (Hn622): function 8
    // Code 0 is "none" with unit " ". Codes 47 and 49 are Debug1 and Debug3, with units "pulse"
    // and " ". Code 44 shares 43's name. For code 21 the second argument switches the unit: 0x3456
    // gives mm/s and 0x5456 gives rpm.
    EXPECT_EQ(ChannelSignalName(0, words), "none");
    EXPECT_EQ(ChannelUnitName(0, 0), " ");
    EXPECT_EQ(ChannelSignalName(47, words), "Debug1 - ");
    EXPECT_EQ(ChannelUnitName(47, 0), "pulse");
    EXPECT_EQ(ChannelSignalName(49, words), "Debug3 - ");
    EXPECT_EQ(ChannelUnitName(49, 0), " ");
    EXPECT_EQ(ChannelSignalName(3, words), "DI-3 - " + DiFunctionName(2));
    EXPECT_EQ(ChannelSignalName(1, words), "DI-1 - " + DiFunctionName(-1));
    EXPECT_EQ(ChannelSignalName(13, words), "D0-1 - " + DoFunctionName(0));
    EXPECT_EQ(ChannelSignalName(20, words), "D0-8 - " + DoFunctionName(8));
    EXPECT_EQ(ChannelSignalName(27, words), "Electrical Angle");
    EXPECT_EQ(ChannelSignalName(44, words), ChannelSignalName(43, words));
    EXPECT_EQ(ChannelUnitName(21, 0x3456), "mm/s");
    EXPECT_EQ(ChannelUnitName(21, 0x5456), "rpm");
    EXPECT_EQ(ChannelUnitName(42, 0), "rev");
    EXPECT_EQ(ChannelUnitName(32, 0), "V");
}

TEST(AcquisitionStore, NumberedRecordingsTakeEveryChannelFromItsMirrorQueue) {
    // Each bound channel queue takes at most pointCount samples, while the mirror queues take
    // every row. So six staged rows leave 4 samples in queue 1 and 6 in the mirror of 7.
    HandOverRules rules;
    rules.pointCount = 4;
    rules.boundChannelQueues = true;
    rules.mirror = true;
    StagedSamples staged;
    for (int i = 0; i < 6; ++i)
        staged.rows.push_back({i, true, {i, 10 + i, 20 + i, 30 + i, 40 + i, 50 + i, 60 + i, 70 + i}, 8});
    staged.pendingIncrement = 6;
    AppendStaged(staged, rules);
    EXPECT_EQ(ChannelDeques[1].size(), 4u) << "a full channel queue drops further samples";
    EXPECT_EQ(ChannelDeques[MirrorSlot(7)].size(), 6u) << "the mirror is not bounded";
    // TakeMirrorSamples(8) returns each mirror's values padded with zeros to eight and empties the
    // mirrors it reads, as the check on the mirror of 5 shows.
    const auto lists = TakeMirrorSamples(8);
    EXPECT_EQ(lists[4], (std::vector<int32_t>{40, 41, 42, 43, 44, 45, 0, 0}));
    EXPECT_EQ(lists[7][5], 75);
    EXPECT_TRUE(ChannelDeques[MirrorSlot(5)].empty());
    // ChannelDeques and PendingSampleCount are globals, so the queues this test filled and the
    // pending count are cleared before later tests see them.
    ClearChannelDeques({0, 1, 2, 5, 6, 7, 8, 9, 10});
    PendingSampleCount = 0;
}

TEST_F(Captions, TriggerSummaryKeepsTheSourceInRangeAndNamesTheEdge) {
    // Only channel 1 has a source (1, Speed Command), so trigger source 1 gets its title and a
    // level in rpm for model 0x0202. Source 2 names no signal. Source 9 keeps its number but loses
    // its level. Sources 16 and -1 are reset to 0 with blank texts. Edges 0, 1 and 5 read Rise,
    // Fall and Rise/Fall, and the position text is the 7 passed in.
    const std::array<int, 8> sources{1, 0, 0, 0, 0, 0, 0, 0};
    struct {
        int source, level, edge;
        TriggerSummaryTexts expected;
    } cases[] = {
        {1, 500, 0, {1, 500, "Speed Command ", " 500 rpm", "Rise", "7"}},
        {2, -3, 1, {2, -3, "  ", " -3  ", "Fall", "7"}}, // a channel without a source
        {9, 40, 5, {9, 0, "  ", "", "Rise/Fall", "7"}},  // no channel: no level
        {16, 40, 0, {0, 0, "  ", "", "", ""}},           // out of range: none
        {-1, 40, 0, {0, 0, "  ", "", "", ""}},
    };
    for (const auto& c : cases) {
        const TriggerSummaryTexts t = TriggerSummary(c.source, c.level, c.edge, 7, sources, {}, 0x0202);
        EXPECT_EQ(t.triggerSource, c.expected.triggerSource) << c.source;
        EXPECT_EQ(t.triggerLevel, c.expected.triggerLevel) << c.source;
        EXPECT_EQ(t.signal, c.expected.signal) << c.source;
        EXPECT_EQ(t.level, c.expected.level) << c.source;
        EXPECT_EQ(t.edge, c.expected.edge) << c.source;
        EXPECT_EQ(t.position, c.expected.position) << c.source;
    }
}
