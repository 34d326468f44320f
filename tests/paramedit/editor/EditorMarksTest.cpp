// What a row shows after each path that changes it: an editor confirmed without a change leaves the
// row and the document as they were, and the green and red marks follow what they mark.
#include "EditorFixture.h"

#include "paramedit/ParamPassRules.h"
#include "resources/ids/paraedit.h"
#include "tests/support/DialogDriver.h"

#include <algorithm>

namespace {

// Every value and default of the parameters a read-all covers.
std::map<std::string, std::pair<int, int>> ValuesAndDefaults(CKeloServoDoc& doc) {
    std::map<std::string, std::pair<int, int>> all;
    for (const std::string& code : ReadAllCodes(doc.Context())) {
        const int* byDefault = doc.FindDefault(code);
        all[code] = {*doc.FindValue(code), byDefault ? *byDefault : 0};
    }
    return all;
}

// The codes whose value or default differs between two snapshots.
std::vector<std::string> Differences(const std::map<std::string, std::pair<int, int>>& before,
                                     const std::map<std::string, std::pair<int, int>>& after) {
    std::vector<std::string> codes;
    for (const auto& [code, pair] : after)
        if (before.at(code) != pair)
            codes.push_back(code);
    return codes;
}

} // namespace

class OkWithoutChange : public EditorFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override { Start(GetParam()); }
};

// Each special editor, opened by a double-click on its row and confirmed with a click on OK, on the
// parameter's limits, its default and values that match no entry of its lists.
TEST_P(OkWithoutChange, LeavesEveryValueAsItWas) {
    messages->Answer(IDNO);
    Open();
    struct Case {
        const char* code;
        std::vector<int> values; // besides the minimum, the maximum and the default
    };
    const Case cases[] = {
        {"Cn001", {0, 1, 2, 6, 10, 13, 15}},
        {"Cn002", {0xFFFF}},
        {"Cn005", {}},
        {"Cn006", {0xFFFF}},
        {"Cn008", {0xFFFF}},
        {"Cn015", {0xFFFF}},
        {"Cn025", {}},
        {"Cn026", {0, 0x0105, 22}},
        {"Cn030", {0xFFFF}},
        {"Cn031", {0xFFFF}},
        {"Cn037", {0xFFFF}},
        {"Cn054", {}},
        {"Tn101", {0xFFFF}},
        {"Pn301", {0xFFFF}},
        {"Pn302", {}},
        {"Pn316", {0xFFFF}},
        {"Pn317", {0xFFFF}},
        {"Pn345", {0xFFFF}},
        {"Hn601", {0xFFFF}},
        {"Hn617", {0xFFFF}},
        {"Hn623", {}},
        {"En718", {0xFFFF}},
    };
    int opened = 0;
    for (const Case& c : cases) {
        const std::string code = c.code;
        const std::vector<std::string> labels = TabLabels();
        if (std::find(labels.begin(), labels.end(), code.substr(0, 3)) == labels.end())
            continue; // the series has no such group
        ChooseTab(code.substr(0, 3));
        if (Row(code) < 0)
            continue; // nor this parameter
        std::vector<int> values = c.values;
        values.push_back(*doc->FindMinimum(code));
        values.push_back(*doc->FindMaximum(code));
        values.push_back(*doc->FindDefault(code));
        for (int value : values) {
            SCOPED_TRACE(code + " = " + std::to_string(value));
            Value(code) = value;
            ChooseTab(code.substr(0, 3)); // the rows show the value
            CheckOnly({});
            doc->SetModifiedFlag(false);
            const auto before = ValuesAndDefaults(*doc);
            const std::string shown = Cell(code, 2);
            {
                ui::ModalScript user({}, [](CDialog& d) { ui::Press(d, IDOK); });
                DoubleClickRow(code);
                ASSERT_EQ(user.Opened().size(), 1u);
            }
            ++opened;
            EXPECT_EQ(Differences(before, ValuesAndDefaults(*doc)), std::vector<std::string>{});
            EXPECT_EQ(Cell(code, 2), shown);
            EXPECT_NE(ValueBack(code), ParaEditChangedBack);
            EXPECT_FALSE(editor->m_list.GetCheck(Row(code)));
            EXPECT_FALSE(doc->IsModified());
        }
    }
    EXPECT_GT(opened, 50);
}

INSTANTIATE_TEST_SUITE_P(Series, OkWithoutChange, ::testing::Values(3, 4, 5, 6, 7, 8, 9));
