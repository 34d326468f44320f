// The display set dialog and its Add/Remove dialog, driven through their controls.
#include "DialogsFixture.h"

#include "catalogue/ParamAttributes.h"
#include "framework/ui/ListBox.h"
#include "paramedit/AddRemoveDlg.h"
#include "paramedit/ChangeDlg.h"
#include "resources/ids/paradialogs.h"

#include <QListWidget>

namespace {

// Control ids of the choice check boxes, passed to Press, Checked and Enabled; kAll is the first
// id of the IDC_PD_CHOICE_FIRST..IDC_PD_CHOICE_LAST range.
constexpr int kCn = 1218, kTn = 1219, kqn = 1220, kSn = 1221, kPn = 1222, kHn = 1223;
constexpr int kTorque = 1224, kTurret = 1228, kEn = 1229, ktn = 1230, kMAb = 1232;
constexpr int kAll = IDC_PD_CHOICE_FIRST;

class DisplaySetDialogs : public DialogsFixture {
protected:
    // Scripts the user for the display set dialog alone, then runs it on the fixture's choice and
    // defined list and returns its result, which is true after OK in these tests and false when
    // the script leaves without OK.
    bool Run(std::function<void(CDialog&)> user) {
        Script({{IDD_PD_DISPLAY_SET, std::move(user)}});
        return RunDisplaySetDialog(nullptr, choice, defined, doc->Context());
    }
    // Selects an entry of an Add/Remove list as the user's click does (the dialog hears LBN_SELCHANGE).
    static void SelectRow(CListBox& list, int index) {
        auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
        ASSERT_NE(widget, nullptr);
        widget->setCurrentRow(index);
        ASSERT_EQ(list.GetCurSel(), index);
    }
    // The ":" after the code makes FindString match the code as the whole leading field of a row
    // rather than a longer text that merely starts with it.
    static void Select(CListBox& list, const std::string& code) {
        const int index = list.FindString(-1, code + ":");
        ASSERT_GE(index, 0) << code;
        SelectRow(list, index);
    }
    // Each row's first five characters are its code, so comparing these vectors checks the order
    // of the list without its descriptions.
    static std::vector<std::string> Codes(CListBox& list) {
        std::vector<std::string> codes;
        for (int i = 0; i < list.GetCount(); ++i)
            codes.push_back(list.GetText(i).substr(0, 5));
        return codes;
    }

