// The editor window as a user sees it: the read after a new link, the rows with their texts and
// marks, the tabs of each series, editing a row, Select All and what survives closing the window.
#include "EditorFixture.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/ParamTexts.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/TextFit.h"
#include "link/LinkState.h"
#include "paramedit/ParaEditState.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/valueedit.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <climits>

namespace {

// Linear search by exact string equality: true if any element equals text, false for an empty
// list.
bool Contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

// The three registers get non-default values before Open, so the opening read has something to
// bring back, including one 32-bit parameter.
TEST_F(EditorFixture, OpeningWhileLinkedReadsEveryParameterAndShowsIt) {
    LoadDriveDefaults();
    drive->SetRegister(Register("Cn025"), 1234);
    drive->SetRegister(Register("Sn212"), 19000);
    drive->SetRegister32(Register("Pn302"), 100000);
    Open();

    // An over-range value would add a second message after the question, as the next test shows,
    // so exactly one proves every read value was in range.
    ASSERT_EQ(messages->Shown().size(), 1u) << "only the question, nothing over range";
    EXPECT_EQ(messages->Shown()[0].text, "Do you want to read the parameters of the Servo drive?");
    EXPECT_EQ(messages->Shown()[0].caption, "Read Parameter");
    EXPECT_EQ(messages->Shown()[0].type, MB_YESNO | MB_ICONQUESTION);
    // The busy flag the read raises on the view must be down again once the read ends.
    EXPECT_EQ(view.services.ViewBusyFlag, 0);

    // Every request sent while opening starts with "R1", so the opening only reads and never
    // writes.
    const std::vector<std::string> requests = Requests();
    for (const std::string& request : requests)
        EXPECT_EQ(request.substr(0, 2), "R1") << request;
    // qn501 to qn507 are skipped by the read; a code without a register address has nothing to
    // check and is passed over.
    for (int n = 1; n <= 7; ++n) {
        const std::string code = "qn50" + std::to_string(n);
        const auto address = ParamCodeRegisterAddress(code);
        if (address) {
            EXPECT_FALSE(Contains(requests, Maker(Format("R1%04X", *address)))) << code << " is never read";
        }
    }
    // The 32-bit Pn302 takes two requests at consecutive addresses, and 100000 comes back whole
    // from the two words.
    EXPECT_TRUE(Contains(requests, Maker("R10302")) && Contains(requests, Maker("R10303")))
        << "a 32-bit value is read as its low and its high word";

    EXPECT_EQ(Value("Cn025"), 1234);
    EXPECT_EQ(Value("Pn302"), 100000);
    EXPECT_EQ(Value("Sn212"), 19000);
    // qn502 gets 19000 without being read, which shows it is filled from Sn212.
    EXPECT_EQ(Value("qn502"), 19000) << "qn follows its Sn twin";
    // A read that brings values from the drive counts as a change to the document.
    EXPECT_TRUE(doc->IsModified());

    // Cell and Row look only at the current tab, so the tab is chosen first. Columns 0 to 5 hold
    // code, title, value, unit, range and default.
    ChooseTab("Cn0");
    const CatalogueContext context = doc->Context();
    EXPECT_EQ(Cell("Cn025", 0), "Cn025");
    EXPECT_EQ(Cell("Cn025", 1), ParamTitle("Cn025", ResourceStringLoader()));
    EXPECT_EQ(Cell("Cn025", 2), "1234");
    EXPECT_EQ(Cell("Cn025", 3), ParamUnitText("Cn025", context, ResourceStringLoader()));
    EXPECT_EQ(Cell("Cn025", 4), "0~2000");
    EXPECT_EQ(Cell("Cn025", 5), FormatParamValue("Cn025", *doc->FindDefault("Cn025"), context));
    EXPECT_EQ(Cell("Cn002", 4), "0000~1011") << "hexadecimal parameters show four digits";
    EXPECT_EQ(Row("Tn101"), -1) << "the Cn0 tab shows only Cn";
    // An in-range value that has not been edited since the read carries neither the over-range nor
    // the changed background.
    EXPECT_NE(ValueBack("Cn025"), ParaEditOverRangeBack);
    EXPECT_NE(ValueBack("Cn025"), ParaEditChangedBack);
}

// The test expects the value to be kept and shown as the drive sent it, even though it is out of
// range.
TEST_F(EditorFixture, ValueReadOverItsRangeIsRedAndNoticedOnce) {
    LoadDriveDefaults();
    drive->SetRegister(Register("Cn025"), 2500); // range 0~2000
    Open();

    // The second message is the over-range notice, and it appears once for the whole read, not
    // once per parameter.
    ASSERT_EQ(messages->Shown().size(), 2u);
    EXPECT_EQ(messages->Shown()[1].text, "Parameter(s) in Red Over Range!");
    EXPECT_EQ(messages->Shown()[1].type, MB_OK);
    EXPECT_EQ(Value("Cn025"), 2500) << "the drive's value is shown as it is";
    // Each over-range parameter is recorded in m_Names as "code,value".
    EXPECT_TRUE(Contains(doc->m_Names, "Cn025,2500"));
    ChooseTab("Cn0");
    EXPECT_EQ(Cell("Cn025", 2), "2500");
    EXPECT_EQ(ValueBack("Cn025"), ParaEditOverRangeBack);
    // Cn003 is in range, so only the offending row is marked.
    EXPECT_NE(ValueBack("Cn003"), ParaEditOverRangeBack);
}

// The read done while opening counts for the current link; the timer reads again only after the
// link has been lost and come back.
TEST_F(EditorFixture, EachNewLinkIsReadOnce) {
    LoadDriveDefaults();
    Open();
    drive->ClearLog();
    messages->Clear();

    // The timer handler is called directly, so each call is one tick.
    FireTimerForTest(editor, ParaEditReadTimer);
    EXPECT_EQ(drive->RequestCount(), 0u) << "the opening read counts for this link";

    // Offline, the view is held the whole time (the lost-link box, then Port Set): a tick that finds
    // it busy still sees the link gone.
    ConnectedFlag = 0;
    view.services.ViewBusyFlag = 1;
    FireTimerForTest(editor, ParaEditReadTimer);
    view.services.ViewBusyFlag = 0;
    // After a disconnect the refreshed rows must leave Write and Read disabled.
    editor->RefreshRows(); // as the view does after a disconnect
    EXPECT_FALSE(editor->GetDlgItem(IDC_PE_WRITE)->IsWindowEnabled());
    EXPECT_FALSE(editor->GetDlgItem(IDC_PE_READ)->IsWindowEnabled());

    // With the link back, one tick sends a full read of hundreds of requests and enables Write
    // again.
    ConnectedFlag = 1;
    FireTimerForTest(editor, ParaEditReadTimer);
    EXPECT_GT(drive->RequestCount(), 500u) << "the new link is read";
    EXPECT_TRUE(editor->GetDlgItem(IDC_PE_WRITE)->IsWindowEnabled());
    // The count after the read is kept so that a further tick can be shown to send nothing.
    const size_t afterRead = drive->RequestCount();
    FireTimerForTest(editor, ParaEditReadTimer);
    EXPECT_EQ(drive->RequestCount(), afterRead) << "and only once";
    // The first read left the document modified, so the second asks to save it first.
    ASSERT_EQ(messages->Shown().size(), 2u);
    EXPECT_EQ(messages->Shown()[1].text, "The parameter content has changed, do you want to save it?");
    EXPECT_EQ(messages->Shown()[1].caption, "Save File");
    EXPECT_EQ(messages->Shown()[1].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // The view records exactly one save, made when the save prompt came up.
    EXPECT_EQ(view.saves, 1);
}

// One series number, and whether its tab list should include "Pn4" and "En7".
struct SeriesTabsCase {
    int series;
    bool pn4;
    bool en;
};

class SeriesTabs : public EditorFixture, public ::testing::WithParamInterface<SeriesTabsCase> {
protected:
    // The fixture starts with the case's series, so the tab list is built for that series.
    void SetUp() override { Start(GetParam().series); }
};

TEST_P(SeriesTabs, TabsFollowTheSeries) {
    // Answering No to the read question keeps the document at its defaults, which the compare
    // table below relies on.
    messages->Answer(IDNO);
    Open();
    const std::vector<std::string> labels = TabLabels();
    ASSERT_FALSE(labels.empty());
    // The first and last tabs are the same in every series tested; only the Pn4 and En7 tabs vary.
    EXPECT_EQ(labels.front(), "Custom Display");
    EXPECT_EQ(labels.back(), "Initial Value Compare Table");
    EXPECT_EQ(Contains(labels, "Pn4"), GetParam().pn4);
    EXPECT_EQ(Contains(labels, "En7"), GetParam().en);
    EXPECT_FALSE(Contains(labels, "EC9"));
    EXPECT_FALSE(Contains(labels, "MAb"));
    for (const char* label : {"Cn0", "Tn1", "Sn2", "Pn3", "qn5", "Hn6", "tn8"})
        EXPECT_TRUE(Contains(labels, label)) << label;

    ChooseTab("Initial Value Compare Table");
    EXPECT_EQ(editor->m_list.GetItemCount(), 0) << "a fresh document equals its defaults";
    // Value returns a reference, so this changes the document directly. The compare table is
    // refilled only when its tab is chosen again, hence the switch away and back.
    Value("Cn025") = *doc->FindDefault("Cn025") + 1;
    ChooseTab("Cn0");
    ChooseTab("Initial Value Compare Table");
    EXPECT_EQ(editor->m_list.GetItemCount(), 1);
    EXPECT_GE(Row("Cn025"), 0);
}

// Series 4 has both optional tabs, series 5 lacks Pn4 and series 7 lacks En7.
INSTANTIATE_TEST_SUITE_P(Series, SeriesTabs,
                         ::testing::Values(SeriesTabsCase{4, true, true}, SeriesTabsCase{5, false, true},
                                           SeriesTabsCase{7, true, false}));

namespace {
// Acts in the generic value editor: types the value and confirms it (or cancels).
void EnterValue(const std::string& text, bool confirm = true) {
    // The hook runs when the next modal dialog opens, so EnterValue must be called before the
    // click that opens the value editor.
    CDialog::SetModalHookForTest([text, confirm](CDialog& dialog) {
        dialog.GetDlgItem(IDC_VE_VALUE)->SetWindowText(text);
        dynamic_cast<CButton*>(dialog.GetDlgItem(confirm ? IDOK : IDCANCEL))->Click();
    });
}
} // namespace

// Sn212 is unticked first so the test can show that an edit ticks its row.
TEST_F(EditorFixture, EditingARowUpdatesItsTwinsAndMarks) {
    messages->Answer(IDNO);
    Open();
    ChooseTab("Sn2");
    editor->m_list.SetCheck(Row("Sn212"), false);
    const int before = Value("Sn212");

    // The selection mark chooses the row that the Edit button works on.
    editor->m_list.SetSelectionMark(Row("Sn212"));
    EnterValue("300", false);
    Click(IDC_PE_EDIT);
    EXPECT_EQ(Value("Sn212"), before) << "Cancel changes nothing";
    EXPECT_NE(ValueBack("Sn212"), ParaEditChangedBack);

    EnterValue("300");
    Click(IDC_PE_EDIT);
    EXPECT_EQ(Value("Sn212"), 300);
    // qn502 and tn859 take the same value as Sn212 in the same edit.
    EXPECT_EQ(Value("qn502"), 300);
    EXPECT_EQ(Value("tn859"), 300);
    EXPECT_EQ(Cell("Sn212", 2), "300");
    EXPECT_EQ(ValueBack("Sn212"), ParaEditChangedBack);
    EXPECT_TRUE(editor->m_list.GetCheck(Row("Sn212")));
    EXPECT_TRUE(doc->IsModified());
    // Only the read question from opening has been shown, so the edit raised no message.
    EXPECT_TRUE(messages->Shown().size() == 1u) << "no message beyond the opening question";

    // The twins that were not shown carry their marks to their own tabs.
    for (const char* tab : {"qn5", "tn8"}) {
        ChooseTab(tab);
        // The tab's first letter picks which twin to look for.
        const std::string code = tab[0] == 'q' ? "qn502" : "tn859";
        EXPECT_EQ(Cell(code, 2), "300") << code;
        EXPECT_EQ(ValueBack(code), ParaEditChangedBack) << code;
        EXPECT_TRUE(editor->m_list.GetCheck(Row(code))) << code;
    }

    // Enter in the table edits the selected row too.
    ChooseTab("Sn2");
    editor->m_list.SetSelectionMark(Row("Sn211"));
    EnterValue("120");
    // A hand-built Enter key-down aimed at the list; PreTranslateMessage returning true means the
    // editor handled it by opening the value editor.
    MSG enter;
    enter.hwnd = &editor->m_list;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    EXPECT_TRUE(editor->PreTranslateMessage(&enter));
    EXPECT_EQ(Value("Sn211"), 120);
    EXPECT_EQ(Value("qn501"), 120);
}

// Select All toggles: the first click ticks every row except Cn030, the motor code, and the second
// click clears the ticks.
TEST_F(EditorFixture, SelectAllLeavesTheMotorCodeAlone) {
    messages->Answer(IDNO);
    Open();
    ChooseTab("Cn0");
    Click(IDC_PE_SELECT_ALL);
    EXPECT_TRUE(editor->m_list.GetCheck(Row("Cn025")));
    EXPECT_FALSE(editor->m_list.GetCheck(Row("Cn030")));
    Click(IDC_PE_SELECT_ALL);
    EXPECT_FALSE(editor->m_list.GetCheck(Row("Cn025")));
}

// After the edit, the drive's Sn213 is changed and the window is closed; reopening with No skips
// the read.
TEST_F(EditorFixture, ClosingAndReopeningKeepsTabChecksAndMarks) {
    messages->Answer(IDNO);
    Open();
    ChooseTab("Sn2");
    editor->m_list.SetSelectionMark(Row("Sn212"));
    EnterValue("300");
    Click(IDC_PE_EDIT);
    drive->SetRegister(Register("Sn213"), 9999);
    Close();
    EXPECT_EQ(view.closed, 1);

    messages->Answer(IDNO);
    Open();
    // The selected tab index points into the tab labels, so the window reopens on Sn2.
    EXPECT_EQ(TabLabels()[static_cast<size_t>(editor->m_tab.GetCurSel())], "Sn2");
    EXPECT_EQ(Cell("Sn212", 2), "300");
    EXPECT_EQ(ValueBack("Sn212"), ParaEditChangedBack);
    EXPECT_TRUE(editor->m_list.GetCheck(Row("Sn212")));
    EXPECT_FALSE(editor->m_list.GetCheck(Row("Sn213")));
}

// The title starts as "All Parameter". The hook checks that the dialog is the display-set one,
// picks control modes and confirms.
TEST_F(EditorFixture, DisplaySetChosenInItsDialogRetitlesAndRefills) {
    messages->Answer(IDNO);
    Open();
    EXPECT_EQ(editor->GetDlgItemText(IDC_PE_SET_TITLE), "All Parameter");
    const int allRows = editor->m_list.GetItemCount();
    CDialog::SetModalHookForTest([](CDialog& dialog) {
        ASSERT_EQ(dialog.m_nIDHelp, static_cast<UINT>(IDD_PD_DISPLAY_SET));
        dynamic_cast<CButton*>(dialog.GetDlgItem(IDC_PD_TYPE_MODES))->Click();
        dynamic_cast<CButton*>(dialog.GetDlgItem(IDOK))->Click();
    });
    Click(IDC_PE_CHANGE);
    EXPECT_EQ(editor->m_displaySet.mode, DisplayControlModes);
    EXPECT_EQ(editor->GetDlgItemText(IDC_PE_SET_TITLE), "All Control Mode");
    // With control modes chosen, parameters that belong to no control mode are dropped from the
    // list.
    EXPECT_LT(editor->m_list.GetItemCount(), allRows) << "parameters of no control mode are left out";

    // The comparison opens its own selection dialog; cancelling it sends and changes nothing.
    drive->ClearLog();
    // The snapshot is compared after the cancel to show the document did not change.
    const auto before = Snapshot();
    CDialog::SetModalHookForTest(
        [](CDialog& dialog) { dynamic_cast<CButton*>(dialog.GetDlgItem(IDCANCEL))->Click(); });
    Click(IDC_PE_COMPARE);
    EXPECT_EQ(drive->RequestCount(), 0u);
    EXPECT_EQ(Snapshot(), before);

    Close();
    // ParaEditKept keeps the chosen display set after the window closes.
    EXPECT_EQ(ParaEditKept.displaySet.mode, DisplayControlModes);
}

TEST_F(EditorFixture, ChecksSurviveAChangeOfTheDisplaySet) {
    messages->Answer(IDNO);
    Open();
    // Select All is pressed on the Custom Display tab.
    ChooseTab("Custom Display");
    Click(IDC_PE_SELECT_ALL);
    ASSERT_TRUE(editor->m_list.GetCheck(Row("Cn025")));
    {
        // The script answers the display-set dialog only while this block is open; it ends at the
        // closing brace.
        ui::ModalScript user({{IDD_PD_DISPLAY_SET, [](CDialog& d) {
                                   ui::Press(d, IDC_PD_TYPE_MODES);
                                   ui::Press(d, IDOK);
                               }}});
        Click(IDC_PE_CHANGE);
    }
    ASSERT_EQ(editor->m_displaySet.mode, DisplayControlModes);
    // Cn025 has to stay visible after the change, otherwise its tick could not be checked.
    ASSERT_GE(Row("Cn025"), 0) << "shown in every control mode";
    EXPECT_TRUE(editor->m_list.GetCheck(Row("Cn025"))) << "the tick Select All gave stays";
    // The Select All button itself also stays pressed.
    EXPECT_TRUE(ui::Checked(*editor, IDC_PE_SELECT_ALL));

    // What was ticked is what Write sends.
    for (int row = 0; row < editor->m_list.GetItemCount(); ++row)
        if (editor->m_list.GetItemText(row, 0) != "Cn025")
            editor->m_list.SetCheck(row, false);
    // After every row except Cn025 is unticked, Write must send exactly one request.
    drive->ClearLog();
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests().size(), 1u);
}

// Every text of every tab fits its column, with every value, range and default at the 32-bit limits.
TEST_F(EditorFixture, EveryTextFitsItsColumnAtTheThirtyTwoBitLimits) {
    // For each row of each tab, the minimum, default and value become INT_MIN and the maximum
    // INT_MAX; a null pointer means the document has no such entry.
    LoadDriveDefaults();
    Open();
    std::vector<std::string> clipped;
    std::string wideRange;
    for (const std::string& label : TabLabels()) {
        ChooseTab(label);
        for (int row = 0; row < editor->m_list.GetItemCount(); ++row) {
            const std::string code = editor->m_list.GetItemText(row, 0);
            for (int* word : {doc->FindMinimum(code), doc->FindDefault(code), doc->FindValue(code)})
                if (word)
                    *word = INT_MIN;
            if (int* maximum = doc->FindMaximum(code))
                *maximum = INT_MAX;
        }
        ChooseTab(label); // shows the rows again with their new texts
        // Pn302's range is captured on whichever tab shows it, and must read as the full signed
        // 32-bit span.
        if (Row("Pn302") >= 0)
            wideRange = Cell("Pn302", 4);
        // Each text whose measured extent exceeds its room is recorded with its tab and both
        // widths for the failure message.
        for (const ControlText& text : MeasureListTexts(editor->m_list))
            if (!text.Fits())
                clipped.push_back(label + ": \"" + text.text + "\" needs " + std::to_string(text.extent.cx) +
                                  ", has " + std::to_string(text.room.cx));
    }
    EXPECT_EQ(wideRange, "-2147483648~2147483647");
    std::string all;
    for (const std::string& line : clipped)
        all += line + "\n";
    EXPECT_TRUE(clipped.empty()) << clipped.size() << " clipped:\n" << all;
}

// As the user meets it, on every tab: every column in sight with its texts whole (the units beside
// the values), and the legend's texts clear of each other's pictures.
TEST_F(EditorFixture, EveryTabShowsItsTextsWholeAndApart) {
    // The window is shown so the texts are measured as laid out on screen; the Pn3 tab is also
    // saved as a screenshot.
    LoadDriveDefaults();
    Open();
    editor->ShowWindow(SW_SHOW);
    for (const std::string& label : TabLabels()) {
        ChooseTab(label);
        EXPECT_TRUE(ui::TextsFit(*editor)) << label;
        if (label == "Pn3")
            ui::Screenshot(*editor, "parameter-editor");
    }
}

// A value read at the 32-bit limit widens its column when it arrives, not only when the rows are
// shown again.
TEST_F(EditorFixture, ValueReadAtTheThirtyTwoBitLimitWidensItsColumn) {
    // Pn302's minimum is lowered to INT_MIN, and only Pn302 is ticked, so Read sends just that
    // parameter.
    LoadDriveDefaults();
    Open();
    *doc->FindMinimum("Pn302") = INT_MIN;
    ChooseTab("Pn3");
    CheckOnly({"Pn302"});
    // The register 0x80000000 is read back as -2147483648.
    drive->SetRegister32(Register("Pn302"), 0x80000000u);
    // The width of the value column is taken before the read so the read can be shown to widen it.
    const int before = editor->m_list.GetColumnWidth(2);
    messages->Clear();
    Click(IDC_PE_READ);
    ASSERT_EQ(Cell("Pn302", 2), "-2147483648");
    EXPECT_GT(editor->m_list.GetColumnWidth(2), before);
    for (const ControlText& text : MeasureListTexts(editor->m_list))
        EXPECT_TRUE(text.Fits()) << text.text << " needs " << text.extent.cx << ", has " << text.room.cx;
}

// A drive as it leaves the factory holds its series' defaults: a new user's first read finds every
// value within its range, in every series.
class FactoryDriveEditor : public EditorFixture, public ::testing::WithParamInterface<int> {
protected:
    // Each instance starts the fixture with its series number.
    void SetUp() override { Start(GetParam()); }
    // DriveControlMode and FeatureStatusWord are set by the test and reset after the base teardown
    // so later tests start from zero.
    void TearDown() override {
        EditorFixture::TearDown();
        DriveControlMode = 0;
        FeatureStatusWord = 0;
    }
};

TEST_P(FactoryDriveEditor, FirstReadFindsNothingOverRange) {
    // The words the connect reads from the drive, and the document figured for them.
    ModelCode = drive->GetRegister(0x0F08);
    DriveControlMode = drive->GetRegister(0x1702);
    FeatureStatusWord = drive->GetRegister(0x170A);
    doc->m_DriveSoftwareVersion = drive->GetRegister(0x0F04);
    doc->m_ExtendedVersion = drive->GetRegister(0x113B);
    doc->InitSeriesDefaults();
    doc->InitDependentDefaults();

    Open();
    ASSERT_EQ(messages->Shown().size(), 1u) << "only the question: " << messages->Shown().back().text;
    // An empty m_Names means the opening read found no value over range.
    EXPECT_TRUE(doc->m_Names.empty()) << testing::PrintToString(doc->m_Names);

    // Read of every row of every tab, as the user presses it.
    messages->Clear();
    for (const std::string& label : TabLabels()) {
        // The compare table holds no parameters to read, so it is skipped.
        if (label == "Initial Value Compare Table")
            continue;
        ChooseTab(label);
        for (int row = 0; row < editor->m_list.GetItemCount(); ++row)
            editor->m_list.SetCheck(row, true);
        Click(IDC_PE_READ);
        for (int row = 0; row < editor->m_list.GetItemCount(); ++row)
            EXPECT_NE(editor->m_list.ResolveCell(row, 2, false).back, ParaEditOverRangeBack)
                << label << " " << editor->m_list.GetItemText(row, 0);
    }
    // Messages were cleared before the reads, so any message shown since then fails the test with
    // its text.
    for (const auto& shown : messages->Shown())
        ADD_FAILURE() << shown.text;
}

// Series 3 to 9, each test named "Series" plus its number.
INSTANTIATE_TEST_SUITE_P(Series, FactoryDriveEditor, ::testing::Range(3, 10),
                         [](const auto& info) { return "Series" + std::to_string(info.param); });
