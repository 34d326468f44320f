/*
 * Checks how a parameter's twins, codes that must hold the same value or share its low hex digit,
 * are found and kept in step, through a fake host that stands in for the document and the editor
 * table. TwinRules writes to the host's document values and mark tables for every twin, but the
 * host only shows cells, green and ticks for codes listed in rows. The case list also covers the
 * mark-table slots by code and the row helpers for cut texts, finding rows and Hn rewrites.
 */
#include "paramedit/TwinParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A document of named values and a table that shows some of the codes.
class FakeTwinHost : public TwinHost {
public:
    // Turning this off lets a case check that no rule writes anything without a document.
    bool HasDocument() const override { return document; }
    // A code never set reads as 0, as a cleared document would.
    int DocumentValue(std::string_view code) const override {
        const auto it = values.find(std::string(code));
        return it == values.end() ? 0 : it->second;
    }
    void SetDocumentValue(std::string_view code, int value) override { values[std::string(code)] = value; }
    void SetDocumentModified() override { modified = true; }
    ParamMarkTables& Marks() override { return marks; }
    // Only codes listed in rows get cell, green and tick updates, so a twin that is not shown
    // still changes in the document and marks alone.
    void ShowRowValue(std::string_view code, int value) override {
        if (rows.count(std::string(code)))
            cells[std::string(code)] = value;
    }
    void SetRowChanged(std::string_view code, bool changed) override {
        if (rows.count(std::string(code)))
            green[std::string(code)] = changed;
    }
    void SetRowCheck(std::string_view code, bool check) override {
        if (!rows.count(std::string(code)))
            return;
        if (check)
            checked.insert(std::string(code));
        else
            checked.erase(std::string(code));
    }

    // The fields are public so cases can seed state and inspect what the rules did.
    bool document = true;
    bool modified = false;
    std::map<std::string, int> values;
    ParamMarkTables marks;
    std::set<std::string> rows;
    std::map<std::string, int> cells;
    std::map<std::string, bool> green;
    std::set<std::string> checked;
};

} // namespace

// There are 38 twin sets with 83 codes in all, and 3 of the sets pair by digit.
TEST(TwinTable, SetsAndLookups) {
    int codes = 0;
    int digits = 0;
    for (const TwinSet& set : TwinParameters()) {
        codes += set.count;
        digits += set.digit;
    }
    EXPECT_EQ(TwinParameters().size(), 38u);
    EXPECT_EQ(codes, 83);
    EXPECT_EQ(digits, 3);

    EXPECT_EQ(TwinsOf("Sn212"), (std::vector<std::string>{"qn502", "tn859"}));
    EXPECT_EQ(TwinsOf("tn844"), (std::vector<std::string>{"Pn312", "qn507"}));
    EXPECT_TRUE(TwinsOf("Cn026").empty());

    // Takes a flat index: 502 is qn502, whose tn twin is tn859, and 1406 is onS06, whose twin is
    // tn839.
    EXPECT_EQ(TnTwinOfIndex(25), "tn855");
    EXPECT_EQ(TnTwinOfIndex(502), "tn859");
    EXPECT_EQ(TnTwinOfIndex(1406), "tn839");
    EXPECT_EQ(TnTwinOfIndex(1642), "tn830");
    EXPECT_EQ(TnTwinOfIndex(212), "") << "Sn reaches tn only through its qn twin";
    EXPECT_EQ(TnTwinOfIndex(26), "");

    // Takes the tn number minus 800: 58 stands for tn858, whose source is qn501; 25 and 64 have
    // none.
    EXPECT_EQ(TnTwinSource(58), "qn501");
    EXPECT_EQ(TnTwinSource(44), "qn507");
    EXPECT_EQ(TnTwinSource(39), "onS06");
    EXPECT_EQ(TnTwinSource(55), "Cn025");
    EXPECT_EQ(TnTwinSource(25), "");
    EXPECT_EQ(TnTwinSource(64), "");

    // Pairs Sn or Pn codes with qn codes in both directions; Sn215 and tn codes have no such twin.
    EXPECT_EQ(QnTripleTwin("Sn213"), "qn503");
    EXPECT_EQ(QnTripleTwin("Pn311"), "qn506");
    EXPECT_EQ(QnTripleTwin("qn505"), "Pn310");
    EXPECT_EQ(QnTripleTwin("Sn215"), "");
    EXPECT_EQ(QnTripleTwin("tn858"), "");
}

