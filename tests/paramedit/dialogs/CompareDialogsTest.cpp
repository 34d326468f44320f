// The Compare command: selection dialog, the four runs (the drive one against the simulated drive),
// the result dialog and its saved files.
#include "DialogsFixture.h"

#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TextFit.h"
#include "link/LinkState.h"
#include "paramedit/CompareArchive.h"
#include "paramedit/CompareDlg.h"
#include "paramedit/CompareRuns.h"
#include "paramedit/CompareSelDialog.h"
#include "paramedit/ParamPassRules.h"
#include "resources/ids/paradialogs.h"
#include "shell/ShellGlobals.h"
#include "tests/support/Screenshot.h"

#include <fstream>
#include <sstream>

namespace {

struct ShownResult {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    CompareResult result;
};

class CompareDialogs : public DialogsFixture {
protected:
    CompareRunEnvironment Env() { return {nullptr, *doc, services, DebugModeFlag != 0}; }

    // The result dialog's user: reads what it shows, then does `more`.
    std::function<void(CDialog&)> Capture(ShownResult& shown, std::function<void(CDialog&)> more = {}) {
        return [&shown, more](CDialog& d) {
            auto& dialog = dynamic_cast<CCompareDlg&>(d);
            shown.result = dialog.m_result;
            for (int c = 0; c < 4; ++c) {
                LVCOLUMN column;
                char text[128] = {};
                column.mask = LVCF_TEXT;
                column.pszText = text;
                column.cchTextMax = sizeof text;
                dialog.m_list.GetColumn(c, &column);
                shown.headers.push_back(text);
            }
            for (int r = 0; r < dialog.m_list.GetItemCount(); ++r) {
                std::vector<std::string> row;
                for (int c = 0; c < 4; ++c)
                    row.push_back(dialog.m_list.GetItemText(r, c));
                shown.rows.push_back(row);
            }
            // Every heading and cell text the result shows fits its column.
            for (const ControlText& text : MeasureListTexts(dialog.m_list))
                EXPECT_TRUE(text.Fits())
                    << "\"" << text.text << "\" needs " << text.extent.cx << ", has " << text.room.cx;
            if (more)
                more(d);
        };
    }
    static std::vector<std::string> FirstColumn(const ShownResult& shown) {
        std::vector<std::string> codes;
        for (const auto& row : shown.rows)
            codes.push_back(row[0]);
        return codes;
    }
    // The selection dialog's user: picks a mode and presses OK.
    static std::function<void(CDialog&)> Choose(int radio, std::function<void(CDialog&)> more = {}) {
        return [radio, more](CDialog& d) {
            Press(d, radio);
            if (more)
                more(d);
            Press(d, IDOK);
        };
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : messages->Shown())
            texts.push_back(m.text);
        return texts;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    CompareChoices choices;
};

TEST_F(CompareDialogs, DriveComparisonReadsEachParameterOfTheSeriesOnceAndShowsTheDifferences) {
    LoadDriveFromDocument();
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)}});
    RunCompareCommand(Env(), choices);
    // With the drive loaded from the document every read matches, so the run ends with this one
    // box.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Parameter compare finished!No difference!"}));
    EXPECT_EQ(messages->Shown()[0].caption, "Compare");

    // The exact requests: one "R1" per word of every parameter the series has, in the walk's order.
    std::vector<std::string> expected;
    // The run reads every slot the series has in slot order; a 32-bit parameter takes two reads,
    // its address and the next word.
    for (int s = 0; s < DriveCompareSlotCount(false); ++s) {
        const DriveCompareSlot slot = DriveCompareSlotAt(s);
        if (!ParamInSeries(slot.code, doc->Context()))
            continue;
        const auto address = ParameterRegisterAddress(slot.letter, slot.number, slot.index);
        ASSERT_TRUE(address) << slot.code;
        expected.push_back(Maker(Format("R1%04X", *address)));
        if (IsDoubleWordParameter(slot.letter, slot.number, slot.index))
            expected.push_back(Maker(Format("R1%04X", *address + 1)));
    }
    EXPECT_EQ(Requests(), expected);
    // The flag must drop back to 0 once the run is over, whether it found differences or not.
    EXPECT_EQ(services.ViewBusyFlag, 0);

    // Two differences, one of them in a 32-bit parameter.
    int narrow = -1; // the first 16-bit and the first 32-bit parameter of the walk
    int wide = -1;
    for (int s = 0; s < DriveCompareSlotCount(false); ++s) {
        const DriveCompareSlot at = DriveCompareSlotAt(s);
        if (!ParamInSeries(at.code, doc->Context()))
            continue;
        // The reference picks which of the two indexes this slot may fill, so each keeps the first
        // slot of its kind.
        int& first = IsDoubleWordParameter(at.letter, at.number, at.index) ? wide : narrow;
        if (first < 0)
            first = s;
    }
    ASSERT_GE(wide, 0);
    ASSERT_GE(narrow, 0);
    const std::string narrowCode = DriveCompareSlotAt(narrow).code;
    drive->SetRegister(Register(narrowCode), static_cast<uint16_t>(*doc->FindValue(narrowCode) + 1));
    const DriveCompareSlot slot = DriveCompareSlotAt(wide);
    // Adding 70000 carries past 65535, so both words of the 32-bit register change, not just the
    // low one.
    const int wideValue = *doc->FindValue(slot.code) + 70000;
    drive->SetRegister32(Register(slot.code), static_cast<uint32_t>(wideValue));
    // The earlier "No difference!" box is cleared so the second run is checked on its own
    // messages.
    messages->Clear();
    ShownResult shown;
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)}, {IDD_PD_COMPARE, Capture(shown)}});
    RunCompareCommand(Env(), choices);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(FirstColumn(shown), (std::vector<std::string>{narrowCode, slot.code})) << "in the walk's order";
    EXPECT_EQ(shown.headers,
              (std::vector<std::string>{"Code", "Parameter Name", "Edit Value", "Read Value"}));
    // The result keeps the drive value b per group and element, and it must be the whole 32-bit
    // number, e.g. document value plus 70000.
    EXPECT_EQ(
        shown.result.groups[static_cast<std::size_t>(slot.group)].b[static_cast<std::size_t>(slot.element)],
        wideValue)
        << "the whole 32-bit value";
    EXPECT_EQ(shown.result.mode, CompareDrive);
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(CompareDialogs, AFailedDriveReadEndsTheRunWithItsMessageAndNoResult) {
    LoadDriveFromDocument();
    drive->SetRegister(Register("Cn011"), static_cast<uint16_t>(doc->Value(DocCn, 11) + 1));
    // The refused address makes its read fail, which the run reports as a communication error and
    // ends.
    drive->RefuseAddress(Register("Cn010"));
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)}});
    RunCompareCommand(Env(), choices);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nComparing parameters...");
    EXPECT_EQ(messages->Shown()[0].caption, "Communication Message");
    EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(Opened(), (std::vector<UINT>{IDD_PD_COMPARE_SELECT})) << "no result dialog";
    // The last request sent is the one the drive refused, so no later slot was read.
    EXPECT_EQ(Requests().back(), Maker(Format("R1%04X", Register("Cn010")))) << "the walk stops there";
    EXPECT_EQ(services.ViewBusyFlag, 0);
}

