#pragma once
// CPosAllDlg: the modeless "Position Control" window: a tab of four pages (system setting with the
// virtual inputs, homing, the timer-driven multi-position run and the path-program run). Closing it
// switches the PC servo-on command off, tells the view and frees the window; a stop the drive refuses
// keeps it open and says so, unless the view ends it (New, Open, the program's end).
#include "framework/ui/Dialog.h"
#include "framework/ui/TabCtrl.h"
#include "tools/ui/HomeDlg.h"
#include "tools/ui/MulPosDlg.h"
#include "tools/ui/MulPosDlg1.h"
#include "tools/ui/PosSysDlg.h"

#include <array>
#include <optional>
#include <string>

class IPositionToolsLink;

class CPosAllDlg : public CDialogEx {
public:
    // The name the user reads of the stop this window sends as it closes.
    static constexpr const char* StopMotion = "position run";
    CPosAllDlg(IPositionToolsLink& link, CWnd* parent);
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL Create();
    // A link brought up while the window is open: its pages show the linked drive's values.
    void NewLink();

    // The values read on opening: Hn618, Hn617, Hn602, Hn606, Hn604, Hn605, Hn608, Hn612, Hn616,
    // Cn001, En714, En715, En716 (nothing where a read failed).
    static constexpr std::array<const char*, 13> SnapshotCodes = {"Hn618", "Hn617", "Hn602", "Hn606", "Hn604",
                                                                  "Hn605", "Hn608", "Hn612", "Hn616", "Cn001",
                                                                  "En714", "En715", "En716"};
    std::array<std::optional<int>, 13> Snapshot{};

    CPosSysDlg m_system;
    CHomeDlg m_home;
    CMulPosDlg m_multi;
    CMulPosDlg1 m_multiIo;
    CTabCtrl m_tab;

protected:
    void OnTabChange(NMHDR*, LRESULT* result);
    // WM_MOTIONS_TAKEN_BACK: handed to the pages.
    LRESULT OnMotionsTakenBack(WPARAM, LPARAM names);
    void OnCancel() override;
    void OnOK() override {}
    void PostNcDestroy() override;

private:
    void ShowPage(int index);
    // The values of SnapshotCodes, read from the linked drive.
    void ReadSnapshot();

    IPositionToolsLink& link_;
    CWnd* parent_;
    bool multiIoCreated_ = false;
    // The device the window opened on: its end goes there when no run of a page is owed.
    std::string device_;
};