// Digit pairs move only the low hex digit: onS06 0x0127 gives tn839 7, and tn839 5 into 0x0123
// gives 0x0125; codes outside a digit pair, such as onS07 or tn840, take the whole value.
TEST(TwinTable, DigitTwinsCarryTheLowDigit) {
    struct Case {
        const char* from;
        const char* to;
        int value, present, expected;
    };
    for (const Case& c :
         {Case{"onS06", "tn839", 0x0127, 0, 7}, Case{"tn839", "onS06", 5, 0x0123, 0x0125},
          Case{"tn838", "onS11", 0xA, 0x1234, 0x123A}, Case{"onS07", "tn840", 0x0127, 0, 0x0127},
          Case{"Sn211", "qn501", -5, 9, -5}, Case{"onS06", "tn840", 0x0127, 0, 0x0127}})
        EXPECT_EQ(TwinTransferValue(c.from, c.to, c.value, c.present), c.expected) << c.from << "->" << c.to;
}

TEST(TwinRules, EditedSnReachesItsQnAndTnTwins) {
    FakeTwinHost host;
    host.rows = {"Sn212", "tn859"}; // qn502 is not shown
    // qn502 takes the value and both marks although it has no row, while only the shown rows get a
    // cell and a tick.
    TwinRules(host).ApplyEditedValue("Sn212", 30);
    for (const char* code : {"Sn212", "qn502", "tn859"}) {
        EXPECT_EQ(host.DocumentValue(code), 30) << code;
        EXPECT_EQ(host.marks.Get(ParamMarkTables::Changed, code), 1) << code;
        EXPECT_EQ(host.marks.Get(ParamMarkTables::Check, code), 1) << code;
    }
    EXPECT_EQ(host.cells, (std::map<std::string, int>{{"Sn212", 30}, {"tn859", 30}}));
    EXPECT_EQ(host.checked, (std::set<std::string>{"Sn212", "tn859"}));
    EXPECT_TRUE(host.green["tn859"]);
    EXPECT_TRUE(host.modified);
}

TEST(TwinRules, TnEditsAndDigitTwins) {
    FakeTwinHost host;
    host.rows = {"onS06", "tn839"};
    host.values["onS06"] = 0x0123;
    TwinRules rules(host);

    // The value 5 replaces only the low digit of onS06, and the twin is marked changed.
    rules.StoreValueAndTwins("tn839", 5);
    EXPECT_EQ(host.DocumentValue("tn839"), 5);
    EXPECT_EQ(host.DocumentValue("onS06"), 0x0125);
    EXPECT_EQ(host.cells["onS06"], 0x0125);
    EXPECT_EQ(host.marks.Get(ParamMarkTables::Changed, "onS06"), 1);

    rules.StoreValueAndTwins("onS06", 0x0127);
    EXPECT_EQ(host.DocumentValue("tn839"), 7);
    EXPECT_EQ(host.cells["tn839"], 7);

    // tn858 reaches qn501 and, through qn501's triple twin, Sn211.
    rules.StoreValueAndTwins("tn858", 44);
    EXPECT_EQ(host.DocumentValue("qn501"), 44);
    EXPECT_EQ(host.DocumentValue("Sn211"), 44);

    FakeTwinHost lone;
    TwinRules(lone).StoreValueAndTwins("Cn026", 3);
    EXPECT_EQ(lone.values, (std::map<std::string, int>{{"Cn026", 3}}))
        << "a code without twins changes nothing else";
}

// CopyValueToTwins stands for a value read from the drive: twins take it as their own and lose the
// marks of earlier edits.
TEST(TwinRules, ReadValueClearsTheTwinsMarks) {
    FakeTwinHost host;
    host.rows = {"qn506", "tn863", "tn841", "tn859"};
    // qn506 and tn863 were edited (green, ticked by the edit); tn859 was ticked by the user alone.
    for (const char* code : {"qn506", "tn863"}) {
        host.marks.Set(ParamMarkTables::Changed, code, 1);
        host.marks.Set(ParamMarkTables::Check, code, 1);
        host.SetRowCheck(code, true);
    }
    host.marks.Set(ParamMarkTables::Check, "tn859", 1);
    host.SetRowCheck("tn859", true);
    host.values["onS08"] = 0x0456;
    TwinRules rules(host);

    rules.CopyValueToTwins("Pn311", 12);
    rules.CopyValueToTwins("Sn212", 30);
    for (const char* code : {"qn506", "tn863"}) {
        EXPECT_EQ(host.DocumentValue(code), 12) << code;
        EXPECT_EQ(host.marks.Get(ParamMarkTables::Changed, code), 0) << code;
        EXPECT_EQ(host.marks.Get(ParamMarkTables::Check, code), 0) << code;
        EXPECT_EQ(host.cells[code], 12) << code;
        EXPECT_FALSE(host.green[code]) << code;
    }
    // tn859 kept its user tick through the Sn212 read because it carried no changed mark.
    EXPECT_EQ(host.checked, std::set<std::string>{"tn859"})
        << "a read drops the ticks of the edits it replaced and sets none";
    EXPECT_EQ(host.marks.Get(ParamMarkTables::Check, "tn859"), 1);

    // Only the low digit 9 reaches tn841, and 3 back from tn841 turns 0x0459 into 0x0453.
    rules.CopyValueToTwins("onS08", 0x0459);
    EXPECT_EQ(host.DocumentValue("tn841"), 9);
    EXPECT_EQ(host.cells["tn841"], 9) << "the row shows the twin's own value";
    rules.CopyValueToTwins("tn841", 3);
    EXPECT_EQ(host.DocumentValue("onS08"), 0x0453);

    // MarkTwinRows marks the twins changed, not the code it starts from.
    rules.MarkTwinRows("Pn311", 1);
    EXPECT_EQ(host.marks.Get(ParamMarkTables::Changed, "qn506"), 1);
    EXPECT_TRUE(host.green["tn863"]);
    EXPECT_EQ(host.marks.Get(ParamMarkTables::Changed, "Pn311"), 0);
}