TEST_F(CompareDialogs, OverModbusWhatHasNoRegisterIsNamedAndShownNotRead) {
    LoadDriveFromDocument();
    // These globals switch the link to Modbus framing for the rest of the test.
    ModbusMode = 1;
    ModbusAsciiFlag = 0;
    std::string narrowCode; // the first parameter with a register, one 32-bit and one of the 400 range
    std::string wideCode;
    std::string pn4Code;
    size_t modbusSlots = 0;
    for (int s = 0; s < DriveCompareSlotCount(false); ++s) {
        const DriveCompareSlot at = DriveCompareSlotAt(s);
        if (!ParamInSeries(at.code, doc->Context()))
            continue;
        // Only slots with their own Modbus address are counted, since only they may be read in
        // this mode.
        if (ModbusParameterAddress(at.code)) {
            ++modbusSlots;
            if (narrowCode.empty())
                narrowCode = at.code;
        }
        if (wideCode.empty() && IsDoubleWordParameter(at.letter, at.number, at.index))
            wideCode = at.code;
        // The 400 range is index 401 to 499 inclusive.
        if (pn4Code.empty() && at.index > 400 && at.index < 500)
            pn4Code = at.code;
    }
    ASSERT_FALSE(narrowCode.empty());
    ASSERT_FALSE(wideCode.empty());
    ASSERT_FALSE(pn4Code.empty());
    // The document differs from the drive in all three.
    drive->SetRegister(Register(narrowCode), static_cast<uint16_t>(*doc->FindValue(narrowCode) + 1));
    drive->SetRegister(Register(pn4Code), static_cast<uint16_t>(*doc->FindValue(pn4Code) + 1));
    drive->SetRegister32(Register(wideCode), static_cast<uint32_t>(*doc->FindValue(wideCode) + 70000));

    const auto rowOf = [](const ShownResult& shown, const std::string& code) {
        for (const auto& row : shown.rows)
            if (row[0] == code)
                return row;
        return std::vector<std::string>{};
    };
    ShownResult shown;
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)},
            {IDD_PD_COMPARE, Capture(shown, [](CDialog& d) { ui::Screenshot(d, "compare-modbus"); })}});
    RunCompareCommand(Env(), choices);
    const std::vector<SimLogEntry> log = drive->Log();
    EXPECT_EQ(log.size(), modbusSlots) << "only what has a Modbus register of its own is read";
    for (const SimLogEntry& entry : log)
        EXPECT_EQ(entry.kind, SimRequestKind::ModbusRead);
    ASSERT_EQ(messages->Shown().size(), 1u) << "the box, then the result";
    const MessageRequest& box = messages->Shown()[0];
    // rfind with start 0 only matches at the front, so this checks the text begins with the
    // heading.
    EXPECT_EQ(box.text.rfind("Not compared: these parameters have no Modbus address:\n", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(wideCode), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(pn4Code + "-"), std::string::npos) << box.text;
    EXPECT_EQ(box.text.find(narrowCode), std::string::npos) << box.text;
    EXPECT_EQ(box.caption, "Compare");
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(rowOf(shown, narrowCode).at(3),
              FormatParamValue(narrowCode, *doc->FindValue(narrowCode) + 1, doc->Context()));
    // "----" in the read column marks a parameter that was listed but not read.
    EXPECT_EQ(rowOf(shown, wideCode).at(3), "----");
    EXPECT_EQ(rowOf(shown, pn4Code).at(3), "----");

    // Equal in everything it could read: still no "No difference!".
    drive->SetRegister(Register(narrowCode), static_cast<uint16_t>(*doc->FindValue(narrowCode)));
    messages->Clear();
    shown = {};
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)}, {IDD_PD_COMPARE, Capture(shown)}});
    RunCompareCommand(Env(), choices);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_NE(messages->Shown()[0].text, "Parameter compare finished!No difference!");
    // An equal parameter gets no row, even though others in the same run were not read.
    EXPECT_TRUE(rowOf(shown, narrowCode).empty());
    EXPECT_EQ(rowOf(shown, pn4Code).at(3), "----");

    // In Project Mode the newer-model groups have no Modbus register either.
    DebugModeFlag = 1;
    messages->Clear();
    shown = {};
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)}, {IDD_PD_COMPARE, Capture(shown)}});
    RunCompareCommand(Env(), choices);
    ASSERT_EQ(messages->Shown().size(), 1u);
    // Switching on project mode adds the onC group, and its codes appear in the box as well.
    EXPECT_NE(messages->Shown()[0].text.find("onC"), std::string::npos);
    EXPECT_EQ(rowOf(shown, "onC10").at(3), "----");
}

