// What a row shows after each path that changes it: an editor confirmed without a change leaves the
// row and the document as they were, and the green and red marks follow what they mark.
#include "EditorFixture.h"

#include "paramedit/ParamPassRules.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/valueedit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DriveParameters.h"
#include "tests/support/Screenshot.h"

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

namespace {

enum class Mark { None, Green, Red };

std::ostream& operator<<(std::ostream& out, Mark mark) {
    return out << (mark == Mark::Green ? "green" : mark == Mark::Red ? "red" : "none");
}

// The ways a row's value changes, each from an editor opened on a drive whose Cn025 and Sn211 were
// read over their ranges.
enum class MarkPath {
    EditOverRed,
    RigidityThenWrite,
    SetToDefault,
    EditThenWrite,
    EditThenReadChecked,
    EditThenReopenWithoutRead,
    EditThenReopenWithRead,
};

struct MarkCase {
    MarkPath path;
    const char* name;
    // The marks the rows show after the path, after a change of tab and after the editor is closed
    // and opened again without reading.
    std::vector<std::pair<std::string, Mark>> marks;
    // Those of the rows above that show a tick for Write, at the same moments.
    std::vector<std::string> ticked;
};

} // namespace

// The editor opened on a drive, with the row services the mark tests share.
class MarkedEditor : public EditorFixture {
protected:
    Mark Shown(const std::string& code) {
        if (Row(code) < 0)
            return Mark::None;
        const COLORREF back = ValueBack(code);
        return back == ParaEditChangedBack     ? Mark::Green
               : back == ParaEditOverRangeBack ? Mark::Red
                                               : Mark::None;
    }
    // Goes to the tab that lists every group with a click on it.
    void ShowEveryGroup() {
        const std::vector<std::string> labels = TabLabels();
        const auto index = std::find(labels.begin(), labels.end(), "Custom Display") - labels.begin();
        ui::ChooseTab(*editor, IDC_PE_TAB, static_cast<int>(index));
    }
    void ShowAnotherTab() {
        const std::vector<std::string> labels = TabLabels();
        const auto index = std::find(labels.begin(), labels.end(), "Hn6") - labels.begin();
        ui::ChooseTab(*editor, IDC_PE_TAB, static_cast<int>(index));
    }
    // Opens the row's generic editor with a double-click, types the value and clicks OK.
    void EnterValue(const std::string& code, int value) {
        ui::ModalScript user({}, [value](CDialog& d) {
            ui::Type(d, IDC_VE_VALUE, std::to_string(value));
            ui::Press(d, IDOK);
        });
        DoubleClickRow(code);
    }
    void Reopen(bool read) {
        Close();
        messages->Answer(read ? IDYES : IDNO);
        if (read)
            messages->Answer(IDNO); // not saved first
        Open();
        ShowEveryGroup();
    }
};

class EditorMarks : public MarkedEditor, public ::testing::WithParamInterface<MarkCase> {
protected:
    std::vector<std::pair<std::string, Mark>> ShownMarks() {
        std::vector<std::pair<std::string, Mark>> shown;
        for (const auto& [code, mark] : GetParam().marks)
            shown.emplace_back(code, Shown(code));
        return shown;
    }
    std::vector<std::string> ShownTicks() {
        std::vector<std::string> ticked;
        for (const auto& [code, mark] : GetParam().marks)
            if (Row(code) >= 0 && editor->m_list.GetCheck(Row(code)))
                ticked.push_back(code);
        return ticked;
    }
};