TEST(TwinRules, NothingChangesWithoutADocument) {
    FakeTwinHost host;
    host.document = false;
    TwinRules rules(host);
    rules.StoreValueAndTwins("Sn212", 4);
    rules.CopyValueToTwins("Sn212", 4);
    EXPECT_TRUE(host.values.empty());
    EXPECT_FALSE(host.modified);
}

// Slots follow the group letter and hundreds digit, so Pn385 and Pn401 land in different slots;
// unknown codes give -1.
TEST(MarkTables, SlotsByCode) {
    struct Case {
        const char* code;
        int slot;
    };
    for (const Case& c :
         {Case{"Cn001", 0},  Case{"Tn118", 1},  Case{"Sn229", 2},  Case{"Pn385", 3},  Case{"qn507", 4},
          Case{"Hn624", 5},  Case{"Pn401", 7},  Case{"En724", 8},  Case{"tn863", 9},  Case{"onT24", 10},
          Case{"onS18", 11}, Case{"ond02", 12}, Case{"onC69", 13}, Case{"ono26", 14}, Case{"onA38", 15},
          Case{"onE17", 16}, Case{"EC934", 17}, Case{"MAb16", 18}, Case{"Un-05", -1}, Case{"", -1},
          Case{"Zz001", -1}})
        EXPECT_EQ(MarkSlotOfCode(c.code), c.slot) << c.code;

    ParamMarkTables marks;
    marks.Set(ParamMarkTables::OverRange, "EC905", 1);
    marks.Set(ParamMarkTables::OverRange, "Un-05", 1); // ignored
    // The element is the code's last two digits, so EC905 is element 5 of slot 17 and En705 in
    // slot 8 stays 0.
    EXPECT_EQ(marks.overRange[17][5], 1);
    EXPECT_EQ(marks.Get(ParamMarkTables::OverRange, "En705"), 0);
    marks.Clear();
    // Clear brings every table back to all zeros.
    EXPECT_EQ(marks, ParamMarkTables{});
}

// Both the value and unit texts are cut to their first 19 characters, however long the full text
// is.
TEST(RowServices, CellTextsAreCutTo19Characters) {
    CatalogueContext context;
    context.seriesCode = 4;
    const StringLoader longText = [](int) { return std::string(40, 'u'); };
    for (const char* code : {"Cn005", "Cn007", "Pn301", "Un-05", "onC10", "tn830"}) {
        const std::string value = FormatParamValue(code, -123456789, context);
        const std::string unit = ParamUnitText(code, context, longText);
        EXPECT_EQ(RowValueText(code, -123456789, context), value.substr(0, 19)) << code;
        EXPECT_EQ(RowUnitText(code, context, longText), unit.substr(0, 19)) << code;
    }
}

TEST(RowServices, FindRowAndHnRows) {
    const std::vector<std::string> rows = {"Cn001", "Hn601", "Hn624", "Sn212", "Hn600", "Hn6"};
    EXPECT_EQ(FindRowByCode(rows, "Sn212"), 3);
    // A prefix matches, and the topmost match wins, so Hn6 finds Hn601 at row 1 before its own row
    // 5.
    EXPECT_EQ(FindRowByCode(rows, "Hn6"), 1) << "partial match from the top";
    EXPECT_EQ(FindRowByCode(rows, "Pn301"), -1);
    EXPECT_EQ(FindRowByCode(rows, ""), -1);

    bool complete = true;
    // Only Hn601 and Hn624 are listed, and the short code Hn6 stops the walk, leaving complete
    // false.
    EXPECT_EQ(HnRowsToRewrite(rows, &complete), (std::vector<int>{1, 2}));
    EXPECT_FALSE(complete) << "the short code ends the walk";
    // With no short code the walk reaches the end and complete is true.
    EXPECT_EQ(HnRowsToRewrite({"Hn601", "Cn002"}, &complete), (std::vector<int>{0}));
    EXPECT_TRUE(complete);
}