TEST_F(CompareDialogs, InProjectModeAFailedReadOfANewerGroupIsShownNotRead) {
    DebugModeFlag = 1;
    LoadDriveFromDocument();
    const int index = 1610; // onC10
    const std::string code = ParamCodeFromIndex(index);
    ASSERT_TRUE(ParamInSeries(code, doc->Context())) << code;
    const auto address = ParamCodeRegisterAddress(code);
    ASSERT_TRUE(address.has_value());
    // The document holds the default: a default taken for the drive's value would look equal.
    doc->Value(DoconC, 10) = doc->Default(DoconC, 10);
    drive->RefuseAddress(*address);

    messages->Clear();
    ShownResult shown;
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DRIVE)},
            {IDD_PD_COMPARE, Capture(shown, [](CDialog& d) { ui::Screenshot(d, "compare-not-read"); })}});
    RunCompareCommand(Env(), choices);
    EXPECT_TRUE(Shown().empty()) << "the walk goes on, and no \"No difference\" is claimed";
    ASSERT_EQ(shown.rows.size(), 1u);
    EXPECT_EQ(shown.rows[0][0], code);
    EXPECT_EQ(shown.rows[0][2], FormatParamValue(code, doc->Default(DoconC, 10), doc->Context()));
    EXPECT_EQ(shown.rows[0][3], "----");
    // The last request is not the refused one, so the walk went on past the failure.
    EXPECT_NE(Requests().back(), Maker(Format("R1%04X", *address))) << "later slots were read";
}

