// Every window the menus, the tool bar and the view's command table open, over the widest values
// the drive's registers can hold. The commands come from the program's own tables, so a window added
// there is swept without a line here. For each one the drive holds, in every register the window
// reads, its widest positive value, its most negative one or all ones; the window must show each
// value whole, with its sign, inside its control, and an accept button pressed without a change must
// send the drive nothing it did not hold (unless a box names the field first). A last pass types, in
// each field the values reach, the widest texts the window itself showed, key by key.
// Every file the program opens is swept the same way: written with the widest values its fields
// take, opened as the user opens it, shown whole, and saved (or accepted) untouched as it was read,
// unless a box names what could not be taken.
#include "../ShellUiFixture.h"

#include "catalogue/MemoryImage.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Button.h"
#include "framework/ui/Edit.h"
#include "framework/ui/TabCtrl.h"
#include "online/OnlineSelection.h"
#include "online/ParamPickList.h"
#include "online/ui/OnLineParaEditDlg.h"
#include "paramedit/AddressListFile.h"
#include "paramedit/CompareArchive.h"
#include "paramedit/CompareResult.h"
#include "paramedit/ParaCustomDlg.h"
#include "resources/ids/monitor.h"
#include "resources/ids/online.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/shell.h"
#include "resources/ids/trace.h"
#include "shell/CommandRules.h"
#include "shell/RamWordsCsv.h"
#include "shell/UnSelectionFile.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LabelFit.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShownTexts.h"
#include "trace/ParameterSnapshot.h"
#include "trace/TraceDataFile.h"
#include "trace/TraceIni.h"
#include "trace/TraceRegisters.h"
#include "trace/ui/TraceGraphDlg.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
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
            ui::TypeKeys(edit, "\b");
            ui::TypeKeys(edit, text);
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

// A file sweep: the files live in the test's home folder.
class FileSweep : public SweepFixture {
protected:
    std::string Home(const std::string& name) const { return tree.Path("home") + "/" + name; }
    void ExpectNoFindings() {
        std::ostringstream out;
        for (const std::string& finding : findings)
            out << "\n  " << finding;
        EXPECT_TRUE(findings.empty()) << findings.size() << " findings:" << out.str();
    }
};