TEST_P(EditorMarks, FollowWhatTheyMark) {
    LoadDriveDefaults();
    ASSERT_TRUE(SetDriveParameter(*drive, "Cn025", *doc->FindMaximum("Cn025") + 1));
    ASSERT_TRUE(SetDriveParameter(*drive, "Sn211", *doc->FindMaximum("Sn211") + 1));
    messages->Answer(IDYES); // read
    Open();
    ShowEveryGroup();
    ASSERT_EQ(Shown("Cn025"), Mark::Red);
    ASSERT_EQ(Shown("Sn211"), Mark::Red);
    CheckOnly({});

    switch (GetParam().path) {
    case MarkPath::EditOverRed:
        EnterValue("Cn025", 100);
        break;
    case MarkPath::RigidityThenWrite: {
        ui::ModalScript user({{IDD_VE_CN026, [](CDialog& d) {
                                   ui::Choose(d, IDC_VE_COMBO0, 4);
                                   ui::Press(d, IDOK);
                               }}});
        DoubleClickRow("Cn026");
        ASSERT_EQ(Shown("Sn211"), Mark::Green);
        Click(IDC_PE_WRITE);
        ASSERT_EQ(messages->Shown().back().text, "Write successfully!!");
        break;
    }
    case MarkPath::SetToDefault:
        CheckOnly({"Cn025", "Sn212"});
        messages->Answer(IDOK);
        Click(IDC_PE_SET_DEFAULT);
        break;
    case MarkPath::EditThenWrite:
        EnterValue("Cn025", 100);
        Click(IDC_PE_WRITE);
        ASSERT_EQ(messages->Shown().back().text, "Write successfully!!");
        break;
    case MarkPath::EditThenReadChecked:
        EnterValue("Cn025", 100);
        EnterValue("Sn212", 300);
        ASSERT_TRUE(SetDriveParameter(*drive, "Sn212", *doc->FindMaximum("Sn212") + 1));
        CheckOnly({"Cn025", "Sn212"}); // their twins follow them
        Click(IDC_PE_READ);
        break;
    case MarkPath::EditThenReopenWithoutRead:
        EnterValue("Sn212", 300);
        Reopen(false);
        break;
    case MarkPath::EditThenReopenWithRead:
        EnterValue("Sn212", 300);
        Reopen(true);
        break;
    }
    EXPECT_EQ(ShownMarks(), GetParam().marks) << "after the path";
    EXPECT_EQ(ShownTicks(), GetParam().ticked) << "after the path";
    editor->m_list.EnsureVisible(Row(GetParam().marks.front().first), false);
    ui::Screenshot(*editor, std::string("editor-marks-") + GetParam().name);
    ShowAnotherTab();
    ShowEveryGroup();
    EXPECT_EQ(ShownMarks(), GetParam().marks) << "after a change of tab";
    EXPECT_EQ(ShownTicks(), GetParam().ticked) << "after a change of tab";
    Reopen(false);
    EXPECT_EQ(ShownMarks(), GetParam().marks) << "in the editor opened again";
    EXPECT_EQ(ShownTicks(), GetParam().ticked) << "in the editor opened again";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EditorMarks,
    ::testing::Values(
        MarkCase{MarkPath::EditOverRed,
                 "EditOverRed",
                 {{"Cn025", Mark::Green}, {"tn855", Mark::Green}},
                 {"Cn025", "tn855"}},
        // A write leaves the rows it sent ticked.
        MarkCase{MarkPath::RigidityThenWrite,
                 "RigidityThenWrite",
                 {{"Pn310", Mark::None},
                  {"qn505", Mark::None},
                  {"tn862", Mark::None},
                  {"Sn211", Mark::None},
                  {"Cn026", Mark::None}},
                 {"Pn310", "qn505", "tn862", "Sn211", "Cn026"}},
        MarkCase{MarkPath::SetToDefault,
                 "SetToDefault",
                 {{"Cn025", Mark::Green},
                  {"tn855", Mark::Green},
                  {"Sn212", Mark::Green},
                  {"qn502", Mark::Green},
                  {"tn859", Mark::Green},
                  {"Sn211", Mark::Red}},
                 {"Cn025", "Sn212"}},
        MarkCase{MarkPath::EditThenWrite,
                 "EditThenWrite",
                 {{"Cn025", Mark::None}, {"tn855", Mark::None}},
                 {"Cn025", "tn855"}},
        MarkCase{MarkPath::EditThenReadChecked,
                 "EditThenReadChecked",
                 // The twins take the values read, inside their own wider ranges.
                 {{"Cn025", Mark::Red}, {"tn855", Mark::None}, {"Sn212", Mark::Red}, {"qn502", Mark::None}},
                 {}},
        MarkCase{
            MarkPath::EditThenReopenWithoutRead,
            "EditThenReopenWithoutRead",
            {{"Sn212", Mark::Green}, {"qn502", Mark::Green}, {"tn859", Mark::Green}, {"Cn025", Mark::Red}},
            {"Sn212", "qn502", "tn859"}},
        MarkCase{MarkPath::EditThenReopenWithRead,
                 "EditThenReopenWithRead",
                 {{"Sn212", Mark::None}, {"qn502", Mark::None}, {"tn859", Mark::None}, {"Cn025", Mark::Red}},
                 {}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

namespace {

enum class TwinPath { Edit, SetToDefault, ReadChecked };

} // namespace

using EditorTwins = MarkedEditor;

// Each path that changes one code of a twin set, taken from each code of the set: afterwards every
// code of the set holds the one value, in the document and in its row.
TEST_F(EditorTwins, HoldOneValueAfterEveryPath) {
    LoadDriveDefaults();
    messages->Answer(IDYES); // read
    Open();
    const std::vector<std::vector<std::string>> sets = {
        {"Cn025", "tn855"}, {"Cn034", "tn857"}, {"Sn212", "qn502", "tn859"}, {"Pn311", "qn506", "tn863"}};
    for (const std::vector<std::string>& set : sets) {
        for (const std::string& code : set) {
            for (TwinPath path : {TwinPath::Edit, TwinPath::SetToDefault, TwinPath::ReadChecked}) {
                SCOPED_TRACE(code + " path " + std::to_string(static_cast<int>(path)));
                const int byDefault = *doc->FindDefault(code);
                // Two values in range and away from the default: one the set starts from, one the
                // path brings.
                std::vector<int> values;
                for (int v : {*doc->FindMinimum(code), *doc->FindMinimum(code) + 1, *doc->FindMaximum(code),
                              *doc->FindMaximum(code) - 1})
                    if (v != byDefault && std::find(values.begin(), values.end(), v) == values.end())
                        values.push_back(v);
                ASSERT_GE(values.size(), 2u);
                for (const std::string& member : set)
                    Value(member) = values[0];
                ShowEveryGroup(); // the rows show the values
                int expected = values[1];
                switch (path) {
                case TwinPath::Edit:
                    EnterValue(code, values[1]);
                    break;
                case TwinPath::SetToDefault:
                    CheckOnly({code});
                    messages->Answer(IDOK);
                    Click(IDC_PE_SET_DEFAULT);
                    expected = byDefault;
                    break;
                case TwinPath::ReadChecked:
                    ASSERT_TRUE(SetDriveParameter(*drive, code, values[1]));
                    CheckOnly({code});
                    Click(IDC_PE_READ);
                    break;
                }
                ASSERT_EQ(Value(code), expected);
                for (const std::string& member : set) {
                    EXPECT_EQ(Value(member), expected) << member;
                    EXPECT_EQ(Cell(member, 2), Cell(code, 2)) << member;
                }
            }
        }
    }
}