TEST_F(CompareDialogs, DefaultsComparisonIsSavedAndReadBackIdentical) {
    doc->Value(DocCn, 1) = doc->Default(DocCn, 1) + 1;
    doc->Value(DocTn, 1) = doc->Default(DocTn, 1) + 2;
    const std::string cmp = Path("result.cmp");
    const std::string csv = Path("result.CSV");
    // Answers are taken in order: the first save gets the .cmp name, the second the .CSV name.
    messages->AnswerFile(cmp);
    messages->AnswerFile(csv);
    ShownResult shown;
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_DEFAULTS)},
            {IDD_PD_COMPARE, Capture(shown, [](CDialog& d) {
                 Press(d, IDC_PD_COMPARE_SAVE);
                 Press(d, IDC_PD_COMPARE_SAVE);
             })}});
    RunCompareCommand(Env(), choices);
    EXPECT_TRUE(Requests().empty()) << "the defaults need no drive";
    // DocTn index 1 is listed as Tn101, and rows follow group order, Cn before Tn.
    EXPECT_EQ(FirstColumn(shown), (std::vector<std::string>{"Cn001", "Tn101"}));
    EXPECT_EQ(shown.headers[2], "Edit Value");
    EXPECT_EQ(shown.headers[3], "Default");
    ASSERT_EQ(messages->FileRequests().size(), 2u);
    EXPECT_FALSE(messages->FileRequests()[0].open);
    EXPECT_EQ(messages->FileRequests()[0].defaultExt, "cmp");

    CompareResult back;
    ASSERT_TRUE(OpenCompareArchive(cmp, back));
    // In defaults mode no file is compared, so both names in the archive read "---".
    EXPECT_EQ(back.file1, "---") << "the archive names no file outside the file modes";
    EXPECT_EQ(back.file2, "---");
    // The names are cleared so the remaining fields can be compared with the shown result as a
    // whole.
    back.file1.clear();
    back.file2.clear();
    EXPECT_EQ(back, shown.result);
    // The archive starts with a quote character followed by the header text.
    EXPECT_EQ(ReadFile(cmp).substr(0, 35), std::string("\x22") + CompareArchiveHeader);

    const std::string text = ReadFile(csv);
    EXPECT_EQ(text.substr(0, text.find('\n')), CompareArchiveHeader);
    // Four newlines: the header, the column headings and the two differing rows Cn001 and Tn101.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_NE(text.find("Code,Parameter Name,Edit Value,Default,\n"), std::string::npos);
    EXPECT_NE(text.find("\nCn001,"), std::string::npos);

    // The selection dialog's "&Open..." shows the archive again without comparing.
    ShownResult reopened;
    messages->AnswerFile(cmp);
    Script({{IDD_PD_COMPARE_SELECT, [](CDialog& d) { Press(d, IDC_PD_OPEN_ARCHIVE); }},
            {IDD_PD_COMPARE, Capture(reopened)}});
    const CompareChoices before = choices;
    RunCompareCommand(Env(), choices);
    EXPECT_EQ(Opened(), (std::vector<UINT>{IDD_PD_COMPARE_SELECT, IDD_PD_COMPARE}));
    EXPECT_EQ(reopened.rows, shown.rows);
    // Opening an archive shows it but leaves the remembered choices as they were.
    EXPECT_EQ(choices, before) << "the selection was cancelled afterwards";
}

