// The position tools' number fields typed key by key as a person types: both ends of every range,
// sign first, over the value selected whole and into an emptied field; a key that takes a field out
// of its range is told at once and undone, and what the field shows is what the window keeps.
#include "PositionFixture.h"

#include "tests/controls/ControlsTestSupport.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/ui/App.h"
#include "framework/ui/Edit.h"
#include "resources/ids/tools.h"
#include "tools/ui/PosAllDlg.h"
#include "tools/ui/PositionCommAPDlg.h"

#include <QTimer>

#include <functional>

namespace {

// How a field is readied before the value is typed: its text selected whole, or emptied by Backspace.
const struct {
    const char* name;
    const char* keys;
} kWays[] = {{"select all", "\x01"}, {"emptied", "\b\b\b\b\b\b\b\b\b\b\b\b\b\b"}};

void TypeInto(CWnd& page, int id, const std::string& keys) {
    CEdit* edit = dynamic_cast<CEdit*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    const int end = static_cast<int>(edit->GetWindowText().size());
    edit->SetSel(end, end);
    PressKeys(edit->GetWidget(), keys);
}

class PositionTyping : public PositionFixture {
protected:
    // The path-programming window over the document, with `user` acting on its first page; OK stores.
    void OnProgrammingPage(const std::function<void(CPositionCommAPDlg&)>& user) {
        ui::ModalScript script({}, [&](CDialog& d) { user(static_cast<CPositionCommAPDlg&>(d)); });
        CPositionCommAPDlg dialog(*doc, nullptr);
        dialog.DoModal();
    }
    int Stored(const std::string& code) { return *doc->FindValue(code); }
    // Tells open the program's own box, pictured as a person sees it before its OK is pressed.
    void PictureTheTells(const std::string& name) {
        messages->showReal = [](const MessageRequest&) { return true; };
        messages->realBox = PresentMessageBox;
        auto* user = new QTimer;
        QObject::connect(user, &QTimer::timeout, [user, name] {
            QWidget* box = ui::OpenMessageBox();
            if (!box)
                return;
            ui::Screenshot(box, name);
            ui::PressMessageBoxButton("OK");
            user->stop();
            user->deleteLater();
        });
        user->start(20);
    }
    // The position window's path-program page (a multi-position page), shown.
    CMulPosDlg1& PathPage() {
        window_ = new CPosAllDlg(view, nullptr);
        EXPECT_TRUE(window_->Create());
        window_->ShowWindow(SW_SHOW);
        life_ = window_->Life();
        ui::ChooseTab(*window_, IDC_POS_TAB, 3);
        return window_->m_multiIo;
    }
    void TearDown() override {
        if (window_ && !life_.expired())
            window_->DestroyWindow();
        PositionFixture::TearDown();
    }
    CPosAllDlg* window_ = nullptr;
    std::weak_ptr<int> life_;
};

// Entry 1's cells: revolutions Pn401 (-16000~16000), pulses Pn402 (-8388608~8388608), speed Pn403
// (0 up to the document's maximum).
TEST_F(PositionTyping, EveryEndOfAProgrammingCellIsTypedAsAPersonTypesIt) {
    Limits("Pn403", 0, 3000);
    *doc->FindValue("Pn401") = 7;
    *doc->FindValue("Pn402") = 7;
    *doc->FindValue("Pn403") = 7;
    const struct {
        int id;
        const char* code;
        const char* typed;
        int value;
    } cases[] = {
        {IDC_PC_REVOLUTIONS_FIRST, "Pn401", "-16000", -16000},
        {IDC_PC_REVOLUTIONS_FIRST, "Pn401", "16000", 16000},
        {IDC_PC_PULSES_FIRST, "Pn402", "-8388608", -8388608},
        {IDC_PC_PULSES_FIRST, "Pn402", "8388608", 8388608},
        {IDC_PC_SPEED_FIRST, "Pn403", "0", 0},
        {IDC_PC_SPEED_FIRST, "Pn403", "3000", 3000},
    };
    for (const auto& c : cases)
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(c.code) + " " + way.name + " " + c.typed);
            messages->Clear();
            OnProgrammingPage([&](CPositionCommAPDlg& d) {
                TypeInto(d.m_page1, c.id, std::string(way.keys) + c.typed);
                EXPECT_EQ(ui::Text(d.m_page1, c.id), c.typed);
                ui::Press(d, IDOK);
            });
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
            EXPECT_EQ(Stored(c.code), c.value);
        }
}

