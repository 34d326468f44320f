// The slot set and pick dialogs opened from the editor's Set button, and the selection files through
// the editor's Open and Save buttons.
#include "OnlineFixture.h"

#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include "framework/ui/ListCtrl.h"
#include "online/OnlineSelection.h"
#include "online/ui/OnLineParaSetDlg.h"
#include "online/ui/SetParaSelDlg.h"
#include "resources/ids/online.h"

#include <fstream>

namespace {

// The pick dialog's entry of a code, -1 when it is not listed.
int EntryOf(CDialog& dialog, const std::string& code) {
    auto& pick = dynamic_cast<CSetParaSelDlg&>(dialog);
    for (size_t i = 0; i < pick.Entries().size(); ++i)
        if (pick.Entries()[i].code == code)
            return static_cast<int>(i);
    return -1;
}

void SendListKey(CDialog& dialog, WORD key) {
    NMLVKEYDOWN notify;
    notify.hdr.hwndFrom = dialog.GetDlgItem(IDC_OS_LIST)->GetSafeHwnd();
    notify.hdr.idFrom = IDC_OS_LIST;
    notify.hdr.code = LVN_KEYDOWN;
    notify.wVKey = key;
    dialog.SendMessage(WM_NOTIFY, IDC_OS_LIST, reinterpret_cast<LPARAM>(&notify));
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// Slot 2 starts empty, so its Set button opens the pick dialog; the choice goes back to the editor
// only because the slot dialog is closed with OK.
TEST_F(OnlineFixture, SetTakesTheSlotsBackOnOk) {
    OnlineSelection = {"Cn025", "", "Sn211"};
    SetDrive("Cn034", 160);
    Open();
    std::string pickedFrom;
    ui::ModalScript script({{IDD_ONLINE_SLOTS,
                             [&](CDialog& d) {
                                 auto& setDialog = dynamic_cast<COnLineParaSetDlg&>(d);
                                 EXPECT_EQ(setDialog.m_list.GetItemText(0, 0), "Cn025");
                                 EXPECT_EQ(setDialog.m_list.GetItemText(1, 0), "");
                                 EXPECT_EQ(setDialog.m_list.GetItemText(2, 0), "Sn211");
                                 EXPECT_TRUE(ui::Enabled(d, IDC_OS_CLEAR1));
                                 EXPECT_FALSE(ui::Enabled(d, IDC_OS_CLEAR2));
                                 EXPECT_TRUE(ui::Enabled(d, IDC_OS_CLEAR3));
                                 // IDC_OS_SET1 + 1 reaches slot 2's Set button because the Set ids
                                 // are consecutive.
                                 EXPECT_TRUE(ui::Enabled(d, IDC_OS_SET1 + 1));
                                 ui::Press(d, IDC_OS_SET1 + 1);
                                 EXPECT_EQ(setDialog.m_list.GetItemText(1, 0), "Cn034");
                                 EXPECT_TRUE(ui::Enabled(d, IDC_OS_CLEAR2));
                                 ui::Press(d, IDOK);
                             }},
                            {IDD_ONLINE_PICK, [&](CDialog& d) {
                                 // Codes held by other slots are left out of the pick list, along
                                 // with Sn211's partner, so EntryOf returns -1 for both.
                                 EXPECT_EQ(EntryOf(d, "Cn025"), -1) << "held by slot 1";
                                 EXPECT_EQ(EntryOf(d, "qn501"), -1) << "Sn211's partner";
                                 EXPECT_EQ(ui::Selected(d, IDC_OP_COMBO), 0)
                                     << "an empty slot takes the first entry";
                                 ui::Choose(d, IDC_OP_COMBO, EntryOf(d, "Cn034"));
                                 ui::Press(d, IDOK);
                             }}});
    drive->ClearLog();
    ui::Press(*editor, IDC_OE_SET);
    EXPECT_EQ(script.Opened(), (std::vector<UINT>{IDD_ONLINE_SLOTS, IDD_ONLINE_PICK}));
    EXPECT_EQ(OnlineSelection[1], "Cn034");
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[1][0]), "Cn034");
    // Shown(2) is row 2's display; 160 is the value SetDrive gave Cn034, read back once the row
    // became active.
    EXPECT_EQ(Shown(2), 160);
    EXPECT_TRUE(ui::Enabled(*editor, OnlineUpButtons[1][0]));
}