TEST_F(CompareDialogs, TheResultListShowsNewerGroupsOnlyInProjectModeAndMakesRoomForTheScrollBar) {
    CompareResult result;
    result.mode = CompareDefaults;
    // Thirty-four differences in group 0 fill more rows than fit without scrolling only once the
    // three newer groups are added.
    for (int k = 0; k < 34; ++k)
        result.groups[0].differs[static_cast<std::size_t>(k)] = 1; // Cn001..Cn034
    result.groups[14].differs[0] = 1;                              // onC01
    result.groups[16].differs[0] = 1;                              // onA01
    result.groups[17].differs[0] = 1;                              // onE01
    struct Case {
        bool projectMode;
        size_t rows;
        int nameWidthCut; // W minus the width of column 1
        std::vector<std::string> last;
    };
    // Project mode adds three rows, and the newer groups come out as onC, onE, onA rather than in
    // group index order; the name column is 17 narrower there (271 against 254) to leave room for
    // the scroll bar.
    for (const Case& c :
         {Case{false, 34, 254, {"Cn034"}}, Case{true, 37, 271, {"onC01", "onE01", "onA01"}}}) {
        CCompareDlg dialog;
        dialog.m_result = result;
        dialog.m_context = doc->Context();
        dialog.m_projectMode = c.projectMode;
        ShownResult shown;
        int width = 0;
        int nameWidth = 0;
        Script({{IDD_PD_COMPARE, Capture(shown, [&](CDialog& d) {
                     auto& dlg = dynamic_cast<CCompareDlg&>(d);
                     CRect rect;
                     dlg.m_list.GetWindowRect(&rect);
                     width = rect.Width();
                     nameWidth = dlg.m_list.GetColumnWidth(1);
                 })}});
        dialog.DoModal();
        ASSERT_EQ(shown.rows.size(), c.rows) << c.projectMode;
        const std::vector<std::string> codes = FirstColumn(shown);
        EXPECT_EQ(std::vector<std::string>(codes.end() - static_cast<long>(c.last.size()), codes.end()),
                  c.last);
        EXPECT_EQ(width - nameWidth, c.nameWidthCut);
    }
}

