// The live filter windows (online notch, online low-frequency suppression), the rigidity window and
// the auto offset window against the simulated drive: reads, typing guards, range refusals, writes
// and what they report, the drive's detection showing up, and the changed marks of Parameter Set.
#include "tests/tuning/ui/jog/JogWindowFixture.h"

#include "catalogue/RegisterMap.h"
#include "paramedit/ParameterChangedFlags.h"
#include "resources/ids/tuningwindows.h"
#include "tests/support/Screenshot.h"
#include "tuning/ui/AutoOffsetDialog.h"
#include "tuning/ui/JOGRigidityDlg.h"
#include "tuning/ui/LowfreDlg.h"
#include "tuning/ui/NotchDlg.h"

namespace {

// Turns a parameter code into its register address. A code the map does not know gives 0 instead
// of stopping the test.
uint16_t Reg(const std::string& code) {
    return ParamCodeRegisterAddress(code).value_or(0);
}

// Seeds the notch and low-frequency registers, then opens one dialog at a time. It keeps a weak
// life token to tell whether that dialog object still exists, and counts OnClosed calls for the
// auto offset test.
class FilterWindows : public JogWindowFixture {
protected:
    void SetUp() override {
        OpenJogWorld("filterwin");
        // A fatal failure while opening the world makes gtest skip the test body, so seeding a
        // drive that may not exist is skipped too.
        if (HasFatalFailure())
            return;
        // There are 17 pairs, and opening the notch window reads exactly that many registers in
        // this order (see NotchReadsTypesAndRefusesOutOfRange). Cn013 at 1000 is the value the
        // notch tests read back.
        const std::pair<const char*, int> notch[] = {
            {"Cn063", 0}, {"Cn064", 100}, {"Cn013", 1000}, {"Cn014", 7}, {"Cn065", 0}, {"Cn066", 1200},
            {"Cn067", 7}, {"Cn068", 0},   {"Cn069", 1300}, {"Cn070", 7}, {"Cn071", 0}, {"Cn072", 1400},
            {"Cn073", 7}, {"Cn074", 0},   {"Cn075", 1500}, {"Cn076", 7}, {"Cn077", 0}};
        for (const auto& [code, value] : notch)
            drive->SetRegister(Reg(code), static_cast<uint16_t>(value));
        const std::pair<const char*, int> low[] = {{"Pn336", 0},   {"Pn337", 100}, {"Pn338", 50},
                                                   {"Pn339", 200}, {"Pn340", 5},   {"Pn341", 300},
                                                   {"Pn342", 6},   {"Pn343", 400}, {"Pn344", 7}};
        for (const auto& [code, value] : low)
            drive->SetRegister(Reg(code), static_cast<uint16_t>(value));
        // Changed marks are cleared after seeding and again in TearDown, so the Parameter Set
        // check sees only the mark its own press makes.
        ChangedParameters().ClearAll();
    }
    void TearDown() override {
        // A dialog can destroy itself, as auto offset does on success. An expired life token shows
        // the object is gone, and DestroyWindow is then not called on it.
        if (window && !life_.expired())
            window->DestroyWindow();
        ChangedParameters().ClearAll();
        CloseJogWorld();
    }
    // Does not destroy a window that is already open. A test that needs a second window destroys
    // the first itself, as the low-frequency switch in
    // SetFieldsKeepOnlyTheKeysTheyTookAndTellTheRest does.
    template <class Window> Window* Open() {
        auto* opened = new Window(view);
        opened->OnClosed = [this] { ++closedCount; };
        EXPECT_TRUE(opened->Create(nullptr));
        opened->ShowWindow(SW_SHOW); // on the screen, as the command leaves it, so the user can click it
        window = opened;
        // The window member always points at the latest window opened; the token taken here is
        // what TearDown and AutoOffsetYes check.
        life_ = opened->Life();
        return opened;
    }
    // Fires the filter refresh timer once. The ASSERT leaves only Tick on failure, so the test
    // goes on to its next check.
    void Tick() { ASSERT_TRUE(FireTimerForTest(window, FilterRefreshTimer)); }

