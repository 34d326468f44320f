// The self-built motor dialog as the user meets it: what it reads when it opens, the range checks,
// the write sequences with their refusals, the encoder record with its read-back, the record kept
// after Cancel, and the .par file.
#include "MotorFixture.h"

#include "framework/core/Format.h"
#include "resources/ids/motortools.h"
#include "tests/support/PrivateHome.h"
#include "tests/support/Screenshot.h"
#include "tools/MotorParFile.h"
#include "tools/ui/LinearParaDlg.h"

#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Opens CLinearParaDlg directly, with the fixture's simulated drive behind it, and gives the tests
// helpers that seed the drive with a known motor and fill the rotary and record pages with values
// that pass the range checks.
class MotorDialog : public MotorWindowFixture {
protected:
    // Opens the dialog as the view does and lets `user` act in it; a dialog left open is cancelled.
    void Run(int featureLevel, const std::function<void(CLinearParaDlg&)>& user, int featureWord = 0) {
        // The context copies the fixture's model code and link state. featureWord defaults to 0,
        // and the rotary write test passes the same word it stores in the drive, so the dialog and
        // the drive agree.
        CatalogueContext context;
        context.seriesCode = 4;
        context.modelCode = ModelCode;
        context.connected = ConnectedFlag != 0;
        context.featureStatusWord = featureWord;
        // The script runs `user` only when a dialog with the self-built motor template opens, and
        // the cast relies on that id.
        ui::ModalScript script(
            {{IDD_SELF_BUILT_MOTOR, [&](CDialog& dialog) { user(static_cast<CLinearParaDlg&>(dialog)); }}});
        CLinearParaDlg dialog(&services, doc.get(), featureLevel, context);
        dialog.DoModal();
        // Exactly one scripted opening proves the callback ran; without this, a dialog that failed
        // to open would let the test pass with none of its expectations checked.
        ASSERT_EQ(script.Opened().size(), 1u);
    }

    void DriveHoldsAMotor() {
        drive->SetRegister(0x0021, 0xE53A); // motor id 3, encoder A
        drive->SetRegister(0x1003, 3000);
        drive->SetRegister(0x1004, 4);
        // The six constants sit in 32-bit registers two words apart, from 0x1005 to 0x100F (i = 5
        // gives 0x1005 + 10). They are held in thousandths, so 2500 shows as 000002.500 in the
        // editable field.
        const uint32_t constants[6] = {2500, 1100, 2200, 30000, 640, 1200};
        for (int i = 0; i < 6; ++i)
            drive->SetRegister32(static_cast<uint16_t>(0x1005 + 2 * i), constants[i]);
        drive->SetRegister(0x1011, 300);
        // Pole pitch and resolution are scaled too: 320 shows as 0032.0 and 12345 as 00123.45 on
        // the linear page.
        drive->SetRegister(0x1014, 320);
        drive->SetRegister32(0x1015, 12345);
        drive->SetRegister(0x1018, 120);
        // These are the stored encoder record words the record page displays: 0x3456 is the 13398
        // shown as the series, and the last word is the CRC shown as BEEF.
        const uint16_t record[23] = {0x1252, 0x3456, 2500, 5, 2000, 0,   1000,   0,      3000,   0, 40000, 0,
                                     700,    0,      1500, 0, 250,  150, 0x020C, 0x071A, 0x1001, 3, 0xBEEF};
        motor->StoreRecordWords(record);
        drive->SetRegister(0x113F, 0x0100);
    }

    // Leaves the rotary page valid for Write, with every value inside its range. Motor id 2 and
    // the encoder chosen here make up the low byte, 0x27, of the motor code the rotary write test
    // expects.
    static void FillRotary(CLinearParaDlg& d) {
        CWnd& page = d.m_rotaryPage;
        ui::Type(page, IDC_MOTOR_ID, "2");
        ui::Type(page, IDC_MOTOR_RATED_SPEED, "3000");
        ui::Type(page, IDC_MOTOR_POLE_PAIRS, "5");
        // The mask places the point after six digits; a text without one is a whole number.
        const char* constants[6] = {"12", "000001.100", "000002.200", "30", "000000.640", "000001.200"};
        // The first constant, typed with no point, is a whole 12 and reaches 0x1005 as 12000
        // thousandths.
        for (int i = 0; i < 6; ++i)
            ui::Type(page, IDC_MOTOR_RATED_CURRENT + i, constants[i]);
        ui::Type(page, IDC_MOTOR_MAX_CURRENT, "300");
        ui::Type(page, IDC_MOTOR_MAX_SPEED, "120");
        ui::Choose(page, IDC_MOTOR_ENCODER, 3); // 7: 17bit(INC)
    }