TEST_F(CompareDialogs, FileComparisonsTakeTheFilesPickedInTheSelectionDialog) {
    const std::string first = Path("first.zpf");
    const std::string second = Path("second.zpf");
    ASSERT_TRUE(doc->OnSaveDocument(first));
    // Only Cn005 differs between the two saved files, by 3.
    doc->Value(DocCn, 5) += 3;
    ASSERT_TRUE(doc->OnSaveDocument(second));

    // The document against the first file.
    ShownResult shown;
    messages->AnswerFile(first);
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_FILE,
                                           [&](CDialog& d) {
                                               Press(d, IDC_PD_FILE);
                                               EXPECT_EQ(d.GetDlgItemText(IDC_PD_FILE_PATH), first);
                                           })},
            {IDD_PD_COMPARE, Capture(shown)}});
    RunCompareCommand(Env(), choices);
    EXPECT_EQ(choices.mode, CompareFile);
    // The choices keep just the file's name, not its path.
    EXPECT_EQ(choices.fileName, "first.zpf");
    EXPECT_EQ(FirstColumn(shown), (std::vector<std::string>{"Cn005"}));
    EXPECT_EQ(shown.headers[3], "first.zpf");

    // The two files, after a comparison archive picked as a document was refused.
    ShownResult files;
    messages->AnswerFile(first);
    messages->AnswerFile(second);
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_FILES,
                                           [&](CDialog& d) {
                                               EXPECT_FALSE(Enabled(d, IDC_PD_FILE));
                                               EXPECT_TRUE(Enabled(d, IDC_PD_FILE1));
                                               Press(d, IDC_PD_FILE1);
                                               Press(d, IDC_PD_FILE2);
                                           })},
            {IDD_PD_COMPARE, Capture(files)}});
    RunCompareCommand(Env(), choices);
    // Choosing two files empties the single-file path left by the previous run.
    EXPECT_TRUE(choices.filePath.empty()) << "mode 3 forgets the file of mode 2";
    EXPECT_EQ(FirstColumn(files), (std::vector<std::string>{"Cn005"}));
    EXPECT_EQ(files.headers[2], "first.zpf");
    EXPECT_EQ(files.headers[3], "second.zpf");
    // Element 4 of group 0 is Cn005, read as a in the first file and b in the second.
    EXPECT_EQ(files.result.groups[0].a[4] + 3, files.result.groups[0].b[4]);
    EXPECT_TRUE(messages->Shown().empty());
}

TEST_F(CompareDialogs, APickedFileOfTheWrongKindIsRefusedAndForgotten) {
    const std::string archive = Path("old.cmp");
    // A comparison archive is a valid file but not a document, which the file picker must refuse.
    ASSERT_TRUE(WriteCompareArchiveFile(archive, CompareResult{}, CKeloServoDoc::VersionLiteral));
    messages->AnswerFile(archive);
    Script({{IDD_PD_COMPARE_SELECT, [&](CDialog& d) {
                 Press(d, IDC_PD_MODE_FILE);
                 Press(d, IDC_PD_FILE);
                 EXPECT_EQ(d.GetDlgItemText(IDC_PD_FILE_PATH), "");
             }}});
    RunCompareCommand(Env(), choices);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error: Failed to open file! \nThe file format is incorrect! \n");
    EXPECT_EQ(messages->Shown()[0].caption, "Open");
    // The refused pick leaves the path empty and the run is cancelled, so the choices stay at
    // their defaults.
    EXPECT_EQ(choices, CompareChoices{}) << "cancelled: nothing remembered";
}

TEST_F(CompareDialogs, OfflineTheDriveModeCannotBeChosen) {
    Unlink();
    choices.mode = CompareDrive;
    bool driveEnabled = true;
    bool defaultsChecked = false;
    Script({{IDD_PD_COMPARE_SELECT, [&](CDialog& d) {
                 driveEnabled = Enabled(d, IDC_PD_MODE_DRIVE);
                 defaultsChecked = Checked(d, IDC_PD_MODE_DEFAULTS);
             }}});
    RunCompareCommand(Env(), choices);
    EXPECT_FALSE(driveEnabled);
    EXPECT_TRUE(defaultsChecked);
    // The drive option is disabled and defaults is checked while offline, yet Cancel keeps the
    // remembered drive mode.
    EXPECT_EQ(choices.mode, CompareDrive) << "Cancel keeps the remembered mode";

    // Asked for anyway, the drive run refuses without a link.
    EXPECT_FALSE(CompareWithDrive(Env()).has_value());
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Communicate Error!");
}

} // namespace

