// The parameters captured with a trace: which ones, where they land, what a failed read does, and
// the list a user opens with "Trace Parameter...".
#include "tests/trace/ui/TraceWindowFixture.h"

#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "resources/ids/trace.h"
#include "tests/support/DialogDriver.h"
#include "tests/trace/TraceTestSupport.h"
#include "trace/ParameterSnapshot.h"
#include "trace/TraceDataFile.h"
#include "trace/ui/ParaListDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// A reader that answers every code with a value derived from it and from how often it was asked
// (index * 10 + round), except in the rounds told to fail (no round listed: every round).
struct FakeReader {
    std::map<std::string, std::set<int>> failing;
    std::vector<std::string> asked;
    std::optional<int> operator()(std::string_view code) {
        asked.emplace_back(code);
        // The round counts this request too, so a code's first request is round 1 and its third is
        // round 3.
        const int round = static_cast<int>(std::count(asked.begin(), asked.end(), asked.back()));
        if (const auto f = failing.find(asked.back());
            f != failing.end() && (f->second.empty() || f->second.count(round) != 0))
            return std::nullopt;
        return ParamIndexFromCode(code) * 10 + round;
    }
};

const std::vector<std::string> CnCodes{"Cn013", "Cn014", "Cn065", "Cn066", "Cn067", "Cn068"};

} // namespace

TEST(ParameterSnapshot, EachParameterLandsInItsEntryAndIsFoundByItsCode) {
    FakeReader reader;
    // std::ref hands over a reference to this reader, so its asked list can be inspected once the
    // read returns.
    const auto snapshot = ReadSnapshotParameters(std::ref(reader));
    ASSERT_TRUE(snapshot);
    // valid is 1 because no request failed.
    EXPECT_EQ(snapshot->valid, 1);
    EXPECT_EQ(snapshot->first[37], 8381) << "tn838 is entry 38";
    EXPECT_EQ(snapshot->first[62], 8631) << "tn863 is entry 63";
    EXPECT_EQ(snapshot->second[3], 11041) << "dn-04 is entry 4";
    // The second list has a gap after dn-04, and an entry that is never read stays 0.
    EXPECT_EQ(snapshot->second[4], 0) << "entries 5 to 7 are not read";
    EXPECT_EQ(snapshot->second[12], 133) << "Cn013 is entry 13 of the second list, as the last round read it";
    EXPECT_EQ(snapshot->third[44], 653) << "Cn065 is entry 45 of the third list";
    EXPECT_EQ(snapshot->third[47], 683);
    // Every listed row finds the value read for it (the Cn items last read in the third round).
    for (int index : SnapshotListIndexes()) {
        const std::string code = ParamCodeFromIndex(index);
        // Each Cn item is read after each of the three d items, so its value ends as index * 10 +
        // 3; every other item is read once, giving + 1.
        EXPECT_EQ(SnapshotValue(*snapshot, code), index * 10 + (code.rfind("Cn", 0) == 0 ? 3 : 1)) << code;
    }
    // A code the snapshot does not hold gives 0, not an error.
    EXPECT_EQ(SnapshotValue(*snapshot, "Pn301"), 0) << "a code the snapshot does not hold";
}

TEST(ParameterSnapshot, AsksTheTGroupThenEachDItemFollowedByTheCnItems) {
    std::vector<std::string> expected;
    for (int n = 838; n <= 863; ++n)
        expected.push_back("tn" + std::to_string(n));
    for (const char* d : {"dn-04", "dn-08", "dn-09"}) {
        expected.emplace_back(d);
        // The six Cn items follow each d item, so 26 + 3 * 7 = 47 requests in all.
        expected.insert(expected.end(), CnCodes.begin(), CnCodes.end());
    }
    FakeReader reader;
    ASSERT_TRUE(ReadSnapshotParameters(std::ref(reader)));
    EXPECT_EQ(reader.asked, expected);

    // A failed d item still has its Cn items read after it.
    FakeReader failingD;
    // An empty round set makes dn-08 fail on every request, yet the order of requests is
    // unchanged.
    failingD.failing = {{"dn-08", {}}};
    ASSERT_TRUE(ReadSnapshotParameters(std::ref(failingD)));
    EXPECT_EQ(failingD.asked, expected);
}

TEST(ParameterSnapshot, FailedReadsEndOrLeaveTheItemEmpty) {
    struct Case {
        const char* failing;
        std::set<int> rounds; // empty: every round
        bool read;
        int value;    // the item's value when the snapshot was read
        size_t asked; // requests made
    };
    // By these cases, a failed t item or a failed Cn068 ends the read with no snapshot, and the
    // request count shows where it stopped (26 + 7 is dn-04 and its Cn items). A failed d item,
    // Cn013 or Cn066 still gives a snapshot: the value stays 0, or keeps what its last good round
    // read (Cn066 failing in rounds 2 and 3 keeps 661).
    for (const Case& c : {Case{"tn838", {}, false, 0, 1}, Case{"tn863", {}, false, 0, 26},
                          Case{"Cn068", {}, false, 0, 26 + 7}, Case{"Cn068", {3}, false, 0, 26 + 21},
                          Case{"dn-08", {}, true, 0, 47}, Case{"Cn013", {}, true, 0, 47},
                          Case{"Cn013", {3}, true, 132, 47}, Case{"Cn066", {2, 3}, true, 661, 47}}) {
        FakeReader reader;
        reader.failing = {{c.failing, c.rounds}};
        const auto snapshot = ReadSnapshotParameters(std::ref(reader));
        EXPECT_EQ(snapshot.has_value(), c.read) << c.failing;
        EXPECT_EQ(reader.asked.size(), c.asked) << c.failing << " ends the reads there";
        if (snapshot) {
            EXPECT_EQ(SnapshotValue(*snapshot, c.failing), c.value)
                << c.failing << " keeps what an earlier round read, or nothing";
        }
    }
}

