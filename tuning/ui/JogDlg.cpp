#include "tuning/ui/JogDlg.h"

#include "catalogue/DocumentGlobals.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"
#include "tuning/JogRun.h"
#include "tuning/TuningInputs.h"

#include <cstdlib>
#include <utility>

// ---- CPTZButton -----------------------------------------------------------------------------------

const MessageMap* CPTZButton::GetMessageMap() const {
    static const MessageMap map(CButton::GetMessageMap(),
                                {
                                    msg::Mouse(WM_LBUTTONDOWN, &CPTZButton::OnLButtonDown),
                                    msg::Mouse(WM_LBUTTONUP, &CPTZButton::OnLButtonUp),
                                    msg::FocusChange(WM_KILLFOCUS, &CPTZButton::OnKillFocus),
                                    msg::Message(WM_CAPTURECHANGED, &CPTZButton::OnCaptureChanged),
                                    msg::Destroy(&CPTZButton::OnDestroy),
                                });
    return &map;
}

void CPTZButton::OnLButtonDown(UINT, CPoint) {
    auto* dialog = dynamic_cast<CJogDlg*>(GetParent());
    if (dialog && !pressed_ && dialog->UpdateData(TRUE)) {
        // A refused speed takes the press: the button neither runs nor stays down behind the box.
        if (!dialog->SpeedMayRun())
            return;
        const int speed = std::abs(dialog->m_speed);
        // A run that did not go out has no stop to send at the release.
        pressed_ = dialog->StartRun(m_kind == 1 ? speed : -speed);
    }
    Default();
}

void CPTZButton::OnLButtonUp(UINT, CPoint) {
    EndPress();
    Default();
}

void CPTZButton::EndPress() {
    // The stop goes whatever the edit holds now: a run that was posted must end.
    if (!pressed_)
        return;
    pressed_ = false;
    if (auto* dialog = dynamic_cast<CJogDlg*>(GetParent()))
        dialog->StopRun();
}

void CPTZButton::OnKillFocus(CWnd*) {
    EndPress();
    Default();
}

LRESULT CPTZButton::OnCaptureChanged(WPARAM, LPARAM) {
    EndPress();
    return 0;
}

void CPTZButton::OnDestroy() {
    EndPress();
}

// ---- CJogDlg --------------------------------------------------------------------------------------

CJogDlg::CJogDlg(ITuningViewLink& view)
    : CDialog(IDD_JOG_MODE, nullptr), view_(view), motions_(view.Services()) {
    m_cw.m_kind = 1;
    m_ccw.m_kind = 2;
}

const MessageMap* CJogDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msg::Command(IDC_JM_SERVO, &CJogDlg::OnServoButton),
                                    msg::Message(WM_MOTIONS_TAKEN_BACK, &CJogDlg::OnMotionsTakenBack),
                                    msg::Control(EN_CHANGE, IDC_JM_SPEED, &CJogDlg::OnSpeedChange),
                                    msg::Close(&CJogDlg::OnClose),
                                });
    return &map;
}

BOOL CJogDlg::Create(CWnd* parent) {
    return CDialog::Create(IDD_JOG_MODE, parent);
}

void CJogDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_JM_SPIN, m_spin);
    DDX_Control(dx, IDC_JM_SPEED, m_speedEdit);
    DDX_Control(dx, IDC_JM_CW, m_cw);
    DDX_Control(dx, IDC_JM_CCW, m_ccw);
    DDX_Text(dx, IDC_JM_SPEED, m_speed);
}

BOOL CJogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_speedEdit.LimitText(4);
    m_spin.SetBuddy(&m_speedEdit);
    m_spin.SetRange32(0, RatedSpeed);
    if (!view_.Document())
        return FALSE;
    if (ConnectedFlag) {
        CRegisterServices& services = view_.Services();
        CBusyHold busy(services);
        if (const std::optional<int> kind = services.ReadDriveRegister(jogreg::MotorKind);
            kind && IsLinearMotorWord(*kind))
            GetDlgItem(IDC_JM_UNIT)->SetWindowText("mm/s");
        if (const std::optional<int> status = services.ReadDriveRegister(0x1703); status && *status != 0)
            m_servoJog = 1;
    }
    ShowServoText();
    return TRUE;
}

void CJogDlg::Begin(int speed, int servoJog) {
    m_speed = speed;
    m_initialSpeed = speed;
    m_servoJog = servoJog;
    motions_.Begin(speed, servoJog != 0);
    ShowSpeedText();
    ShowServoText();
}

void CJogDlg::ShowSpeed(int speed) {
    m_speed = speed;
    ShowSpeedText();
}

void CJogDlg::ShowSpeedText() {
    const bool previous = std::exchange(settingSpeed_, true);
    m_speedEdit.SetWindowText(Format("%d", m_speed));
    settingSpeed_ = previous;
}