class WidestValuesFiles : public FileSweep, public ::testing::WithParamInterface<Fill> {
protected:
    Fill CurrentFill() const override { return GetParam(); }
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

// ---- Every other file the program opens ------------------------------------------------------

// The widest 32-bit value at a fill, and the widest a 16-bit word holds.
int32_t WidestLong(Fill fill) {
    switch (fill) {
    case Fill::WidestPositive:
        return std::numeric_limits<int32_t>::max();
    case Fill::MostNegative:
        return std::numeric_limits<int32_t>::min();
    default:
        return -1;
    }
}
int WidestShort(Fill fill) {
    return fill == Fill::WidestPositive ? 32767 : fill == Fill::MostNegative ? -32768 : -1;
}

// A parameter's widest value, or the widest 32-bit value for a code with no register of its own.
int32_t WidestOf(const std::string& code, Fill fill) {
    return FileValue(code, fill).value_or(WidestLong(fill));
}

// The registers of a parameter: a signed sweep judges the sign of what they show.
std::set<uint16_t> RegistersOf(const std::vector<std::string>& codes) {
    std::set<uint16_t> registers;
    for (const std::string& code : codes)
        if (const std::optional<uint16_t> address = ParamCodeRegisterAddress(code)) {
            registers.insert(*address);
            const auto m = Meanings().find(*address);
            if (m != Meanings().end() && m->second.low)
                registers.insert(static_cast<uint16_t>(*address + 1));
        }
    return registers;
}

// A recording of the trace window's form holding the widest values in its value fields: the samples,
// the trigger level, the offsets, the cursor values and the parameters kept with it. The fields that
// describe the set-up (sources, time base, point count) hold what a set-up gives, at its ends.
TraceRecording WidestRecording(Fill fill) {
    const int32_t wide = WidestLong(fill);
    TraceRecording r;
    r.traceMode = TraceModeSingle;
    r.sources = {1, 2, 3, 4, 6, 7, 36, 37};
    r.colorIndices = {0, 1, 2, 3, 4, 5, 12, 14};
    r.timeBase = 1250.0f * 10000.0f; // the longest sample interval a set-up gives
    r.interval = 1250;
    r.pointCount = 1000;
    r.channelCountMode = 1;
    for (auto& samples : r.samples) {
        samples.assign(static_cast<size_t>(r.pointCount), wide);
        samples.push_back(r.pointCount); // the entry past the record, as the writers fill it
    }
    r.scaleSelections.fill(18); // the largest scale entry
    r.baseScales.fill(100000000);
    r.scales.fill(100000000);
    r.upperScales.fill(100000000);
    r.baseOffsets.fill(wide);
    r.offsets.fill(wide);
    r.upperOffsets.fill(wide);
    r.sliderPositions.fill(wide);
    for (size_t k = 0; k < 22; ++k)
        r.dioCodes[k] = wide;
    r.triggerSource = 1;
    r.triggerLevel = WidestShort(fill);
    r.seriesCode = SeriesCode;
    r.triggerEdge = 2;
    r.triggerPosition = 51;
    const float value = fill == Fill::WidestPositive ? 2147483520.0f
                        : fill == Fill::MostNegative ? -2147483520.0f
                                                     : -1.0f;
    r.cursors = {0.0f, 0.0f, value, value};
    r.snapshotValid = 1;
    r.snapshot1.fill(wide);
    r.snapshot2.fill(wide);
    r.snapshot3.fill(wide);
    // Each listed parameter at its own widest: its entry is the one it reads back from.
    const auto place = [&](auto& block, auto entry) {
        for (size_t k = 0; k < block.size(); ++k)
            for (int index : SnapshotListIndexes()) {
                const std::string code = ParamCodeFromIndex(index);
                ParameterSnapshot probe{};
                (probe.*entry)[k] = 1;
                if (SnapshotValue(probe, code) == 1)
                    block[k] = WidestOf(code, fill);
            }
    };
    place(r.snapshot1, &ParameterSnapshot::first);
    place(r.snapshot2, &ParameterSnapshot::second);
    place(r.snapshot3, &ParameterSnapshot::third);
    r.zoomed = 0;
    r.timePerDivision = r.baseTimePerDivision = 1.0f;
    r.colors.fill(0xFFFFFF);
    return r;
}

// What differs between two recordings, field by field.
std::vector<std::string> RecordingDifferences(const TraceRecording& a, const TraceRecording& b) {
    std::vector<std::string> differences;
    const auto list = [&](const char* name, const auto& x, const auto& y) {
        for (size_t k = 0; k < std::min(std::size(x), std::size(y)); ++k)
            if (!(x[k] == y[k])) {
                std::ostringstream out;
                out << name << " " << k + 1 << ": " << +x[k] << " became " << +y[k];
                differences.push_back(out.str());
            }
        if (std::size(x) != std::size(y))
            differences.push_back(std::string(name) + ": the count changed");
    };
    const auto one = [&](const char* name, auto x, auto y) {
        const std::array<decltype(x), 1> xs{x}, ys{y};
        list(name, xs, ys);
    };
    one("trace mode", a.traceMode, b.traceMode);
    list("source", a.sources, b.sources);
    list("colour index", a.colorIndices, b.colorIndices);
    one("time base", a.timeBase, b.timeBase);
    one("interval", a.interval, b.interval);
    one("point count", a.pointCount, b.pointCount);
    list("scale selection", a.scaleSelections, b.scaleSelections);
    list("base scale", a.baseScales, b.baseScales);
    // The slider positions follow from the offsets: the window places its sliders by them.
    list("base offset", a.baseOffsets, b.baseOffsets);
    for (size_t ch = 0; ch < 8; ++ch) {
        const std::string name = "sample of channel " + std::to_string(ch + 1);
        list(name.c_str(), a.samples[ch], b.samples[ch]);
    }
    list("DI/DO code", a.dioCodes, b.dioCodes);
    one("trigger source", a.triggerSource, b.triggerSource);
    one("trigger level", a.triggerLevel, b.triggerLevel);
    one("series code", a.seriesCode, b.seriesCode);
    one("trigger edge", a.triggerEdge, b.triggerEdge);
    one("trigger position", a.triggerPosition, b.triggerPosition);
    list("cursor reading", a.cursors, b.cursors);
    one("parameters kept", a.snapshotValid, b.snapshotValid);
    list("kept word of block 1", a.snapshot1, b.snapshot1);
    list("kept word of block 2", a.snapshot2, b.snapshot2);
    list("kept word of block 3", a.snapshot3, b.snapshot3);
    list("scale", a.scales, b.scales);
    list("offset", a.offsets, b.offsets);
    list("offset of channels 5..8", a.upperOffsets, b.upperOffsets);
    list("scale of channels 5..8", a.upperScales, b.upperScales);
    list("line colour", a.colors, b.colors);
    return differences;
}

// The trace set-up file: its value fields (DI/DO codes, the number it carries, the trigger level,
// the colours) at their widest; its choices a set-up the Trace Setting offers, at the ends of its
// ranges.
TraceSettings WidestTraceSettings(Fill fill) {
    TraceSettings s;
    s.valid = 1;
    const bool top = fill == Fill::WidestPositive;
    s.dioCodes.fill(WidestLong(fill));
    s.carried = WidestLong(fill);
    s.triggerLevel = WidestShort(fill);
    // A colour has no sign: its widest is white, all ones no colour at all.
    const COLORREF colour = fill == Fill::AllOnes ? 0xFFFFFFFF : 0xFFFFFF;
    s.colors.fill(colour);
    s.cursorColorUsed.fill(1);
    s.cursorColors.fill(colour);
    s.traceMode = TraceModeSingle;
    s.sources = {1, 2, 3, 4, 6, 7, 36, 37};
    s.colorIndices = {0, 1, 2, 3, 4, 5, 12, 14};
    s.triggerSource = 8; // Data8, a word source: its level spans the whole word
    s.triggerEdge = top ? 2 : 0;
    s.triggerPosition = top ? 50 : 0;
    s.interval = top ? 1250 : 1;
    s.timeBase = s.interval * 10000;
    s.points = 1024;           // what the set-up gives for eight channels of a single record
    s.scaleSelections.fill(0); // a new set-up starts its scales on AUTO
    return s;
}

// The codes an online editor row can hold, one of each kind of word first (signed and unsigned,
// single and paired), as the pick list offers them.
OnlineCodes WidestOnlineCodes(const CatalogueContext& context) {
    OnlineCodes codes;
    std::vector<std::string> candidates;
    for (const PickEntry& entry : PickListEntries(OnlineCodes{}, context, ResourceStringLoader()))
        if (ParamCodeRegisterAddress(entry.code))
            candidates.push_back(entry.code);
    std::set<std::pair<bool, bool>> kinds;
    size_t row = 0;
    std::vector<std::string> rest;
    for (const std::string& code : candidates) {
        const RegisterMeaning& m = Meanings().at(*ParamCodeRegisterAddress(code));
        if (row < codes.size() && kinds.insert({m.low, m.isUnsigned}).second)
            codes[row++] = code;
        else
            rest.push_back(code);
    }
    for (size_t k = 0; row < codes.size() && k < rest.size(); ++k)
        codes[row++] = rest[k];
    return codes;
}

enum class FileKind {
    TraceRecording,
    TraceSettings,
    CompareArchive,
    CompareDocument,
    OnlineSelection,
    MemoryImage,
    RamWords,
    UnSelection
};

const char* FileKindName(FileKind kind) {
    switch (kind) {
    case FileKind::TraceRecording:
        return "TraceRecording";
    case FileKind::TraceSettings:
        return "TraceSettings";
    case FileKind::CompareArchive:
        return "CompareArchive";
    case FileKind::CompareDocument:
        return "CompareDocument";
    case FileKind::OnlineSelection:
        return "OnlineSelection";
    case FileKind::MemoryImage:
        return "MemoryImage";
    case FileKind::RamWords:
        return "RamWords";
    case FileKind::UnSelection:
        return "UnSelection";
    }
    return "";
}

struct FileRow {
    FileKind kind;
    Fill fill;
};

void PrintTo(const FileRow& row, std::ostream* out) {
    *out << FileKindName(row.kind) << ", " << FillName(row.fill);
}

class WidestValuesFileKinds : public FileSweep, public ::testing::WithParamInterface<FileRow> {
protected:
    Fill CurrentFill() const override { return GetParam().fill; }