    CDialog* window = nullptr;
    std::weak_ptr<int> life_;
    int closedCount = 0;
};

TEST_F(FilterWindows, NotchReadsTypesAndRefusesOutOfRange) {
    drive->ClearLog();
    CNotchDlg* notch = Open<CNotchDlg>();
    const auto log = Requests();
    // One read per register seeded in SetUp (17), in list order: Cn063 first and Cn013 third.
    ASSERT_EQ(log.size(), 17u);
    EXPECT_EQ(log.front(), R1(Reg("Cn063")));
    EXPECT_EQ(log[2], R1(Reg("Cn013")));
    EXPECT_EQ(ui::Text(*notch, 6089), "1000");
    EXPECT_EQ(ui::Text(*notch, 6090), "1000");

    // 5001 is past the typing limit of 5000, so the typed text is undone back to the read value of
    // 1000.
    ui::Type(*notch, 6090, "5001");
    EXPECT_EQ(ui::Text(*notch, 6090), "1000") << "above the typing limit the keystroke is undone";
    // The typing check lets 0 through, but the row's write refuses it, and no write request
    // reaches Cn013.
    ui::Type(*notch, 6090, "0");
    EXPECT_EQ(notch->Value("Cn013"), 0) << "0 passes while typing";
    drive->ClearLog();
    ui::Press(*notch, 6049);
    EXPECT_EQ(LastMessage(), "Cn013 Over Range!!\n\n\n");
    EXPECT_FALSE(AnyWriteTo(Reg("Cn013")));

    // An invalid value on the hidden tab keeps the current tab.
    ui::Type(*notch, 6090, "1000");
    notch->ShowTab(1);
    ui::Type(*notch, 6112, "0");
    // Simulates a click on tab 0: the selection is moved first, then the handler is called
    // directly. The handler checks the rows of the tab being left, finds Cn073 at 0, and puts the
    // selection back on tab 1.
    notch->m_tab.SetCurSel(0);
    NMHDR header{};
    LRESULT result = 1;
    notch->OnTabChange(&header, &result);
    EXPECT_EQ(notch->m_tabIndex, 1);
    EXPECT_EQ(notch->m_tab.GetCurSel(), 1);
    EXPECT_EQ(LastMessage(), "Cn073 Over Range!!\n\n\n");
}

TEST_F(FilterWindows, NotchDetectionFillsOriginalAndTheDriveAnswersUnderCurrent) {
    CNotchDlg* notch = Open<CNotchDlg>();
    EXPECT_EQ(ui::Text(*notch, 6052), "");
    // The switch is typed as 1 before detection starts; after two refresh ticks the simulated
    // drive has set it back to 0, as the test checks.
    ui::Type(*notch, 6086, "1");
    ui::Press(*notch, 6047);
    // Original stays empty until detection starts, and then holds the value read when the window
    // opened, not the value that detection reports.
    EXPECT_EQ(ui::Text(*notch, 6052), "1000") << "Original shows the value read at opening";
    EXPECT_EQ(ui::Text(*notch, 6068), "1500");
    Tick();
    Tick();
    EXPECT_EQ(ui::Text(*notch, 6089), Format("%d", jog->ResonanceHz()));
    EXPECT_EQ(ui::Text(*notch, 6085), "0") << "the drive clears the switch";
}

TEST_F(FilterWindows, NotchWriteAllNamesWhatFailedAndParameterSetMarksRows) {
    CNotchDlg* notch = Open<CNotchDlg>();
    // While the drive refuses Cn067, Write All names only that code. Once the refusal is lifted,
    // the same press reports success.
    drive->RefuseAddress(Reg("Cn067"));
    ui::Press(*notch, IDC_NF_WRITE_ALL);
    EXPECT_EQ(LastMessage(), "Cn067\nWrite Failed!");
    drive->RefuseAddress(Reg("Cn067"), false);
    messages->Clear();
    ui::Press(*notch, IDC_NF_WRITE_ALL);
    EXPECT_EQ(LastMessage(), "Write Finish!");

    ui::Type(*notch, 6092, "1234");
    // Checked before the pointer is dereferenced below. Parameter Set copies the typed 1234 into
    // the document, marks Cn066 as changed and makes the document modified.
    ASSERT_NE(doc->FindValue("Cn066"), nullptr);
    ui::Press(*notch, IDC_NF_PARAMETER_SET);
    EXPECT_EQ(LastMessage(), "The setting value has been filled in the parameter editing table.");
    EXPECT_EQ(*doc->FindValue("Cn066"), 1234);
    EXPECT_TRUE(ChangedParameters().IsSet("Cn066"));
    EXPECT_TRUE(doc->IsModified());

    // Only EXPECT checks follow, so the flag is always set back to 1 before the test ends, even
    // when one of them fails.
    ConnectedFlag = 0;
    messages->Clear();
    ui::Press(*notch, IDC_NF_WRITE_ALL);
    EXPECT_EQ(LastMessage(), "Communicate Error!") << "no Write Finish! without a link";
    // Called directly, EnableWriteButtons(FALSE) turns off both Write All and the row write 6067.
    notch->EnableWriteButtons(FALSE);
    EXPECT_FALSE(ui::Enabled(*notch, IDC_NF_WRITE_ALL));
    EXPECT_FALSE(ui::Enabled(*notch, 6067));
    ConnectedFlag = 1;
}

TEST_F(FilterWindows, FailedReadShowsDashesAndLeavesSetEmpty) {
    // The silent fault leaves the Pn339 read unanswered. Its current field shows "----" and its
    // Set field stays empty, while the neighbouring 6109 still shows its read value of 300.
    drive->AddFault(
        {.kind = SimFaultKind::Silent, .address = Reg("Pn339"), .requestKind = SimRequestKind::MakerRead});
    CLowfreDlg* low = Open<CLowfreDlg>();
    EXPECT_EQ(ui::Text(*low, 6043), "----");
    EXPECT_EQ(ui::Text(*low, 6108), "");
    EXPECT_EQ(ui::Text(*low, 6109), "300");
}

TEST_F(FilterWindows, LowFrequencyRangesGuardsAndDetection) {
    CLowfreDlg* low = Open<CLowfreDlg>();
    // ui::Type puts in the whole text at once; a refused text brings back the previous value (0
    // and 5 as seeded).
    ui::Type(*low, 6100, "4");
    EXPECT_EQ(ui::Text(*low, 6100), "0");
    ui::Type(*low, 6112, "31");
    EXPECT_EQ(ui::Text(*low, 6112), "5");

    // 9 gets through the typing check but fails Pn339's write range. With a second bad field
    // (6116), Write All reports only the first bad field in row order and sends no request at all.
    ui::Type(*low, 6108, "9");
    drive->ClearLog();
    ui::Press(*low, 6051);
    EXPECT_EQ(LastMessage(), "Pn339 Over Range!!\n\n\n");
    ui::Type(*low, 6116, "5");
    ui::Press(*low, IDC_NF_WRITE_ALL);
    EXPECT_EQ(LastMessage(), "Pn339 Over Range!!\n\n\n") << "only the first in Pn338, Pn339, Pn341, Pn343";
    EXPECT_TRUE(Requests().empty());
    // Both fields are set back to values a write accepts before detection is started.
    ui::Type(*low, 6108, "200");
    ui::Type(*low, 6116, "400");

    ui::Type(*low, 6100, "1");
    ui::Press(*low, 6047);
    EXPECT_EQ(ui::Text(*low, 6053), "200");
    EXPECT_EQ(ui::Text(*low, 6062), "7");
    Tick();
    Tick();
    // After two ticks the simulated drive's detected frequency appears, and the switch field shows
    // 0.
    EXPECT_EQ(ui::Text(*low, 6043), Format("%d", CSimJog::LowFrequencyTenthsHz));
    EXPECT_EQ(ui::Text(*low, 6099), "0");
}

TEST_F(FilterWindows, RigidityScalesWritesAndRefuses) {
    drive->SetRegister(Reg("qn501"), 400);
    drive->SetRegister(Reg("qn502"), 2000);
    drive->SetRegister(Reg("qn505"), 200);
    CJOGRigidityDlg* rigid = Open<CJOGRigidityDlg>();
    // At the opening percent, qn501 and qn505 are scaled by 30/100 and qn502 by 100/30, rounded:
    // 400 gives 120, 200 gives 60, and 2000 gives 6666.67, shown as 6667.
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN501_ADJUSTED), "120");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN502_ADJUSTED), "6667");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN505_ADJUSTED), "60");
    ui::Press(*rigid, IDOK);
    EXPECT_EQ(LastMessage(), "Write Finish!");
    EXPECT_EQ(drive->GetRegister(Reg("qn502")), 6667);

    // The percentages just outside 30 and 100 are refused before any request is sent.
    for (const char* percent : {"29", "101"}) {
        ui::Type(*rigid, IDC_RG_PERCENT, percent);
        drive->ClearLog();
        ui::Press(*rigid, IDOK);
        EXPECT_EQ(LastMessage(), "Percent over range!") << percent;
        EXPECT_TRUE(Requests().empty());
    }
    // At 0 %, qn502, which is scaled by 100/percent, shows "----".
    ui::Type(*rigid, IDC_RG_PERCENT, "0");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN502_ADJUSTED), "----");
    ui::Type(*rigid, IDC_RG_PERCENT, "100");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN501_ADJUSTED), "400") << "100 % gives the starting values";
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN502_ADJUSTED), "2000");

    drive->RefuseAddress(Reg("qn502"));
    ui::Press(*rigid, IDOK);
    EXPECT_EQ(LastMessage(), "qn502\nWrite Failed!");
}

