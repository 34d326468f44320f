// Every window the menus, the tool bar and the view's command table open, over the widest values
// the drive's registers can hold. The commands come from the program's own tables, so a window added
// there is swept without a line here. For each one the drive holds, in every register the window
// reads, its widest positive value, its most negative one or all ones; the window must show each
// value whole, with its sign, inside its control, and an accept button pressed without a change must
// send the drive nothing it did not hold (unless a box names the field first). A last pass types, in
// each field the values reach, the widest texts the window itself showed, key by key.
#include "../ShellUiFixture.h"

#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Button.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TabCtrl.h"
#include "paramedit/AddressListFile.h"
#include "paramedit/ParaCustomDlg.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/shell.h"
#include "shell/CommandRules.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/ShownTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <set>
#include <sstream>

namespace {

// ---- The commands, from the program's tables ----------------------------------------------------

struct SweptCommand {
    int id = 0;
    std::string name;
};

std::string PlainName(std::string text) {
    if (const size_t tab = text.find('\t'); tab != std::string::npos)
        text.resize(tab);
    if (const size_t line = text.find('\n'); line != std::string::npos)
        text.resize(line);
    std::string plain;
    for (char c : text)
        if (c != '&' && c != '.')
            plain += c;
    return plain;
}

void AddMenuCommands(const std::vector<MenuItemTemplate>& items, std::vector<SweptCommand>& commands) {
    for (const MenuItemTemplate& item : items) {
        if (!item.children.empty())
            AddMenuCommands(item.children, commands);
        else if (item.id != 0 && !item.separator)
            commands.push_back({item.id, PlainName(item.text)});
    }
}

// The document frame's menu, the tool bar's buttons and the view's command table, each command once,
// in that order.
const std::vector<SweptCommand>& SweptCommands() {
    static const std::vector<SweptCommand> commands = [] {
        std::vector<SweptCommand> all;
        const auto module = CResourceModule::LoadLibrary(kResourceLibraryName);
        if (!module)
            return all;
        if (const MenuTemplate* menu = module->Menu(IDR_KELOSERVO_DOC))
            AddMenuCommands(menu->items, all);
        if (const ToolbarTemplate* bar = module->Toolbar(IDR_MAINFRAME))
            for (int id : bar->buttons)
                if (id != 0)
                    all.push_back({id, PlainName(module->String(id))});
        for (int id : ViewCommandIds())
            all.push_back({id, PlainName(module->String(id))});
        std::vector<SweptCommand> once;
        for (SweptCommand& command : all) {
            if (command.name.empty())
                command.name = "Command " + std::to_string(command.id);
            if (std::none_of(once.begin(), once.end(),
                             [&](const SweptCommand& c) { return c.id == command.id; }))
                once.push_back(command);
        }
        return once;
    }();
    return commands;
}

// Commands that open no window of the program that shows the drive's values, and why.
const char* NotSwept(int id) {
    switch (id) {
    case ID_APP_EXIT:
        return "ends the program";
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_MRU_FILE1:
        return "opens or saves a file through the file dialog";
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
        return "prints: the printer's own dialog";
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
        return "shows or hides a bar of the main window";
    case ID_CONNECT:
    case ID_PORT_SETTING:
    case ID_DISCONNECT:
        return "the link's own port choice, which shows ports and no value of the drive";
    case ID_HELP_CONTENT:
        return "opens the manual in the desktop's viewer";
    default:
        return nullptr;
    }
}

// ---- The values ---------------------------------------------------------------------------------

enum class Fill { WidestPositive, MostNegative, AllOnes, Typed };

const char* FillName(Fill fill) {
    switch (fill) {
    case Fill::WidestPositive:
        return "WidestPositive";
    case Fill::MostNegative:
        return "MostNegative";
    case Fill::AllOnes:
        return "AllOnes";
    case Fill::Typed:
        return "TypedEnds";
    }
    return "";
}

// Where each parameter lives: its code, whether it is the low or high word of a 32-bit parameter,
// and whether the drive keeps it unsigned.
struct RegisterMeaning {
    std::string code;
    bool low = false;
    bool high = false;
    bool isUnsigned = false;
};

const std::map<uint16_t, RegisterMeaning>& Meanings() {
    static const std::map<uint16_t, RegisterMeaning> meanings = [] {
        std::map<uint16_t, RegisterMeaning> all;
        for (int group = 0; group < ParamGroupCount; ++group) {
            const ParamGroupInfo& info = ParamGroupTable(static_cast<ParamGroup>(group));
            for (int number = 1; number <= info.count; ++number) {
                const int index = ParamIndexOf(static_cast<ParamGroup>(group), number);
                const std::string code = ParamCodeFromIndex(index);
                const std::optional<uint16_t> address = ParamCodeRegisterAddress(code);
                if (!address || all.count(*address))
                    continue;
                const bool pair = IsDoubleWordParameter(info.letter, number, index);
                const bool isUnsigned = IsUnsignedParameter(info.letter, number, index);
                all[*address] = {code, pair, false, isUnsigned};
                if (pair)
                    all[static_cast<uint16_t>(*address + 1)] = {code, false, true, isUnsigned};
            }
        }
        return all;
    }();
    return meanings;
}

uint16_t FillWord(Fill fill, uint16_t address) {
    const auto meaning = Meanings().find(address);
    const bool low = meaning != Meanings().end() && meaning->second.low;
    switch (fill) {
    case Fill::WidestPositive:
        return low ? 0xFFFF : 0x7FFF;
    case Fill::MostNegative:
        return low ? 0x0000 : 0x8000;
    default:
        return 0xFFFF;
    }
}

// The whole texts of the filled values: single words, 32-bit parameters and two words read as one.
std::vector<std::string> WholeDigits(Fill fill) {
    switch (fill) {
    case Fill::WidestPositive:
        return {"32767", "2147483647", "2147450879"};
    case Fill::MostNegative:
        return {"32768", "2147483648", "2147450880", "2147516416"};
    default:
        return {"65535", "4294967295"};
    }
}

// The text a person types for a number shown: the whole value where the window showed a cut of it.
std::string WholeOf(const ui::ShownNumber& number, Fill fill) {
    for (const std::string& whole : WholeDigits(fill))
        if (number.digits.size() >= 3 && whole.size() > number.digits.size() &&
            whole.starts_with(number.digits) && number.text.find('.') == std::string::npos)
            return (number.negative ? "-" : "") + whole;
    return number.text;
}

// ---- The drive's requests -----------------------------------------------------------------------

int Hex(const std::string& text, size_t at, size_t length) {
    if (at + length > text.size())
        return -1;
    return static_cast<int>(std::strtol(text.substr(at, length).c_str(), nullptr, 16));
}

// The registers a maker read asks for; block reads (trace and box memory) left out.
std::vector<uint16_t> ReadAddresses(const std::string& request) {
    std::vector<uint16_t> addresses;
    if (request.size() < 4 || request[0] != 'R' || !std::isdigit(static_cast<unsigned char>(request[1])))
        return addresses;
    const int count = request[1] - '0';
    if (count == 5 || count == 9)
        return addresses;
    for (int k = 0; k < count; ++k)
        if (const int address = Hex(request, 2 + 4 * static_cast<size_t>(k), 4); address >= 0)
            addresses.push_back(static_cast<uint16_t>(address));
    return addresses;
}

struct Write {
    uint16_t address;
    uint16_t value;
};

std::vector<Write> Writes(const std::string& request) {
    std::vector<Write> writes;
    if (request.size() < 4 || request[0] != 'W' || !std::isdigit(static_cast<unsigned char>(request[1])))
        return writes;
    const int count = request[1] - '0';
    for (int k = 0; k < count; ++k) {
        const size_t at = 2 + 8 * static_cast<size_t>(k);
        const int address = Hex(request, at, 4);
        const int value = Hex(request, at + 4, 4);
        if (address >= 0 && value >= 0)
            writes.push_back({static_cast<uint16_t>(address), static_cast<uint16_t>(value)});
    }
    return writes;
}

std::string Hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

std::string NameOf(uint16_t address) {
    const auto meaning = Meanings().find(address);
    return "0x" + Hex4(address) +
           (meaning == Meanings().end()
                ? std::string()
                : " (" + meaning->second.code + (meaning->second.high ? " high word" : "") + ")");
}

// ---- The rows -----------------------------------------------------------------------------------

struct SweepRow {
    SweptCommand command;
    Fill fill;
};

void PrintTo(const SweepRow& row, std::ostream* out) {
    *out << row.command.name << " (" << row.command.id << "), " << FillName(row.fill);
}

// Rows that fail on a fault already known and mended elsewhere: the reason makes them skip until
// the mend is in.
const char* KnownFault(const SweepRow&) {
    return nullptr;
}

std::vector<SweepRow> SweepRows() {
    std::vector<SweepRow> rows;
    for (const SweptCommand& command : SweptCommands())
        for (Fill fill : {Fill::WidestPositive, Fill::MostNegative, Fill::AllOnes, Fill::Typed})
            if (fill == Fill::WidestPositive || !NotSwept(command.id))
                rows.push_back({command, fill});
    return rows;
}

std::string RowName(const ::testing::TestParamInfo<SweepRow>& info) {
    std::string name;
    for (char c : info.param.command.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name + "_" + std::to_string(info.param.command.id) + "_" + FillName(info.param.fill);
}

bool IsAcceptCaption(std::string caption) {
    caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
    for (const char* accept : {"OK", "Write", "Write All", "Set", "Parameter Write"})
        if (caption == accept)
            return true;
    return false;
}

void AcceptButtons(CWnd& window, std::vector<CWnd*>& buttons) {
    for (CWnd* child : window.GetChildren()) {
        if (!child->IsWindowVisible())
            continue;
        if (dynamic_cast<CButton*>(child) && child->IsWindowEnabled() &&
            IsAcceptCaption(child->GetWindowText()))
            buttons.push_back(child);
        AcceptButtons(*child, buttons);
    }
}

void Edits(CWnd& window, std::vector<CEdit*>& edits) {
    for (CWnd* child : window.GetChildren()) {
        if (!child->IsWindowVisible())
            continue;
        if (auto* edit = dynamic_cast<CEdit*>(child);
            edit && edit->IsWindowEnabled() && !(edit->GetStyle() & ES_READONLY))
            edits.push_back(edit);
        Edits(*child, edits);
    }
}

// Keys as a person types them, through the application's key routing.
void TypeKeys(CWnd& edit, const std::string& keys) {
    QWidget* widget = edit.GetWidget();
    widget->setFocus(Qt::OtherFocusReason);
    for (char c : keys) {
        const int key = c == '\b' ? static_cast<int>(Qt::Key_Backspace) : c;
        const QString text = c == '\b' ? QString() : QString(QChar(c));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
}

class SweepFixture : public ShellUiFixture {
protected:
    virtual Fill CurrentFill() const = 0;

    // What one open of the command showed: per window title, its texts and fit faults.
    struct Seen {
        std::vector<std::string> titles;
        std::map<std::string, std::vector<ui::ShownText>> texts;
        std::map<std::string, std::set<std::string>> faults;
    };

    void Finding(const std::string& window, const std::string& what) {
        findings.push_back(window + ": " + what);
    }

    std::set<uint16_t> ReadSince() const {
        std::set<uint16_t> read;
        for (const std::string& request : drive.RequestLog())
            for (uint16_t address : ReadAddresses(request))
                read.insert(address);
        return read;
    }

    // Lets the window read what it reads: until every register of `expected` was read again, or,
    // on the first open, until no new register has been read for a while.
    void AwaitReads(const std::set<uint16_t>* expected) {
        if (expected) {
            // A register read only now and then (on a change the window saw) may not come again:
            // a quiet spell ends the wait too.
            size_t known = 0;
            auto quietSince = std::chrono::steady_clock::now();
            ui::RunEventsUntil(
                [&] {
                    const std::set<uint16_t> read = ReadSince();
                    if (read.size() != known) {
                        known = read.size();
                        quietSince = std::chrono::steady_clock::now();
                    }
                    return std::includes(read.begin(), read.end(), expected->begin(), expected->end()) ||
                           std::chrono::steady_clock::now() - quietSince >
                               std::chrono::milliseconds(ScaledMs(1500));
                },
                std::chrono::milliseconds(ScaledMs(6000)));
            for (int i = 0; i < 3; ++i)
                DispatchPendingMessages();
            return;
        }
        size_t known = 0;
        auto quietSince = std::chrono::steady_clock::now();
        ui::RunEventsUntil(
            [&] {
                const size_t now = ReadSince().size();
                if (now != known) {
                    known = now;
                    quietSince = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - quietSince >
                       std::chrono::milliseconds(ScaledMs(700));
            },
            std::chrono::milliseconds(ScaledMs(6000)));
    }

    std::string Title(CWnd& window) const {
        const std::string title = window.GetWindowText();
        return title.empty() ? "untitled window" : title;
    }

    // Runs the command as its menu item or tool bar button sends it, and hands each window it opens
    // to `visit` while the window is open; closes what stays open.
    void RunCommand(int command, const std::function<void(CWnd&)>& visit, Seen& seen) {
        std::set<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                before.insert(top);
        int depth = 0;
        otherModal = [&](CDialog& dialog) {
            ++depth;
            if (depth == 1) {
                seen.titles.push_back(Title(dialog));
                visit(dialog);
            } else {
                // A window a press opens (a confirmation, a progress window) is a box of its own: what it
                // says counts as named; it is accepted so the press goes on.
                boxTexts += "\n" + dialog.GetWindowText();
                for (const ui::ShownText& t : ui::ShownTexts(dialog))
                    boxTexts += "\n" + t.text;
                std::vector<CWnd*> accept;
                AcceptButtons(dialog, accept);
                if (!accept.empty())
                    ui::Press(dialog, accept.back()->GetDlgCtrlID());
                else
                    QTimer::singleShot(ScaledMs(15000), dialog.GetWidget(),
                                       [&dialog] { dialog.PostMessage(WM_COMMAND, IDCANCEL, 0); });
            }
            // A note in front of a window goes on to that window by its OK, unchanged.
            if (depth == 1 && dialog.GetSafeHwnd() && dialog.IsWindowVisible() && ui::Enabled(dialog, IDOK) &&
                dialog.GetDlgItem(IDOK)->IsWindowVisible() && !ui::OpenMessageBox())
                ui::Press(dialog, IDOK);
            if (depth == 1 && dialog.GetSafeHwnd())
                dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
            --depth;
        };
        Frame()->SendMessage(WM_COMMAND, static_cast<WPARAM>(command));
        for (int i = 0; i < 3; ++i)
            DispatchPendingMessages();
        std::vector<QPointer<QWidget>> opened;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.count(top) && !top->inherits("QMessageBox") &&
                CWnd::FromWidget(top))
                opened.push_back(top);
        for (const QPointer<QWidget>& top : opened) {
            if (!top)
                continue;
            CWnd* window = CWnd::FromWidget(top);
            seen.titles.push_back(Title(*window));
            visit(*window);
            if (top && top->isVisible())
                window->SendMessage(WM_COMMAND, IDCANCEL);
            if (top && top->isVisible())
                window->SendMessage(WM_CLOSE);
        }
        otherModal = nullptr;
        for (int i = 0; i < 3; ++i)
            DispatchPendingMessages();
        ASSERT_NO_FATAL_FAILURE(TakeStopRound());
    }

    // What the window shows on every tab of its tab controls (the tab it opened on last).
    static std::vector<ui::ShownText> TextsOnEveryTab(CWnd& window) {
        std::vector<CTabCtrl*> tabs;
        Tabs(window, tabs);
        std::vector<ui::ShownText> texts;
        for (CTabCtrl* tab : tabs) {
            const int opened = tab->GetCurSel();
            CWnd* owner = tab->GetParent();
            for (int index = 0; index < tab->GetItemCount(); ++index) {
                if (index == opened)
                    continue;
                // A window may keep its tab while a value is out of range: that tab is seen as is.
                ui::ClickTab(*owner, tab->GetDlgCtrlID(), index);
                if (tab->GetCurSel() != index)
                    continue;
                for (ui::ShownText& t : ui::ShownTexts(window)) {
                    t.where = "tab " + std::to_string(index) + " " + t.where;
                    texts.push_back(t);
                }
            }
            if (opened >= 0 && opened != tab->GetCurSel())
                ui::ClickTab(*owner, tab->GetDlgCtrlID(), opened);
        }
        for (const ui::ShownText& t : ui::ShownTexts(window))
            texts.push_back(t);
        return texts;
    }
    static void Tabs(CWnd& window, std::vector<CTabCtrl*>& tabs) {
        for (CWnd* child : window.GetChildren()) {
            if (!child->IsWindowVisible())
                continue;
            if (auto* tab = dynamic_cast<CTabCtrl*>(child); tab && tab->IsWindowEnabled())
                tabs.push_back(tab);
            Tabs(*child, tabs);
        }
    }

    void Record(CWnd& window, Seen& seen) {
        const std::string title = Title(window);
        seen.texts[title] = TextsOnEveryTab(window);
        const std::vector<std::string> faults = ui::TextLayoutFaults(window);
        seen.faults[title] = {faults.begin(), faults.end()};
    }

    // The texts that show a filled value: whole, signed where the drive keeps the word signed.
    void JudgeTexts(const std::string& title, const std::vector<ui::ShownText>& shown,
                    const std::vector<ui::ShownText>& before, const std::set<uint16_t>& filled) {
        const Fill fill = CurrentFill();
        const std::vector<std::string> wholes = WholeDigits(fill);
        // A sign is judged only where every filled word of its width is a parameter the drive keeps
        // signed: which control shows which register is not known here.
        bool signedWord = !filled.empty(), signedPair = false, unsignedPair = false;
        for (uint16_t address : filled) {
            const auto m = Meanings().find(address);
            if (m == Meanings().end())
                signedWord = false;
            else if (m->second.low)
                (m->second.isUnsigned ? unsignedPair : signedPair) = true;
            else if (!m->second.high && m->second.isUnsigned)
                signedWord = false;
        }
        signedPair = signedPair && !unsignedPair;
        std::set<std::string> shownBefore;
        for (const ui::ShownText& t : before)
            shownBefore.insert(t.where + "\t" + t.text);
        for (const ui::ShownText& t : shown) {
            if (!t.whole.empty()) {
                std::string text = t.text;
                text.erase(0, text.find_first_not_of(' '));
                if (text != t.whole)
                    Finding(title, t.where + " shows \"" + t.text + "\" for " + t.whole);
                continue;
            }
            if (shownBefore.count(t.where + "\t" + t.text))
                continue;
            // A list cell that starts with a word is a name ("Position Parameter 327"), not a value.
            if (t.where.find("list ") != std::string::npos && !t.text.empty() &&
                std::isalpha(static_cast<unsigned char>(t.text[0])))
                continue;
            for (const ui::ShownNumber& n : ui::NumbersIn(t.text)) {
                const bool whole = std::find(wholes.begin(), wholes.end(), n.digits) != wholes.end();
                if (whole) {
                    const bool word = n.digits == "32768";
                    const bool pair = n.digits == "2147483648";
                    if (fill == Fill::MostNegative && !n.negative &&
                        ((word && signedWord) || (pair && signedPair)))
                        Finding(title,
                                t.where + " shows \"" + t.text + "\": the sign of a signed value is lost");
                    continue;
                }
                if (fill == Fill::WidestPositive &&
                    (n.digits == "65535" || (n.digits == "1" && n.negative)) && signedPair) {
                    Finding(title, t.where + " shows \"" + t.text +
                                       "\": the low word of a 32-bit value holding 2147483647");
                    continue;
                }
                if (n.digits.size() < 3)
                    continue;
                for (const std::string& w : wholes)
                    if (w.size() > n.digits.size() && (w.starts_with(n.digits) || w.ends_with(n.digits))) {
                        Finding(title, t.where + " shows \"" + t.text + "\", a cut of " + w);
                        break;
                    }
            }
        }
    }

    // Presses each accept button in turn, as a user does, and checks what reached the drive.
    void PressAccepts(CWnd& window) {
        const std::string title = Title(window);
        std::vector<CWnd*> buttons;
        AcceptButtons(window, buttons);
        // OK last: it closes the window.
        std::stable_partition(buttons.begin(), buttons.end(),
                              [](CWnd* b) { return b->GetDlgCtrlID() != IDOK; });
        std::vector<int> ids;
        for (CWnd* b : buttons)
            ids.push_back(b->GetDlgCtrlID());
        QPointer<QWidget> alive = window.GetWidget();
        for (int id : ids) {
            if (!alive || !alive->isVisible() || !ui::Enabled(window, id))
                break;
            const std::string caption = ui::Text(window, id);
            std::vector<uint16_t> held(0x10000);
            for (int a = 0; a < 0x10000; ++a)
                held[static_cast<size_t>(a)] = drive.GetRegister(static_cast<uint16_t>(a));
            // A value the window shows before the press (a proposal it worked out) is written as
            // shown: the press asks for exactly that.
            std::set<std::string> shownDigits;
            for (const ui::ShownText& t : ui::ShownTexts(window))
                for (const ui::ShownNumber& n : ui::NumbersIn(t.text))
                    shownDigits.insert((n.negative ? "-" : "") + n.digits);
            drive.ClearLog();
            messages.Clear();
            boxTexts.clear();
            ui::Press(window, id);
            for (int i = 0; i < 3; ++i)
                DispatchPendingMessages();
            std::string named = boxTexts;
            for (const MessageRequest& box : messages.Shown())
                named += "\n" + box.text;
            ++presses;
            for (const std::string& request : drive.RequestLog())
                for (const Write& w : Writes(request)) {
                    if (w.value == held[w.address] || shownDigits.count(std::to_string(w.value)) ||
                        shownDigits.count(std::to_string(static_cast<int16_t>(w.value))))
                        continue;
                    const auto m = Meanings().find(w.address);
                    if (m != Meanings().end() && named.find(m->second.code) != std::string::npos)
                        continue;
                    Finding(title, "\"" + caption + "\" pressed without a change wrote " + Hex4(w.value) +
                                       " to " + NameOf(w.address) + ", which held " + Hex4(held[w.address]));
                }
        }
    }

    // Types into each field as a person does (the old text taken out, then key by key, the sign
    // first): the text it showed at the drive's own values must come out exactly as typed; of the
    // widest values a field may refuse the keys past its range, but what it keeps is what was typed.
    void TypeEnds(CWnd& window, const std::map<int, std::set<std::string>>& ends) {
        const std::string title = Title(window);
        std::vector<CEdit*> edits;
        Edits(window, edits);
        const auto type = [&](CEdit& edit, const std::string& text) {
            edit.SetSel(0, -1);
            TypeKeys(edit, "\b");
            TypeKeys(edit, text);
            ++typed;
            return edit.GetWindowText();
        };
        for (CEdit* edit : edits) {
            const auto wanted = ends.find(edit->GetDlgCtrlID());
            if (wanted == ends.end())
                continue;
            const std::string field = "edit " + std::to_string(edit->GetDlgCtrlID());
            const std::string own = edit->GetWindowText();
            for (const std::string& text : wanted->second)
                if (const std::string kept = type(*edit, text); !text.starts_with(kept))
                    Finding(title, field + " typed \"" + text + "\" shows \"" + kept + "\"");
            if (ui::NumbersIn(own).size() == 1)
                if (const std::string kept = type(*edit, own); kept != own)
                    Finding(title, field + " typed its own \"" + own + "\" shows \"" + kept + "\"");
        }
    }

    std::vector<std::string> findings;
    std::string boxTexts;
    int presses = 0;
    int typed = 0;
};

class WidestValuesSweep : public SweepFixture, public ::testing::WithParamInterface<SweepRow> {
protected:
    Fill CurrentFill() const override { return GetParam().fill; }
};

TEST_P(WidestValuesSweep, ShowsWholeAndWritesOnlyWhatItHeld) {
    const SweepRow& row = GetParam();
    if (const char* why = NotSwept(row.command.id))
        GTEST_SKIP() << row.command.name << " is not swept: " << why;
    if (const char* known = KnownFault(row))
        GTEST_SKIP() << "known fault: " << known;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    DebugModeFlag = 1; // Project Mode: every command of the tables is offered
    if (!CommandEnabled(static_cast<UINT>(row.command.id)))
        GTEST_SKIP() << row.command.name << " is disabled with a linked drive in Project Mode";

    // The registers the link reads to watch the drive are its own: filled, they would tell of an
    // alarm or a lost link rather than show a value.
    ASSERT_NO_FATAL_FAILURE(Tick(LinkSupervisionTimer));
    const std::set<uint16_t> own = ReadSince();
    std::cout << "[sweep] own:";
    for (uint16_t address : own)
        std::cout << " " << NameOf(address);
    std::cout << std::endl;

    // The first open tells which registers the windows read, and what they show at the drive's
    // defaults.
    std::vector<uint16_t> original(0x10000);
    for (int a = 0; a < 0x10000; ++a)
        original[static_cast<size_t>(a)] = drive.GetRegister(static_cast<uint16_t>(a));
    drive.ClearLog();
    Seen first;
    std::set<uint16_t> read; // what the windows read while open, the program's own reads left out
    ASSERT_NO_FATAL_FAILURE(RunCommand(
        row.command.id,
        [&](CWnd& window) {
            AwaitReads(nullptr);
            Record(window, first);
            for (uint16_t address : ReadSince())
                if (!own.count(address))
                    read.insert(address);
        },
        first));
    if (first.titles.empty())
        GTEST_SKIP() << row.command.name << " opens no window (boxes: " << messages.Shown().size() << ")";
    const auto restore = [&] {
        for (int a = 0; a < 0x10000; ++a)
            if (drive.GetRegister(static_cast<uint16_t>(a)) != original[static_cast<size_t>(a)])
                drive.SetRegister(static_cast<uint16_t>(a), original[static_cast<size_t>(a)]);
    };
    restore();

    const auto open = [&](Fill fill, const std::function<void(CWnd&, Seen&)>& inside) {
        restore();
        if (fill != Fill::Typed)
            for (uint16_t address : read)
                drive.SetRegister(address, FillWord(fill, address));
        drive.ClearLog();
        messages.Clear();
        Seen seen;
        RunCommand(
            row.command.id,
            [&](CWnd& window) {
                AwaitReads(&read);
                inside(window, seen);
            },
            seen);
        restore();
        return seen;
    };

    if (row.fill != Fill::Typed) {
        open(row.fill, [&](CWnd& window, Seen& seen) {
            Record(window, seen);
            const std::string title = Title(window);
            JudgeTexts(title, seen.texts[title], first.texts[title], read);
            for (const std::string& fault : seen.faults[title])
                if (!first.faults[title].count(fault))
                    Finding(title, fault);
            PressAccepts(window);
        });
    } else {
        // The fields' texts at the widest values the window showed, typed back at the defaults.
        std::map<std::string, std::map<int, std::set<std::string>>> ends;
        for (Fill fill : {Fill::WidestPositive, Fill::MostNegative})
            open(fill, [&](CWnd& window, Seen&) {
                std::vector<CEdit*> edits;
                Edits(window, edits);
                for (CEdit* edit : edits) {
                    const std::string text = edit->GetWindowText();
                    const std::vector<ui::ShownNumber> numbers = ui::NumbersIn(text);
                    if (numbers.size() == 1)
                        ends[Title(window)][edit->GetDlgCtrlID()].insert(WholeOf(numbers[0], fill));
                }
            });
        for (auto& [title, fields] : ends)
            for (const ui::ShownText& t : first.texts[title])
                if (t.where.starts_with("edit "))
                    if (auto f = fields.find(std::stoi(t.where.substr(5))); f != fields.end())
                        f->second.erase(t.text); // a text the values do not reach
        open(Fill::Typed, [&](CWnd& window, Seen&) { TypeEnds(window, ends[Title(window)]); });
    }

    std::ostringstream out;
    for (const std::string& finding : findings)
        out << "\n  " << finding;
    RecordProperty("windows", static_cast<int>(first.titles.size()));
    std::cout << "[sweep] " << row.command.name << " " << FillName(row.fill) << ": windows";
    for (const std::string& title : first.titles)
        std::cout << " \"" << title << "\"";
    std::cout << ", " << read.size() << " registers";
    if (read.size() <= 4)
        for (uint16_t address : read)
            std::cout << " " << NameOf(address);
    std::cout << ", " << presses << " presses, " << typed << " typed" << std::endl;
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:" << out.str();
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, WidestValuesSweep, ::testing::ValuesIn(SweepRows()), RowName);

// ---- Files --------------------------------------------------------------------------------------

// The value a document holds for a parameter at a fill: the widest the parameter's words can hold.
std::optional<int> FileValue(const std::string& code, Fill fill) {
    const std::optional<uint16_t> address = ParamCodeRegisterAddress(code);
    if (!address)
        return std::nullopt;
    const auto m = Meanings().find(*address);
    const bool pair = m != Meanings().end() && m->second.low;
    const bool isUnsigned = m != Meanings().end() && m->second.isUnsigned;
    switch (fill) {
    case Fill::WidestPositive:
        return pair ? 2147483647 : isUnsigned ? 65535 : 32767;
    case Fill::MostNegative:
        return pair ? -2147483647 - 1 : isUnsigned ? 32768 : -32768;
    default:
        return pair || !isUnsigned ? -1 : 65535;
    }
}

class WidestValuesFiles : public SweepFixture, public ::testing::WithParamInterface<Fill> {
protected:
    Fill CurrentFill() const override { return GetParam(); }
    std::string Home(const std::string& name) const { return tree.Path("home") + "/" + name; }
};

// A parameter file holding the widest values opens, shows each whole in the editor and is saved
// again byte for byte.
TEST_P(WidestValuesFiles, ParameterFileShowsWholeAndSavesUntouched) {
    StartDrive();
    ASSERT_TRUE(StartApp()); // unlinked: the file's values, not the drive's, fill the editor
    ASSERT_NE(View()->EditorWindow, nullptr);
    Seen defaults; // what the rows show at the defaults: names and units are no values
    Record(*View()->EditorWindow, defaults);
    CloseParameterEditor();
    CKeloServoDocument* doc = app->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    int filled = 0;
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n) {
            const std::string code = DocParamCode(DocGroup(g), n);
            // The motor code and the control mode choose the other defaults; they stay.
            if (code == "Cn030" || code == "Cn001")
                continue;
            if (const std::optional<int> value = FileValue(code, GetParam())) {
                doc->Value(DocGroup(g), n) = *value;
                ++filled;
            }
        }
    ASSERT_GT(filled, 400);
    ASSERT_TRUE(doc->OnSaveDocument(Home("widest.zpf")));
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    messages.Clear();
    messages.AnswerFile(Home("widest.zpf"));
    Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    for (const MessageRequest& box : messages.Shown())
        Finding("File Open", "box \"" + box.text + "\"");
    Seen seen;
    if (CWnd* editor = View()->EditorWindow) // the document opens in the editor
        Record(*editor, seen);
    else
        ASSERT_NO_FATAL_FAILURE(RunCommand(
            ID_EDIT_PARAMETER, [&](CWnd& window) { Record(window, seen); }, seen));
    ASSERT_FALSE(seen.texts.empty());
    for (const auto& [title, texts] : seen.texts)
        JudgeTexts(title + " (widest.zpf)", texts, defaults.texts[title], {});
    messages.AnswerFile(Home("again.zpf"));
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadBytes(Home("again.zpf")), ReadBytes(Home("widest.zpf")))
        << "saved untouched, the file changed";
    std::ostringstream out;
    for (const std::string& finding : findings)
        out << "\n  " << finding;
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:" << out.str();
}

// An address list holding the widest values opens and shows them whole, is saved again byte for
// byte, and the drive's widest values read into it show whole too.
TEST_P(WidestValuesFiles, AddressListShowsWholeAndSavesUntouched) {
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    DebugModeFlag = 1; // Project Mode offers the custom address window
    AddressRows rows;
    const uint16_t first = 0x0C10; // ten words of the drive's "on" parameters
    for (int row = 0; row < AddressRowCount; ++row) {
        const uint16_t address = static_cast<uint16_t>(first + row);
        rows.address[static_cast<size_t>(row)] = address;
        rows.value[static_cast<size_t>(row)] = static_cast<int16_t>(FillWord(GetParam(), address));
        drive.SetRegister(address, FillWord(GetParam(), address));
    }
    ASSERT_TRUE(WriteAddressList(Home("widest.adr"), rows));
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOM_PARAMETER);
    CParaCustomDlg* window = View()->CustomWindow;
    ASSERT_NE(window, nullptr);
    const std::vector<ui::ShownText> before = ui::ShownTexts(*window);
    messages.AnswerFile(Home("widest.adr"));
    ui::Press(*window, IDC_PD_ADDRESS_OPEN);
    const std::string title = window->GetWindowText();
    JudgeTexts(title + " (widest.adr)", ui::ShownTexts(*window), before, {});
    for (const std::string& fault : ui::TextLayoutFaults(*window))
        Finding(title + " (widest.adr)", fault);
    messages.AnswerFile(Home("again.adr"));
    ui::Press(*window, IDC_PD_ADDRESS_SAVE);
    EXPECT_EQ(ReadBytes(Home("again.adr")), ReadBytes(Home("widest.adr")))
        << "saved untouched, the file changed";
    const std::vector<ui::ShownText> opened = ui::ShownTexts(*window);
    ui::Press(*window, IDC_PD_ADDRESS_READ);
    JudgeTexts(title + " (read)", ui::ShownTexts(*window), before, {});
    for (const std::string& fault : ui::TextLayoutFaults(*window))
        Finding(title + " (read)", fault);
    window->SendMessage(WM_COMMAND, IDCANCEL);
    std::ostringstream out;
    for (const std::string& finding : findings)
        out << "\n  " << finding;
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:" << out.str();
}

void PrintTo(Fill fill, std::ostream* out) {
    *out << FillName(fill);
}

INSTANTIATE_TEST_SUITE_P(EveryFill, WidestValuesFiles,
                         ::testing::Values(Fill::WidestPositive, Fill::MostNegative, Fill::AllOnes),
                         [](const ::testing::TestParamInfo<Fill>& info) { return FillName(info.param); });

// The sweep must find what it looks for: the judge of shown numbers on texts as cut windows show them.
TEST(WidestValuesJudge, FindsNumbersWithTheirSigns) {
    struct Case {
        const char* text;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {"-32768", {"-32768"}}, {"Un-05 = 3276.7 rpm", {"3276.7"}}, {"Pn412 -2147483648", {"-2147483648"}},
        {"H7FFF", {}},          {"(-1 ~ 65535)", {"-1", "65535"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        for (const ui::ShownNumber& n : ui::NumbersIn(c.text))
            found.push_back(n.text);
        EXPECT_EQ(found, c.numbers) << c.text;
    }
    EXPECT_FALSE(SweptCommands().empty()) << "the program's tables could not be read";
}

} // namespace