    // The boxes shown since the last look, each a finding unless `named` says it may name a value.
    std::string TakeBoxes(const std::string& window) {
        std::string texts;
        for (const MessageRequest& box : messages.Shown()) {
            texts += "\n" + box.text;
            std::cout << "[sweep] " << window << " box: " << box.text << std::endl;
        }
        messages.Clear();
        return texts;
    }

    // Judges what the window shows. A list row names its parameter in its first column: the row's
    // values are judged by that parameter's registers, the other texts by `filled`. Of the texts cut
    // by their controls, those that hold a value count (a long parameter name in a list is no value).
    void Judge(CWnd& window, const std::string& title, const std::vector<ui::ShownText>& before,
               const std::set<uint16_t>& filled, const std::string& shot,
               const char* unfilledColumn = nullptr) {
        const std::vector<ui::ShownText> texts = TextsOnEveryTab(window);
        std::map<std::string, std::string> rowCodes;
        for (const ui::ShownText& t : texts)
            if (t.where.find(" row ") != std::string::npos && t.where.ends_with(" column 0"))
                rowCodes[t.where.substr(0, t.where.size() - 9)] = t.text;
        std::vector<ui::ShownText> others;
        std::map<std::string, std::vector<ui::ShownText>> rows;
        for (const ui::ShownText& t : texts) {
            const size_t column = t.where.find(" column ");
            if (unfilledColumn && t.where.ends_with(unfilledColumn))
                continue; // values the file did not give
            if (column != std::string::npos && rowCodes.count(t.where.substr(0, column)))
                rows[t.where.substr(0, column)].push_back(t);
            else
                others.push_back(t);
        }
        // A hexadecimal display of one word shows the word: its value read signed is that word whole.
        for (ui::ShownText& t : others)
            if (t.whole.size() == 9 && t.whole.starts_with("HFFFF") && t.text == "H" + t.whole.substr(5))
                t.whole = t.text;
        JudgeTexts(title, others, before, filled);
        for (const auto& [row, cells] : rows) {
            const std::set<uint16_t> registers = RegistersOf({rowCodes[row]});
            JudgeTexts(title, cells, before, registers);
            // A parameter of one word shows that word: four hexadecimal digits, not its value read
            // signed and widened to eight.
            for (const ui::ShownText& t : cells)
                if (registers.size() == 1 && t.text.size() == 8 && t.text.starts_with("FFFF") &&
                    t.text.find_first_not_of("0123456789ABCDEF") == std::string::npos)
                    Finding(title, t.where + " shows \"" + t.text + "\" for the one word " +
                                       t.text.substr(4) + " of " + rowCodes[row]);
        }
        for (const std::string& fault : ui::TextLayoutFaults(window)) {
            const size_t needs = fault.find("\" needs ");
            const size_t open = needs == std::string::npos ? needs : fault.rfind('"', needs - 1);
            const std::string cut =
                open == std::string::npos ? fault : fault.substr(open + 1, needs - open - 1);
            const std::vector<ui::ShownNumber> numbers = ui::NumbersIn(cut);
            if (std::any_of(numbers.begin(), numbers.end(),
                            [](const ui::ShownNumber& n) { return n.digits.size() >= 3; }))
                Finding(title, fault);
        }
        ui::Screenshot(window, shot);
    }