TEST_F(PositionTyping, AKeyThatTakesAProgrammingCellOutOfRangeIsToldAndTheShownValueIsStored) {
    Limits("Pn403", 0, 3000);
    *doc->FindValue("Pn402") = 7;
    *doc->FindValue("Pn403") = 7;
    const struct {
        int id;
        const char* code;
        const char* typed; // the last key is refused
        const char* shown;
        const char* told;
        int stored;
    } cases[] = {
        {IDC_PC_PULSES_FIRST, "Pn402", "-9999999", "-999999",
         "Entry 1 Pulse Number(PULSE) -9999999 [ -8388608~8388608 ]\nOver Range!!\n\n", -999999},
        {IDC_PC_SPEED_FIRST, "Pn403", "3001", "300",
         "Entry 1 Move Speed(RPM) 3001 [ 0~3000 ]\nOver Range!!\n\n", 300},
        // A sign where the range holds no negative value: the emptied cell stays as it was.
        {IDC_PC_SPEED_FIRST, "Pn403", "-", "", "Please enter an integer between 0 and 3000.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.typed);
        messages->Clear();
        if (std::string(c.code) == "Pn402")
            PictureTheTells("position-programming-told-box");
        OnProgrammingPage([&](CPositionCommAPDlg& d) {
            const std::string typed = c.typed;
            TypeInto(d.m_page1, c.id, "\b\b\b\b\b\b\b\b\b\b" + typed.substr(0, typed.size() - 1));
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{}) << "every key before the last is taken";
            TypeInto(d.m_page1, c.id, typed.substr(typed.size() - 1));
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.told}) << "told at the key";
            EXPECT_EQ(ui::Text(d.m_page1, c.id), c.shown);
            ui::Screenshot(d, "position-programming-told-window");
            messages->showReal = nullptr;
            messages->Clear();
            ui::Press(d, IDOK);
        });
        EXPECT_EQ(Stored(c.code), c.stored);
    }
}

// The path-program page: targets -99999999999~99999999999, speeds 0~1000000000, the units a whole
// number of 32 bits.
TEST_F(PositionTyping, ThePathProgramPageTakesEveryEndAndTellsAKeyThatLeavesTheRange) {
    CMulPosDlg1& page = PathPage();
    const struct {
        int id;
        const char* typed;
        std::int64_t value;
        std::int64_t CMulPosDlg1::*target;
        int CMulPosDlg1::*member;
    } ends[] = {
        {IDC_MP_TARGET1, "-99999999999", -99999999999, &CMulPosDlg1::m_target1, nullptr},
        {IDC_MP_TARGET1, "99999999999", 99999999999, &CMulPosDlg1::m_target1, nullptr},
        {IDC_MP_SPEED1, "0", 0, nullptr, &CMulPosDlg1::m_speed1},
        {IDC_MP_SPEED1, "1000000000", 1000000000, nullptr, &CMulPosDlg1::m_speed1},
        {IDC_MP_UNITS, "2147483647", 2147483647, nullptr, &CMulPosDlg1::m_units},
    };
    auto kept = [&](const auto& c) { return c.target ? page.*c.target : page.*c.member; };
    for (const auto& c : ends)
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(way.name) + " " + c.typed);
            messages->Clear();
            TypeInto(page, c.id, std::string(way.keys) + c.typed);
            EXPECT_EQ(ui::Text(page, c.id), c.typed);
            EXPECT_EQ(kept(c), c.value);
            EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
        }

    const struct {
        int id;
        const char* typed; // the last key is refused
        const char* shown;
        const char* told;
        std::int64_t value;
        std::int64_t CMulPosDlg1::*target;
        int CMulPosDlg1::*member;
    } refused[] = {
        {IDC_MP_TARGET1, "-12x", "-12", "Please enter an integer between -99999999999 and 99999999999.", -12,
         &CMulPosDlg1::m_target1, nullptr},
        {IDC_MP_SPEED1, "-", "", "Please enter an integer between 0 and 1000000000.", 0, nullptr,
         &CMulPosDlg1::m_speed1},
        {IDC_MP_SPEED1, "9999999999", "999999999", "Please enter an integer between 0 and 1000000000.",
         999999999, nullptr, &CMulPosDlg1::m_speed1},
        {IDC_MP_UNITS, "2147483648", "214748364", "Please enter an integer between 0 and 2147483647.",
         214748364, nullptr, &CMulPosDlg1::m_units},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        const std::string typed = c.typed;
        TypeInto(page, c.id, "\b\b\b\b\b\b\b\b\b\b\b\b\b" + typed.substr(0, typed.size() - 1));
        messages->Clear();
        TypeInto(page, c.id, typed.substr(typed.size() - 1));
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.told}) << "told at the key";
        EXPECT_EQ(ui::Text(page, c.id), c.shown);
        EXPECT_EQ(c.target ? page.*c.target : page.*c.member, c.value);
    }
}

} // namespace
