// The editor's transfers against the drive: write with its special cases, failures in the middle of
// a pass, read-all and read-checked that must not store what was not read, set to default.
#include "EditorFixture.h"

#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamCode.h"
#include "framework/core/Format.h"
#include "link/InternalCode.h"
#include "link/LinkState.h"
#include "paramedit/ParamPassRules.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/valueedit.h"
#include "shell/ShellGlobals.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <algorithm>
#include <set>

namespace {

// Tests compare requests as strings, so this keeps exactly the first 12 characters that
// CInternalCode::BuildWriteWord put in the zeroed buffer; anything past them is left out of the
// comparison.
std::string WriteWord(uint16_t address, int value) {
    char text[16] = {};
    CInternalCode::BuildWriteWord(text, address, value);
    return std::string(text, 12);
}

// The 32-bit form of a write is a single request of 20 characters, used for rows such as Pn302;
// the test below states its low word goes first.
std::string WriteDWord(uint16_t address, int value) {
    char text[24] = {};
    CInternalCode::BuildWriteDWord(text, address, value);
    return std::string(text, 20);
}

// A read request is 8 characters; tests use it to see where the editor reads the drive before
// writing, or where a pass stopped.
std::string ReadWord(uint16_t address) {
    char text[16] = {};
    CInternalCode::BuildReadWord(text, address);
    return std::string(text, 8);
}

// The write box adds this text after "Write successfully!!" and a blank line when the drive needs
// a restart; tests compare the whole box text, so it must match character for character.
const std::string kRestartLine =
    "Please restart the Servo drive! ! \n(After turning off the power, re-enter the power.)";

} // namespace

// Fixture for the pass tests: it opens the editor without a read and drives rows by their
// parameter code through Row, Value, Cell and ValueBack.
class EditorPasses : public EditorFixture {
protected:
    // Opens without reading, on the tab that lists every group.
    void OpenQuiet() {
        // The queued IDNO answers the read prompt that Open shows, so opening sends nothing;
        // clearing the boxes and the drive log afterwards leaves each test seeing only its own
        // boxes and requests.
        messages->Answer(IDNO);
        Open();
        ChooseTab("Custom Display");
        messages->Clear();
        drive->ClearLog();
    }
    // The write pass takes the value from the text in column 2, not from the document; the ASSERT
    // stops the test if the code has no row on the current tab, since SetItemText on row -1 would
    // hit nothing.
    void Show(const std::string& code, const std::string& text) {
        ASSERT_GE(Row(code), 0) << code;
        editor->m_list.SetItemText(Row(code), 2, text);
    }
    // A changed row carries two marks, the cell colour and the Changed table entry; tests later
    // check that a written row loses the colour and that a row not written keeps both.
    void MarkChanged(const std::string& code) {
        editor->MarkCellChanged(Row(code), 2);
        editor->m_marks.Set(ParamMarkTables::Changed, code, 1);
    }
};

// The rows are checked in the order Sn212, Cn025, Pn302, but the expected requests begin with
// Cn025: the pass follows the table, not the order of checking.
TEST_F(EditorPasses, WriteSendsTheCheckedRowsInTableOrder) {
    OpenQuiet();
    // Snapshot is taken before any edit so the end of the test can show that a write changes the
    // drive and the list marks only.
    const auto before = Snapshot();
    CheckOnly({"Sn212", "Cn025", "Pn302"});
    Show("Cn025", "1500");
    Show("Sn212", "300");
    Show("Pn302", "100000");
    MarkChanged("Cn025");
    Click(IDC_PE_WRITE);

    const std::vector<std::string> expected = {
        WriteWord(Register("Cn025"), 1500), WriteWord(Register("Sn212"), 300),
        WriteDWord(Register("Pn302"), 100000), // low word first
    };
    // Pn302's value 100000 needs more than one 16-bit word, so it goes as a single double-word
    // request, read back below with GetRegister32.
    EXPECT_EQ(Requests(), expected);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Write successfully!!");
    EXPECT_EQ(messages->Shown()[0].caption, "Write Message");
    EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(drive->GetRegister32(Register("Pn302")), 100000u);
    EXPECT_NE(ValueBack("Cn025"), ParaEditChangedBack) << "a written row loses its mark";
    EXPECT_EQ(Snapshot(), before) << "a write leaves the document alone";
    // The busy flag must drop back to 0 when the pass ends, or later timer reads and passes would
    // be held off.
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

// Each case checks rows that the drive only reports, alone or beside other rows, and expects one
// stop box naming them and no write claimed for them.
TEST_F(EditorPasses, RowsTheDriveOnlyReportsAreNamedNeverPassedAsWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> checked;
        bool modbus;
        std::string text;
    };
    const std::string reportOnly = "Not written: the drive only reports these parameters:\n";
    // The first case checks En720 to En723 before En719, yet the box names the run once as
    // En719-En723, sorted and shortened.
    const Case cases[] = {
        {"only such rows", {"En720", "En721", "En722", "En719", "En723"}, false, reportOnly + "En719-En723"},
        {"beside a written row",
         {"Cn025", "En720"},
         false,
         reportOnly + "En720\n\nThe other checked parameters were written."},
        {"beside a row without a Modbus address",
         {"Pn401", "En719"},
         true,
         reportOnly + "En719\n\nNot written: these parameters have no Modbus address:\nPn401"},
    };
    OpenQuiet();
    for (const Case& c : cases) {
        // The third case turns Modbus on so Pn401 falls under the no-address rule; the next case
        // turns it off again, since the flag is global and would carry over.
        ModbusMode = c.modbus ? 1 : 0;
        ModbusAsciiFlag = 0;
        messages->Clear();
        drive->ClearLog();
        CheckOnly(c.checked);
        Show("Cn025", "1500");
        Click(IDC_PE_WRITE);
        // Only the second case checks Cn025, the one row here that is sent; the other cases send
        // nothing at all.
        EXPECT_EQ(Requests().size(), c.checked[0] == "Cn025" ? 1u : 0u) << c.what;
        ASSERT_EQ(messages->Shown().size(), 1u) << c.what;
        EXPECT_EQ(messages->Shown()[0].text, c.text) << c.what;
        // Even with Cn025 written, the box uses the stop icon: a pass that left rows out is not
        // shown as a success.
        EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONSTOP) << c.what;
    }
}

