#pragma once
// Runs the built programs as a user meets them, for tests: an X display of the test's own (Xvfb),
// a private home, simulated drives (kelo-drive-sim with its request log and control channel) and
// KeloServo, pressed with real X input events (xdotool). Where to press comes from the program's
// window inventory (framework/ui/UiInventory.h); what reached a drive, and when, from its log.
//
//     ProgramSession session;
//     SimDrive& drive = session.StartDrive("ttySIM0");
//     session.StartProgram(drive);                       // connected, as the launcher hands it over
//     session.Answer("Read Parameter", "No");
//     session.ChooseMenu("Adjust", "JOG Mode...");
//     Window jog = session.WaitForWindow("^JOG Mode");
//     session.Hold(jog, "CW");  ...  session.Release();
//     drive.WaitFor(Request("W102010000"));
//
// The program runs from a folder of the session's own (the built program linked there with its
// libraries), so the settings it keeps beside itself (KeloServo.ini, comfile.ini, trace.ini) are the
// session's, never read by the next test.
//
// Every process it starts is ended by its process id when the session ends, whatever happened. All
// of them share the display's process group, with a watchdog that ends the group should the test
// process itself be killed (a ctest time-out). Every wait is bounded (ScaledMs); a wait that runs out
// returns nothing and the test fails on it.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace program {

// Seconds of CLOCK_MONOTONIC, the clock of the drives' logs.
double Now();

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

// What the inventory tells of a window, a control of it and a menu entry.
struct Control {
    std::string kind; // the widget's class ("QPushButton", "QLabel", ...)
    int id = -1;      // the program's control id; -1 for a message box's own parts
    bool enabled = false;
    bool visible = false;
    ScreenRect rect;
    std::string text;
};
struct MenuItem {
    bool enabled = false;
    ScreenRect rect;
    std::string text;
};
struct Window {
    ScreenRect rect;
    bool active = false;
    bool modal = false;
    std::string title;
    std::vector<Control> controls;
    std::vector<MenuItem> items;

    // The visible control with this text (mnemonic '&' ignored) or nullptr.
    const Control* Find(const std::string& text) const;
    const Control* Find(int id) const;
    // Every visible text of the window (a message box's message among them), joined by new lines.
    std::string Texts() const;
};

// A text as shown: the mnemonic markers '&' gone ("&&" stays one '&').
std::string Shown(const std::string& text);

// One line of a drive's request log.
struct DriveLogLine {
    double time = 0;
    std::string request; // as sim/README.md shows it; for a control command: "# <command>"
    std::string fate;    // "answered", "refused", "unanswered" ("" for a control command)
    bool faulted = false;
    bool IsControl() const { return request.rfind("# ", 0) == 0; }
};

// A maker request with its checksum, as the log shows it ("W102010000" -> "W102010000" + CC).
std::string Maker(const std::string& body);

class SimDrive {
public:
    const std::string& Port() const { return port_; }
    // The port entry the program lists: "<name> : <description>".
    std::string PortEntry() const;
    // Sends a control command ("silent", "answer", "freeze 3000", "fault SPEC") and waits until the
    // drive logged it; the time it took effect (on Now()'s clock), nullopt when it did not.
    std::optional<double> Tell(const std::string& command);
    std::vector<DriveLogLine> Log() const;
    // Waits (at most `ms`, scaled) until `count` logged lines match; the count-th match, nullopt when
    // fewer came.
    std::optional<DriveLogLine> WaitFor(const std::function<bool(const DriveLogLine&)>& match, int ms = 5000,
                                        int count = 1) const;

private:
    friend class ProgramSession;
    std::string port_;
    std::string description_;
    std::string logPath_;
    std::string controlPath_;
    int control_ = -1;
    pid_t pid_ = -1;
};

// Matches a request answered (or of another fate) in a drive's log, after a time.
std::function<bool(const DriveLogLine&)> Request(const std::string& request,
                                                 const std::string& fate = "answered", double after = 0);

class ProgramSession {
public:
    // The display (a screen of that size), the home; a failure shows in Ok().
    explicit ProgramSession(int screenWidth = 1280, int screenHeight = 1024);
    ~ProgramSession(); // ends the program, the drives and the display, in that order
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    bool Ok() const;
    std::string Display() const;

    // A simulated drive of series 4 on a virtual port of that name, with a log and control channel.
    SimDrive& StartDrive(const std::string& name, const std::vector<std::string>& extraArguments = {});
    // KeloServo, started as the launcher starts it once it found `drive`: connected to its port.
    bool StartProgram(const SimDrive& drive);
    // A drive on a port of that name and the program connected to it, its offer to read the drive's
    // parameters declined: the program as the user has it once the launcher started it.
    bool StartConnectedProgram(const std::string& portName);
    pid_t ProgramPid() const;
    // Whether the program has ended by itself (within `ms`, scaled); its exit status then.
    std::optional<int> WaitForProgramEnd(int ms);
    // When the program was seen ended (Now()'s clock, within the 20 ms it is polled at); nullopt while
    // it runs.
    std::optional<double> ProgramEndTime() const;
    // A signal to the program, as a logout, a shutdown or a terminal's close sends it.
    bool Signal(int signal);
    // What the program wrote on its standard error and output so far.
    std::string ProgramOutput() const;