class TraceParameters : public TraceWindowFixture {};

TEST_F(TraceParameters, StopCapturesTheParametersAndTheListShowsThem) {
    UseSetup(TraceModeSingle, true, {1, 2, 0, 0, 0, 0, 0, 0});
    const auto tn838 = ParameterRegisterAddress('t', 38, 838);
    ASSERT_TRUE(tn838);
    // The drive answers this register with 123, so the captured tn838 can be told apart from the
    // other entries.
    drive->SetRegister(*tn838, 123);
    ASSERT_NE(Open(), nullptr);
    {
        // A script with no dialogs records any dialog that opens; none should open before a
        // capture.
        ui::ModalScript none;
        messages->Clear();
        ui::Press(*window, IDC_TG_PARAMETERS);
        ASSERT_EQ(messages->Shown().size(), 1u) << "nothing captured yet";
        EXPECT_EQ(messages->Shown()[0].text, "No trace parameters!");
        EXPECT_TRUE(none.Opened().empty());
    }
    // A Single trace stops by itself after its record: the parameters are read once each, then the
    // drive is disarmed once.
    ui::Press(*window, IDC_TG_START);
    machine->Advance(250000);
    // With the log cleared, it holds only this run's requests.
    drive->ClearLog();
    Fire(TraceStartTimer);
    ASSERT_TRUE(FireUntil(TraceSingleTimer, [&] { return !window->Running(); }));
    ASSERT_EQ(window->Snapshot().valid, 1);
    EXPECT_EQ(SnapshotValue(window->Snapshot(), "tn838"), 123);
    const auto log = drive->RequestLog();
    const auto lastBlock =
        std::find_if(log.rbegin(), log.rend(), [](const std::string& r) { return r.rfind("R9", 0) == 0; });
    ASSERT_NE(lastBlock, log.rend());
    const std::vector<std::string> end(lastBlock.base(), log.end());
    ASSERT_EQ(end.size(), 26u + 3u * 7u + 2u) << "the t group, each d item and the Cn items, the disarm";
    // 26 distinct requests among the first 26 means each t item was read exactly once.
    EXPECT_EQ(std::set<std::string>(end.begin(), end.begin() + 26).size(), 26u) << "the t group once each";
    size_t at = 26;
    for (const char* d : {"dn-04", "dn-08", "dn-09"}) {
        EXPECT_EQ(end[at++], ReadFrame({ParamCodeRegisterAddress(d).value()})) << d;
        for (const std::string& cn : CnCodes)
            EXPECT_EQ(end[at++], ReadFrame({ParamCodeRegisterAddress(cn).value()})) << cn << " after " << d;
    }
    // The two writes come in this order, after every parameter read.
    EXPECT_EQ(end[at++], WriteFrame({{0x1505, 0}}));
    EXPECT_EQ(end[at], WriteFrame({{0x1503, 0}}));

    std::vector<std::string> rows;
    // The script runs when the parameter dialog opens and gathers each row as its column 0 text,
    // "=", then its column 2 text.
    ui::ModalScript script({{IDD_TRACE_PARAMETERS, [&](CDialog& d) {
                                 auto& list = static_cast<CParaListDialog&>(d).List();
                                 for (int r = 0; r < list.GetItemCount(); ++r)
                                     rows.push_back(list.GetItemText(r, 0) + "=" + list.GetItemText(r, 2));
                             }}});
    ui::Press(*window, IDC_TG_PARAMETERS);
    // 26 t items, 3 d items and 6 Cn items make 35 rows.
    ASSERT_EQ(rows.size(), 35u);
    EXPECT_EQ(rows[0].substr(0, 6), "dn-04=");
    // The three d rows and six Cn rows come first, so tn838 is row 9.
    EXPECT_EQ(rows[9], "tn838=123");

    // The recording keeps them.
    const std::string path = home_->Path("with-parameters.trd");
    // The save dialog that the next press opens is answered with this path.
    messages->AnswerFile(path);
    ui::Press(*window, IDC_TG_SAVE_AS);
    TraceRecording stored;
    ASSERT_TRUE(ReadTraceFile(path, TraceFileForm::Trace, stored).ok);
    EXPECT_EQ(stored.snapshotValid, 1);
    // tn838 is entry 38 of the first list, and the file keeps the value 123 there.
    EXPECT_EQ(stored.snapshot1[37], 123);
}
