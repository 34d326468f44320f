// The view's jog and tuning commands: each opens its window once per view (a second command
// activates it), records it until it closes, and tells the windows when the link changes.
#include "shell/ui/KeloServoView.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"
#include "shell/ui/KeloServoDocument.h"
#include "tools/ui/ProgramJogDlg.h"
#include "tuning/ui/AutoOffsetDialog.h"
#include "tuning/ui/AutotuninstartDlg.h"
#include "tuning/ui/JOGRigidityDlg.h"
#include "tuning/ui/JogAutotuningDlg.h"
#include "tuning/ui/JogDlg.h"
#include "tuning/ui/LowfreDlg.h"
#include "tuning/ui/NotchDlg.h"
#include "tuning/ui/Un45JogDlg.h"

namespace {

// Read for the JOG window: when it opens, when FillJogSpeed runs and when a new link comes up.
constexpr int RegJogSpeedWord = 0x0201;
// Read when the JOG window opens; with the servo on, only the value 1 lets it open.
constexpr int RegJogServoState = 0x1801;

} // namespace

CKeloServoDoc* CKeloServoView::TuningLink::Document() {
    return view_.GetDoc();
}

// The status is refreshed first so ServoOnFlag is current; with no link nothing can be checked and
// the command goes on.
bool CKeloServoView::ServoOnRefusesStrokeJog() {
    if (!ConnectedFlag)
        return false;
    RefreshStatus();
    if (ServoOnFlag)
        ShowMessage(LoadResString(IDS_JOG_SERVO_ON_REFUSAL), std::string(), MB_OK);
    return ServoOnFlag != 0;
}

