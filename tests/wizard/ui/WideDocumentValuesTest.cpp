// The wizard's limited fields with the document's values at the widest their registers hold (a
// document read from a drive holds what the drive had): each page shows the value whole, and Next
// refuses it by its range rather than taking a value cut to the field.
#include "WizardFixture.h"

#include "catalogue/KeloServoDoc.h"
#include "resources/ids/wizard.h"
#include "tests/support/DriveParameters.h"

#include <string>

namespace {

using WideDocumentValues = WizardFixture;

TEST_F(WideDocumentValues, EachLimitedFieldShowsItWholeAndNextRefusesIt) {
    struct Case {
        const char* code;
        int step;  // the step button that leads to the page
        int nexts; // Next presses from there to the page
        int page;  // its page code
        int edit;
    };
    const Case cases[] = {
        {"Cn005", IDC_WZ_STEP_ENCODER, 0, WizardPage::Encoder1, IDC_WZ_EDIT1},
        {"Cn003", IDC_WZ_STEP_COMPREHENSIVE, 0, WizardPage::Complex1, IDC_WZ_EDIT2},
        {"Cn012", IDC_WZ_STEP_COMPREHENSIVE, 1, WizardPage::Complex1 + 1, IDC_WZ_EDIT1},
        {"Cn089", IDC_WZ_STEP_COMPREHENSIVE, 1, WizardPage::Complex1 + 1, IDC_WZ_EDIT2},
    };
    doc->Value(DocCn, 1) = SpeedMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int* value = doc->FindValue(c.code);
        ASSERT_NE(value, nullptr);
        const int before = *value;
        *value = WidestDriveValue(c.code);
        CSetupWizardDialog& w = Open();
        ui::Press(w, c.step);
        for (int i = 0; i < c.nexts; ++i)
            ui::Press(w, IDC_WZ_NEXT);
        ASSERT_EQ(w.Navigation().PageCode(), c.page);
        EXPECT_EQ(ui::Text(*w.Page(c.page), c.edit), std::to_string(*value));
        messages->Clear();
        ui::Press(w, IDC_WZ_NEXT);
        EXPECT_EQ(w.Navigation().PageCode(), c.page) << "refused, not taken cut";
        ASSERT_EQ(messages->Shown().size(), 1u);
        EXPECT_EQ(messages->Shown()[0].text, "Out of range!");
        *value = before;
        wizard.reset();
    }
}

} // namespace