// A gain that could not be read shows no adjusted value, and Write sends nothing; the gains that were
// read still show theirs.
TEST_F(FilterWindows, RigidityWithoutItsReadsWritesNothing) {
    drive->SetRegister(Reg("qn501"), 400);
    drive->SetRegister(Reg("qn502"), 2000);
    // qn505 is not seeded, and its read goes unanswered. The faults are cleared after opening so
    // that any write afterwards would not fail because of the fault.
    drive->AddFault(
        {.kind = SimFaultKind::Silent, .address = Reg("qn505"), .requestKind = SimRequestKind::MakerRead});
    CJOGRigidityDlg* rigid = Open<CJOGRigidityDlg>();
    drive->ClearFaults();
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN505_START), "----");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN505_ADJUSTED), "----");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN501_ADJUSTED), "120");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN502_ADJUSTED), "6667");
    // At 50 % qn501 becomes 200, while the unread qn505 keeps showing "----".
    ui::Type(*rigid, IDC_RG_PERCENT, "50");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN501_ADJUSTED), "200");
    EXPECT_EQ(ui::Text(*rigid, IDC_RG_QN505_ADJUSTED), "----");
    ui::Screenshot(*rigid, "rigidity-one-gain-unread");
    drive->ClearLog();
    ui::Press(*rigid, IDOK);
    // Write sends nothing at all, not even the gains that were read, and the message says a value
    // could not be read.
    EXPECT_TRUE(Requests().empty()) << "no zero gains";
    EXPECT_NE(LastMessage().find("could not be read"), std::string::npos);
}