    void SweepTraceRecording();
    void SweepTraceSettings();
    void SweepCompareArchive();
    void SweepCompareDocument();
    void SweepOnlineSelection();
    void SweepMemoryImage();
    void SweepRamWords();
    void SweepUnSelection();
};

// Opened with the trace window's Open, the recording shows its values (and, by "Trace Parameter...",
// the parameters kept with it) whole; saved untouched it holds every value it was opened with.
void WidestValuesFileKinds::SweepTraceRecording() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    const TraceRecording written = WidestRecording(fill);
    ASSERT_TRUE(SaveTraceFile(Home("widest.trd"), written, TraceFileForm::Trace, TraceCsvTable{}));
    Frame()->SendMessage(WM_COMMAND, ID_WAVE_TRACE);
    CTraceGraphDlg* window = View()->TraceWindow;
    ASSERT_NE(window, nullptr);
    TakeBoxes("Wave Trace");
    const std::vector<ui::ShownText> before = TextsOnEveryTab(*window);
    messages.AnswerFile(Home("widest.trd"));
    ui::Press(*window, IDC_TG_OPEN);
    for (int i = 0; i < 3; ++i)
        DispatchPendingMessages();
    std::string named = TakeBoxes("Wave Trace");
    const std::string title = "Wave Trace (widest.trd)";
    Judge(*window, title, before, {}, std::string("file-trd-") + FillName(fill));
    std::vector<std::string> listed;
    for (int index : SnapshotListIndexes())
        listed.push_back(ParamCodeFromIndex(index));
    int lists = 0;
    otherModal = [&](CDialog& dialog) {
        ++lists;
        Judge(dialog, dialog.GetWindowText() + " (widest.trd)", {}, RegistersOf(listed),
              std::string("file-trd-parameters-") + FillName(fill));
        dialog.EndDialog(IDCANCEL);
    };
    ui::Press(*window, IDC_TG_PARAMETERS);
    otherModal = nullptr;
    named += TakeBoxes("Wave Trace");
    EXPECT_EQ(lists, 1) << "\"Trace Parameter...\" showed no list of the kept parameters";
    messages.AnswerFile(Home("again.trd"));
    ui::Press(*window, IDC_TG_SAVE_AS);
    named += TakeBoxes("Wave Trace");
    TraceRecording opened, saved;
    ASSERT_TRUE(ReadTraceFile(Home("widest.trd"), TraceFileForm::Trace, opened).ok);
    const TraceFileRead read = ReadTraceFile(Home("again.trd"), TraceFileForm::Trace, saved);
    ASSERT_TRUE(read.ok) << "the recording saved untouched does not open: " << read.error;
    for (const std::string& difference : RecordingDifferences(opened, saved))
        if (named.empty())
            Finding(title, "saved untouched, " + difference);
    View()->CloseTraceWindow();
}