TEST_F(CompareDialogs, TwoFilesComparisonSavedOpensAgainAsItWasShown) {
    const std::string first = Path("first.zpf");
    const std::string second = Path("second.zpf");
    ASSERT_TRUE(doc->OnSaveDocument(first));
    doc->Value(DocCn, 5) += 3;
    // Five values differ, one in each of Cn, Sn, Pn3, Hn and Tn, so five rows are expected.
    doc->Value(DocSn, 12) = -7;
    doc->Value(DocPn3, 2) += 1;
    doc->Value(DocHn, 5) = 0x0123;
    doc->Value(DocTn, 1) += 1;
    ASSERT_TRUE(doc->OnSaveDocument(second));

    const std::string cmp = Path("files.cmp");
    ShownResult shown;
    messages->AnswerFile(first);
    messages->AnswerFile(second);
    // The third queued answer is the save name for the archive.
    messages->AnswerFile(cmp);
    Script({{IDD_PD_COMPARE_SELECT, Choose(IDC_PD_MODE_FILES,
                                           [](CDialog& d) {
                                               Press(d, IDC_PD_FILE1);
                                               Press(d, IDC_PD_FILE2);
                                           })},
            {IDD_PD_COMPARE, Capture(shown, [](CDialog& d) { Press(d, IDC_PD_COMPARE_SAVE); })}});
    RunCompareCommand(Env(), choices);
    ASSERT_EQ(shown.rows.size(), 5u);

    ShownResult reopened;
    messages->AnswerFile(cmp);
    Script({{IDD_PD_COMPARE_SELECT, [](CDialog& d) { Press(d, IDC_PD_OPEN_ARCHIVE); }},
            {IDD_PD_COMPARE, Capture(reopened)}});
    RunCompareCommand(Env(), choices);
    // The reopened archive must give the same headings, so the two file names travel with it.
    EXPECT_EQ(reopened.headers, shown.headers);
    EXPECT_EQ(reopened.rows, shown.rows);
    EXPECT_TRUE(messages->Shown().empty());
}

TEST_F(CompareDialogs, SelectionConfirmedWithoutAChangeKeepsTheChoices) {
    const std::string first = Path("first.zpf");
    const std::string second = Path("second.zpf");
    ASSERT_TRUE(doc->OnSaveDocument(first));
    ASSERT_TRUE(doc->OnSaveDocument(second));
    // Each mode chosen once, then confirmed again as it opens.
    struct Case {
        int radio;
        std::vector<int> pickers;
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{IDC_PD_MODE_DEFAULTS, {}, {}}, Case{IDC_PD_MODE_FILE, {IDC_PD_FILE}, {first}},
                          Case{IDC_PD_MODE_FILES, {IDC_PD_FILE1, IDC_PD_FILE2}, {first, second}},
                          Case{IDC_PD_MODE_DRIVE, {}, {}}}) {
        SCOPED_TRACE(c.radio);
        LoadDriveFromDocument();
        for (const std::string& file : c.files)
            messages->AnswerFile(file);
        // Each mode is chosen with its pickers pressed so the choices hold a complete selection.
        Script({{IDD_PD_COMPARE_SELECT, Choose(c.radio, [&c](CDialog& d) {
                     for (int picker : c.pickers)
                         Press(d, picker);
                 })}});
        RunCompareCommand(Env(), choices);
        const CompareChoices chosen = choices;
        // Pressing OK straight away, with no radio or picker touched, must confirm the choices
        // exactly as remembered.
        Script({{IDD_PD_COMPARE_SELECT, [](CDialog& d) { Press(d, IDOK); }}});
        RunCompareCommand(Env(), choices);
        EXPECT_EQ(choices, chosen);
        EXPECT_EQ(Opened().front(), static_cast<UINT>(IDD_PD_COMPARE_SELECT));
    }
}