    // Fills every field of the record page. The sixth constant, 536870.911, is the top of the
    // range the refusal message names, and it is kept as 536870911.
    static void FillRecord(CLinearParaDlg& d) {
        CWnd& page = d.m_recordPage;
        const std::pair<int, const char*> fields[] = {
            {IDC_RECORD_MANUFACTURER, "18"}, {IDC_RECORD_SERIES, "13398"}, {IDC_RECORD_YEAR, "26"},
            {IDC_RECORD_WEEK, "7"},          {IDC_MOTOR_ID, "4097"},       {IDC_RECORD_VERSION, "3"},
            {IDC_MOTOR_RATED_SPEED, "3000"}, {IDC_MOTOR_POLE_PAIRS, "5"},  {IDC_RECORD_MAX_CURRENT, "300"},
            {IDC_MOTOR_MAX_SPEED, "150"},
        };
        for (const auto& [id, text] : fields)
            ui::Type(page, id, text);
        const char* constants[6] = {"000002.500", "000001.100", "000002.200",
                                    "30",         "000000.640", "536870.911"};
        for (int i = 0; i < 6; ++i)
            ui::Type(page, IDC_RECORD_CURRENT + i, constants[i]);
        ui::Choose(page, IDC_RECORD_VOLTAGE, 1);
        ui::Choose(page, IDC_MOTOR_ENCODER, 3); // C: 23bit(INC)
        // Factory 1 is checked as selected because the written-whole test reads it back in 0x1001
        // as 0x1101 + 16.
        ui::Choose(page, IDC_RECORD_FACTORY, 1);
        EXPECT_EQ(ui::Selected(page, IDC_RECORD_FACTORY), 1);
    }
};

TEST_F(MotorDialog, OpensWithWhatTheDriveHolds) {
    DriveHoldsAMotor();
    Run(4, [&](CLinearParaDlg& d) {
        EXPECT_TRUE(ui::Enabled(d, IDC_MOTOR_RECORD));
        EXPECT_TRUE(ui::Enabled(d, IDC_MOTOR_WRITE));
        EXPECT_FALSE(ui::Enabled(d, IDC_MOTOR_ONE16));
        EXPECT_TRUE(ui::Checked(d, IDC_MOTOR_ROTARY));
        EXPECT_TRUE(d.m_rotaryPage.IsWindowVisible());
        EXPECT_FALSE(d.m_recordPage.IsWindowVisible());
        CWnd& rotary = d.m_rotaryPage;
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_ID), "3");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_SPEED), "3000");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT), "000002.500");
        // The NOW fields show the drive's current value without the mask's leading zeros, beside
        // the editable field in mask form.
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_NOW_CURRENT), " 2.500");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_NOW_ENCODER), "A");
        EXPECT_EQ(ui::SelectedText(rotary, IDC_MOTOR_ENCODER), "A: 17bit(ABS)");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_NOW_MAX_SPEED), "120");
        EXPECT_FALSE(ui::Enabled(rotary, IDC_MOTOR_DC_VOLTAGE));
        CWnd& linear = d.m_linearPage;
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_POLE_PITCH), "0032.0");
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_NOW_PITCH), "32.0");
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_RESOLUTION), "00123.45");
        CWnd& record = d.m_recordPage;
        EXPECT_EQ(ui::Text(record, IDC_STORED_MANUFACTURER), "18");
        EXPECT_EQ(ui::Text(record, IDC_STORED_YEAR_WEEK), "26/7");
        // The stored fields come from the record words the drive holds, not from editing; the CRC
        // is the last word, printed in hex.
        EXPECT_EQ(ui::Text(record, IDC_STORED_CRC), "BEEF");
        EXPECT_EQ(ui::Text(record, IDC_STORED_ENCODER), "C");
        EXPECT_EQ(ui::Text(record, IDC_RECORD_SERIES), "13398");
        EXPECT_EQ(ui::SelectedText(record, IDC_RECORD_VOLTAGE), "2:400V");
        EXPECT_EQ(ui::SelectedText(record, IDC_MOTOR_ENCODER), "C:23bit(INC)");
        EXPECT_EQ(ui::SelectedText(record, IDC_RECORD_FACTORY), "1:Not Tamagawa");
        EXPECT_EQ(ui::Text(record, IDC_RECORD_CURRENT + 5), "000001.500");

        // Pressing the record button swaps the visible page from rotary to record.
        ui::Press(d, IDC_MOTOR_RECORD);
        EXPECT_TRUE(d.m_recordPage.IsWindowVisible());
        EXPECT_FALSE(d.m_rotaryPage.IsWindowVisible());
    });
    // Opening the dialog and reading all three pages sends no write request.
    EXPECT_FALSE(AnyWrite());
}

TEST_F(MotorDialog, FeatureLevel3LeavesTheEncoderRecordOut) {
    DriveHoldsAMotor();
    Run(3, [&](CLinearParaDlg& d) {
        EXPECT_FALSE(ui::Enabled(d, IDC_MOTOR_RECORD));
        // At level 3 the record is never read, so its stored fields stay empty.
        EXPECT_EQ(ui::Text(d.m_recordPage, IDC_STORED_MANUFACTURER), "");
    });
    // No request may mention 1B, the register block where the written-whole test finds the stored
    // record at 0x1B02.
    for (const std::string& request : Requests())
        EXPECT_EQ(request.find("1B"), std::string::npos) << request;
}

TEST_F(MotorDialog, WithoutALinkTheDocumentFillsThePages) {
    // With the drive unlinked, the dialog takes its values from the document parameters set below,
    // and Write is disabled.
    UnlinkSimulatedDrive(*server);
    *doc->FindValue("onE03") = 2000;
    *doc->FindValue("onE05") = 1500;
    Run(4, [&](CLinearParaDlg& d) {
        EXPECT_FALSE(ui::Enabled(d, IDC_MOTOR_WRITE));
        EXPECT_EQ(ui::Text(d.m_rotaryPage, IDC_MOTOR_RATED_SPEED), "2000");
        EXPECT_EQ(ui::Text(d.m_linearPage, IDC_MOTOR_RATED_CURRENT), "000001.500");
    });
    // No request of any kind, read or write, reaches the drive.
    EXPECT_TRUE(drive->RequestLog().empty());
}