// The set-up file read when the trace window opens: the window and its Trace Setting show what it
// holds whole, and the set-up's OK writes every value back, or a box names what was not taken.
void WidestValuesFileKinds::SweepTraceSettings() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    const std::string path = ProgramFolderFile("trace.ini");
    const std::string widest = EncodeTraceIni(WidestTraceSettings(fill));
    WriteBytes(path, widest);
    Frame()->SendMessage(WM_COMMAND, ID_WAVE_TRACE);
    CTraceGraphDlg* window = View()->TraceWindow;
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 3; ++i)
        DispatchPendingMessages();
    std::string named = TakeBoxes("Wave Trace");
    Judge(*window, "Wave Trace (trace.ini)", {}, {}, std::string("file-ini-") + FillName(fill));
    std::filesystem::remove(path); // what the set-up's OK writes comes anew
    int setups = 0;
    otherModal = [&](CDialog& dialog) {
        if (++setups > 1) { // a box of the set-up's own
            named += "\n" + dialog.GetWindowText();
            dialog.EndDialog(IDOK);
            return;
        }
        const std::string title = dialog.GetWindowText() + " (trace.ini)";
        Judge(dialog, title, {}, {}, std::string("file-ini-setup-") + FillName(fill));
        messages.Clear();
        ui::Press(dialog, IDOK);
        const std::string refused = TakeBoxes(title);
        named += refused;
        if (!refused.empty()) // the OK was refused: the set-up stays open until it is cancelled
            dialog.EndDialog(IDCANCEL);
    };
    ui::Press(*window, IDC_TG_SETTING);
    otherModal = nullptr;
    named += TakeBoxes("Wave Trace");
    EXPECT_GE(setups, 1) << "Trace Setting opened no window";
    if (named.empty() && !std::filesystem::exists(path))
        Finding("trace.ini", "the set-up's OK wrote no trace.ini and no box told why");
    const std::string again = ReadBytes(path);
    if (named.empty() && again != widest) {
        const std::vector<std::string> was = Split(widest, '\n'), is = Split(again, '\n');
        // Lines 5 to 28 are the drive's DI/DO functions, which the set-up reads from the drive.
        for (size_t k = 0; k < std::max(was.size(), is.size()); ++k) {
            if (k >= 4 && k < 28)
                continue;
            const std::string a = k < was.size() ? was[k] : "(none)", b = k < is.size() ? is[k] : "(none)";
            if (a != b)
                Finding("trace.ini",
                        "line " + std::to_string(k + 1) + " \"" + a + "\" became \"" + b + "\" with no box");
        }
    }
    View()->CloseTraceWindow();
}