// Cn002 is read before it is written, so the editor can compare the new word with the one the
// drive holds.
TEST_F(EditorPasses, RestartNoticeFollowsWhatTheDriveNeeds) {
    OpenQuiet();
    // Cn002 holding what the drive holds needs no restart; Cn002 is read first.
    drive->SetRegister(Register("Cn002"), 0x0011);
    CheckOnly({"Cn002"});
    // This row's text is hexadecimal: "0011" goes out as 0x11, which equals the 0x0011 set on the
    // drive, so no restart notice follows.
    Show("Cn002", "0011");
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{ReadWord(Register("Cn002")), WriteWord(Register("Cn002"), 0x11)}));
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Write successfully!!");

    messages->Clear();
    // The drive now holds 0x11 from the first write; writing 0x10 changes it, so the success box
    // gains the restart line.
    Show("Cn002", "0010");
    Click(IDC_PE_WRITE);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Write successfully!!\n\n" + kRestartLine);
}

// Each case picks a rigidity level in the Cn026 dialog and lists the four gains the dialog must
// show and the write must send.
TEST_F(EditorPasses, RigidityLevelWritesTheGainsItsDialogShowed) {
    struct Case {
        int entry; // of the level list: level entry + 1
        int pn310, sn211, sn212, cn034;
    };
    // entry 4 is level 5, entry 0 is level 1 and entry 20 is level 21; the gains are the expected
    // values for those levels.
    const Case cases[] = {{4, 12, 12, 6000, 96}, {0, 2, 2, 28000, 16}, {20, 250, 250, 400, 2000}};
    OpenQuiet();
    for (const Case& c : cases) {
        const int level = c.entry + 1;
        // Nothing is checked by hand: the twelve requests below come from the dialog's choice
        // alone.
        CheckOnly({});
        // Setting Cn026 to a level other than the one chosen makes the OK a change, so the
        // dialog's values go into the rows.
        Value("Cn026") = level == 1 ? 2 : 1; // so the choice is a change
        std::vector<std::string> shown;
        {
            // The scripted answer is scoped to the braces; it chooses the entry, collects the
            // level and the four gain texts the dialog shows, and presses OK.
            ui::ModalScript user({{IDD_VE_CN026, [&](CDialog& d) {
                                       ui::Choose(d, IDC_VE_COMBO0, c.entry);
                                       for (int id : {IDC_VE_LEVEL, IDC_VE_GAIN_PN310, IDC_VE_GAIN_SN211,
                                                      IDC_VE_GAIN_SN212, IDC_VE_GAIN_CN034})
                                           shown.push_back(ui::Text(d, id));
                                       if (level == 5)
                                           ui::Screenshot(d, "rigidity-level-5");
                                       ui::Press(d, IDOK);
                                   }}});
            DoubleClickRow("Cn026");
            // Only the Cn026 dialog may open for the double-click; another dialog would mean the
            // row opened the wrong editor.
            EXPECT_EQ(user.Opened(), (std::vector<UINT>{IDD_VE_CN026})) << level;
        }
        // The dialog's shown gains must equal the case's numbers, e.g. level 5 shows 12, 12, 6000
        // and 96.
        EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(level), std::to_string(c.pn310),
                                                   std::to_string(c.sn211), std::to_string(c.sn212),
                                                   std::to_string(c.cn034)}))
            << level;
        EXPECT_EQ(Cell("Cn034", 2), std::to_string(c.cn034)) << level;
        EXPECT_EQ(ValueBack("Cn034"), ParaEditChangedBack) << level;
        // The gains also reach their twin rows: qn502 takes Sn212's value and tn857 takes Cn034's.
        EXPECT_EQ(Value("qn502"), c.sn212) << "qn follows its Sn twin";
        EXPECT_EQ(Value("tn857"), c.cn034) << "Cn034's tn twin";

        drive->ClearLog();
        messages->Clear();
        Click(IDC_PE_WRITE);
        // The level, its four gains and their twins, in table order.
        const std::vector<std::pair<std::string, int>> written = {
            {"Cn026", level},   {"Pn310", c.pn310}, {"qn505", c.pn310}, {"tn862", c.pn310},
            {"Sn211", c.sn211}, {"qn501", c.sn211}, {"tn858", c.sn211}, {"Sn212", c.sn212},
            {"qn502", c.sn212}, {"tn859", c.sn212}, {"Cn034", c.cn034}, {"tn857", c.cn034}};
        // Pairing each request with its row number and sorting by that number gives the order the
        // pass sends in; rows are distinct, so the string never decides the order.
        std::vector<std::pair<int, std::string>> writes;
        for (const auto& [code, value] : written)
            writes.emplace_back(Row(code), WriteWord(Register(code), value));
        std::sort(writes.begin(), writes.end());
        std::vector<std::string> expected;
        for (const auto& write : writes)
            expected.push_back(write.second);
        EXPECT_EQ(Requests(), expected) << level;
        ASSERT_EQ(messages->Shown().size(), 1u) << level;
        EXPECT_EQ(messages->Shown()[0].text, "Write successfully!!") << level;
    }
}