// Cancel throws away the slot dialog's changes, even the clear of slot 3 that the user confirmed.
TEST_F(OnlineFixture, CancelAndNoLeaveEverythingAsItWas) {
    OnlineSelection = {"Cn025", "", "Sn211"};
    Open();
    // Queued answers are used in the order the boxes appear: No for the clear of slot 1, then Yes
    // for the clear of slot 3.
    messages->Answer(IDNO);
    messages->Answer(IDYES);
    ui::ModalScript script({{IDD_ONLINE_SLOTS,
                             [&](CDialog& d) {
                                 auto& setDialog = dynamic_cast<COnLineParaSetDlg&>(d);
                                 ui::Press(d, IDC_OS_CLEAR1); // No
                                 EXPECT_EQ(setDialog.SlotCode[0], "Cn025");
                                 EXPECT_TRUE(ui::Enabled(d, IDC_OS_CLEAR1));
                                 ui::Press(d, IDC_OS_CLEAR3); // Yes
                                 EXPECT_EQ(setDialog.SlotCode[2], "");
                                 EXPECT_EQ(setDialog.m_list.GetItemText(2, 0), "");
                                 EXPECT_FALSE(ui::Enabled(d, IDC_OS_CLEAR3));
                                 // The keys act on the item with the selection mark.
                                 setDialog.m_list.SetSelectionMark(3);
                                 SendListKey(d, VK_SPACE);
                                 setDialog.m_list.SetSelectionMark(-1);
                                 SendListKey(d, VK_DELETE);
                                 ui::Press(d, IDCANCEL);
                             }},
                            {IDD_ONLINE_PICK, [&](CDialog& d) {
                                 auto& pick = dynamic_cast<CSetParaSelDlg&>(d);
                                 EXPECT_EQ(pick.OtherCodes[0], "Cn025");
                                 EXPECT_EQ(pick.OtherCodes[3], "") << "the slot being set";
                                 ui::Press(d, IDOK);
                             }}});
    ui::Press(*editor, IDC_OE_SET);
    EXPECT_EQ(script.Opened(), (std::vector<UINT>{IDD_ONLINE_SLOTS, IDD_ONLINE_PICK}));
    ASSERT_EQ(messages->Shown().size(), 2u);
    // Only the first box, from the clear of slot 1, has its text checked; it names the code that
    // slot held.
    EXPECT_EQ(messages->Shown()[0].text, "Are you sure you want to clear parameter code Cn025?");
    EXPECT_EQ(messages->Shown()[0].caption, "Clear Message");
    EXPECT_EQ(messages->Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(OnlineSelection, (OnlineCodes{"Cn025", "", "Sn211"}));
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[2][0]), "Sn211");
}