// A comparison archive opened by the editor's Compare, "Open...": each value whole in the result's
// list, and its "Save..." writes the archive it read.
void WidestValuesFileKinds::SweepCompareArchive() {
    const Fill fill = GetParam().fill;
    StartDrive();
    ASSERT_TRUE(StartApp());
    DebugModeFlag = 1; // Project Mode lists the newer groups too
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr);
    CKeloServoDocument* doc = app->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    CompareResult result;
    result.mode = CompareTwoFiles;
    result.seriesCode = SeriesCode;
    result.file1 = "first.zpf";
    result.file2 = "second.zpf";
    std::vector<std::string> codes;
    for (int g = 0; g < CompareGroupCount; ++g)
        for (int k = 0; k < CompareGroupSize(g); ++k) {
            const std::string code = ParamCodeFromIndex(CompareIndex(g, k));
            auto& group = result.groups[static_cast<size_t>(g)];
            group.a[static_cast<size_t>(k)] = group.b[static_cast<size_t>(k)] = WidestOf(code, fill);
            group.differs[static_cast<size_t>(k)] = 1;
            codes.push_back(code);
        }
    const std::string version =
        doc->m_VersionText.empty() ? std::string(CKeloServoDoc::VersionLiteral) : doc->m_VersionText;
    ASSERT_TRUE(WriteCompareArchiveFile(Home("widest.cmp"), result, version));
    int windows = 0;
    std::string named;
    otherModal = [&](CDialog& dialog) {
        ++windows;
        if (windows == 1) { // the selection
            messages.AnswerFile(Home("widest.cmp"));
            ui::Press(dialog, IDC_PD_OPEN_ARCHIVE);
            named += TakeBoxes("Compare");
            dialog.EndDialog(IDCANCEL);
            return;
        }
        const std::string title = dialog.GetWindowText() + " (widest.cmp)";
        Judge(dialog, title, {}, RegistersOf(codes), std::string("file-cmp-") + FillName(fill));
        messages.AnswerFile(Home("again.cmp"));
        ui::Press(dialog, IDC_PD_COMPARE_SAVE);
        named += TakeBoxes(title);
        dialog.EndDialog(IDCANCEL);
    };
    ui::Press(*editor, IDC_PE_COMPARE);
    otherModal = nullptr;
    ASSERT_EQ(windows, 2) << "the archive opened no result window" << named;
    EXPECT_TRUE(named.empty()) << named;
    EXPECT_EQ(ReadBytes(Home("again.cmp")), ReadBytes(Home("widest.cmp")))
        << "saved untouched, the file changed";
}

// A parameter file compared by the editor's Compare, "File...": the result shows the file's widest
// values whole, and the archive its "Save..." writes holds them as the file does.
void WidestValuesFileKinds::SweepCompareDocument() {
    const Fill fill = GetParam().fill;
    StartDrive();
    ASSERT_TRUE(StartApp());
    DebugModeFlag = 1;
    CKeloServoDocument* doc = app->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> codes;
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(DocGroup(g)); ++n) {
            const std::string code = DocParamCode(DocGroup(g), n);
            if (code == "Cn030" || code == "Cn001") // they choose the other defaults
                continue;
            if (const std::optional<int> value = FileValue(code, fill)) {
                doc->Value(DocGroup(g), n) = *value;
                codes.push_back(code);
            }
        }
    ASSERT_TRUE(doc->OnSaveDocument(Home("widest.zpf")));
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW); // the editor's own values: the defaults
    messages.Clear();
    CParaEditDlg* editor = View()->EditorWindow;
    ASSERT_NE(editor, nullptr);
    int windows = 0;
    std::string named;
    otherModal = [&](CDialog& dialog) {
        if (++windows == 1) { // the selection
            ui::Press(dialog, IDC_PD_MODE_FILE);
            messages.AnswerFile(Home("widest.zpf"));
            ui::Press(dialog, IDC_PD_FILE);
            named += TakeBoxes("Compare");
            ui::Press(dialog, IDOK);
            return;
        }
        const std::string title = dialog.GetWindowText() + " (widest.zpf)";
        Judge(dialog, title, {}, RegistersOf(codes), std::string("file-compare-zpf-") + FillName(fill),
              " column 2"); // the editor's own values
        messages.AnswerFile(Home("result.cmp"));
        ui::Press(dialog, IDC_PD_COMPARE_SAVE);
        named += TakeBoxes(title);
        dialog.EndDialog(IDCANCEL);
    };
    ui::Press(*editor, IDC_PE_COMPARE);
    otherModal = nullptr;
    named += TakeBoxes("Compare");
    ASSERT_EQ(windows, 2) << "the comparison showed no result" << named;
    EXPECT_TRUE(named.empty()) << named;
    DocumentValueSet file;
    ASSERT_TRUE(ReadDocumentValues(Home("widest.zpf"), file));
    CompareResult saved;
    ASSERT_TRUE(OpenCompareArchive(Home("result.cmp"), saved));
    for (int g = 0; g < CompareGroupCount; ++g)
        for (int k = 0; k < CompareGroupSize(g); ++k) {
            const auto gi = static_cast<size_t>(g), ki = static_cast<size_t>(k);
            if (ki < file.values[gi].size() && saved.groups[gi].b[ki] != file.values[gi][ki])
                Finding("result.cmp", ParamCodeFromIndex(CompareIndex(g, k)) + " holds " +
                                          std::to_string(saved.groups[gi].b[ki]) + ", the file " +
                                          std::to_string(file.values[gi][ki]));
        }
}