// Cn029 set to 1 with another row checked is refused with an error box and nothing sent.
TEST_F(EditorPasses, FactoryResetGoesAlone) {
    OpenQuiet();
    CheckOnly({"Cn025", "Cn029"});
    Show("Cn029", "1");
    Click(IDC_PE_WRITE);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text,
              "Cn029 parameter reset, cannot be set with other parameters at the same time!");
    EXPECT_EQ(messages->Shown()[0].caption, "Error Message");
    EXPECT_TRUE(Requests().empty());

    messages->Clear();
    // Checked alone, Cn029 still shows "1" from before and is written once, followed by the
    // restart notice.
    CheckOnly({"Cn029"});
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests(), (std::vector<std::string>{WriteWord(Register("Cn029"), 1)}));
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Write successfully!!\n\n" + kRestartLine);
}

TEST_F(EditorPasses, NothingCheckedIsToldAndNothingSent) {
    OpenQuiet();
    CheckOnly({});
    // Write, read and set-to-default all refuse an empty selection with the same box.
    for (int button : {IDC_PE_WRITE, IDC_PE_READ, IDC_PE_SET_DEFAULT}) {
        messages->Clear();
        Click(button);
        ASSERT_EQ(messages->Shown().size(), 1u) << button;
        EXPECT_EQ(messages->Shown()[0].text, "No parameter is selected!");
        EXPECT_EQ(messages->Shown()[0].caption, "Parameter Editing");
    }
    // Checked once after the loop: none of the three buttons sent a request.
    EXPECT_TRUE(Requests().empty());
}

// The drive holds 0x1230 and the row shows 4; the editor reads the word first and the write keeps
// the drive's upper byte 0x12, giving 0x1206.
TEST_F(EditorPasses, Cn008KeepsTheDrivesUpperBytes) {
    OpenQuiet();
    drive->SetRegister(Register("Cn008"), 0x1230);
    CheckOnly({"Cn008"});
    Show("Cn008", "4");
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{ReadWord(Register("Cn008")), WriteWord(Register("Cn008"), 0x1206)}));
}

// The register at 0x1702 is written only when a pin row differs from its default; Cn001 is 2, and
// that 2 is the value written in the second step.
TEST_F(EditorPasses, ControlModeRegisterFollowsOnlyForChangedPins) {
    OpenQuiet();
    drive->SetRegister(0x1702, 0); // the drive still runs the old mode
    Value("Cn001") = 2;
    CheckOnly({"Cn001", "Hn601"});
    Show("Cn001", "0002");
    Click(IDC_PE_WRITE);
    // With Hn601 at its default the pass still reads 0x1702 but sends no write to it, so the read
    // is its last request.
    EXPECT_EQ(Requests().back(), ReadWord(0x1702)) << "every pin at its default: the register is left";

    drive->ClearLog();
    // Only the document value of Hn601 moves off its default; the same rows are still checked, and
    // now the last request writes 2 to 0x1702.
    Value("Hn601") = *doc->FindDefault("Hn601") + 1;
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests().back(), WriteWord(0x1702, 2));
}

// Cn025's range is 0~2000, so 2001 is refused with a stop box naming the row before any request is
// sent.
TEST_F(EditorPasses, ValueOverItsRangeIsRefusedBeforeSending) {
    OpenQuiet();
    CheckOnly({"Cn025"});
    Show("Cn025", "2001");
    Click(IDC_PE_WRITE);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nOver Range!!\n\nWriting parameters...Cn025");
    EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(Requests().empty());
}

// name becomes the test's suffix; linkStays tells whether ConnectedFlag must still be 1 after the
// fault, which holds for a refusal and not for a dropped link.
struct MidPassFault {
    const char* name;
    SimFaultKind kind;
    bool linkStays;
};

class WriteFault : public EditorPasses, public ::testing::WithParamInterface<MidPassFault> {};