TEST_F(MotorDialog, OutOfRangeFieldsAreListedTogetherAndNothingIsWritten) {
    DriveHoldsAMotor();
    Run(4, [&](CLinearParaDlg& d) {
        CWnd& page = d.m_rotaryPage;
        // Four faults at once: speed 999 and 17 pole pairs fall outside their ranges, 0 is below
        // the 0.001 floor, and 536870.912 is one thousandth past the top.
        ui::Type(page, IDC_MOTOR_RATED_SPEED, "999");
        ui::Type(page, IDC_MOTOR_POLE_PAIRS, "17");
        ui::Type(page, IDC_MOTOR_RATED_CURRENT, "000000.000");
        ui::Type(page, IDC_MOTOR_RATED_CURRENT + 5, "536870.912");
        // Clearing the log leaves only what the Write press sends for AnyWrite to judge.
        drive->ClearLog();
        ui::Press(d, IDC_MOTOR_WRITE);
    });
    ASSERT_EQ(Shown().size(), 1u);
    // One message names every failing field in the order they are checked, then Over Range!!;
    // Write stops before sending any request.
    EXPECT_EQ(Shown()[0],
              "Rated Speed\nMotor Pole Pairs Number\nRated Current\nMover Mass\nOver Range!!\n\n\n");
    EXPECT_FALSE(AnyWrite());
}

// Typed key by key, a decimal field takes its digits where they are typed: a digit at the point with
// every whole place filled is one more whole digit (as far as a held value reaches), never one past
// the point; a key the field cannot take is refused and told with the field's range.
TEST_F(MotorDialog, DecimalFieldsTakeTypedDigitsWholeAndTellARefusedKey) {
    DriveHoldsAMotor();
    // The refusal text names the range shared by the constant fields, 0.001 to 536870.911.
    const std::string range = "Please enter a number between 0.001 and 536870.911.";
    struct Case {
        const char* keys;
        const char* shown;
        int told; // refused keys
    };
    // Worked cases: 21474836 keeps seven whole digits and refuses the eighth. In 1.2.3 the second
    // point is refused and the 3 follows the 2, which the mask pads to 000001.23. In 12A the
    // letter is refused.
    const Case cases[] = {
        {"2147483.647", "2147483.647", 0}, // the widest a field shows, typed back whole
        {"21474836", "2147483", 1},        // no held value has eight whole digits
        {"1.2.3", "000001.23", 1},         // a second point
        {"12A", "12", 1},
    };
    Run(4, [&](CLinearParaDlg& d) {
        CWnd& page = d.m_rotaryPage;
        for (const Case& c : cases) {
            messages->Clear();
            ui::TypeKeys(page, IDC_MOTOR_RATED_CURRENT, std::string("\b") + c.keys, true);
            EXPECT_EQ(ui::Text(page, IDC_MOTOR_RATED_CURRENT), c.shown) << c.keys;
            // Shown must hold exactly as many copies of the range text as keys were refused, and
            // none for the widest value.
            EXPECT_EQ(Shown(), std::vector<std::string>(static_cast<size_t>(c.told), range)) << c.keys;
        }
        ui::Screenshot(d, "motor-typed-decimal");

        // What the field shows is what Write takes: past the range it is named, and nothing is written.
        FillRotary(d);
        // 2147483.647 shows whole in the field but exceeds 536870.911, so Write names it and sends
        // nothing.
        ui::TypeKeys(page, IDC_MOTOR_RATED_CURRENT, "\b2147483.647", true);
        messages->Clear();
        drive->ClearLog();
        ui::Press(d, IDC_MOTOR_WRITE);
        EXPECT_EQ(Shown(), std::vector<std::string>{"Rated Current\nOver Range!!\n\n\n"});
        EXPECT_FALSE(AnyWrite());
        ui::TypeKeys(page, IDC_MOTOR_RATED_CURRENT, "\b3.25", true);
        messages->Clear();
        // The answer confirms the write question that a valid page brings up, so 3.25 is written
        // as 3250 thousandths in 0x1005.
        messages->Answer(IDYES);
        ui::Press(d, IDC_MOTOR_WRITE);
    });
    EXPECT_EQ(drive->GetRegister32(0x1005), 3250u);
}

TEST_F(MotorDialog, RotaryWriteRunsToWriteFinishAndCloses) {
    DriveHoldsAMotor();
    // The 4 held in 0x0C12 is the rating the motor code depends on. 0x1001 starts at 0x1157 so
    // that the value Write leaves there, 0x157, is a visible change.
    drive->SetRegister(0x0C12, 4);
    drive->SetRegister(0x1001, 0x1157);
    // Each pass stores the feature word in 0x170A and hands Run the same word. The write reads
    // 0x170A first, then 0x0C12, and only then writes the motor code.
    for (const int featureWord : {0, 1}) {
        drive->SetRegister(0x170A, static_cast<uint16_t>(featureWord));
        // Cleared on each pass so that Shown holds only this pass's question and Write Finish!;
        // IDYES answers the question.
        messages->Clear();
        messages->Answer(IDYES);
        bool closed = false;
        Run(
            4,
            [&](CLinearParaDlg& d) {
                FillRotary(d);
                drive->ClearLog();
                ui::Press(d, IDC_MOTOR_WRITE);
                closed = d.GetSafeHwnd() == nullptr || !d.IsWindowVisible();
            },
            featureWord);
        EXPECT_EQ(Shown(), (std::vector<std::string>{
                               "Do you want to write parameters?\r\nSet value is available after repower!",
                               "Write Finish!"}));
        // Rating 4 is type 5 on a drive without the feature and 4 on one with it.
        const int motorCode = (featureWord ? 0xE000 + 4 * 256 : 0xF000 + 5 * 256) + 2 * 16 + 7;
        const std::vector<std::string> requests = Requests();
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests[0], "R1170A");
        EXPECT_EQ(requests[1], "R10C12");
        EXPECT_EQ(requests[2], W1(0x0021, motorCode)) << featureWord;
        EXPECT_EQ(drive->GetRegister32(0x1005), 12000u) << "12 becomes 12000";
        EXPECT_EQ(drive->GetRegister(0x1001), 0x157);
    }
}