// True, after a message naming the window, when the link is down; the caller then stops opening
// it.
bool CKeloServoView::LinkLostBehindBox(const std::string& window) {
    if (ConnectedFlag)
        return false;
    ShowMessage(window + " did not open: the link to the drive was lost.\n\nConnect, then open it again.",
                LoadResString(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
    return true;
}

void CKeloServoView::OnInertiaEstimation() {
    if (ReactivateWindow(InertiaWindow) || ServoOnRefusesStrokeJog())
        return;
    OpenMonitorWindow(InertiaWindow, new CUn45JogDlg(tuningLink_, true), ToolInertia);
}

void CKeloServoView::OnJogMode() {
    if (ReactivateWindow(JogWindow))
        return;
    // Stays 0 when unconnected or when the read fails, so Begin then gets 0.
    int servoJog = 0;
    std::optional<int> speed;
    {
        CBusyHold busy(*this);
        // Returning inside this block still ends the busy hold through its destructor.
        if (ConnectedFlag) {
            servoJog = ReadDriveRegister(RegJogServoState).value_or(0);
            if (ServoOnFlag && servoJog != 1) {
                ShowMessage(LoadResString(IDS_JM_SERVO_ON_INVALID), LoadResString(IDS_JM_CAPTION),
                            MB_OK | MB_ICONINFORMATION);
                return;
            }
        }
        // Read even when unconnected; a failure is reported only on a live link, and the window is
        // not opened either way.
        speed = ReadDriveRegister(RegJogSpeedWord);
    }
    if (!speed) {
        if (ConnectedFlag)
            ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                        MB_OK | MB_ICONSTOP);
        return;
    }
    OpenMonitorWindow(JogWindow, new CJogDlg(tuningLink_), ToolJog);
    // Begin runs only after creation succeeds, with the speed and servo state read above.
    if (JogWindow)
        JogWindow->Begin(*speed, servoJog);
}

void CKeloServoView::OnAutoGainAdjust() {
    if (ReactivateWindow(AutoGainWindow))
        return;
    if (ConnectedFlag) {
        RefreshStatus();
        if (ServoOnFlag) {
            ShowMessage(LoadResString(IDS_JOG_SERVO_ON_REFUSAL), LoadResString(IDS_AUTO_GAIN_MESSAGE),
                        MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    CAutotuninstartDlg note;
    // The link is checked again after the note, since it may drop while the modal note is open.
    if (note.DoModal() != IDOK || LinkLostBehindBox("Auto Gain Adjust"))
        return;
    OpenMonitorWindow(AutoGainWindow, new CJogAutotuningDlg(tuningLink_), ToolAutoGain);
}

void CKeloServoView::OnOnlineNotch() {
    if (ReactivateWindow(NotchWindow))
        return;
    OpenMonitorWindow(NotchWindow, new CNotchDlg(tuningLink_), ToolNotch);
}

void CKeloServoView::OnOnlineLowFrequency() {
    if (ReactivateWindow(LowFrequencyWindow))
        return;
    OpenMonitorWindow(LowFrequencyWindow, new CLowfreDlg(tuningLink_), ToolLowFreq);
}

void CKeloServoView::OnRigidAdjust() {
    if (ReactivateWindow(RigidityWindow))
        return;
    OpenMonitorWindow(RigidityWindow, new CJOGRigidityDlg(tuningLink_), ToolRigid);
}

void CKeloServoView::OnAutoOffsetAdjust() {
    if (ReactivateWindow(AutoOffsetWindow))
        return;
    OpenMonitorWindow(AutoOffsetWindow, new CAutoOffsetDialog(tuningLink_), ToolAutoOffset);
}

// The speed is shown only when the read succeeds and the JOG window still exists.
void CKeloServoView::FillJogSpeed() {
    std::optional<int> speed;
    {
        CBusyHold busy(*this);
        speed = ReadDriveRegister(RegJogSpeedWord);
    }
    if (speed && JogWindow && IsWindow(JogWindow->GetSafeHwnd()))
        JogWindow->ShowSpeed(*speed);
}

void CKeloServoView::ReportJogRefusal(int textId) {
    if (jogRefusalShown_)
        return;
    jogRefusalShown_ = true;
    ShowMessage(LoadResString(textId), LoadResString(IDS_JM_CAPTION), MB_OK | MB_ICONSTOP);
}

// The notch and low-frequency windows' write buttons follow the link state on every call.
void CKeloServoView::TuningWindowsLinkChanged() {
    // Only a link that is gone ends a held jog: a re-check that found it up changes nothing.
    if (!ConnectedFlag && JogWindow && IsWindow(JogWindow->GetSafeHwnd()))
        JogWindow->EndPresses();
    for (COnlineFilterDialog* window : {static_cast<COnlineFilterDialog*>(NotchWindow),
                                        static_cast<COnlineFilterDialog*>(LowFrequencyWindow)})
        if (window && IsWindow(window->GetSafeHwnd()))
            window->EnableWriteButtons(ConnectedFlag ? TRUE : FALSE);
}

// Each window alive after a new link gets its own refresh: the JOG speed, NewLink, or the rigidity
// window's starting gains.
void CKeloServoView::TuningWindowsNewLink() {
    if (JogWindow)
        FillJogSpeed();
    for (CJogRunDialog* window :
         {static_cast<CJogRunDialog*>(InertiaWindow), static_cast<CJogRunDialog*>(ProgramJogWindow)})
        if (window && IsWindow(window->GetSafeHwnd()))
            window->NewLink();
    for (COnlineFilterDialog* window : {static_cast<COnlineFilterDialog*>(NotchWindow),
                                        static_cast<COnlineFilterDialog*>(LowFrequencyWindow)})
        if (window && IsWindow(window->GetSafeHwnd()))
            window->NewLink();
    if (RigidityWindow && IsWindow(RigidityWindow->GetSafeHwnd()))
        RigidityWindow->ReadStartingGains();
    if (AutoGainWindow && IsWindow(AutoGainWindow->GetSafeHwnd()))
        AutoGainWindow->NewLink();
}

std::array<CWnd*, 8> CKeloServoView::TuningWindows() const {
    return {InertiaWindow,      JogWindow,      AutoGainWindow,   NotchWindow,
            LowFrequencyWindow, RigidityWindow, AutoOffsetWindow, ProgramJogWindow};
}

// Each live window gets a Cancel command, so it closes through its own cancel handling and runs
// its own close steps.
void CKeloServoView::CloseTuningWindows() {
    for (CWnd* window : TuningWindows())
        if (window && IsWindow(window->GetSafeHwnd()))
            window->SendMessage(WM_COMMAND, IDCANCEL);
}
