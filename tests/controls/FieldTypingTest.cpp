// Every kind of edit field typed key by key as a person types a value: sign first, over a text
// selected whole, into a field emptied by Backspace; and every key a field refuses is heard.
#include "ControlsTestSupport.h"
#include "controls/Beep.h"
#include "controls/QTRHEXEdit.h"
#include "controls/QTRIntegerEdit.h"
#include "controls/QTRMaskedDOTEdit.h"
#include "controls/QTRNumericEdit.h"
#include "framework/ui/Edit.h"

#include <functional>
#include <memory>

namespace {

struct FieldKind {
    const char* name;
    std::function<std::unique_ptr<CEdit>()> make;
    int limit; // 0: none
};

const FieldKind kInteger6{"integer, 6 characters", [] { return std::make_unique<CQTRIntegerEdit>(9); }, 6};
const FieldKind kInteger8{"integer, 8 characters", [] { return std::make_unique<CQTRIntegerEdit>(9); }, 8};
const FieldKind kInteger5{"integer of 5 digits", [] { return std::make_unique<CQTRIntegerEdit>(5); }, 0};
const FieldKind kUnsigned4{"integer of 4 digits, no sign",
                           [] { return std::make_unique<CQTRIntegerEdit>(-4); }, 0};
const FieldKind kNumeric{"numeric 5.2", [] { return std::make_unique<CQTRNumericEdit>(5, 2); }, 0};
const FieldKind kPlain{"plain, 11 characters", [] { return std::make_unique<CEdit>(); }, 11};
const FieldKind kDot{"masked ####.#", [] { return std::make_unique<CQTRMaskedDOTEdit>("####.#"); }, 0};
const FieldKind kHex{"hexadecimal ####", [] { return std::make_unique<CQTRHEXEdit>("####"); }, 0};

class FieldTyping : public ControlsWindowTest {
protected:
    void SetUp() override {
        ControlsWindowTest::SetUp();
        previousSound_ = SetControlBeepHook([this](unsigned) { ++beeps; });
    }
    void TearDown() override {
        SetControlBeepHook(previousSound_);
        ControlsWindowTest::TearDown();
    }
    std::unique_ptr<CEdit> Make(const FieldKind& kind, const std::string& text) {
        std::unique_ptr<CEdit> edit = kind.make();
        EXPECT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 150, 34), &parent, 1200));
        if (kind.limit)
            edit->SetLimitText(static_cast<UINT>(kind.limit));
        edit->SetWindowText(text);
        edit->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
        return edit;
    }
    int beeps = 0;

private:
    std::function<void(unsigned)> previousSound_;
};

TEST_F(FieldTyping, EveryKindTakesBothEndsOfItsRangeKeyByKey) {
    struct Case {
        const FieldKind& kind;
        const char* value;
    };
    const Case cases[] = {
        {kInteger6, "-16000"},   {kInteger6, "16000"},   {kInteger8, "-8388608"}, {kInteger8, "8388608"},
        {kInteger5, "-99999"},   {kInteger5, "99999"},   {kUnsigned4, "9999"},    {kUnsigned4, "0"},
        {kNumeric, "-99999.99"}, {kNumeric, "99999.99"}, {kNumeric, "-0.01"},     {kPlain, "-2147483648"},
        {kPlain, "2147483647"},  {kDot, "9999.9"},       {kDot, "0000.0"},        {kHex, "FFFF"},
        {kHex, "0000"},
    };
    // How the field is readied: as it stands (empty), everything selected, emptied by Backspace.
    const struct {
        const char* name;
        const char* shown;
        const char* keys;
    } ways[] = {{"empty", "", ""}, {"select all", "12", "\x01"}, {"emptied", "12", "\b\b"}};
    for (const Case& c : cases)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.kind.name) + ", " + way.name + ", " + c.value);
            std::unique_ptr<CEdit> edit = Make(c.kind, way.shown);
            beeps = 0;
            PressKeys(edit->GetWidget(), std::string(way.keys) + c.value);
            EXPECT_EQ(edit->GetWindowText(), c.value);
            EXPECT_EQ(beeps, 0);
            edit->DestroyWindow();
        }
}

TEST_F(FieldTyping, AKeyTheFieldRefusesIsHeardAtOnceAndChangesNothing) {
    struct Case {
        const FieldKind& kind;
        const char* shown; // the caret at its end
        const char* keys;
        const char* left;
        int beeps;
    };
    const Case cases[] = {
        {kInteger6, "-16000", "1", "-16000", 1}, // past the text limit
        {kPlain, "12345678901", "2", "12345678901", 1},
        {kInteger5, "99999", "9", "99999", 1}, // past the whole digits
        {kInteger5, "12", ".x", "12", 2},      // no point in a whole number, no letters
        {kUnsigned4, "12", "-", "12", 1},      // no sign where none is allowed
        {kNumeric, "1.25", "3", "1.25", 1},    // past the decimals
        {kDot, "9999.9", "1", "9999.9", 1},    // past the mask
        {kDot, "12", "a", "12", 1},            // a letter at a digit place
        {kHex, "FFFF", "1", "FFFF", 1},        // past the mask
        {kHex, "1", "g", "1", 1},              // no hexadecimal digit
        {kNumeric, "12", "3", "123", 0},       // taken keys are not heard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + ": " + c.shown + " + " + c.keys);
        std::unique_ptr<CEdit> edit = Make(c.kind, c.shown);
        beeps = 0;
        PressKeys(edit->GetWidget(), c.keys);
        EXPECT_EQ(edit->GetWindowText(), c.left);
        EXPECT_EQ(beeps, c.beeps);
        edit->DestroyWindow();
    }
}

} // namespace