TEST_F(MotorDialog, ARefusedWriteNamesItsFieldAndKeepsTheDialogOpen) {
    DriveHoldsAMotor();
    // Each case refuses one register and expects the second message, after the write question, to
    // be its own failure text. Some name their parameter, 0x1011 reports a range, and the others
    // give a bare Write Failed!.
    struct Case {
        uint16_t refused;
        const char* message;
    } cases[] = {
        {0x0021, "Write Failed!"}, {0x1007, "onE06 Write Failed!"}, {0x1011, "onE11 Over Range!!\n\n"},
        {0x1018, "Write Failed!"}, {0x0020, "Cn029 Write Failed!"},
    };
    for (const Case& c : cases) {
        // Refusing one address still lets the writes before it land, which the 0x1018 case checks
        // through the maximum current already shown as 300.
        drive->RefuseAddress(c.refused);
        messages->Clear();
        messages->Answer(IDYES);
        Run(4, [&](CLinearParaDlg& d) {
            FillRotary(d);
            ui::Press(d, IDC_MOTOR_WRITE);
            // A refused write keeps the dialog open, and Run cancels it afterwards.
            EXPECT_TRUE(d.IsWindowVisible()) << c.message;
            if (c.refused == 0x1018) {
                EXPECT_EQ(ui::Text(d.m_rotaryPage, IDC_MOTOR_NOW_MAX_CURRENT), "300") << "written before";
            }
        });
        // The refusal is lifted so the next case fails only on its own address.
        drive->RefuseAddress(c.refused, false);
        ASSERT_EQ(Shown().size(), 2u);
        EXPECT_EQ(Shown()[1], c.message);
    }
}

TEST_F(MotorDialog, EncoderRecordIsVerifiedAndRememberedAfterCancel) {
    DriveHoldsAMotor();
    // The drive keeps another product series than the one written.
    SimRegisterRule stale;
    // Every read of 0x101A returns 0x9999, so the read-back after writing does not match the
    // series 13398 and the write ends in Write Failed!.
    stale.onRead = [](uint16_t) -> uint16_t { return 0x9999; };
    drive->SetRule(0x101A, stale);
    messages->Answer(IDYES);
    std::string crc;
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_RECORD);
        FillRecord(d);
        drive->ClearLog();
        ui::Press(d, IDC_MOTOR_WRITE);
        // The CRC shown on the page after Write is captured to compare with what the drive holds
        // in 0x101F.
        crc = ui::Text(d.m_recordPage, IDC_RECORD_CRC);
    });
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Write Failed!");
    ASSERT_GE(Requests().size(), 3u);
    EXPECT_EQ(Requests()[2], W1(0x1003, 3000));
    // The page shows the CRC in hex, so it is parsed base 16 before being compared with the
    // register.
    EXPECT_EQ(drive->GetRegister(0x101F), std::stoi(crc, nullptr, 16));
    // The dialog closed through its Cancel: the record is kept for the next opening.
    ASSERT_TRUE(RememberedEncoderRecord.valid);
    EXPECT_EQ(RememberedEncoderRecord.values.productSeries, 13398);
    // jm is the sixth constant, typed as 536870.911 and kept in thousandths.
    EXPECT_EQ(RememberedEncoderRecord.values.jm, 536870911);

    Run(4, [&](CLinearParaDlg& d) {
        EXPECT_EQ(ui::Text(d.m_recordPage, IDC_RECORD_SERIES), "13398");
        // An all-zero page leaves what was kept.
        for (int id : {IDC_RECORD_MANUFACTURER, IDC_RECORD_SERIES, IDC_RECORD_YEAR, IDC_RECORD_WEEK,
                       IDC_MOTOR_ID, IDC_RECORD_VERSION, IDC_MOTOR_RATED_SPEED, IDC_MOTOR_POLE_PAIRS,
                       IDC_RECORD_MAX_CURRENT, IDC_MOTOR_MAX_SPEED})
            ui::Type(d.m_recordPage, id, "0");
        for (int i = 0; i < 6; ++i)
            ui::Type(d.m_recordPage, IDC_RECORD_CURRENT + i, "0");
        // Cancelling a page of zeros leaves the kept series at 13398, so an empty record never
        // replaces a kept one.
        ui::Press(d, IDCANCEL);
    });
    EXPECT_EQ(RememberedEncoderRecord.values.productSeries, 13398);
}

