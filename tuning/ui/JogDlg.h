#pragma once
// CJogDlg: the JOG mode window ("JOG Mode (dn-05)", template 141). The motor turns while CW or CCW
// is held. The window sends its commands itself (CJogMotions), not as messages posted to the view: a
// posted stop would go after a window or a view that is gone, and a stop sent at once could overtake
// a posted run. What it starts is owed to the stop keeper from the start, and every end (Close,
// Escape, the close box, the view closing it) sends the servo's taking-back through the keeper.
// CPTZButton is the press-and-hold button: it starts the run on press and stops it when the press
// ends, by whatever route it ends (release, capture or focus lost, the window going, the link
// dropping), so a jog never outlives the user's hold.
#include "framework/ui/Button.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "framework/ui/SpinButtonCtrl.h"
#include "tuning/JogCommands.h"
#include "tuning/ui/TuningViewLink.h"

#include <functional>

class CPTZButton : public CButton {
public:
    const MessageMap* GetMessageMap() const override;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    // Ends a press that is going on: the stop is sent once.
    void EndPress();
    bool Pressed() const { return pressed_; }

    int m_kind = 0; // 1 clockwise, 2 counter-clockwise

private:
    void OnKillFocus(CWnd*);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    void OnDestroy();
    bool pressed_ = false;
};

class CJogDlg : public CDialog {
public:
    explicit CJogDlg(ITuningViewLink& view);
    const MessageMap* GetMessageMap() const override;

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override;

    // After creation: the jog speed and the jog servo state the view read.
    void Begin(int speed, int servoJog);
    // WM_JOG_COMMAND code 1: the view read the jog speed again.
    void ShowSpeed(int speed);
    // The link went: a held button stops now.
    void EndPresses();
    void OnServoButton();
    void OnSpeedChange();
    void OnClose();
    // WM_MOTIONS_TAKEN_BACK: the drive took the jog servo's taking-back, the window shows it off.
    LRESULT OnMotionsTakenBack(WPARAM, LPARAM names);

    // False, with the range message, for a speed beyond the rated speed (the drive's, not typed).
    bool SpeedMayRun();
    // The run of a press (signed speed; false when it did not go out) and its stop.
    bool StartRun(int speed);
    void StopRun();

    std::function<void()> OnClosed;

    int m_initialSpeed = 0;
    bool m_closed = false;
    int m_servoJog = 0;
    CSpinButtonCtrl m_spin;
    CEdit m_speedEdit;
    int m_speed = 0;
    CPTZButton m_cw, m_ccw;

protected:
    void PostNcDestroy() override { delete this; }

private:
    // The jog servo's taking-back, through the keeper.
    void ServoOff();
    // A stop the drive refused, told once until a stop is taken.
    void Told(StopResult result, int refusedText);
    void ShowServoText();
    // The speed member into the edit, past the edit's own check.
    void ShowSpeedText();

    ITuningViewLink& view_;
    CJogMotions motions_;
    bool settingSpeed_ = false;
    bool refusalShown_ = false;
};