    // What the program shows now; nullopt when it did not answer (busy, gone).
    std::optional<std::vector<Window>> Inventory();
    // Waits for a visible window whose title matches `title` (and, when given, that shows `text`).
    std::optional<Window> WaitForWindow(const std::string& title, int ms = 10000,
                                        const std::string& text = "");
    // Waits for a visible window whose title matches and for which `holds` is true.
    std::optional<Window> WaitForWindow(const std::string& title,
                                        const std::function<bool(const Window&)>& holds, int ms = 10000);
    // Waits until no visible window's title matches; false when one stayed.
    bool WaitForNoWindow(const std::string& title, int ms = 10000);

    // The mouse on a control (by its shown text or its id): a click, or a press held until Release().
    // It goes once the display shows the window where the inventory has it, under no other window
    // (a window manager places a window after the program showed it), or when a bound ran out.
    bool Press(const Window& window, const std::string& control);
    bool Press(const Window& window, int id);
    bool Hold(const Window& window, const std::string& control);
    bool Release();
    // Chooses an entry of a combo box (by its id) as a user does: a click opens the list, a click on
    // the entry chooses it.
    bool Choose(const Window& window, int comboId, const std::string& entry);
    // Keys as a user types them, to whatever has the focus (xdotool key names: "Down", "Return").
    bool Keys(const std::vector<std::string>& keys);
    // Text typed as a user types it, to whatever has the focus.
    bool Type(const std::string& text);
    // Answers the message box whose title matches by a click on its button; false when none opened.
    bool Answer(const std::string& title, const std::string& button, int ms = 10000);
    // A menu as a user opens it: a click on the menu bar's entry, then on the item of the menu.
    bool ChooseMenu(const std::string& menu, const std::string& item);
    // Opens the menu and finds the item, without clicking it; Click() clicks it (or any entry) later.
    std::optional<MenuItem> OpenMenu(const std::string& menu, const std::string& item);
    bool Click(const MenuItem& item);
    // The window's close box as a window manager presses it: the WM_DELETE_WINDOW message of its
    // title bar's close (the session runs no window manager to draw one).
    bool CloseBox(const Window& window);

    // The screen as a PNG in KELO_SCREENSHOT_DIR (when set), named after the test and `moment`.
    void Screenshot(const std::string& moment);
    // The folder of this session's files (logs, home).
    std::string Folder() const;
    // What a failed test shows of the session: the windows, the newest lines of each drive's log, the
    // program's error output; and a screenshot.
    std::string Describe();

private:
    struct State;
    std::unique_ptr<State> state_;
    bool ClickAt(int x, int y, const char* action);
    // Clicks (or holds) at the middle of what `find` places in `window`, once the display shows the
    // window there as the inventory has it, under no other window.
    bool PressIn(const Window& window, const std::function<std::optional<ScreenRect>(const Window&)>& find,
                 const char* action);
    std::optional<MenuItem> WaitForItem(const std::string& text, int ms);
    // A client message to the window manager about the managed window whose title matches.
    bool SetMaximised(const std::string& title, bool maximised);
    bool SendToManagedWindow(const std::string& title, const char* message,
                             const std::array<uint32_t, 3>& data);

public:
    // The session's X server killed by its process id, as a remote session that drops leaves the
    // program: nothing can be shown or pressed after it.
    bool KillDisplay();
    // Clicks along the window's tab strip from its left end, as a user looks for a tab, until the
    // window shows what `shows` looks for; false when no tab brought it.
    bool ChooseTab(const Window& window, const std::function<bool(const Window&)>& shows);
    // A variable of the environment that the programs started from now on get (an empty value removes
    // it), as a user's shell sets one for the program alone: set it before StartProgram, remove it after.
    void SetEnvironment(const std::string& name, const std::string& value);
    // A library loaded into the programs started from now on (LD_PRELOAD), ahead of the sanitizer's
    // run-time; an empty name loads none again.
    void Preload(const std::string& library);

    // A desktop window manager (openbox) on the session's display, as a user's desktop has one: it
    // frames, stacks and raises the windows. Started before the program; false when it did not come.
    bool StartWindowManager();
    // The titles of the managed windows as the window manager stacks them, bottom first; empty when
    // it tells none.
    std::vector<std::string> StackingTitles();
    // Asks the window manager to activate the managed window whose title matches, as a task bar's
    // button does (_NET_ACTIVE_WINDOW); false when there is none.
    bool ActivateWindow(const std::string& title);
    // Maximises the managed window whose title matches, as its title bar's maximise button has the
    // window manager do (_NET_WM_STATE); false when there is none.
    bool MaximiseWindow(const std::string& title);
    // Gives the maximised window back its normal size, as the maximise button pressed again does.
    bool RestoreWindow(const std::string& title);
    // The screen as it shows now, one RGB triple a pixel, rows from the top; empty when not taken.
    struct ScreenImage {
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    };
    ScreenImage ScreenPixels();
    // A click at a point of the window (screen coordinates, as `window` was listed).
    bool PressAt(const Window& window, int x, int y);
    // The mouse pressed at a point of the window, moved to another and let go there, as a user drags a
    // line (screen coordinates, as `window` was listed).
    bool Drag(const Window& window, int fromX, int fromY, int toX, int toY);
    // A file chosen in the file dialog whose title matches (the program's Open or Save As), as a user
    // who knows the path does: the whole path typed into its file name field and Return pressed; false
    // when the dialog did not come or did not close.
    bool ChooseFile(const std::string& title, const std::string& path, int ms = 10000);
};

} // namespace program
