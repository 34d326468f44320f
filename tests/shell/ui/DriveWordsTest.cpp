// Words a drive may answer that no drive sends: the encoder resolution's high word (0x1707) at 0x8000
// or more makes a resolution no int holds. The connect keeps one every window and the document
// archive can take; the windows that figure with it open, and a file saved then opens again.
#include "ShellUiFixture.h"

#include "catalogue/DocumentGlobals.h"
#include "paramedit/ParaEditDlg.h"
#include "resources/ids/shell.h"
#include "tests/support/Screenshot.h"

#include <climits>
#include <filesystem>

namespace {

struct DriveWords : ShellUiFixture {
    std::string Home(const std::string& name) const { return tree.Path("home") + "/" + name; }
};

TEST_F(DriveWords, AnEncoderResolutionNoDriveHasLeavesTheWindowsAndTheFilesWorking) {
    struct Case {
        const char* name;
        uint16_t high;
        uint16_t low;
        int resolution; // what the program takes
    } const cases[] = {
        {"high-8000", 0x8000, 0x0000, StartEncoderResolution},
        {"high-ffff", 0xFFFF, 0xFFFF, StartEncoderResolution},
        {"widest", 0x7FFF, 0xFFFF, INT_MAX}, // the largest a drive may report: every user takes it
    };
    StartDrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotorEncoderResolution = StartEncoderResolution;
        drive.SetRegister(0x1706, c.low);
        drive.SetRegister(0x1707, c.high);
        HandOff("1");
        ASSERT_TRUE(StartApp());
        ASSERT_EQ(ConnectedFlag.load(), 1);
        EXPECT_EQ(MotorEncoderResolution, c.resolution);
        EXPECT_NE(View()->EditorWindow, nullptr) << "the start-up's parameter editor";
        // The windows whose limits and defaults follow the resolution.
        otherModal = [](CDialog& dialog) { dialog.EndDialog(IDCANCEL); };
        for (UINT id : {ID_SETUP_WIZARD, ID_EDIT_ONLINE_PARAMETER, ID_MULTI_POSITION, ID_POSITION_CONTROL})
            View()->SendMessage(WM_COMMAND, id);

        const std::string file = Home(std::string(c.name) + ".zpf");
        messages.AnswerFile(file);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        ASSERT_TRUE(std::filesystem::exists(file));
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        messages.Clear();
        messages.AnswerFile(file);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
        for (const auto& shown : messages.Shown())
            EXPECT_NE(shown.text, "Unexpected file format.");
        EXPECT_EQ(Frame()->GetCurrentFileName(), std::string(c.name) + ".zpf") << "the file opened";
        EXPECT_EQ(MotorEncoderResolution, c.resolution) << "as the file keeps it";

        otherModal = nullptr;
        StopApp();
        PortObject.Close();
        ConnectedFlag = 0;
        messages.Clear();
    }
}

// The torque limit sources (0x0C1B, 0x0C1C) bound Cn010/Cn056 and Cn011/Cn057 in a new document. A
// word outside its own parameter's range (onC27 0~700, onC28 -700~0) bounds nothing: the limits
// keep that range, and the default the drive gave shows as it is, signed.
TEST_F(DriveWords, TorqueLimitSourcesOutsideTheirRangesLeaveTheLimitsTheirOwn) {
    struct Case {
        const char* name;
        uint16_t forward, reverse;
        const char *forwardShown, *forwardRange, *reverseShown, *reverseRange;
    } const cases[] = {
        {"drive-own", 250, 0xFF06, "250", "0~250", "-250", "-250~0"},
        {"most-negative", 0x8000, 0x8000, "-32768", "0~700", "-32768", "-700~0"},
        {"wrong-signs", 0xFFFF, 1, "-1", "0~700", "1", "-700~0"},
    };
    // The sources are the program's globals: the tests after this one start from the usual ones.
    struct Kept {
        int forward = ForwardTorqueLimit, reverse = ReverseTorqueLimit;
        ~Kept() { ForwardTorqueLimit = forward, ReverseTorqueLimit = reverse; }
    } kept;
    StartDrive();
    HandOff("1");
    ASSERT_TRUE(StartApp());
    ASSERT_EQ(ConnectedFlag.load(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drive.SetRegister(0x0C1B, c.forward);
        drive.SetRegister(0x0C1C, c.reverse);
        drive.ClearLog();
        messages.Clear();
        Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        CParaEditDlg* editor = View()->EditorWindow;
        ASSERT_NE(editor, nullptr);
        const auto row = [&](const std::string& code) {
            for (int r = 0; r < editor->m_list.GetItemCount(); ++r)
                if (editor->m_list.GetItemText(r, 0) == code)
                    return std::vector<std::string>{editor->m_list.GetItemText(r, 2),
                                                    editor->m_list.GetItemText(r, 4),
                                                    editor->m_list.GetItemText(r, 5)};
            return std::vector<std::string>{"no row " + code};
        };
        for (const char* code : {"Cn010", "Cn056"})
            EXPECT_EQ(row(code), (std::vector<std::string>{c.forwardShown, c.forwardRange, c.forwardShown}))
                << code;
        for (const char* code : {"Cn011", "Cn057"})
            EXPECT_EQ(row(code), (std::vector<std::string>{c.reverseShown, c.reverseRange, c.reverseShown}))
                << code;
        ASSERT_NE(app->ActiveDocument(), nullptr);
        EXPECT_TRUE(app->ActiveDocument()->EmptyRanges().empty());
        ui::Screenshot(*editor, std::string("torque-sources-") + c.name);
        for (const std::string& request : drive.RequestLog())
            EXPECT_NE(request.substr(0, 2), "W1") << "New writes nothing";
    }
    StopApp();
    PortObject.Close();
    ConnectedFlag = 0;
}

} // namespace