// However the edited record leaves its page, the CRC kept, shown and saved with it is its own: a
// version changed, then Cancel, another motor type, or a .par saved from another motor type.
TEST_F(MotorDialog, TheRecordsCrcFollowsItsValuesOnEveryWayOut) {
    DriveHoldsAMotor();
    ScratchFolder folder("kelo-motor-crc");
    // Recomputes the CRC from the record's values through the pack and CRC functions, for
    // comparison with what the dialog kept.
    const auto crcOf = [](const EncoderRecordValues& v) {
        return static_cast<int>(SelfBuiltMotorRecordCrc(PackSelfBuiltMotorRecord(v)));
    };
    struct Case {
        const char* name;
        std::function<void(CLinearParaDlg&)> leave;
        bool saves;
    };
    // Three ways out: plain Cancel, moving from the record page to the rotary one before Cancel,
    // and saving a .par file from the rotary page.
    const Case cases[] = {
        {"cancel", [](CLinearParaDlg& d) { ui::Press(d, IDCANCEL); }, false},
        {"rotary, then cancel",
         [](CLinearParaDlg& d) {
             ui::Press(d, IDC_MOTOR_ROTARY);
             ui::Press(d, IDCANCEL);
         },
         false},
        {"rotary, then save",
         [](CLinearParaDlg& d) {
             ui::Press(d, IDC_MOTOR_ROTARY);
             ui::Press(d, IDC_MOTOR_SAVE);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing kept and no messages, so whatever it finds kept comes from
        // its own run.
        RememberedEncoderRecord = {};
        messages->Clear();
        const std::string path = folder / (std::string(c.name) + ".par");
        if (c.saves)
            messages->AnswerFile(path);
        std::string before;
        Run(4, [&](CLinearParaDlg& d) {
            ui::Press(d, IDC_MOTOR_RECORD);
            before = ui::Text(d.m_recordPage, IDC_RECORD_CRC);
            // The record must not already hold version 7, or typing 7 would change nothing and the
            // CRC comparison would prove nothing.
            ASSERT_NE(ui::Text(d.m_recordPage, IDC_RECORD_VERSION), "7");
            ui::Type(d.m_recordPage, IDC_RECORD_VERSION, "7");
            c.leave(d);
        });
        // No way out may show a message; the streamed Shown()[0] is only evaluated when the
        // assertion fails.
        ASSERT_TRUE(Shown().empty()) << Shown()[0];
        ASSERT_TRUE(RememberedEncoderRecord.valid);
        const EncoderRecordValues kept = RememberedEncoderRecord.values;
        EXPECT_EQ(kept.version, 7);
        EXPECT_EQ(kept.crc, crcOf(kept));
        // %.4X gives four uppercase hex digits, the form in which the record page shows its CRC,
        // so the two strings can be compared.
        EXPECT_NE(Format("%.4X", kept.crc), before) << "the version changed the record";
        // A fresh opening must show the kept version and its recomputed CRC together.
        Run(4, [&](CLinearParaDlg& d) {
            EXPECT_EQ(ui::Text(d.m_recordPage, IDC_RECORD_VERSION), "7");
            EXPECT_EQ(ui::Text(d.m_recordPage, IDC_RECORD_CRC), Format("%.4X", kept.crc));
            ui::Press(d, IDCANCEL);
        });
        if (c.saves) {
            const ParReadResult file = ReadParFile(path);
            ASSERT_TRUE(file.ok && file.RecordRead()) << file.error;
            // File slots count from 1, so ParRecordFirstSlot - 1 is the index of the record's
            // first slot; the version sits five past it and the CRC six past it.
            EXPECT_EQ(file.values[ParRecordFirstSlot - 1 + 5], 7) << "the version slot";
            EXPECT_EQ(file.values[ParRecordFirstSlot - 1 + 6], kept.crc) << "the CRC slot";
        }
    }
}

TEST_F(MotorDialog, EncoderRecordWrittenWholeEndsInWriteFinish) {
    // Without the stale read rule the read-back matches, so the same filled record reaches Write
    // Finish!.
    messages->Answer(IDYES);
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_RECORD);
        FillRecord(d);
        ui::Press(d, IDC_MOTOR_WRITE);
    });
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "Write Finish!");
    EXPECT_EQ(drive->GetRegister(0x1001), 0x1101 + 16) << "encoder factory 1";
    EXPECT_EQ(drive->GetRegister(0x1B02), 13398) << "the drive stored the record";
}

