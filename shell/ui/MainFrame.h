#pragma once
// CMainFrame: the program's main window with its toolbar and nine-pane status bar showing the
// drive's state. It follows the drive's port being unplugged and plugged in again, asks for the
// paths of parameter documents, writes the settings file when it closes, and closes the drive port
// when it goes.
#include "framework/ui/Frame.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/StatusBar.h"
#include "framework/ui/ToolBar.h"
#include "link/services/StopKeeper.h"
#include "shell/StatusPanes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int StatusPaneCount = 9;
// The line owner's worker has news of the kept stops (posted to the frame).
inline constexpr UINT WM_LINE_NEWS = WM_APP + 0x116;

class CKeloServoView;

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;
    const MessageMap* GetMessageMap() const override;

    // Open and save dialogs of the parameter document; the chosen path is kept as the frame's
    // document path. False when cancelled.
    bool PromptOpenPath();
    bool PromptSavePath();
    const std::string& StoredPath() const { return storedPath_; }
    void SetStoredPath(const std::string& path) { storedPath_ = path; }
    // The file name part of the stored path.
    std::string GetCurrentFileName() const;

    // Status-bar panes 0..8.
    void LayoutStatusPane(int pane);
    void RefreshStatusPane(int pane);
    void RefreshStatusPanes(int first, int last);
    void FormatStatusPane(int kind, int pane);
    // The screen width the pane widths follow (0: the primary screen's).
    int ScreenWidth() const;
    void SetScreenWidthForTesting(int width) { screenWidth_ = width; }

    CKeloServoView* ActiveKeloView() const;
    // The views of every open document.
    static std::vector<CKeloServoView*> KeloViews();

    // A close pressed while a short exchange holds the line is carried out once the line is free,
    // if that happens within this time; it is checked every CloseRetryMs.
    static constexpr std::chrono::milliseconds CloseWaitLimit{2000};
    static constexpr UINT CloseRetryMs = 50;

private:
    // The bar draws with the system's status font (the default GUI face), the face its pane widths
    // were made for; declared before the bar, which keeps a pointer to it.
    CFont statusFont_;

public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

    // Message handlers.
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnClose();
    void OnDestroy();
    BOOL OnDeviceChange(UINT event, std::uintptr_t data);
    void OnLinkPaneDoubleClick();
    LRESULT OnLineNews(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    // Files dropped on the window open one after the other as Open opens them.
    void OnDropFiles(HDROP drop);

private:
    // Asked before the program ends, after its last round of stops: true when it may end now. While
    // stops the user is told of have not reached the drive the user chooses between waiting for them
    // (they go on being sent; the frame closes as soon as the drive has taken them) and exiting
    // anyway. When the session ends nobody answers: the program ends and writes on standard error
    // which stops the drive did not take.
    bool ExitAllowed(const CStopKeeper::Delivery& lastRound);
    // The close did not happen after all (the save question's Cancel).
    void ExitCancelled();
    // The save question of every changed document, asked before a close ends any window: false when
    // the user cancelled (or a save failed), and the close does not happen.
    bool SaveQuestionsAnswered();
    bool exitWhenStopsTaken_ = false;
    bool askingExit_ = false;
    CStopKeeper::Delivery heldNews_; // what the wait for the stops took without telling
    // The close met the line held (ViewBusyFlag): remembered for a short exchange, refused under a
    // long transfer.
    void CloseWhenLineFree(CKeloServoView& view);
    void ForgetClose();
    std::optional<std::chrono::steady_clock::time_point> closeBy_; // a close waiting for the line
    void OnPortRemoved(const std::string& port);
    void OnPortArrived(const std::string& port);
    std::string storedPath_;
    int screenWidth_ = 0;
    // Per pane kind, the width of its longest text in the bar's font (-1: not measured yet).
    std::array<int, StatusPaneKindCount> paneTextWidths_ = MakeUnmeasured();
    static std::array<int, StatusPaneKindCount> MakeUnmeasured() {
        std::array<int, StatusPaneKindCount> widths{};
        widths.fill(-1);
        return widths;
    }
    int PaneTextWidth(int kind);
};