// A memory image copied to the drive by Copy to Device reaches it word for word, and Copy to
// Computer saves the drive's words as the file held them.
void WidestValuesFileKinds::SweepMemoryImage() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    std::vector<int> words(MemoryImageWordCount, WidestShort(fill));
    ASSERT_TRUE(ExportMemoryImage(Home("widest.dat"), words.data()));
    messages.AnswerFile(Home("widest.dat"));
    View()->SendMessage(WM_COMMAND, ID_COPY_TO_DEVICE);
    TakeBoxes("Copy to Device");
    const uint16_t word = static_cast<uint16_t>(WidestShort(fill));
    for (int k = 0; k < MemoryImageWordCount; ++k)
        if (drive.GetImageWord(k) != word) {
            Finding("Copy to Device", "word " + std::to_string(k) + " reached the drive as " +
                                          Hex4(drive.GetImageWord(k)) + ", the file holds " + Hex4(word));
            break;
        }
    messages.AnswerFile(Home("again.dat"));
    View()->SendMessage(WM_COMMAND, ID_COPY_TO_COMPUTER);
    TakeBoxes("Copy to Computer");
    EXPECT_EQ(ReadBytes(Home("again.dat")), ReadBytes(Home("widest.dat"))) << "copied back, the file changed";
}

// A RAM file opened by Edit RAM's "Open and Write" reaches the drive pair for pair, and "Read and
// Save" writes the file it read.
void WidestValuesFileKinds::SweepRamWords() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    DebugModeFlag = 1; // Project Mode offers Edit RAM
    RamValues values;
    values.fill(WidestLong(fill));
    ASSERT_EQ(WriteRamWordsFile(Home("widest.csv"), values), UserFileResult::Done);
    int windows = 0;
    otherModal = [&](CDialog& dialog) {
        if (++windows > 1)
            return; // a progress window runs its transfer
        messages.AnswerFile(Home("widest.csv"));
        ui::Press(dialog, IDC_RAM_OPEN_WRITE);
        TakeBoxes("Edit RAM");
        for (int k = 0; k < RamPairCount; ++k) {
            const uint16_t high = drive.GetRegister(static_cast<uint16_t>(RamPairAddress(k)));
            const uint16_t low = drive.GetRegister(static_cast<uint16_t>(RamPairAddress(k) + 1));
            if (RamPairValue(high, low) != values[static_cast<size_t>(k)]) {
                Finding("Edit RAM", "pair " + Hex4(RamPairAddress(k)) + " reached the drive as " +
                                        Hex4(high) + Hex4(low) + ", the file holds " +
                                        std::to_string(values[static_cast<size_t>(k)]));
                break;
            }
        }
        messages.AnswerFile(Home("again.csv"));
        ui::Press(dialog, IDC_RAM_READ_SAVE);
        TakeBoxes("Edit RAM");
        dialog.EndDialog(IDCANCEL);
    };
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_RAM);
    otherModal = nullptr;
    ASSERT_GE(windows, 1) << "Edit RAM opened no window";
    EXPECT_EQ(ReadBytes(Home("again.csv")), ReadBytes(Home("widest.csv"))) << "read back, the file changed";
}

// A selection file opened by the status display list's "Open": its rows read the drive's widest values
// and show them whole, and its "Save" writes the codes it read.
void WidestValuesFileKinds::SweepUnSelection() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    CatalogueContext context;
    if (CKeloServoDocument* doc = app->ActiveDocument())
        context = doc->Context();
    const std::vector<std::string> offered = UnListComboCodes(context);
    ASSERT_FALSE(offered.empty());
    UnCodes codes;
    for (size_t row = 0; row < codes.size(); ++row)
        codes[row] = offered[row % offered.size()];
    ASSERT_EQ(WriteUnSelectionFile(Home("widest.unp"), codes), UserFileResult::Done);
    ASSERT_NO_FATAL_FAILURE(Tick(LinkSupervisionTimer));
    const std::set<uint16_t> own = ReadSince();
    Frame()->SendMessage(WM_COMMAND, ID_DISPLAY_PARAMETER);
    CWnd* window = View()->UnListDialog;
    ASSERT_NE(window, nullptr);
    AwaitReads(nullptr);
    const std::vector<ui::ShownText> before = TextsOnEveryTab(*window);
    drive.ClearLog();
    messages.AnswerFile(Home("widest.unp"));
    ui::Press(*window, IDC_UNLIST_OPEN_SET);
    const std::string title = window->GetWindowText() + " (widest.unp)";
    if (const std::string named = TakeBoxes(title); !named.empty())
        Finding(title, "boxes:" + named);
    ui::Press(*window, IDC_UNLIST_ALL); // every row ticked reads its value
    AwaitReads(nullptr);                // the registers the rows read
    std::set<uint16_t> read;
    for (uint16_t address : ReadSince())
        if (!own.count(address))
            read.insert(address);
    ASSERT_FALSE(read.empty()) << "the rows read nothing";
    for (uint16_t address : read)
        drive.SetRegister(address, FillWord(fill, address));
    drive.ClearLog();
    AwaitReads(&read);
    Judge(*window, title, before, read, std::string("file-unp-") + FillName(fill));
    messages.AnswerFile(Home("again.unp"));
    ui::Press(*window, IDC_UNLIST_SAVE_SET);
    EXPECT_EQ(ReadBytes(Home("again.unp")), ReadBytes(Home("widest.unp")))
        << "saved untouched, the file changed";
    window->SendMessage(WM_COMMAND, IDCANCEL);
}