TEST_F(MotorDialog, ParFileSavesAndOpensAllThreePages) {
    ScratchFolder folder("kelo-motor-par");
    const std::string path = folder / "motor.par";
    std::map<int, std::string> rotary, linear, record;
    // Collects each listed field's text, plus the selected texts of the encoder and voltage combos
    // under keys -1 and -2, which stay apart from the control ids.
    auto texts = [](CWnd& page, std::initializer_list<int> ids) {
        std::map<int, std::string> values;
        for (int id : ids)
            values[id] = ui::Text(page, id);
        values[-1] = ui::SelectedText(page, IDC_MOTOR_ENCODER);
        values[-2] = ui::SelectedText(page, IDC_RECORD_VOLTAGE);
        return values;
    };
    const auto rotaryIds = {
        IDC_MOTOR_ID, IDC_MOTOR_RATED_SPEED, IDC_MOTOR_POLE_PAIRS, 6076, 6077, 6078, 6079, 6080,
        6081,         IDC_MOTOR_MAX_CURRENT, IDC_MOTOR_MAX_SPEED};
    const auto linearIds = {IDC_MOTOR_ID,         IDC_MOTOR_RATED_SPEED, 6076, 6081, IDC_MOTOR_MAX_CURRENT,
                            IDC_MOTOR_POLE_PITCH, IDC_MOTOR_RESOLUTION};
    const auto recordIds = {IDC_RECORD_MANUFACTURER,
                            IDC_RECORD_SERIES,
                            IDC_RECORD_YEAR,
                            IDC_RECORD_WEEK,
                            IDC_MOTOR_ID,
                            IDC_RECORD_VERSION,
                            IDC_RECORD_CRC,
                            6080,
                            6085,
                            IDC_MOTOR_MAX_SPEED};
    // The single queued answer serves the Save press. The texts are captured after saving, so they
    // are exactly what the file was written from.
    messages->AnswerFile(path);
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_RECORD);
        FillRecord(d);
        ui::Press(d, IDC_MOTOR_LINEAR);
        ui::Type(d.m_linearPage, IDC_MOTOR_ID, "1");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_SPEED, "2000");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT, "000003.250");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT + 1, "1");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT + 2, "1");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT + 3, "1");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT + 4, "1");
        ui::Type(d.m_linearPage, IDC_MOTOR_RATED_CURRENT + 5, "000008.500");
        ui::Type(d.m_linearPage, IDC_MOTOR_MAX_CURRENT, "250");
        ui::Type(d.m_linearPage, IDC_MOTOR_POLE_PITCH, "0032.5");
        ui::Type(d.m_linearPage, IDC_MOTOR_RESOLUTION, "00000.50");
        ui::Press(d, IDC_MOTOR_SAVE);
        rotary = texts(d.m_rotaryPage, rotaryIds);
        linear = texts(d.m_linearPage, linearIds);
        record = texts(d.m_recordPage, recordIds);
    });
    ASSERT_TRUE(messages->Shown().empty()) << Shown()[0];
    ASSERT_EQ(messages->FileRequests().size(), 1u);
    // Save asks for a file to save to (open is false) with a filter limited to .par; Open's
    // filter, checked below, adds All Files.
    EXPECT_FALSE(messages->FileRequests()[0].open);
    EXPECT_EQ(messages->FileRequests()[0].filter, "Linear Data Files (*.par)|*.par||");

    // Forgetting the kept record makes the record page's values come only from the file.
    RememberedEncoderRecord = {};
    messages->AnswerFile(path);
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_LINEAR);
        // Open is pressed while the linear type is selected, and the type stays linear after the
        // file is read.
        ui::Press(d, IDC_MOTOR_OPEN);
        EXPECT_TRUE(ui::Checked(d, IDC_MOTOR_LINEAR)) << "the motor type stays";
        EXPECT_EQ(texts(d.m_linearPage, linearIds), linear);
        EXPECT_EQ(texts(d.m_recordPage, recordIds), record);
        auto opened = texts(d.m_rotaryPage, rotaryIds);
        // The rotary page shares the constants, the speed and the maximum current of the linear one;
        // slot 11 holds the linear motor id, which the rotary encoder combo reads as its code.
        for (int id : {6076, 6081, IDC_MOTOR_RATED_SPEED, IDC_MOTOR_MAX_CURRENT})
            EXPECT_EQ(opened[id], linear[id]) << id;
        EXPECT_EQ(opened[IDC_MOTOR_POLE_PAIRS], rotary[IDC_MOTOR_POLE_PAIRS]);
        EXPECT_EQ(opened[IDC_MOTOR_MAX_SPEED], rotary[IDC_MOTOR_MAX_SPEED]);
        // The typed linear motor id 1 becomes the encoder combo's code, which selects the 1:
        // 2500ppr entry.
        EXPECT_EQ(opened[-1], "1: 2500ppr");
    });
    EXPECT_EQ(messages->FileRequests()[1].filter, "Linear Data Files (*.par)|*.par|All Files (*.*)|*.*||");
}