void CJogDlg::ShowServoText() {
    GetDlgItem(IDC_JM_SERVO)->SetWindowText(LoadResString(m_servoJog ? IDS_JM_CANCEL_SON : IDS_JM_ENTER_SON));
}

bool CJogDlg::SpeedMayRun() {
    // Typing keeps the speed within the rated speed, but the drive's own value is shown as it is and
    // may lie beyond: run it and 32768 would even reach the drive as -32768, the other way round.
    if (std::abs(m_speed) <= RatedSpeed)
        return true;
    ShowMessage(LoadResString(IDS_JM_SPEED_LABEL) + " " + RangeText(0, RatedSpeed) + "\n" +
                    LoadResString(IDS_TW_OVER_RANGE),
                LoadResString(IDS_JM_CAPTION), MB_OK | MB_ICONSTOP);
    m_speedEdit.SetFocus();
    m_speedEdit.SetSel(0, -1);
    return false;
}

bool CJogDlg::StartRun(int speed) {
    const JogStart start = motions_.Run(speed);
    if (start == JogStart::Refused)
        ShowMessage(LoadResString(IDS_JM_RUN_REFUSED), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
    return start == JogStart::Done;
}

void CJogDlg::StopRun() {
    Told(motions_.StopRun(), IDS_JM_STOP_REFUSED);
}

void CJogDlg::ServoOff() {
    Told(motions_.ServoOff(), IDS_JM_SERVO_OFF_REFUSED);
}

// A drive's refusal is told under the link's caption, as the keeper tells its stops: it is the
// drive's answer, not the window's.
void CJogDlg::Told(StopResult result, int refusedText) {
    // The keeper tells of a stop it could not send; a refusal is this window's to tell, unless the
    // view ends it (New, Open, the program's end): who ended it tells, once for all its windows.
    if (result == StopResult::Taken)
        refusalShown_ = false;
    else if (result == StopResult::Refused && !view_.Services().Stops.WindowsMustGo() &&
             !std::exchange(refusalShown_, true))
        ShowMessage(LoadResString(refusedText), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
}

void CJogDlg::OnServoButton() {
    if (m_servoJog == 0) {
        // A drive linked since the window opened: its own speed, unread, leaves the servo off.
        const JogStart start = motions_.ServoOnNow();
        if (start == JogStart::Unread) {
            ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                        MB_OK | MB_ICONSTOP);
            return;
        }
        // The servo is not on: the button goes on offering it, the user reads why.
        if (start == JogStart::Refused) {
            const bool backRefused = motions_.RefusedServoTakenBack() == StopResult::Refused;
            ShowMessage(LoadResString(IDS_JM_SERVO_ON_REFUSED) +
                            (backRefused ? "\n" + LoadResString(IDS_JM_SERVO_OFF_REFUSED) : std::string()),
                        LoadResString(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
            return;
        }
        m_servoJog = 1;
        ShowServoText();
    } else {
        m_servoJog = 0;
        ShowServoText();
        ServoOff();
    }
}

LRESULT CJogDlg::OnMotionsTakenBack(WPARAM, LPARAM names) {
    // As after the user's own servo off, with nothing left to send.
    if (m_servoJog && MotionTakenBack(names, JogServoMotion)) {
        m_servoJog = 0;
        motions_.ServoTakenBack();
        ShowServoText();
    }
    return 0;
}

void CJogDlg::OnSpeedChange() {
    // The speed this window puts back (or the view's value) is taken as it is.
    if (settingSpeed_)
        return;
    int start = 0, end = 0;
    m_speedEdit.GetSel(start, end);
    const std::optional<int> value = GuardedEntry(m_speedEdit.GetWindowText());
    if (value && *value <= RatedSpeed) {
        m_speed = *value;
        return;
    }
    ShowSpeedText();
    m_speedEdit.SetSel(start > 0 ? start - 1 : 0, end > 0 ? end - 1 : 0);
}

void CJogDlg::EndPresses() {
    m_cw.EndPress();
    m_ccw.EndPress();
}

BOOL CJogDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN) {
        const int focus = CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0;
        const bool ownControl = CWnd::GetFocus() && CWnd::GetFocus()->GetParent() == this;
        if (msg->wParam == VK_RETURN && ownControl &&
            (focus == IDC_JM_SPEED || focus == IDC_JM_CW || focus == IDC_JM_CCW)) {
            if (focus == IDC_JM_SPEED)
                OnSpeedChange();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            OnCancel();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CJogDlg::OnClose() {
    // The title bar's close box: one release here, none again in OnCancel.
    EndPresses();
    m_closed = true;
    ServoOff();
    OnCancel();
}

void CJogDlg::OnCancel() {
    EndPresses();
    if (!m_closed) {
        m_closed = true;
        ServoOff();
    }
    if (OnClosed)
        OnClosed();
    DestroyWindow();
}