// A code set straight into SlotCode and refreshed through RefreshSlotRow has no table entry. The
// limits known before the refresh are dropped, and the editor row gets no step buttons.
TEST_F(OnlineFixture, ASlotOutsideTheTableGetsNoLimitsAndTheRowNoSteps) {
    // Such codes come only from files; the Set dialog then shows them without a title or limits.
    OnlineSelection = {"Cn025"};
    Limits("Cn025", 0, 900);
    Open();
    ui::ModalScript script({{IDD_ONLINE_SLOTS, [&](CDialog& d) {
                                 auto& setDialog = dynamic_cast<COnLineParaSetDlg&>(d);
                                 EXPECT_EQ(setDialog.SlotMax[0], 900);
                                 setDialog.SlotCode[0] = "onC45";
                                 // RefreshSlotRow is passed 1 for the slot at index 0.
                                 setDialog.RefreshSlotRow(1, "onC45");
                                 EXPECT_EQ(setDialog.SlotTitle[0], "");
                                 EXPECT_EQ(setDialog.SlotMax[0], 0);
                                 EXPECT_FALSE(setDialog.SlotLimitsKnown[0]);
                                 ui::Press(d, IDOK);
                             }}});
    ui::Press(*editor, IDC_OE_SET);
    EXPECT_EQ(OnlineSelection[0], "onC45");
    EXPECT_FALSE(ui::Enabled(*editor, OnlineUpButtons[0][0]));
}

// A save writes what the rows show, so a code with no row is written as an empty line. An open
// replaces the selection and pads it to eight entries.
TEST_F(OnlineFixture, SelectionFilesSaveWhatTheRowsShowAndLoadIntoTheSelection) {
    OnlineSelection = {"Cn025", "Cn036", "", "Sn211"};
    Open();
    const std::string saved = home_->File("set.onp");
    messages->AnswerFile(saved);
    ui::Press(*editor, IDC_OE_SAVE);
    EXPECT_EQ(Bytes(saved), OnlineParameterText({"Cn025", "", "", "Sn211"}))
        << "Cn036 is not shown, so not saved";
    // Another extension is refused with a box, on either side, and creates or changes nothing.
    messages->Clear();
    messages->AnswerFile(home_->File("set.txt"));
    ui::Press(*editor, IDC_OE_SAVE);
    // The refused save leaves no set.txt behind.
    EXPECT_FALSE(std::ifstream(home_->File("set.txt")).good());
    // The file has a header and one code, so the open is refused for its extension alone.
    std::ofstream(home_->File("codes.txt"), std::ios::binary) << "header\r\nCn001\r\n";
    messages->AnswerFile(home_->File("codes.txt"));
    ui::Press(*editor, IDC_OE_OPEN);
    EXPECT_EQ(OnlineSelection, (OnlineCodes{"Cn025", "Cn036", "", "Sn211"}));
    ASSERT_EQ(messages->Shown().size(), 2u);
    EXPECT_EQ(messages->Shown()[0].text, "The file name must end in .onp.\nNothing was saved.");
    EXPECT_EQ(messages->Shown()[1].text, "The file name must end in .onp.\nNothing was opened.");
    for (const auto& box : messages->Shown())
        EXPECT_EQ(box.type, MB_OK | MB_ICONSTOP);

    std::ofstream(home_->File("five.onp"), std::ios::binary)
        << "header\r\nCn001\r\nTn103\r\nSn212\r\nCn034\r\nCn036\r\n";
    messages->AnswerFile(home_->File("five.onp"));
    drive->ClearLog();
    ui::Press(*editor, IDC_OE_OPEN);
    // Five codes load into the first five slots and the last three are padded with empty strings.
    EXPECT_EQ(OnlineSelection, (OnlineCodes{"Cn001", "Tn103", "Sn212", "Cn034", "Cn036", "", "", ""}));
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[1][0]), "Tn103");
    // Row 4 holds Cn036, which has no row in this series, so its text is empty.
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[4][0]), "");
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[3][0]), "Cn034");
    EXPECT_FALSE(Requests().empty()) << "the new rows are read";

    // A file of any size gives its first lines; what follows them is not looked at.
    std::ofstream(home_->File("big.onp"), std::ios::binary)
        << "header\r\nCn002\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
        << std::string(8000, 'x');
    // The header line, Cn002 and seven empty lines fill the eight slots; the 8000 x's after them
    // are never read, so no box appears.
    messages->AnswerFile(home_->File("big.onp"));
    messages->Clear();
    ui::Press(*editor, IDC_OE_OPEN);
    EXPECT_TRUE(messages->Shown().empty());
    EXPECT_EQ(OnlineSelection, (OnlineCodes{"Cn002", "", "", "", "", "", "", ""}));
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[0][0]), "Cn002");
}