// A file holds the encoder record from version 728 on: an older one zeroes the record page (no
// other motor's record stays beside its values), and only a file cut inside its record keeps it.
TEST_F(MotorDialog, ParFileWithoutARecordZeroesTheRecordPage) {
    ScratchFolder folder("kelo-motor-par");
    // Builds a .par by hand: the header, a newline, then the first count slots as 4-byte
    // little-endian words, so 3000 becomes the bytes B8 0B 00 00.
    auto write = [&](const std::string& name, const std::string& header, int count) {
        const int values[ParSlotCount] = {3000, 2500, 1100,  2200,   30000, 640, 1200, 300,   325,
                                          50,   1,    5,     1,      2,     120, 18,   13398, 26,
                                          7,    4097, 3,     0x1234, 2,     12,  3000, 5,     2500,
                                          1100, 2200, 30000, 640,    1200,  300, 150};
        std::string bytes = header + "\n";
        for (int k = 0; k < count; ++k)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<char>((static_cast<uint32_t>(values[k]) >> shift) & 0xFF));
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return folder / name;
    };
    const std::string whole = write("whole.par", ParFileHeader, ParSlotCount);
    // A file under a header other than ParFileHeader, carrying 15 slots.
    const std::string old = write("old.par", "KeloServo(ZR3-E) V0.1.250313", 15);
    const std::string cut = write("cut.par", ParFileHeader, 20);   // five slots into the record
    const std::string bare = write("bare.par", ParFileHeader, 15); // ends before its record
    struct Case {
        const std::string& path;
        const char* manufacturer;
        const char* series;
        const char* maxSpeed;
    } cases[] = {
        {whole, "18", "13398", "150"}, {old, "0", "0", "0"},  {whole, "18", "13398", "150"},
        {cut, "18", "13398", "150"},   {bare, "0", "0", "0"},
    };
    // Each answer is consumed by one Open press, in order. whole fills the record and old zeroes
    // it; whole then refills it so that cut can show it keeps the record, and bare zeroes it
    // again.
    for (const Case& c : cases)
        messages->AnswerFile(c.path);
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_RECORD);
        for (const Case& c : cases) {
            ui::Press(d, IDC_MOTOR_OPEN);
            EXPECT_EQ(ui::Text(d.m_recordPage, IDC_RECORD_MANUFACTURER), c.manufacturer) << c.path;
            EXPECT_EQ(ui::Text(d.m_recordPage, IDC_RECORD_SERIES), c.series) << c.path;
            EXPECT_EQ(ui::Text(d.m_recordPage, IDC_MOTOR_MAX_SPEED), c.maxSpeed) << c.path;
        }
    });
    // Neither the old file nor the short ones bring up a message.
    EXPECT_TRUE(messages->Shown().empty());
}

// The DC voltage lists offer nothing and stay disabled; the voltage index a file holds goes back to the
// file the user saves from it as it came, whatever its value.
TEST_F(MotorDialog, AFilesDcVoltageIndexIsKeptAndNoListOffersOne) {
    ScratchFolder folder("kelo-motor-par");
    for (const int voltage : {1, 3}) {
        SCOPED_TRACE(voltage);
        ParSlots values = {3000, 2500, 1100, 2200, 30000, 640,   1200, 300,  325, 50,     1, 5,
                           1,    2,    120,  18,   13398, 26,    7,    4097, 3,   0x1234, 2, 12,
                           3000, 5,    2500, 1100, 2200,  30000, 640,  1200, 300, 150};
        values[12] = voltage; // slot 13
        const std::string opened = folder / "opened.par";
        const std::string saved = folder / "saved.par";
        ASSERT_EQ(WriteParFile(opened, values), "");
        // The queued answers are taken in order: the first by Open, the second by Save.
        messages->AnswerFile(opened);
        messages->AnswerFile(saved);
        Run(4, [&](CLinearParaDlg& d) {
            ui::Press(d, IDC_MOTOR_OPEN);
            // Both pages' DC voltage lists must be empty and disabled, even after a file holding a
            // voltage index has been opened.
            for (CWnd* page : {static_cast<CWnd*>(&d.m_rotaryPage), static_cast<CWnd*>(&d.m_linearPage)}) {
                auto* list = dynamic_cast<CComboBox*>(page->GetDlgItem(IDC_MOTOR_DC_VOLTAGE));
                ASSERT_TRUE(list);
                EXPECT_EQ(list->GetCount(), 0);
                EXPECT_FALSE(ui::Enabled(*page, IDC_MOTOR_DC_VOLTAGE));
            }
            ui::Press(d, IDC_MOTOR_SAVE);
        });
        ASSERT_TRUE(messages->Shown().empty()) << Shown()[0];
        const ParReadResult back = ReadParFile(saved);
        ASSERT_TRUE(back.ok) << back.error;
        // The saved file carries the slot 13 index unchanged, though no list could show or select
        // it.
        EXPECT_EQ(back.values[12], voltage);
    }
}

// Without a document the dialog makes no pages: Save finds nothing in range and saves nothing, Open
// still asks for a file.
TEST_F(MotorDialog, WithoutADocumentSaveRefusesTheEmptyFields) {
    ui::ModalScript script({{IDD_SELF_BUILT_MOTOR, [&](CDialog& dialog) {
                                 auto& d = static_cast<CLinearParaDlg&>(dialog);
                                 // With no document the pages are never created, so their window
                                 // handle is null.
                                 EXPECT_EQ(d.m_rotaryPage.GetSafeHwnd(), nullptr);
                                 ui::Press(d, IDC_MOTOR_SAVE);
                                 ui::Press(d, IDC_MOTOR_OPEN);
                             }}});
    // A null document and an empty context: the dialog still opens under its template id.
    CLinearParaDlg dialog(&services, nullptr, 4, CatalogueContext{});
    dialog.DoModal();
    ASSERT_EQ(script.Opened().size(), 1u);
    ASSERT_EQ(Shown().size(), 1u);
    // Save's range check finds the empty fields out of range and stops before asking for a file.
    EXPECT_NE(Shown()[0].find("Over Range!!"), std::string::npos) << Shown()[0];
    ASSERT_EQ(messages->FileRequests().size(), 1u) << "only Open asked for a file";
    EXPECT_TRUE(messages->FileRequests()[0].open);
}

