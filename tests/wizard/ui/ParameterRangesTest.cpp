// The ranges of the external pulse parameters are the drive's and every window takes the same ones:
// the document's limit tables (the parameter editor and its range test), the online editor's rows
// and the setup wizard's pages. A value the wizard may write reads back in range.
#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamCode.h"
#include "catalogue/ParamTexts.h"
#include "catalogue/RegisterMap.h"
#include "online/OnlineRows.h"
#include "paramedit/ParamPassRules.h"
#include "resources/ids/wizardref.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/wizard/ui/RefPageHost.h"
#include "wizard/ui/ExtPosPages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ParameterRanges, ExternalPulseParametersHaveTheDrivesRangeInEveryWindow) {
    SeriesCode = 4;
    CKeloServoDoc doc;
    doc.InitDependentDefaults();
    const CatalogueContext context = doc.Context();
    const CSetExtPosPage6Dialog gearPage;
    const CSetExtPosPage16Dialog inPositionPage;
    const CSetExtPosPage17Dialog errorPage;
    struct Case {
        const char* code;
        int minimum;
        int maximum;
        bool unsignedWord; // 16-bit and read 0..65535
        bool zeroInRange;
        int wizardMinimum;
        int wizardMaximum;
    };
    const Case cases[] = {
        {"Pn302", 1, 536870912, false, false, gearPage.m_GearMin, gearPage.m_GearMax},
        {"Pn303", 1, 536870912, false, false, gearPage.m_GearMin, gearPage.m_GearMax},
        {"Pn304", 1, 536870912, false, false, gearPage.m_GearMin, gearPage.m_GearMax},
        {"Pn305", 1, 536870912, false, false, gearPage.m_GearMin, gearPage.m_GearMax},
        {"Pn306", 1, 536870912, false, false, gearPage.m_GearMin, gearPage.m_GearMax},
        {"Pn307", 0, 41943040, false, true, inPositionPage.m_InPositionWidthMin,
         inPositionPage.m_InPositionWidthMax},
        {"Pn308", 0, 50000, true, true, errorPage.m_PosErrorMin, errorPage.m_PosErrorMax},
        {"Pn309", 0, 50000, true, true, errorPage.m_PosErrorMin, errorPage.m_PosErrorMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const int number = ParamNumber(c.code);
        const int index = 300 + number;
        ASSERT_NE(doc.FindMinimum(c.code), nullptr);
        EXPECT_EQ(*doc.FindMinimum(c.code), c.minimum) << "the editor's minimum";
        EXPECT_EQ(*doc.FindMaximum(c.code), c.maximum) << "the editor's maximum";
        EXPECT_EQ(ParamRangeText(c.code, *doc.FindMinimum(c.code), *doc.FindMaximum(c.code), context),
                  std::to_string(c.minimum) + "~" + std::to_string(c.maximum))
            << "the editor's range column";
        const std::optional<ParameterLimits> online = LimitsOfCode(c.code, &doc);
        ASSERT_TRUE(online);
        EXPECT_EQ(online->minimum, c.minimum) << "the online editor's";
        EXPECT_EQ(online->maximum, c.maximum) << "the online editor's";
        EXPECT_EQ(c.wizardMinimum, c.minimum) << "the wizard's";
        EXPECT_EQ(c.wizardMaximum, c.maximum) << "the wizard's";

        // 40000 as the drive sends it: one unsigned word, or the low word of two.
        const bool wide = IsDoubleWordParameter('P', number, index);
        EXPECT_EQ(wide, !c.unsignedWord);
        EXPECT_EQ(IsUnsignedParameter('P', number, index), c.unsignedWord);
        const int read =
            wide ? 40000 : ConvertRawParameterValue('P', number, static_cast<int16_t>(40000), index);
        EXPECT_EQ(read, 40000);
        EXPECT_TRUE(IsValueInRange(c.code, read, doc, context)) << "a read of 40000";
        EXPECT_EQ(IsValueInRange(c.code, 0, doc, context), c.zeroInRange) << "a write of 0";
        // Both ends of what the wizard's page lets through read back in range.
        for (int value : {c.wizardMinimum, c.wizardMaximum}) {
            const int back =
                wide ? value
                     : ConvertRawParameterValue('P', number, static_cast<int16_t>(value & 0xFFFF), index);
            EXPECT_TRUE(IsValueInRange(c.code, back, doc, context)) << value;
        }
    }
}

// The position error page as the user types: the table's whole range, and no more.
class PositionErrorPage : public RefPageHost {};

TEST_F(PositionErrorPage, TakesTheParametersWholeRange) {
    CSetExtPosPage17Dialog page;
    Open(page);
    for (int edit : {IDC_REF_VALUE1, IDC_REF_VALUE2}) {
        ui::Type(page, edit, "40000");
        EXPECT_EQ(ui::Text(page, edit), "40000");
        ui::Type(page, edit, "50000");
        ui::Type(page, edit, "50001");
        EXPECT_EQ(ui::Text(page, edit), "50000") << "one more is refused as it is typed";
    }
    EXPECT_EQ(page.m_PosErrorPositive, 50000);
    EXPECT_EQ(page.m_PosErrorNegative, 50000);
    EXPECT_TRUE(page.CheckPage());
    ui::Screenshot(page, "wizard-position-error-limits");
}

} // namespace