    DisplaySetChoice choice;
    DefinedList defined;
};

// With En, EC and MAb unavailable, the seven remaining groups make the full set, so All turns on
// only with the seventh press.
TEST_F(DisplaySetDialogs, CompletingTheGroupsTurnsAllOnAndLocksTheGroupBoxes) {
    choice.available[AvailableEn] = choice.available[AvailableEC] = choice.available[AvailableMAb] = false;
    ASSERT_TRUE(Run([](CDialog& d) {
        EXPECT_TRUE(Enabled(d, kAll));
        EXPECT_FALSE(Enabled(d, kEn)) << "a group the series lacks cannot be chosen";
        EXPECT_FALSE(Enabled(d, kTorque)) << "control modes belong to the Control Mode type";
        EXPECT_FALSE(Enabled(d, IDC_PD_ADD_REMOVE));
        // Six of the seven groups are pressed first, and All must stay off after each one.
        for (int box : {kCn, kTn, kqn, kSn, kPn, kHn}) {
            Press(d, box);
            EXPECT_TRUE(Checked(d, box));
            EXPECT_FALSE(Checked(d, kAll));
        }
        Press(d, ktn);
        EXPECT_TRUE(Checked(d, kAll)) << "the last group completes the choice";
        // Once All is on, every group box is ticked and disabled, so the user cannot break the
        // completed choice, while the unavailable En stays unticked.
        for (int box : {kCn, kTn, kqn, kSn, kPn, kHn, ktn}) {
            EXPECT_TRUE(Checked(d, box));
            EXPECT_FALSE(Enabled(d, box));
        }
        EXPECT_FALSE(Checked(d, kEn));
        Press(d, IDOK);
    }));
    EXPECT_EQ(choice.flags[ChoiceAll], 1);
    EXPECT_EQ(choice.flags[Choicetn], 1);
    EXPECT_EQ(choice.flags[ChoiceEn], 0);
    EXPECT_EQ(choice.flags[ChoiceMAb], 0);
}

TEST_F(DisplaySetDialogs, AnEmptyChoiceOnOkMeansEverythingAvailable) {
    // Nothing checked in Select Parameters: All and every available group.
    choice.available[AvailableMAb] = false;
    // MAb is excluded from the expected set below because it was made unavailable just above.
    ASSERT_TRUE(Run([](CDialog& d) { Press(d, IDOK); }));
    for (int flag : {ChoiceAll, ChoiceCn, ChoiceTn, Choiceqn, ChoiceSn, ChoicePn, ChoiceHn, ChoiceEn,
                     Choicetn, ChoiceEC})
        EXPECT_EQ(choice.flags[static_cast<std::size_t>(flag)], 1) << flag;
    EXPECT_EQ(choice.flags[ChoiceMAb], 0);

    // Nothing checked in Control Mode: every available mode.
    choice = DisplaySetChoice{};
    choice.type = DisplayControlModes;
    choice.available[AvailableTurretMode] = false;
    ASSERT_TRUE(Run([](CDialog& d) {
        EXPECT_TRUE(Enabled(d, kTorque));
        EXPECT_FALSE(Enabled(d, kTurret));
        EXPECT_FALSE(Enabled(d, kAll));
        Press(d, IDOK);
    }));
    for (int flag : {ChoiceTorqueMode, ChoiceSpeedMode, ChoiceInternalMode, ChoiceExternalMode})
        EXPECT_EQ(choice.flags[static_cast<std::size_t>(flag)], 1) << flag;
    EXPECT_EQ(choice.flags[ChoiceTurretMode], 0);
    EXPECT_EQ(DisplaySetFromChoice(choice).mode, DisplayControlModes);

    // Cancel hands nothing back.
    const DisplaySetChoice before = choice;
    // The script only switches to the custom type and never presses OK, so Run returns false, and
    // the type must be unchanged.
    EXPECT_FALSE(Run([](CDialog& d) { Press(d, IDC_PD_TYPE_CUSTOM); }));
    EXPECT_EQ(choice.type, before.type);
}

TEST_F(DisplaySetDialogs, TheCustomListIsBuiltInTheAddRemoveDialog) {
    // Given: Cn002, then an entry beyond the Tn group (Tn200), then Sn201.
    defined.count = 3;
    defined.group[0] = 1, defined.number[0] = 1;
    defined.group[1] = 2, defined.number[1] = 99;
    defined.group[2] = 3, defined.number[2] = 0;
    std::vector<std::string> shownAtOpening;
    Script({
        {IDD_PD_DISPLAY_SET,
         [](CDialog& d) {
             // In the custom type every group box is disabled and Add/Remove is the only way to
             // change the list.
             Press(d, IDC_PD_TYPE_CUSTOM);
             for (int box = IDC_PD_CHOICE_FIRST; box <= IDC_PD_CHOICE_LAST; ++box)
                 EXPECT_FALSE(Enabled(d, box)) << box;
             EXPECT_TRUE(Enabled(d, IDC_PD_ADD_REMOVE));
             Press(d, IDC_PD_ADD_REMOVE);
             Press(d, IDOK);
         }},
        {IDD_PD_ADD_REMOVE,
         [&](CDialog& d) {
             auto& dialog = dynamic_cast<CAddRemoveDlg&>(d);
             shownAtOpening = Codes(dialog.m_custom);
             EXPECT_FALSE(Enabled(d, IDC_PD_ADD)) << "nothing selected yet";
             EXPECT_FALSE(Enabled(d, IDC_PD_UP));

             // Cn005 goes over and comes back to its catalogue place, selected.
             Select(dialog.m_all, "Cn005");
             Press(d, IDC_PD_ADD);
             EXPECT_EQ(Codes(dialog.m_custom).back(), "Cn005");
             EXPECT_LT(dialog.m_all.FindString(-1, "Cn005:"), 0);
             // Cn005 was added with nothing selected in the custom list, so it went to the end,
             // after Cn002 and Sn201, at row 2.
             SelectRow(dialog.m_custom, 2);
             Press(d, IDC_PD_REMOVE);
             const int back = dialog.m_all.FindString(-1, "Cn005:");
             ASSERT_GE(back, 0);
             EXPECT_EQ(dialog.m_all.GetCurSel(), back);
             // A removed entry returns to its catalogue place, after Cn004, not to the end of the
             // list.
             EXPECT_EQ(dialog.m_all.GetText(back - 1).substr(0, 5), "Cn004");

             // Tn101 goes before the selected Sn201, then moves to the end.
             SelectRow(dialog.m_custom, 1);
             Select(dialog.m_all, "Tn101");
             Press(d, IDC_PD_ADD);
             EXPECT_EQ(Codes(dialog.m_custom), (std::vector<std::string>{"Cn002", "Tn101", "Sn201"}));
             SelectRow(dialog.m_custom, 1);
             Press(d, IDC_PD_DOWN);
             EXPECT_FALSE(Enabled(d, IDC_PD_DOWN)) << "already last: nothing can move down";
             EXPECT_EQ(Codes(dialog.m_custom), (std::vector<std::string>{"Cn002", "Sn201", "Tn101"}));
             EXPECT_EQ(dialog.m_custom.GetCurSel(), 2);
             EXPECT_FALSE(Enabled(d, IDC_PD_DOWN));
             EXPECT_TRUE(Enabled(d, IDC_PD_UP));
             Press(d, IDOK);
         }},
    });
    // The dialog opens on the group type, and the Add/Remove OK must switch it to DisplayDefined.
    choice.type = DisplayGroups;
    ASSERT_TRUE(RunDisplaySetDialog(nullptr, choice, defined, doc->Context()));
    EXPECT_EQ(Opened(), (std::vector<UINT>{IDD_PD_DISPLAY_SET, IDD_PD_ADD_REMOVE}));
    EXPECT_EQ(shownAtOpening, (std::vector<std::string>{"Cn002", "Sn201"})) << "Tn200 does not exist";
    EXPECT_EQ(choice.type, DisplayDefined);
    ASSERT_EQ(defined.count, 3);
    // The new list is Cn002, Sn201 and Tn101, giving groups 1, 3, 2 and numbers 1, 0, 0; Tn200 was
    // dropped at opening, and the fourth slot stays zero beyond count.
    EXPECT_EQ(std::vector<int>(defined.group.begin(), defined.group.begin() + 4),
              (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(std::vector<int>(defined.number.begin(), defined.number.begin() + 4),
              (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(DisplaySetDialogs, AddAllAndRemoveAllCoverTheSeriesOnly) {
    CatalogueContext context = doc->Context();
    // The Add/Remove dialog is opened directly on the catalogue context, without the display set
    // dialog, so m_list holds only what the script built.
    CAddRemoveDlg dialog(context);
    std::vector<std::string> all;
    Script({{IDD_PD_ADD_REMOVE, [&](CDialog& d) {
                 auto& dlg = dynamic_cast<CAddRemoveDlg&>(d);
                 const int offered = dlg.m_all.GetCount();
                 Press(d, IDC_PD_ADD_ALL);
                 // Add All empties the catalogue side, which disables Add All and enables Remove
                 // All.
                 EXPECT_EQ(dlg.m_all.GetCount(), 0);
                 EXPECT_EQ(dlg.m_custom.GetCount(), offered);
                 EXPECT_FALSE(Enabled(d, IDC_PD_ADD_ALL));
                 EXPECT_TRUE(Enabled(d, IDC_PD_REMOVE_ALL));
                 all = Codes(dlg.m_custom);
                 Press(d, IDC_PD_REMOVE_ALL);
                 // Remove All gives back exactly the count that was offered.
                 EXPECT_EQ(dlg.m_all.GetCount(), offered);
                 Press(d, IDC_PD_ADD_ALL);
                 Press(d, IDOK);
             }}});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "Cn001");
    // Every added code must belong to the series, so Add All never brings codes from outside the
    // context.
    for (const std::string& code : all)
        EXPECT_TRUE(ParamInSeries(code, context)) << code;
    // After OK, the count in m_list matches the entries that were in the custom list.
    EXPECT_EQ(dialog.m_list.count, static_cast<int>(all.size()));
}

} // namespace

TEST_F(DisplaySetDialogs, OkWithoutAChangeHandsBackWhatWasGiven) {
    struct Case {
        const char* name;
        int type;
        std::vector<int> flags; // set besides the type's
        bool addRemove;         // OK in the Add/Remove dialog too
    };
    // Hn605 comes before Cn025, which is against catalogue order, so the check at the end also
    // shows that the list's own order survives an unchanged OK.
    defined.count = 3;
    defined.group[0] = 6, defined.number[0] = 4;  // Hn605
    defined.group[1] = 1, defined.number[1] = 24; // Cn025, after it in the list
    defined.group[2] = 3, defined.number[2] = 10; // Sn211
    const DefinedList given = defined;
    for (const Case& c :
         {Case{"some groups", DisplayGroups, {ChoiceCn, ChoiceSn, ChoiceHn}, false},
          Case{"every group", DisplayGroups, {ChoiceAll}, false},
          Case{"some modes", DisplayControlModes, {ChoiceTorqueMode, ChoiceExternalMode}, false},
          Case{"the custom list", DisplayDefined, {}, true}}) {
        SCOPED_TRACE(c.name);
        choice = DisplaySetChoice{};
        choice.type = c.type;
        for (int flag : c.flags)
            choice.flags[static_cast<std::size_t>(flag)] = 1;
        // The choice is refreshed before it is copied, so the flags compared afterwards include
        // those the type itself sets and not only the ones added above.
        RefreshDisplaySet(choice);
        const DisplaySetChoice before = choice;
        Script({{IDD_PD_DISPLAY_SET,
                 [&c](CDialog& d) {
                     // Only the custom list case also opens Add/Remove and confirms it untouched.
                     if (c.addRemove)
                         Press(d, IDC_PD_ADD_REMOVE);
                     Press(d, IDOK);
                 }},
                {IDD_PD_ADD_REMOVE, [](CDialog& d) { Press(d, IDOK); }}});
        ASSERT_TRUE(RunDisplaySetDialog(nullptr, choice, defined, doc->Context()));
        EXPECT_EQ(choice.type, before.type);
        EXPECT_EQ(choice.flags, before.flags);
        // The defined list must match, entry by entry, the one given before the loop.
        EXPECT_EQ(defined, given);
    }
}
