#pragma once
// The application object: one per program, created as a global (or on main's stack) before
// AfxWinMain runs it. It owns the Qt application, loads nothing by itself (InitInstance does what the
// program needs, the resource library included), installs the real presenters behind the message
// and print seams, runs the event loop, and answers the framework's standard commands (Exit, Print
// Setup).
#include "framework/core/MessageSeam.h"
#include "framework/ui/Wnd.h"

#include <QPointer>

#include <string>
#include <vector>

class QApplication;
class QTimer;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    const MessageMap* GetMessageMap() const override;

    // Set-up after the Qt application exists; false ends the program (Run is not called).
    virtual BOOL InitInstance() { return TRUE; }
    // Runs the event loop until the main window closes or PostQuitMessage; returns ExitInstance().
    virtual int Run();
    // Clean-up; the value becomes the program's exit code.
    virtual int ExitInstance() { return exitCode_; }
    // Called by the event loop when it has nothing else to do; true asks for more idle calls.
    virtual BOOL OnIdle(long count);
    // The process is being ended by exit() from under the event loop (the display's connection
    // broke): the program's close never runs. Called once, among the exit handlers, on the thread
    // that called exit(); it must touch no window (framework/ui/UnplannedExit.h).
    virtual void OnUnplannedExit() {}

    // Strings, icons and cursors of the resource module ("" / nullptr when absent).
    std::string LoadString(int id) const;
    HICON LoadIcon(int id) const;
    // The program's own icon, on every window the program opens (the window manager's title bars,
    // a maximized document's corner); without one the toolkit shows its own logo there.
    void SetProgramIcon(HICON icon);

    // The wait cursor, counted: it shows while the count is above zero. RestoreWaitCursor shows it
    // again after a dialog changed the cursor.
    void DoWaitCursor(int change); // +1 begin, -1 end, 0 restore
    int WaitCursorCount() const { return waitCount_; }

    // Command line (without the program name).
    std::vector<std::string> m_args;
    std::string m_pszAppName;
    std::string m_pszExeName;
    CWnd* m_pMainWnd = nullptr;

    // The exit code ExitInstance returns by default (set by PostQuitMessage).
    void SetExitCode(int code) { exitCode_ = code; }
    // PostQuitMessage: Run's loop ends (from a modal loop inside it too). Asked before Run's loop
    // runs, Run ends at once instead; the toolkit's own quit, asked with no loop running, would
    // instead end every later modal loop of the thread the moment it starts.
    void Quit(int code);

    // Exit: the main window closes through its close path (WM_CLOSE), which may still be refused.
    void OnAppExit();
    // Print Setup: the printer set-up dialog over the program's printer.
    void OnFilePrintSetup();

    // The end of the session (a termination signal): modal windows and popup menus are dismissed
    // as their close boxes would, then, from Run's event loop, the main window gets WM_CLOSE, which
    // closes it without asking questions. Tried again every few milliseconds until the main window
    // is gone, since a window busy with a transfer refuses to close until the transfer ends.
    void EndSession();
    bool IsSessionEnding() const { return sessionEnding_; }
    // Called once as the session's end begins, before any window is dismissed, on whatever loop the
    // window's thread is in (a modal window, a wait, a transfer): what must not wait for the windows
    // to unwind (a motor to stop) starts here.
    virtual void OnSessionEnding() {}
    // A second termination signal came during the end, and the program has not ended a while after
    // it (TerminationSignalWatch): called on a thread of its own, it touches no window and does what
    // must not be skipped; AfxWinMain's watch ends the process as it returns.
    virtual void OnEndOverdue(int /*signal*/) {}
    // A modal window or a nested message loop is running: code waiting in it holds on to windows.
    static bool InNestedLoop();

private:
    void ContinueEndSession();

    int waitCount_ = 0;
    int exitCode_ = 0;
    bool running_ = false;   // inside Run's event loop
    bool quitAsked_ = false; // Quit before Run's loop began
    bool sessionEnding_ = false;
    bool closingForSession_ = false;
    QPointer<QTimer> sessionTimer_;             // a child of the Qt application, so it goes with it
    std::vector<QPointer<QWidget>> dismissing_; // windows the session's end is dismissing now
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The program's main: creates the Qt application (unless there is one), installs the real
// presenters, lets SIGTERM, SIGINT and SIGHUP end the session (CWinApp::EndSession; a second one
// bounds that end: CWinApp::OnEndOverdue) and an exit() from under the event loop call
// CWinApp::OnUnplannedExit, calls InitInstance, Run and returns the exit code. `app` is the program's
// application object (AfxGetApp() when null).
int AfxWinMain(int argc, char** argv, CWinApp* app = nullptr);

// Ends the event loop (of the innermost modal loop first) and the program with the exit code.
void PostQuitMessage(int exitCode);

// Creates the Qt application once if there is none yet (tests and benchmarks call this first).
QApplication* EnsureQtApplication();

// Installs presenters that show real Qt dialogs: message boxes with caption, text, icon and buttons,
// the file, folder and colour dialogs of framework/ui/FileDialog.h, and the print, printer set-up
// and print preview dialogs of framework/ui/Print.h.
void InstallQtPresenters();
// The program's own message box (what InstallQtPresenters installs): modal, answered by its buttons.
int PresentMessageBox(const MessageRequest& request);

// The application's message box: the program's title as caption and, when the type names no icon,
// the icon the platform adds (exclamation for OK and OK/Cancel, question for Yes/No boxes). Returns
// the answer (IDOK, IDYES, ...).
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
// The same with a text of the resource module's string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = UINT(-1));

// Wait-cursor helper for a scope.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
