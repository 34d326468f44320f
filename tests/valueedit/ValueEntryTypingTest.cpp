// The numeric value editors typed key by key as a person types: both ends of a range, sign first,
// over the value selected whole and into an emptied entry; a key that takes the entry out of range
// is told at once and undone.
#include "framework/core/MessageSeam.h"
#include "framework/ui/App.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "resources/ids/valueedit.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/valueedit/TestResources.h"
#include "valueedit/EditorEnvironment.h"
#include "valueedit/ValueEditorRunner.h"

#include <gtest/gtest.h>

namespace {

class ValueEntryTyping : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApplication();
        EditorEnvironment() = {};
        EditorEnvironment().context = [] {
            CatalogueContext context;
            context.seriesCode = 4;
            return context;
        };
        EditorEnvironment().visible = [](std::string_view, int) { return true; };
    }
    void TearDown() override {
        CDialog::SetModalHookForTest(nullptr);
        EditorEnvironment() = {};
    }

    // Runs the editor of `code` with `user` acting inside it.
    ValueEditOutcome Edit(const std::string& code, int value, int min, int max,
                          std::function<void(CDialog&)> user) {
        ValueEditRequest request;
        request.rowCode = code;
        request.title = "Title";
        request.unit = "%";
        request.rangeText = "(" + std::to_string(min) + "~" + std::to_string(max) + ")";
        request.min = min;
        request.max = max;
        request.value = value;
        ui::ModalScript script({}, std::move(user));
        return RunValueEditor(request);
    }
    static void Keys(CDialog& dialog, const std::string& keys) {
        PressKeys(dialog.GetDlgItem(IDC_VE_VALUE)->GetWidget(), keys);
    }

    ScopedResourceModule resources_{ValueEditResources()};
    ScriptedMessages messages_;
};

TEST_F(ValueEntryTyping, BothEndsOfEveryRangeAreTypedAsAPersonTypesThem) {
    struct Case {
        const char* code; // Cn010: the generic editor; Pn302: the 32-bit one
        int min, max;
        const char* typed;
        int value;
    };
    const Case cases[] = {
        {"Cn010", 0, 300, "300", 300},
        {"Cn010", 0, 300, "0", 0},
        {"Cn011", -300, 0, "-300", -300},
        {"Cn011", -300, 300, "-300", -300},
        {"Cn011", -300, -100, "-300", -300},
        {"Cn011", -300, -100, "-100", -100},
        {"Cn011", -300, -100, "-150", -150},
        {"Cn010", -1000000, -1, "-1", -1},
        {"Cn010", -1000000, -1, "-1000000", -1000000},
        {"Pn302", -2147483647, 2147483647, "-2147483647", -2147483647},
        {"Pn302", -2147483647, 2147483647, "2147483647", 2147483647},
        {"Cn005", 16, 2097152, "16", 16},
        {"Cn005", 16, 2097152, "2097152", 2097152},
    };
    // How the entry is readied: its value selected whole, or emptied by Backspace.
    const struct {
        const char* name;
        const char* keys;
    } ways[] = {{"select all", "\x01"}, {"emptied", "\b\b\b\b\b\b\b\b\b\b\b\b"}};
    for (const Case& c : cases)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.min) + ".." + std::to_string(c.max) +
                         ", " + way.name + ", " + c.typed);
            messages_.Clear();
            const int start = c.max == 2147483647 ? 5 : (c.min + c.max) / 2;
            auto out = Edit(c.code, start, c.min, c.max, [&](CDialog& d) {
                CEdit* entry = dynamic_cast<CEdit*>(d.GetDlgItem(IDC_VE_VALUE));
                ASSERT_NE(entry, nullptr);
                const int end = static_cast<int>(entry->GetWindowText().size());
                entry->SetSel(end, end);
                Keys(d, std::string(way.keys) + c.typed);
                EXPECT_EQ(d.GetDlgItemText(IDC_VE_VALUE), c.typed);
                ui::Press(d, IDOK);
            });
            EXPECT_TRUE(messages_.Shown().empty()) << messages_.Shown()[0].text;
            ASSERT_TRUE(out.value);
            EXPECT_EQ(*out.value, c.value);
        }
}

TEST_F(ValueEntryTyping, AKeyThatTakesTheValueOutOfRangeIsToldAtOnceAndUndone) {
    // Cn010 (0~300): 400 cannot be reached; the third key is told and undone, and nothing but what
    // the entry shows is stored.
    auto out = Edit("Cn010", 300, 0, 300, [this](CDialog& d) {
        Keys(d, "\x01"
                "40");
        EXPECT_TRUE(messages_.Shown().empty());
        Keys(d, "0");
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_EQ(messages_.Shown()[0].text, "Out of range!");
        EXPECT_EQ(d.GetDlgItemText(IDC_VE_VALUE), "40");
        // The caret stays after the digits taken: the next key goes on from there.
        Keys(d, "\b1");
        EXPECT_EQ(d.GetDlgItemText(IDC_VE_VALUE), "41");
        ui::Press(d, IDOK);
    });
    ASSERT_TRUE(out.value);
    EXPECT_EQ(*out.value, 41);

    // A sign where the range has no negative value, and a digit that leaves -300..-100 for good.
    messages_.Clear();
    out = Edit("Cn011", -200, -300, -100, [this](CDialog& d) {
        Keys(d, "\x01"
                "-4");
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_EQ(d.GetDlgItemText(IDC_VE_VALUE), "-");
        Keys(d, "250");
        ui::Press(d, IDOK);
    });
    ASSERT_TRUE(out.value);
    EXPECT_EQ(*out.value, -250);
    messages_.Clear();
    out = Edit("Cn010", 5, 0, 300, [this](CDialog& d) {
        Keys(d, "\x01-");
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_EQ(d.GetDlgItemText(IDC_VE_VALUE), "5");
        ui::Press(d, IDOK);
    });
    ASSERT_TRUE(out.value);
    EXPECT_EQ(*out.value, 5);
}

} // namespace
