// Words a drive may answer that no drive sends: the encoder resolution's high word (0x1707) at 0x8000
// or more makes a resolution no int holds. The connect keeps one every window and the document
// archive can take; the windows that figure with it open, and a file saved then opens again.
#include "ShellUiFixture.h"

#include "catalogue/DocumentGlobals.h"
#include "resources/ids/shell.h"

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

} // namespace