// A selection file opened by the online editor's Open: its rows read the drive's widest values and
// show them whole, and its Save writes the codes it read.
void WidestValuesFileKinds::SweepOnlineSelection() {
    const Fill fill = GetParam().fill;
    ASSERT_NO_FATAL_FAILURE(StartLinked());
    CatalogueContext context;
    if (CKeloServoDocument* doc = app->ActiveDocument())
        context = doc->Context();
    const OnlineCodes codes = WidestOnlineCodes(context);
    const std::vector<std::string> listed(codes.begin(), codes.end());
    for (uint16_t address : RegistersOf(listed))
        drive.SetRegister(address, FillWord(fill, address));
    ASSERT_TRUE(WriteOnlineParameterFile(Home("widest.onp"), codes));
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_ONLINE_PARAMETER);
    COnLineParaEditDlg* window = View()->OnlineEditorWindow;
    ASSERT_NE(window, nullptr);
    AwaitReads(nullptr);
    const std::vector<ui::ShownText> before = TextsOnEveryTab(*window);
    drive.ClearLog();
    messages.AnswerFile(Home("widest.onp"));
    ui::Press(*window, IDC_OE_OPEN);
    const std::set<uint16_t> filled = RegistersOf(listed);
    AwaitReads(&filled);
    const std::string title = "Online Parameter Editing (widest.onp)";
    const std::string named = TakeBoxes(title);
    if (!named.empty())
        Finding(title, "boxes:" + named);
    Judge(*window, title, before, filled, std::string("file-onp-") + FillName(fill));
    messages.AnswerFile(Home("again.onp"));
    ui::Press(*window, IDC_OE_SAVE);
    EXPECT_EQ(ReadBytes(Home("again.onp")), ReadBytes(Home("widest.onp")))
        << "saved untouched, the file changed";
    window->SendMessage(WM_COMMAND, IDCANCEL);
}

TEST_P(WidestValuesFileKinds, ShowsWholeAndSavesUntouched) {
    switch (GetParam().kind) {
    case FileKind::TraceRecording:
        ASSERT_NO_FATAL_FAILURE(SweepTraceRecording());
        break;
    case FileKind::TraceSettings:
        ASSERT_NO_FATAL_FAILURE(SweepTraceSettings());
        break;
    case FileKind::CompareArchive:
        ASSERT_NO_FATAL_FAILURE(SweepCompareArchive());
        break;
    case FileKind::CompareDocument:
        ASSERT_NO_FATAL_FAILURE(SweepCompareDocument());
        break;
    case FileKind::OnlineSelection:
        ASSERT_NO_FATAL_FAILURE(SweepOnlineSelection());
        break;
    case FileKind::MemoryImage:
        ASSERT_NO_FATAL_FAILURE(SweepMemoryImage());
        break;
    case FileKind::RamWords:
        ASSERT_NO_FATAL_FAILURE(SweepRamWords());
        break;
    case FileKind::UnSelection:
        ASSERT_NO_FATAL_FAILURE(SweepUnSelection());
        break;
    }
    ExpectNoFindings();
}

std::vector<FileRow> FileRows() {
    std::vector<FileRow> rows;
    for (FileKind kind : {FileKind::TraceRecording, FileKind::TraceSettings, FileKind::CompareArchive,
                          FileKind::CompareDocument, FileKind::OnlineSelection, FileKind::MemoryImage,
                          FileKind::RamWords, FileKind::UnSelection})
        for (Fill fill : {Fill::WidestPositive, Fill::MostNegative, Fill::AllOnes})
            rows.push_back({kind, fill});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryFill, WidestValuesFileKinds, ::testing::ValuesIn(FileRows()),
                         [](const ::testing::TestParamInfo<FileRow>& info) {
                             return std::string(FileKindName(info.param.kind)) + "_" +
                                    FillName(info.param.fill);
                         });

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
