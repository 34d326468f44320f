// The "Trace Setting" number fields typed key by key as a person types: both ends of the interval,
// trigger level and position, sign first, over the value selected whole and into an emptied field; a
// key that takes a field out of its range is told at once and undone, and OK keeps what is shown.
#include "tests/trace/ui/TraceWindowFixture.h"

#include "resources/ids/trace.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "trace/ui/TraceSetupDlg.h"

#include "framework/ui/Edit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TraceSetupTyping : public TraceWindowFixture {
protected:
    // Opens the set-up from the window's button and lets `user` act in it.
    void RunSetup(const std::function<void(CTraceSetupDlg&)>& user) {
        ui::ModalScript script(
            {{IDD_TRACE_SETUP, [&](CDialog& d) { user(static_cast<CTraceSetupDlg&>(d)); }}});
        ui::Press(*window, IDC_TG_SETTING);
        ASSERT_EQ(script.Opened(), std::vector<UINT>{IDD_TRACE_SETUP});
    }
    // Single mode, channel 1 showing source `code` and the trigger on Data1.
    static void TriggerOn(CTraceSetupDlg& d, int code) {
        const auto& codes = d.SourceCodes();
        ui::Choose(d, IDC_TS_MODE, 0);
        ui::Choose(d, TraceSetupSourceCombos[0],
                   static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin()));
        ui::Choose(d, IDC_TS_TRIGGER_SOURCE, 1);
    }
    static void Keys(CWnd& d, int id, const std::string& keys) {
        auto* edit = dynamic_cast<CEdit*>(d.GetDlgItem(id));
        ASSERT_NE(edit, nullptr) << id;
        const int end = static_cast<int>(edit->GetWindowText().size());
        edit->SetSel(end, end);
        PressKeys(edit->GetWidget(), keys);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const MessageRequest& m : messages->Shown())
            texts.push_back(m.text);
        return texts;
    }
};

// Source 1 (speed): level -10000~10000; position 0~51; interval 1~1250 in Single mode.
TEST_F(TraceSetupTyping, EveryEndOfTheIntervalLevelAndPositionIsTypedAsAPersonTypesIt) {
    ASSERT_NE(Open(), nullptr);
    const struct {
        const char* interval;
        const char* level;
        const char* position;
    } ends[] = {{"1", "-10000", "0"}, {"1250", "10000", "51"}};
    const char* ways[] = {"\x01", "\b\b\b\b\b\b\b\b"};
    for (const auto& end : ends)
        for (const char* way : ways) {
            SCOPED_TRACE(std::string(end.level) + (way[0] == '\b' ? " emptied" : " select all"));
            messages->Clear();
            RunSetup([&](CTraceSetupDlg& d) {
                TriggerOn(d, 1);
                const std::pair<int, const char*> typed[] = {{IDC_TS_INTERVAL, end.interval},
                                                             {IDC_TS_LEVEL, end.level},
                                                             {IDC_TS_POSITION, end.position}};
                for (const auto& [id, text] : typed) {
                    Keys(d, id, std::string(way) + text);
                    EXPECT_EQ(ui::Text(d, id), text);
                }
                ui::Press(d, IDOK);
            });
            EXPECT_EQ(Texts(), std::vector<std::string>{});
            EXPECT_EQ(view.settings.interval, std::stoi(end.interval));
            EXPECT_EQ(view.settings.triggerLevel, std::stoi(end.level));
            EXPECT_EQ(view.settings.triggerPosition, std::stoi(end.position));
        }
}

TEST_F(TraceSetupTyping, AKeyThatTakesAFieldOutOfRangeIsToldAtOnceAndOkKeepsWhatIsShown) {
    ASSERT_NE(Open(), nullptr);
    const struct {
        int source, id;
        const char* typed; // the last key is refused
        const char* shown;
        const char* told;
    } cases[] = {
        {1, IDC_TS_INTERVAL, "1251", "125", "Over Range!!\n\n(1~1250)\n"},
        {1, IDC_TS_LEVEL, "-10001", "-1000", "Over Range!!\n\n(-10000~10000)\n"},
        {1, IDC_TS_POSITION, "52", "5", "Over Range!!\n\n(0~51)\n"},
        // A sign where the level has no negative value (source 6: 0~359 degrees).
        {6, IDC_TS_LEVEL, "-", "", "Over Range!!\n\n(0~359)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages->Clear();
        std::string stored;
        RunSetup([&](CTraceSetupDlg& d) {
            TriggerOn(d, c.source);
            const std::string typed = c.typed;
            Keys(d, c.id, "\b\b\b\b\b\b\b\b" + typed.substr(0, typed.size() - 1));
            EXPECT_EQ(Texts(), std::vector<std::string>{}) << "every key before the last is taken";
            Keys(d, c.id, typed.substr(typed.size() - 1));
            EXPECT_EQ(Texts(), std::vector<std::string>{c.told}) << "told at the key";
            EXPECT_EQ(ui::Text(d, c.id), c.shown);
            ui::Screenshot(d, "trace-setting-told");
            messages->Clear();
            if (*c.shown == '\0') {
                // An emptied field is no value: OK says its range and waits for one.
                ui::Press(d, IDOK);
                EXPECT_EQ(Texts(), std::vector<std::string>{c.told});
                Keys(d, c.id, "359");
            }
            stored = ui::Text(d, c.id);
            ui::Press(d, IDOK);
        });
        const int kept = c.id == IDC_TS_INTERVAL ? view.settings.interval
                         : c.id == IDC_TS_LEVEL  ? view.settings.triggerLevel
                                                 : view.settings.triggerPosition;
        EXPECT_EQ(std::to_string(kept), stored);
    }
}

} // namespace