TEST_F(FilterWindows, AutoOffsetYes) {
    CAutoOffsetDialog* offset = Open<CAutoOffsetDialog>();
    ConnectedFlag = 0;
    // Without a link, OK shows the communication error and the dialog stays open. With the link
    // back, it runs one adjustment, closes itself and fires OnClosed once.
    ui::Press(*offset, IDOK);
    EXPECT_EQ(LastMessage(), "Communicate Error!");
    EXPECT_FALSE(life_.expired()) << "disconnected, the window stays";
    ConnectedFlag = 1;
    ui::Press(*offset, IDOK);
    EXPECT_EQ(LastMessage(), "Successfully!!");
    EXPECT_EQ(messages->Shown().back().caption, "Auto Offset Adjustment (dn-07)");
    EXPECT_EQ(jog->OffsetAdjustments(), 1);
    EXPECT_TRUE(life_.expired());
    EXPECT_EQ(closedCount, 1);
    // The dialog destroyed itself, so the pointer is dropped and TearDown does not touch it.
    window = nullptr;
}

// Typed key by key, a Set field keeps exactly the keys it took: a key that leaves no value of its
// typing range is undone where it was typed and told with the row's range message, and Write sends
// what the field shows.
TEST_F(FilterWindows, SetFieldsKeepOnlyTheKeysTheyTookAndTellTheRest) {
    CNotchDlg* notch = Open<CNotchDlg>();
    CLowfreDlg* low = nullptr;
    struct Case {
        bool lowFrequency;
        int set;
        const char* keys;
        const char* shown;
        const char* told; // every refused key tells it; none when nothing is refused
    };
    const Case cases[] = {
        {false, 6090, "-32768", "-", "Cn013 Over Range!!\n\n\n"}, // 0~5000: the sign stays, no digit after it
        {false, 6090, "5001", "500", "Cn013 Over Range!!\n\n\n"},
        {false, 6102, "999", "999", nullptr},
        {true, 6112, "31", "3", "Pn340 Over Range!!\n\n\n"},
        {true, 6108, "-375", "-", "Pn339 Over Range!!\n\n\n"},
    };
    for (const Case& c : cases) {
        // All notch cases come first; the first low-frequency case destroys the notch window and
        // opens the low-frequency one, just once.
        if (c.lowFrequency && !low) {
            notch->DestroyWindow();
            low = Open<CLowfreDlg>();
        }
        // The cast gives the conditional operator one type that both dialogs share.
        CDialog& window = c.lowFrequency ? static_cast<CDialog&>(*low) : *notch;
        messages->Clear();
        // Keys are sent one at a time after a backspace, so each key is judged alone. For example,
        // "5001" keeps "500", because only the last 1 would go past 5000.
        ui::TypeKeys(window, c.set, std::string("\b") + c.keys, true);
        EXPECT_EQ(ui::Text(window, c.set), c.shown) << c.keys;
        if (c.told) {
            ASSERT_FALSE(messages->Shown().empty()) << c.keys << ": a refused key is told";
            // Every box shown must carry the row's own message, so a refused key never brings up
            // any other text.
            for (const MessageRequest& box : messages->Shown())
                EXPECT_EQ(box.text, c.told) << c.keys;
        } else {
            EXPECT_TRUE(messages->Shown().empty()) << c.keys;
        }
    }
    ui::Screenshot(*low, "low-frequency-refused-key");

    // What the field shows is what goes out.
    ui::TypeKeys(*low, 6112, "\b12", true);
    drive->ClearLog();
    // Presses Pn340's row write: the only request is a write of the 12 the field shows.
    ui::Press(*low, 6054);
    EXPECT_EQ(Requests(), std::vector<std::string>{W1(Reg("Pn340"), 12)});
}

TEST_F(FilterWindows, DriveValuesBeyondTheTypingLimitAreShownAsTheyAre) {
    // 6000 is above the typing limit of 5000, but it comes from the drive, so it is shown and held
    // as it is. The row write then refuses it.
    drive->SetRegister(Reg("Cn013"), 6000);
    CNotchDlg* notch = Open<CNotchDlg>();
    EXPECT_EQ(ui::Text(*notch, 6090), "6000");
    EXPECT_EQ(notch->Value("Cn013"), 6000);
    ui::Press(*notch, 6049);
    EXPECT_EQ(LastMessage(), "Cn013 Over Range!!\n\n\n") << "and refused at write";
}

} // namespace