// Three changed rows are written and the second fails; the first is written and loses its mark,
// and the pass stops.
TEST_P(WriteFault, StopsWithOneMessageAndKeepsTheRest) {
    OpenQuiet();
    const auto before = Snapshot();
    CheckOnly({"Cn003", "Cn025", "Sn212"});
    for (const char* code : {"Cn003", "Cn025", "Sn212"})
        MarkChanged(code);
    Show("Cn003", "10");
    Show("Cn025", "100");
    Show("Sn212", "300");
    // The fault sits on Cn025's address, so Cn003 is written before it and Sn212 is never sent.
    drive->AddFault({.kind = GetParam().kind, .address = Register("Cn025")});
    Click(IDC_PE_WRITE);

    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nWriting parameters...Cn025");
    EXPECT_EQ(messages->Shown()[0].caption, "Communication Message");
    EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONSTOP);
    // Exactly two requests: the write to Cn003 that went through and the one to Cn025 that failed.
    EXPECT_EQ(Requests(), (std::vector<std::string>{WriteWord(Register("Cn003"), 10),
                                                    WriteWord(Register("Cn025"), 100)}));
    if (GetParam().linkStays) {
        EXPECT_EQ(ConnectedFlag, 1) << "a refusal keeps the link";
    }
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
    EXPECT_NE(ValueBack("Cn003"), ParaEditChangedBack) << "written before the failure";
    EXPECT_EQ(ValueBack("Cn025"), ParaEditChangedBack);
    EXPECT_EQ(ValueBack("Sn212"), ParaEditChangedBack);
    // Sn212 keeps its Changed entry as well as its colour, so a later write still sends it.
    EXPECT_EQ(editor->m_marks.Get(ParamMarkTables::Changed, "Sn212"), 1);
    // A failed write leaves the document as it was, as a successful one does.
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFault,
                         ::testing::Values(MidPassFault{"Refused", SimFaultKind::Refuse, true},
                                           MidPassFault{"LinkLost", SimFaultKind::DropLink, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ReadAllFault : public EditorPasses, public ::testing::WithParamInterface<MidPassFault> {};

// Read-all stores nothing unless every read succeeds: one that fails at Sn212 must leave the
// document and its modified flag as they were.
TEST_P(ReadAllFault, ChangesNothingInTheDocument) {
    LoadDriveDefaults();
    OpenQuiet();
    // Cn025 is set to 77, which a completed read-all would overwrite, and the modified flag is
    // cleared so any store would show up.
    Value("Cn025") = 77;
    doc->SetModifiedFlag(false);
    // Cn003 is read before the failing row and returns 55, yet the snapshot must not change:
    // values read before the fault are dropped.
    drive->SetRegister(Register("Cn003"), 55); // read before the failing one
    const auto before = Snapshot();
    drive->AddFault({.kind = GetParam().kind, .address = Register("Sn212")});

    // A new link: the timer reads all.
    ConnectedFlag = 0;
    FireTimerForTest(editor, ParaEditReadTimer);
    ConnectedFlag = 1;
    FireTimerForTest(editor, ParaEditReadTimer);

    // The fault's box is the second of the two; the test checks only that one.
    ASSERT_EQ(messages->Shown().size(), 2u);
    EXPECT_EQ(messages->Shown()[1].text, "Error:\n\nSn212");
    EXPECT_EQ(messages->Shown()[1].caption, "Communication Message");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
    if (GetParam().linkStays) {
        EXPECT_EQ(ConnectedFlag, 1) << "a refusal keeps the link";
    }
    const std::vector<std::string> requests = Requests();
    // The last logged request is the read of Sn212, so no request follows the failure.
    EXPECT_EQ(requests.back(), ReadWord(Register("Sn212"))) << "nothing is sent after the failure";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadAllFault,
                         ::testing::Values(MidPassFault{"Refused", SimFaultKind::Refuse, true},
                                           MidPassFault{"LinkLost", SimFaultKind::DropLink, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading checked rows stores each row that answers; Cn025 is refused and must keep 77 in both the
// document and the cell.
TEST_F(EditorPasses, ReadCheckedKeepsARowThatWasNotRead) {
    OpenQuiet();
    // The value is set before the tab is chosen, so the tab fills its cell with 77.
    Value("Cn025") = 77;
    ChooseTab("Cn0");
    CheckOnly({"Cn003", "Cn025"});
    drive->SetRegister(Register("Cn003"), 12);
    drive->AddFault({.kind = SimFaultKind::Refuse, .address = Register("Cn025")});
    Click(IDC_PE_READ);

    // At least one box; only the first is checked.
    ASSERT_GE(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nReading parameters...");
    EXPECT_EQ(Value("Cn003"), 12);
    EXPECT_EQ(Cell("Cn003", 2), "12");
    EXPECT_EQ(Value("Cn025"), 77) << "a value that was not read is not stored";
    EXPECT_EQ(Cell("Cn025", 2), "77");
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

// Faults that leave the drive unanswered, a dropped link or a silent line, end the read of checked
// rows at once.
class ReadCheckedLoss : public EditorPasses, public ::testing::WithParamInterface<MidPassFault> {};

// A read the drive leaves unanswered ends the pass with one box: on a silent line each row after it
// would wait out its own time-out for a box of its own. The rows read before it keep their values.
TEST_P(ReadCheckedLoss, EndsThePassWithOneBox) {
    OpenQuiet();
    // Cn026 is set before the tab fill so its cell shows 66; it comes after the failing row and
    // must keep that value.
    Value("Cn026") = 66;
    ChooseTab("Cn0");
    CheckOnly({"Cn003", "Cn025", "Cn026"});
    drive->SetRegister(Register("Cn003"), 12);
    drive->SetRegister(Register("Cn026"), 3);
    drive->AddFault({.kind = GetParam().kind, .address = Register("Cn025")});
    Click(IDC_PE_READ);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nReading parameters...");
    // Only Cn003 and Cn025 are read; Cn026 is never asked for.
    EXPECT_EQ(Requests(),
              (std::vector<std::string>{ReadWord(Register("Cn003")), ReadWord(Register("Cn025"))}))
        << "nothing is sent after the lost read";
    EXPECT_EQ(Cell("Cn003", 2), "12");
    EXPECT_EQ(Value("Cn026"), 66) << "a row not read keeps its value";
    EXPECT_EQ(Cell("Cn026", 2), "66");
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ReadCheckedLoss,
                         ::testing::Values(MidPassFault{"LinkLost", SimFaultKind::DropLink, false},
                                           MidPassFault{"SilentLine", SimFaultKind::Silent, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value read back over its range is still stored, shown red and named in the box as code and
// decimal value.
TEST_F(EditorPasses, ReadCheckedMarksAValueOverItsRange) {
    OpenQuiet();
    ChooseTab("Sn2");
    CheckOnly({"Sn211"});
    MarkChanged("Sn211"); // edited and not written: still red once read back over range
    // 0x7FFF, 32767 in decimal, is above Sn211's maximum.
    drive->SetRegister(Register("Sn211"), 0x7FFF); // above the maximum
    Click(IDC_PE_READ);
    ASSERT_GE(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nOver Range!!\n\nSn211:32767");
    EXPECT_EQ(ValueBack("Sn211"), ParaEditOverRangeBack);
    // The twin qn501 takes the read value, over range or not.
    EXPECT_EQ(Value("qn501"), 32767) << "the twins follow a read value";

    // Read back in range, it loses the red, also when the rows are filled again. (The read took the
    // edit's tick off with its green: the row is ticked again for this read.)
    EXPECT_FALSE(editor->m_list.GetCheck(Row("Sn211")));
    // The second read returns 40, within range: no box, and the red goes.
    messages->Clear();
    drive->SetRegister(Register("Sn211"), 40);
    CheckOnly({"Sn211"});
    Click(IDC_PE_READ);
    EXPECT_TRUE(messages->Shown().empty());
    EXPECT_NE(ValueBack("Sn211"), ParaEditOverRangeBack);
    // Switching tabs away and back fills the rows again; Sn211 must not turn red, so the
    // over-range mark is cleared as well as the colour.
    ChooseTab("Cn0");
    ChooseTab("Sn2");
    EXPECT_NE(ValueBack("Sn211"), ParaEditOverRangeBack);
}

// Pn332's range is checked against its hex form, so a word such as 0x9000 is in range although it
// is negative as a signed word.
TEST_F(EditorPasses, HexWordFromEightThousandUpIsInRange) {
    // Pn332 is a signed register shown in hexadecimal (0000~FFFF): 0x9000 reads as a negative word.
    OpenQuiet();
    ChooseTab("Pn3");
    // The catalogue's maximum for Pn332 is 0xFFFF, the bound the read is tested against.
    ASSERT_EQ(*doc->FindMaximum("Pn332"), 0xFFFF);
    CheckOnly({"Pn332"});
    drive->SetRegister(Register("Pn332"), 0x9000);
    Click(IDC_PE_READ);
    EXPECT_TRUE(messages->Shown().empty()) << messages->Shown().front().text;
    EXPECT_NE(ValueBack("Pn332"), ParaEditOverRangeBack);

    // Written back as read.
    drive->SetRegister(Register("Pn332"), 0);
    drive->ClearLog();
    Click(IDC_PE_WRITE);
    EXPECT_EQ(Requests(), (std::vector<std::string>{WriteWord(Register("Pn332"), 0x9000)}));
    ASSERT_EQ(messages->Shown().size(), 1u);
    // Checked as a prefix with rfind at 0, since a restart notice may follow the success text.
    EXPECT_EQ(messages->Shown()[0].text.rfind("Write successfully!!", 0), 0u) << messages->Shown()[0].text;
}

// When read-all needs the document saved first and the save fails, the read is cancelled.
TEST_F(EditorPasses, SaveThatFailsBeforeReadAllIsACancel) {
    OpenQuiet();
    doc->SetModifiedFlag(true);
    view.saveSucceeds = false;
    // The first answer accepts the read, the second accepts saving first; the save then fails.
    messages->Answer(IDYES); // read
    messages->Answer(IDYES); // save first
    // Read-all returns false, there is one save attempt and no request, and the document stays
    // modified.
    EXPECT_FALSE(editor->ReadAllParameters());
    EXPECT_EQ(view.saves, 1);
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

// In Modbus mode only rows with a register of their own are written; Pn302 (32-bit), Pn401 and
// tn826 are left out and named.
TEST_F(EditorPasses, ModbusLeavesParametersWithoutTheirOwnAddress) {
    OpenQuiet();
    ModbusMode = 1;
    ModbusAsciiFlag = 0;
    CheckOnly({"Cn025", "Pn302", "Pn401", "tn826"});
    Show("Cn025", "1500");
    Show("Pn302", "100000"); // 32-bit: one register would take its low word only
    Show("Pn401", "5");
    Show("tn826", "5");
    MarkChanged("tn826");
    Click(IDC_PE_WRITE);

    const std::vector<std::string> requests = Requests();
    ASSERT_EQ(requests.size(), 1u) << "only Cn025 has a Modbus register of its own";
    EXPECT_EQ(drive->GetRegister(Register("Cn025")), 1500);
    // Pn401's register must stay 0: the test's message says it is not written through Pn301's
    // register.
    EXPECT_EQ(drive->GetRegister(Register("Pn401")), 0) << "not written through Pn301's register";
    // A partial result opens with what was not written, never as a success.
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text,
              "Not written: these parameters have no Modbus address:\nPn302, Pn401, tn826"
              "\n\nThe other checked parameters were written.");
    EXPECT_EQ(messages->Shown()[0].caption, "Write Message");
    EXPECT_EQ(messages->Shown()[0].type, MB_OK | MB_ICONSTOP);
    EXPECT_NE(ValueBack("Cn025"), ParaEditChangedBack) << "written";
    // tn826 was not written, so it keeps its changed colour.
    EXPECT_EQ(ValueBack("tn826"), ParaEditChangedBack) << "still to be written";
}

// Set to default works offline: it changes the document and the list only, and sends nothing.
TEST_F(EditorPasses, SetToDefaultNeedsNoLinkAndFollowsTheQnTwin) {
    OpenQuiet();
    ConnectedFlag = 0;
    ChooseTab("Sn2");
    Value("Sn212") = 300;
    // Both twins start at 300, away from their default, so the change is visible on each.
    Value("qn502") = 300;
    CheckOnly({"Sn212"});
    Click(IDC_PE_SET_DEFAULT);
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Do you want to set the parameter to the default value?");
    const int byDefault = *doc->FindDefault("Sn212");
    EXPECT_EQ(Value("Sn212"), byDefault);
    EXPECT_EQ(Value("qn502"), byDefault);
    // The twin qn502 gets the default and is marked Changed too, so a later write sends it.
    EXPECT_EQ(editor->m_marks.Get(ParamMarkTables::Changed, "qn502"), 1);
    EXPECT_EQ(ValueBack("Sn212"), ParaEditChangedBack);
    EXPECT_TRUE(Requests().empty());
}

// The parameter is ModbusAsciiFlag: 0 and 1, named Rtu and Ascii at instantiation.
class ModbusRead : public EditorPasses, public ::testing::WithParamInterface<int> {};

TEST_P(ModbusRead, ReadsTheRowsRegister) {
    OpenQuiet();
    ModbusMode = 1;
    ModbusAsciiFlag = GetParam();
    ChooseTab("Cn0");
    CheckOnly({"Cn025"});
    drive->SetRegister(Register("Cn025"), 1234);
    Click(IDC_PE_READ);
    EXPECT_EQ(Value("Cn025"), 1234);
    EXPECT_EQ(Cell("Cn025", 2), "1234");
    ASSERT_FALSE(Requests().empty());
    // The first logged request is of the Modbus read kind, not a read on the internal line.
    EXPECT_EQ(drive->Log().front().kind, SimRequestKind::ModbusRead);
}

// A reply damaged on the line fails its own row; the link stays up and the rows after it are read.
TEST_P(ModbusRead, ADamagedReplyFailsOnlyItsRow) {
    OpenQuiet();
    ModbusMode = 1;
    ModbusAsciiFlag = GetParam();
    ChooseTab("Cn0");
    Value("Cn003") = 5;
    drive->SetRegister(Register("Cn003"), 12);
    drive->SetRegister(Register("Cn025"), 1234);
    drive->SetRegister(Register("Cn026"), 7);
    CheckOnly({"Cn003", "Cn025", "Cn026"});
    drive->AddFault({.kind = SimFaultKind::BadChecksum, .address = Register("Cn003"), .count = 1});
    drive->ClearLog();
    Click(IDC_PE_READ);

    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nReading parameters...");
    EXPECT_EQ(ConnectedFlag, 1);
    EXPECT_EQ(Value("Cn003"), 5) << "a value that was not read is not stored";
    EXPECT_EQ(Value("Cn025"), 1234);
    EXPECT_EQ(Value("Cn026"), 7);
    const auto log = drive->Log();
    // All three rows were asked for: the damaged reply did not end the pass.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const SimLogEntry& e) { return e.kind == SimRequestKind::ModbusRead; }),
              3);
}

// A read the drive leaves unanswered ends the pass with one box, as on the maker line.
TEST_P(ModbusRead, AnUnansweredReadEndsThePass) {
    OpenQuiet();
    ModbusMode = 1;
    ModbusAsciiFlag = GetParam();
    Value("Cn026") = 66;
    ChooseTab("Cn0");
    drive->SetRegister(Register("Cn003"), 12);
    CheckOnly({"Cn003", "Cn025", "Cn026"});
    // The silent fault is on Cn025, the second checked row; Cn003 before it is read, and Cn026
    // after it is not.
    drive->AddFault({.kind = SimFaultKind::Silent, .address = Register("Cn025")});
    drive->ClearLog();
    Click(IDC_PE_READ);

    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Error:\n\nReading parameters...");
    EXPECT_EQ(Value("Cn003"), 12);
    EXPECT_EQ(Value("Cn026"), 66) << "a row not read keeps its value";
    const auto log = drive->Log();
    // Two Modbus reads, Cn003 and Cn025; the one for Cn026 is never sent.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const SimLogEntry& e) { return e.kind == SimRequestKind::ModbusRead; }),
              2)
        << "nothing is sent after the unanswered read";
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

// One Modbus register cannot hold a 32-bit value: such a parameter is not read, it keeps its value
// and marks, the user is told which ones, and the rows after it are read all the same.
TEST_P(ModbusRead, GoesPastParametersWithoutARegisterAndNamesThem) {
    OpenQuiet();
    LoadDriveDefaults();
    ModbusMode = 1;
    ModbusAsciiFlag = GetParam();
    drive->SetRegister(Register("Cn025"), 1234);
    drive->SetRegister(Register("Sn212"), 300);
    Value("Cn005") = 7;
    Show("Cn005", "7");
    // Cn005 is edited and not written; since it is not read, its value, cell and changed colour
    // must stay.
    MarkChanged("Cn005"); // edited, still to be written
    CheckOnly({"Cn004", "Cn005", "Cn019", "Cn025", "Sn212"});
    drive->ClearLog();
    Click(IDC_PE_READ);

    EXPECT_EQ(Value("Cn025"), 1234);
    EXPECT_EQ(Value("Sn212"), 300);
    EXPECT_EQ(Cell("Sn212", 2), "300");
    const auto log = drive->Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const SimLogEntry& e) { return e.kind == SimRequestKind::ModbusRead; }),
              3)
        << "Cn004, Cn025 and Sn212";
    ASSERT_EQ(messages->Shown().size(), 1u);
    EXPECT_EQ(messages->Shown()[0].text, "Not read: these parameters have no Modbus address:\nCn005, Cn019");
    EXPECT_EQ(Value("Cn005"), 7);
    EXPECT_EQ(Cell("Cn005", 2), "7");
    EXPECT_EQ(ValueBack("Cn005"), ParaEditChangedBack) << "not shown as read";

    // Read-all, whose list holds whole groups without a register: runs of neighbours are shortened.
    messages->Clear();
    drive->SetRegister(Register("Cn025"), 1500);
    // The first answer accepts the read-all, the second declines saving first.
    messages->Answer(IDYES); // read
    messages->Answer(IDNO);  // do not save first
    ASSERT_TRUE(editor->ReadAllParameters());
    EXPECT_EQ(Value("Cn025"), 1500);
    EXPECT_EQ(Value("Cn005"), 7);
    EXPECT_EQ(ValueBack("Cn005"), ParaEditChangedBack);
    // Three boxes in all; the third holds the list of rows not read.
    ASSERT_EQ(messages->Shown().size(), 3u);
    const std::string& notRead = messages->Shown()[2].text;
    // The list begins with the codes shown, with neighbouring codes joined into runs such as
    // Pn302-Pn307; a prefix check, since the list goes on.
    EXPECT_EQ(notRead.rfind(
                  "Not read: these parameters have no Modbus address:\nCn005, Cn019, Cn024, Pn302-Pn307,", 0),
              0u)
        << notRead;
    EXPECT_NE(notRead.find(", Pn401-Pn499, "), std::string::npos) << notRead;
}

// When the success box after a write and the over-range box after read-all open, the pass must
// already be over: busy flag 0 and no pass running.
TEST_F(EditorPasses, BoxesThatFollowAPassLeaveTheLineFree) {
    // The link supervision may read while the user takes his time over the box.
    std::vector<std::pair<int, bool>> underTheBox; // busy flag, pass running
    // scripted holds the presenter that SetMessagePresenter returns; the wrapper forwards to it so
    // the queued answers still apply.
    MessagePresenter scripted;
    // The lambda runs only once a box is shown, by which time scripted already holds the returned
    // presenter.
    scripted = SetMessagePresenter([&](const MessageRequest& request) {
        if (request.text == "Write successfully!!" || request.text == "Parameter(s) in Red Over Range!")
            underTheBox.emplace_back(view.services.ViewBusyFlag, view.services.PassRunning);
        return scripted(request);
    });
    OpenQuiet();
    CheckOnly({"Cn025"});
    Show("Cn025", "1500");
    Click(IDC_PE_WRITE);
    LoadDriveDefaults();
    // 2500 is over Cn025's range of 0~2000, so the read-all ends with the over-range box.
    drive->SetRegister(Register("Cn025"), 2500); // over its range 0~2000
    messages->Answer(IDYES);
    EXPECT_TRUE(editor->ReadAllParameters());
    // The earlier presenter is put back so the wrapper, which captures locals by reference, is not
    // called after the test.
    SetMessagePresenter(scripted);
    // One entry for each box, and both must show the line free.
    EXPECT_EQ(underTheBox, (std::vector<std::pair<int, bool>>{{0, false}, {0, false}}));
}

// When the over-range box opens, the cells must already be coloured: Cn025, read over range, is
// red, and Cn003, red before and read back in range, is not.
TEST_F(EditorPasses, ReadAllShowsItsRedCellsWithItsBox) {
    // The box points at red cells: they are red when it opens, and a cell read back in range is red
    // no more.
    OpenQuiet();
    LoadDriveDefaults();
    // Cn003 is made red by hand, both the cell and the OverRange entry, as if an earlier read had
    // been over range.
    editor->MarkCellOverRange(Row("Cn003"), 2);
    editor->m_marks.Set(ParamMarkTables::OverRange, "Cn003", 1);
    drive->SetRegister(Register("Cn025"), 2500); // over its range 0~2000
    std::vector<COLORREF> underTheBox;           // Cn025, Cn003
    MessagePresenter scripted;
    scripted = SetMessagePresenter([&](const MessageRequest& request) {
        if (request.text == "Parameter(s) in Red Over Range!") {
            underTheBox.push_back(ValueBack("Cn025"));
            underTheBox.push_back(ValueBack("Cn003"));
        }
        return scripted(request);
    });
    messages->Answer(IDYES);
    EXPECT_TRUE(editor->ReadAllParameters());
    SetMessagePresenter(scripted);
    ASSERT_EQ(underTheBox.size(), 2u);
    EXPECT_EQ(underTheBox[0], ParaEditOverRangeBack);
    EXPECT_NE(underTheBox[1], ParaEditOverRangeBack);
}

// RTU and ASCII framing each run every ModbusRead test.
INSTANTIATE_TEST_SUITE_P(Framing, ModbusRead, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Ascii" : "Rtu"; });

// During read-all the window handles messages between requests, but a second read-all or a cancel
// click in that time does nothing.
TEST_F(EditorPasses, ReadAllLetsMessagesThroughButNeitherASecondPassNorAClose) {
    OpenQuiet();
    LoadDriveDefaults();
    drive->ClearLog();
    messages->Answer(IDYES);
    ASSERT_TRUE(editor->ReadAllParameters());
    // The first run, with no hook, counts the requests of one pass for comparison.
    const size_t onePass = Requests().size();

    // Between any two requests (also the two words of a 32-bit value and the version words) the
    // window handles what is pending; a click that would start another pass or close the window
    // meanwhile changes nothing.
    int pumps = 0;
    // Each pump records the log size at that moment, so a value n means messages were handled
    // after the n-th request and before the next.
    std::set<size_t> servedGaps; // n: handled after the n-th request, before the next
    // It starts TRUE so that the EXPECT_FALSE shows the nested call ran and refused.
    BOOL secondPass = TRUE;
    view.services.PeekAndPump = [&] {
        servedGaps.insert(drive->Log().size());
        // Only the first pump tries the nested read-all and the cancel click; the pumps after it
        // just record their gaps.
        if (pumps++ == 0) {
            secondPass = editor->ReadAllParameters();
            Click(IDCANCEL);
        }
    };
    drive->ClearLog();
    messages->Answer(IDYES);
    EXPECT_TRUE(editor->ReadAllParameters());
    view.services.PeekAndPump = nullptr;
    EXPECT_FALSE(secondPass);
    // The nested call added no requests: the count equals one pass.
    EXPECT_EQ(Requests().size(), onePass);
    // Every gap between the first and the last request must have been pumped.
    for (size_t gap = 1; gap < onePass; ++gap)
        ASSERT_TRUE(servedGaps.count(gap))
            << "no message handled between requests " << gap << " and " << gap + 1 << " of " << onePass;
    EXPECT_EQ(view.closed, 0);
    EXPECT_EQ(view.services.ViewBusyFlag, 0);
}

// The editor reads the CPU, ASIC and MCU version words as it opens; they fill the document and the
// version labels.
TEST_F(EditorPasses, VersionItemsFillTheirOwnWordsAndKeepTheConnectsOnU48) {
    DebugModeFlag = 1;
    const uint16_t onU48 = Register("onU48");
    drive->SetRegister(0x0F04, 312); // dn-04: CPU software
    drive->SetRegister(0x0F09, 101); // dn-09: ASIC software
    drive->SetRegister(onU48, 909);  // onU48: MCU
    // m_ExtendedVersion is set to the drive's onU48 value, as the connect would have read it.
    doc->m_ExtendedVersion = 909;    // as the connect read it
    OpenQuiet();                     // the editor reads its version items as it opens
    EXPECT_EQ(doc->m_DriveSoftwareVersion, 312);
    EXPECT_EQ(doc->m_AsicVersion, 101);
    EXPECT_EQ(doc->m_ExtendedVersion, 909);
    // 312 shows as A03.12 and 101 as A01.01: hundreds, then the remainder, each as two digits.
    EXPECT_EQ(editor->GetDlgItemText(IDC_PE_CPU_VERSION), "CPU Software Ver.\nA03.12");
    EXPECT_EQ(editor->GetDlgItemText(IDC_PE_ASIC_VERSION), "ASIC Software Ver.\nA01.01");
    EXPECT_EQ(editor->GetDlgItemText(IDC_PE_MCU_VERSION), "MCU internal Ver.0.909");
    // The catalogue's rules read the MCU word (this drive reports no drive id word).
    EXPECT_TRUE(ParamVisible("En709", 1, doc->Context()));
    EXPECT_TRUE(ParamVisible("onE17", -1, doc->Context()));

    // An onU48 that cannot be read leaves the word as it was; the two dn words still count.
    drive->SetRegister(0x0F09, 102);
    drive->SetRegister(onU48, 100);
    drive->AddFault({.kind = SimFaultKind::Refuse, .address = onU48});
    EXPECT_TRUE(editor->ReadVersionItems());
    EXPECT_EQ(doc->m_AsicVersion, 102);
    EXPECT_EQ(doc->m_ExtendedVersion, 909);

    // A dn word that cannot be read ends the items before anything is stored.
    drive->SetRegister(0x0F04, 313);
    drive->AddFault({.kind = SimFaultKind::Refuse, .address = 0x0F09});
    EXPECT_FALSE(editor->ReadVersionItems());
    EXPECT_EQ(doc->m_DriveSoftwareVersion, 312);
}
