#pragma once
// CKeloServoApp: the one application object of KeloServo. InitInstance brings the program up in its
// fixed order (recent files, resource library, hand-off file, document template, main frame, brand,
// settings, command line, title, first connection, parameter editor); the object also answers the
// application commands (New, Open, recent files, About, help) and keeps the program-wide settings.
#include "framework/ui/App.h"
#include "framework/ui/RecentFileList.h"
#include "link/services/StopKeeper.h"
#include "shell/SettingsFile.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CLineOwner;
class CMainFrame;
class CKeloServoView;
class CKeloServoDocument;

// The launcher's (or the main frame's) request to connect to a port without asking the user.
struct AutoConnectRequest {
    bool flag = false;
    std::string entry; // port entry text
    int index = 0;     // entry index
};

// The program's exit status when its start failed (no resource library, no main window).
inline constexpr int StartFailedExitCode = 1;

class CKeloServoApp : public CWinApp {
public:
    CKeloServoApp();
    ~CKeloServoApp() override;
    const MessageMap* GetMessageMap() const override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // An exit() from under the event loop (the display is gone): the last round, then what the drive
    // did not take on standard error.
    void OnUnplannedExit() override;
    // The line owner takes back what runs at once, whatever wait the windows are in.
    void OnSessionEnding() override;
    // A second signal and the program still up a while later: the end's last round is waited for
    // (bounded) and what the drive did not take written, unless the end has written it already.
    void OnEndOverdue(int signal) override;

    // Loads the resource library and makes it the resource module; false when it cannot be had.
    virtual bool LoadResourceLibrary();
    // Title of the main frame by series; rebuilds the document's defaults unless a document was given.
    void SetTitleBySeries(int seriesCode);
    // Only the title of the series (a loaded document of another series).
    void ShowSeriesTitle(int seriesCode);
    void AddToRecentFileList(const std::string& path);

    CMainFrame* MainFrame() const;
    CKeloServoView* ActiveView() const;
    CKeloServoDocument* ActiveDocument() const;
    // The settings file of the brand.
    std::string SettingsPath() const;
    // Writes the settings file; false (with the reason in *error) when it cannot be written.
    bool SaveSettings(std::string* error = nullptr) const;

    // Commands.
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(UINT id);
    void OnHelpContent();
    void OnUpdateRecentFileMenu(CCmdUI* ui);
    void OnUpdateFileNewOpen(CCmdUI* ui);
    // Opens a document file as the Open command does after its dialog; false when it was refused.
    bool OpenDocumentPath(const std::string& path);
    enum class OpenOutcome { Opened, Refused, Cancelled };
    // Opens a document file as Open does with a path it already has (a recent file, a dropped one):
    // the save question first (Cancelled on its Cancel), then the file (Refused when it was not
    // taken; the user was told why). The path is its own copy: a save may reorder the recent files.
    OpenOutcome OpenDocumentFile(std::string path);

    // Members the start-up fills.
    std::string ProgramFolderText;
    AutoConnectRequest AutoConnect;
    std::string BrandString;
    int DocumentGivenFlag = 0;
    int FirstNewFlag = 1;
    std::string CurrentPortEntry;
    ShellSettings Settings;
    std::unique_ptr<CRecentFileList> RecentFiles;

    // The one owner of the drive line: it outlives every document and view.
    std::unique_ptr<CLineOwner> Line;
    // What the drive did not take has been written on standard error (WriteStopsNotTaken).
    std::atomic<bool> StopsNotTakenWritten{false};

    // Where the resource library is looked for (a plain name searches beside the program).
    std::string ResourceLibraryName;
    // Starts a program for a help file ("xdg-open" by default); tests replace it.
    std::function<bool(const std::string& path)> OpenWithShell;

private:
    // Closes the child frame that was active before a New or an Open made a fresh one.
    void RetireChildFrame(class CFrameWnd* oldChild, bool cancelToolWindows);
    // Runs the view's Edit Parameter operation without a drive exchange.
    void EditParameterUnlinked();
    bool AskToSaveActiveDocument(unsigned icon);
};

CKeloServoApp* KeloServoApp();
// The application's line owner (a view made without the program, as a benchmark makes one, gets one
// of its own kind, shared by such views).
CLineOwner& ProgramLine();
// The program ends with nobody to ask: what the drive did not take (the last round's refusals among
// them) is written on standard error.
void WriteStopsNotTaken(const CStopKeeper& stops, const CStopKeeper::Delivery& lastRound);