TEST_F(MotorDialog, ParFilesThatCannotBeUsedChangeNothing) {
    ScratchFolder folder("kelo-motor-par");
    // 400 bytes with no newline give a file with no header line; the empty file has no bytes at
    // all.
    std::ofstream(folder / "garbage.par", std::ios::binary) << std::string(400, '\x7F');
    std::ofstream(folder / "empty.par", std::ios::binary);
    // Four answers, consumed in order: two by the Open presses and two by the Save presses.
    messages->AnswerFile(folder / "garbage.par");
    messages->AnswerFile(folder / "empty.par");
    messages->AnswerFile(folder / "motor.txt");
    messages->AnswerFile(folder / "missing/motor.par");
    Run(4, [&](CLinearParaDlg& d) {
        ui::Type(d.m_rotaryPage, IDC_MOTOR_RATED_SPEED, "2500");
        ui::Press(d, IDC_MOTOR_OPEN);
        ui::Press(d, IDC_MOTOR_OPEN);
        // Both failed opens leave the typed 2500 in place.
        EXPECT_EQ(ui::Text(d.m_rotaryPage, IDC_MOTOR_RATED_SPEED), "2500");
        FillRotary(d);
        ui::Press(d, IDC_MOTOR_SAVE); // another ending: nothing written, nothing said
        ui::Press(d, IDC_MOTOR_SAVE); // a folder that does not exist
    });
    // Three messages: one for each failed open and one for the save to a missing folder, while the
    // .txt save says nothing.
    ASSERT_EQ(Shown().size(), 3u);
    EXPECT_NE(Shown()[0].find("no header line"), std::string::npos) << Shown()[0];
    EXPECT_NE(Shown()[1].find("empty"), std::string::npos) << Shown()[1];
    EXPECT_NE(Shown()[2].find("could not be saved"), std::string::npos) << Shown()[2];
    // The .txt answer never creates a file.
    EXPECT_FALSE(std::ifstream(folder / "motor.txt").good());
}

// The constants' fields hold the widest values their 32-bit words can: a value wider than the usual
// mask shows whole, a negative one (no mask holds a sign) leaves its field empty, and either stays
// what it was until the user types over it. Write and Save then name what is out of range rather
// than send or keep a value cut to the field.
TEST_F(MotorDialog, WideAndNegativeConstantsAreShownWholeOrNamedNeverCut) {
    DriveHoldsAMotor();
    // 0x7FFFFFFF is 2147483647, the widest positive 32-bit word, read in thousandths as
    // 2147483.647; 0x1007 holds -1500, shown as -1.500.
    drive->SetRegister32(0x1005, 0x7FFFFFFFu);
    drive->SetRegister32(0x1007, static_cast<uint32_t>(-1500));
    Run(4, [&](CLinearParaDlg& d) {
        CWnd& rotary = d.m_rotaryPage;
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_NOW_CURRENT), "2147483.647");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT), "2147483.647");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_NOW_CURRENT + 1), "-1.500");
        // The editable field stays empty for the negative value, while the read-back field beside
        // it shows the value.
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT + 1), "");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT + 2), "000002.200") << "the usual mask";
        ui::Screenshot(d, "self-built-motor-widest");
        // Switching to the linear page and back must not refill the fields with masked values.
        ui::Press(d, IDC_MOTOR_LINEAR);
        ui::Press(d, IDC_MOTOR_ROTARY);
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT), "2147483.647");
        EXPECT_EQ(ui::Text(rotary, IDC_MOTOR_RATED_CURRENT + 1), "") << "not 000000.000";
        drive->ClearLog();
        ui::Press(d, IDC_MOTOR_WRITE);
    });
    // Both untouched fields are named: the wide one above the range and the empty one below it.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Rated Current\nMotor Rated Resistance\nOver Range!!\n\n\n"});
    EXPECT_FALSE(AnyWrite());

    ScratchFolder folder("kelo-motor-par");
    const std::string path = folder / "wide.par";
    // Slots 2, 6, 9 and 10 (indexes 1, 5, 8 and 9) get 0x7FFFFFFF; Save names them as rated
    // current, Kt, pole pitch and resolution.
    ParSlots words = {3000, 1000, 1000, 1000, 1000, 1000, 1000, 300, 325, 50, 1, 5, 0, 2, 120};
    for (const int slot : {2, 6, 9, 10})
        words[static_cast<size_t>(slot - 1)] = 0x7FFFFFFF;
    ASSERT_EQ(WriteParFile(path, words), "");
    // The file's bytes are kept to prove that the refused Save leaves the file untouched.
    std::ifstream before(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    messages->Clear();
    messages->AnswerFile(path);
    Run(4, [&](CLinearParaDlg& d) {
        ui::Press(d, IDC_MOTOR_LINEAR);
        ui::Press(d, IDC_MOTOR_OPEN);
        CWnd& linear = d.m_linearPage;
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_RATED_CURRENT), "2147483.647");
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_RATED_CURRENT + 4), "2147483.647");
        // The same word at other scales: pitch in tenths gives 214748364.7, and resolution in
        // hundredths gives 21474836.47.
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_POLE_PITCH), "214748364.7");
        EXPECT_EQ(ui::Text(linear, IDC_MOTOR_RESOLUTION), "21474836.47");
        ui::Screenshot(d, "self-built-motor-wide-file");
        // Save names the four over-range fields and asks for no file, so the file stays as Open
        // found it.
        ui::Press(d, IDC_MOTOR_SAVE);
    });
    EXPECT_EQ(Shown(), std::vector<std::string>{"Rated Current\nConstant of Kt\nPole Pitch of Linear Motor\n"
                                                "Resolution of Linear Motor\nOver Range!!\n\n\n"});
    EXPECT_EQ(messages->FileRequests().size(), 1u) << "Save asked for no file";
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes);
}

} // namespace