TEST_F(OnlineFixture, AHandEditedLineThatNamesNoParameterGivesAnEmptyRowThatNothingWrites) {
    // "Cn999" reads as Cn099 by its last two digits; "Tn003" as Tn103 by its letter.
    Limits("Cn099", -1000, 1000);
    Limits("Cn025", -200, 200);
    // The first line is a header and is not taken as a code; the three codes after it fill rows 0
    // to 2.
    std::ofstream(home_->File("edited.onp"), std::ios::binary)
        << "ZR2 Online Parameter v0001\r\nCn999\r\nTn003\r\nCn025\r\n";
    Open();
    messages->AnswerFile(home_->File("edited.onp"));
    ui::Press(*editor, IDC_OE_OPEN);
    // Rows 0 and 1, filled from Cn999 and Tn003, show no code and no limits, are inactive and have
    // no step buttons.
    for (int row : {0, 1}) {
        EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[static_cast<size_t>(row)][0]), "") << row;
        EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[static_cast<size_t>(row)][1]), "") << row;
        EXPECT_FALSE(editor->Row(row).active) << row;
        for (size_t digit = 0; digit < OnlineDigitCount; ++digit)
            EXPECT_FALSE(ui::Enabled(*editor, OnlineUpButtons[static_cast<size_t>(row)][digit])) << row;
    }
    EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[2][0]), "Cn025");
    ui::Screenshot(*editor, "online-editor-hand-edited-file");
    // Clearing the log before the tick leaves only that tick's requests.
    drive->ClearLog();
    Tick();
    const std::vector<std::string> reads = Requests();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back(), Read1("Cn025")) << "the only row read";
    // Cn099 has limits set, yet it is never requested, because no row holds it.
    for (const std::string& request : reads)
        EXPECT_NE(request, Read1("Cn099"));
    const std::string saved = home_->File("saved.onp");
    messages->AnswerFile(saved);
    ui::Press(*editor, IDC_OE_SAVE);
    // The two unrecognised rows are saved as empty lines, and Cn025 stays third.
    EXPECT_EQ(Bytes(saved), OnlineParameterText({"", "", "Cn025"}));
}

// All eight rows are filled, so the saved file and the reopened window hold every slot.
TEST_F(OnlineFixture, EightRowsSavedOpenAgainAsTheyWereShownAndSurviveAReopen) {
    const OnlineCodes chosen = {"Cn025", "Sn211", "Sn212", "Pn310", "Cn034", "Tn103", "Cn026", "Hn605"};
    OnlineSelection = chosen;
    Open();
    std::vector<std::string> shown;
    for (size_t row = 0; row < OnlineRowCount; ++row)
        shown.push_back(editor->GetDlgItemText(OnlineRowTexts[row][0]));
    ASSERT_EQ(shown, std::vector<std::string>(chosen.begin(), chosen.end()));
    const std::string saved = home_->File("eight.onp");
    messages->AnswerFile(saved);
    ui::Press(*editor, IDC_OE_SAVE);

    // A different selection before the open shows that the file brings all eight codes back.
    OnlineSelection = {"Cn001"};
    messages->AnswerFile(saved);
    ui::Press(*editor, IDC_OE_OPEN);
    EXPECT_EQ(OnlineSelection, chosen);
    // WM_CLOSE closes the editor like the close box; the rows shown after reopening come from the
    // selection the file loaded.
    editor->SendMessage(WM_CLOSE, 0, 0); // the close box
    ASSERT_FALSE(IsOpen());
    Open();
    for (size_t row = 0; row < OnlineRowCount; ++row)
        EXPECT_EQ(editor->GetDlgItemText(OnlineRowTexts[row][0]), shown[row]) << row;
}
