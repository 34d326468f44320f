// The resonance notch filter set: what it shows of the drive, which presets it refuses, and what it
// writes.
#include "AnalysisFixture.h"

#include "catalogue/RegisterMap.h"
#include "framework/core/ResourceModule.h"
#include "resources/ids/tuning.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DriveParameters.h"
#include "tuning/NotchFilterSet.h"
#include "tuning/ui/FarFilterSetupDlg.h"

#include <functional>

namespace {

class NotchFilterSet : public AnalysisFixture {
protected:
    void SetUp() override {
        AnalysisFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each field gets its own value, minimum + i + 1, so a shown text tells which field it
        // came from: field 0 reads 51 and field 4 reads 6, which the first test checks.
        for (int i = 0; i < NotchFieldCount; ++i)
            ASSERT_TRUE(SetDriveParameter(*drive, NotchFields[i].code, NotchFields[i].minimum + i + 1));
    }
    // Runs the dialog; the user acts, then the dialog is left (closed unless Write closed it).
    void Session(const std::function<void(CFarFilterSetupDlg&)>& user) {
        CFarFilterSetupDlg dialog(nullptr, services);
        // Binds the user's actions to IDD_FAR_FILTER_SETUP so they run while DoModal shows that
        // dialog; the lambda casts the CDialog it is handed back to the concrete dialog.
        ui::ModalScript script(
            {{IDD_FAR_FILTER_SETUP, [&](CDialog& d) { user(static_cast<CFarFilterSetupDlg&>(d)); }}});
        result = dialog.DoModal();
    }
    // Counts the logged requests that begin with "W", taken here as the writes sent to the drive.
    int writes() const {
        int count = 0;
        for (const std::string& request : Requests())
            count += request.rfind("W", 0) == 0;
        return count;
    }
    int result = 0;
};

TEST_F(NotchFilterSet, ShowsTheDriveAndNeverPresetsAFailedRead) {
    const uint16_t cn066 = ParamCodeRegisterAddress("Cn066").value();
    // Field 3's read is refused, so its current box shows "----", while its edit box takes 777
    // from the document rather than any drive value.
    drive->RefuseAddress(cn066);
    *doc->FindValue("Cn066") = 777;
    Session([&](CFarFilterSetupDlg& dialog) {
        EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_CURRENT), "51");
        EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_EDIT), "51");
        EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_CURRENT + 3), "----");
        EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_EDIT + 3), "777");
        EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_CURRENT + 4), "6");
    });
}

TEST_F(NotchFilterSet, RangesInTableOrder) {
    struct Case {
        std::vector<std::pair<int, std::string>> typed; // field index, text
        std::string message;                            // "" when the values pass
    };
    // Fields go three to a filter (index 3 is the second frequency, 12 the fifth). Empty text
    // counts as 0: it fails the 5th frequency but passes field 2. With two bad fields, only the
    // first in table order is reported.
    const std::vector<Case> cases = {
        {{{0, "49"}}, "The 1st filter frequency is out of the set range!"},
        {{{0, "5001"}}, "The 1st filter frequency is out of the set range!"},
        {{{3, "-50"}}, "The second filter frequency is out of the set range!"},
        {{{12, ""}}, "The 5th filter frequency is out of the set range!"},
        {{{1, "0"}, {5, "2000"}}, "The 1st filter quality factor is out of the set range!"},
        {{{14, "1001"}}, "The 5th set of filter depth is out of the set range!"},
        {{{0, "50"}, {3, "5000"}, {2, ""}, {14, "0"}}, ""},
    };
    for (const Case& c : cases) {
        // Log and messages are cleared per case, so the counts below cover this case alone.
        drive->ClearLog();
        messages->Clear();
        Session([&](CFarFilterSetupDlg& dialog) {
            for (const auto& [field, text] : c.typed)
                ui::Type(dialog, IDC_FAR_FIRST_EDIT + field, text);
            ui::Press(dialog, IDOK);
        });
        if (c.message.empty()) {
            EXPECT_EQ(result, IDOK);
            // A passing set writes every field exactly once; Cn065 receives 0 from the empty field
            // 2 and Cn077 in the document from the typed field 14.
            EXPECT_EQ(writes(), NotchFieldCount);
            EXPECT_EQ(drive->GetRegister(ParamCodeRegisterAddress("Cn013").value()), 50);
            EXPECT_EQ(drive->GetRegister(ParamCodeRegisterAddress("Cn066").value()), 5000);
            EXPECT_EQ(drive->GetRegister(ParamCodeRegisterAddress("Cn065").value()), 0);
            EXPECT_EQ(*doc->FindValue("Cn077"), 0);
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_EQ(Shown()[0].rfind("Write successfully!!", 0), 0u) << Shown()[0];
        } else {
            EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
            EXPECT_EQ(writes(), 0) << c.message;
            EXPECT_NE(result, IDOK);
        }
    }
}

TEST_F(NotchFilterSet, EachFieldAtItsWidestDriveValueShowsItWholeAndOkRefusesIt) {
    for (int i = 0; i < NotchFieldCount; ++i) {
        const NotchField& field = NotchFields[static_cast<size_t>(i)];
        SCOPED_TRACE(field.code);
        // Every field is checked at the widest value the drive can hold: the dialog must show it
        // whole, and OK must refuse it with that field's range message instead of writing a
        // truncated value.
        const int widest = WidestDriveValue(field.code);
        ASSERT_TRUE(SetDriveParameter(*drive, field.code, widest));
        drive->ClearLog();
        messages->Clear();
        Session([&](CFarFilterSetupDlg& dialog) {
            EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_CURRENT + i), std::to_string(widest));
            EXPECT_EQ(ui::Text(dialog, IDC_FAR_FIRST_EDIT + i), std::to_string(widest));
            ui::Press(dialog, IDOK);
        });
        EXPECT_EQ(Shown(), std::vector<std::string>{LoadResString(IDS_FAR_RANGE_FIRST + i)});
        EXPECT_EQ(writes(), 0) << "nothing written, no value cut";
        // Restores the SetUp value so the next field starts from the same drive state.
        ASSERT_TRUE(SetDriveParameter(*drive, field.code, field.minimum + i + 1));
    }
}

TEST_F(NotchFilterSet, WithoutALinkNothingIsWritten) {
    Session([&](CFarFilterSetupDlg& dialog) {
        // The link is dropped only after the dialog has opened and read its values, so the OK
        // press alone meets the missing link; it is restored for the fixture's teardown.
        ConnectedFlag = 0;
        drive->ClearLog();
        ui::Press(dialog, IDOK);
        EXPECT_EQ(Shown().back(), "Communicate Error!");
        EXPECT_EQ(writes(), 0);
        ConnectedFlag = 1;
    });
}

} // namespace
