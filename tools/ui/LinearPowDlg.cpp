/*
 * Runs the drive's magnetic pole alignment from one dialog, using two timers. Start checks the
 * level and only arms the start timer. The start tick checks the servo and alarm registers, writes
 * Cn085, owes the alignment's stop to the keeper, writes 1 to the alignment register and arms the
 * poll timer. The poll tick reads that register until it shows 0 or an alarm appears. Close, Esc
 * and a round's taken-back message all act on the same keeper entry, which is named by
 * AlignmentMotion, and on the poll timer.
 */
#include "tools/ui/LinearPowDlg.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/StopHeld.h"
#include "link/services/TransferPass.h"
#include "resources/ids/motortools.h"

namespace {

// Written 1 by StartTick to begin and 0 by AlignmentStop to stop. PollTick reads it back, where 1
// shows "Aligning" and 0 ends the poll.
constexpr int RegAlignment = 0x0F0B;
// StartTick refuses to start while this reads 1.
constexpr int RegServoStatus = 0x1703;
// Read as 1 blocks the start in StartTick and ends the poll as a failure in PollTick.
constexpr int RegAlarmActive = 0x1712;
// The one key for Owe, Send, Settle, StopOwed and MotionTakenBack: every call must use it, or the
// owed stop would never match.
constexpr const char* AlignmentMotion = "pole alignment";

// The same writes serve an immediate Send and a kept Owe. They count as done only when the drive
// write returns nonzero.
CStopKeeper::Writes AlignmentStop() {
    return [](CRegisterServices& services) { return services.WriteDriveRegister(RegAlignment, 0) != 0; };
}

} // namespace

CLinearPowDlg::CLinearPowDlg(CRegisterServices* services, CKeloServoDoc* document, CWnd* parent)
    : CDialog(IDD_POLE_ALIGNMENT, parent), services_(services), document_(document) {}

const MessageMap* CLinearPowDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(),
                                {
                                    msg::Command(IDC_POLE_START, &CLinearPowDlg::OnStart),
                                    msg::Command(IDC_POLE_CLOSE, &CLinearPowDlg::OnClose),
                                    msg::Timer(&CLinearPowDlg::OnTimer),
                                    msg::Destroy(&CLinearPowDlg::OnDestroy),
                                    msg::Message(WM_MOTIONS_TAKEN_BACK, &CLinearPowDlg::OnMotionsTakenBack),
                                });
    return &map;
}

void CLinearPowDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_POLE_STATUS, m_status);
    DDX_Text(dx, IDC_POLE_LEVEL, m_level);
    DDV_MinMaxInt(dx, m_level, 0, 100);
}

// Without a document the dialog reports failure before any read. A failed Cn085 read leaves
// m_level at 0 and sets levelUnread_, so the first Start warns instead of writing 0 unasked.
BOOL CLinearPowDlg::OnInitDialog() {
    if (!document_)
        return FALSE;
    if (ConnectedFlag != 0 && services_) {
        CBusyHold hold(*services_);
        if (const std::optional<int> level = services_->ReadDriveParameter("Cn085"))
            m_level = *level;
        else
            levelUnread_ = true;
    }
    CDialog::OnInitDialog();
    return TRUE;
}

void CLinearPowDlg::OnStart() {
    // DDV rejects a level outside 0..100 (for example 150), and Start then does nothing.
    if (!UpdateData(TRUE))
        return;
    // The level shown is not the drive's: Start would write it unasked. Said once; the next Start
    // writes what the user has checked.
    if (levelUnread_ && ConnectedFlag != 0) {
        levelUnread_ = false;
        ShowMessage("The detection level (Cn085) could not be read from the drive.\n\nCheck the level, then "
                    "press Start again.");
        return;
    }
    // Unconnected or without services, Start arms nothing.
    if (ConnectedFlag != 0 && services_)
        SetTimer(PoleAlignmentStartTimer, 500);
}

// True while the poll timer runs, or while the keeper still holds the stop that StartTick owed,
// for example after a failed start reply or once the link is gone.
bool CLinearPowDlg::AlignmentOwed() const {
    return services_ && (HasTimer(PoleAlignmentPollTimer) || StopOwed(services_->Stops, AlignmentMotion));
}

void CLinearPowDlg::OnClose() {
    // The alignment's stop goes through the keeper: sent now, or kept for the drive's answer. One the
    // drive refused keeps the window: the alignment may still be under way.
    if (services_ && (ConnectedFlag != 0 || AlignmentOwed()) &&
        services_->Stops.Send(AlignmentMotion, AlignmentStop()) == StopResult::Refused &&
        !services_->Stops.WindowsMustGo()) {
        ShowMessage(LoadResString(IDS_POLE_STOP_REFUSED), CStopKeeper::Caption(), MB_OK | MB_ICONSTOP);
        return;
    }
    EndDialog(IDCANCEL);
}

LRESULT CLinearPowDlg::OnMotionsTakenBack(WPARAM, LPARAM names) {
    // A round stopped the alignment: nothing is under way to follow.
    if (MotionTakenBack(names, AlignmentMotion) && HasTimer(PoleAlignmentPollTimer)) {
        KillTimer(PoleAlignmentPollTimer);
        m_status = LoadResString(IDS_POLE_STOPPED);
        SetDlgItemText(IDC_POLE_STATUS, m_status);
    }
    return 0;
}

void CLinearPowDlg::OnCancel() {
    // Esc and the title bar take the Close path while a stop is owed, so a refused stop also keeps
    // the window open there.
    if (AlignmentOwed())
        OnClose();
    else
        CDialog::OnCancel();
}

void CLinearPowDlg::OnDestroy() {
    // Both timers go, so no tick can reach a destroyed window.
    KillTimer(PoleAlignmentStartTimer);
    KillTimer(PoleAlignmentPollTimer);
}

void CLinearPowDlg::OnTimer(UINT_PTR id) {
    if (id == PoleAlignmentStartTimer)
        StartTick();
    else if (id == PoleAlignmentPollTimer)
        PollTick();
}

void CLinearPowDlg::StartTick() {
    // While unconnected the tick returns with the timer still armed, so it tries again on a later
    // tick. Every other path kills it.
    if (ConnectedFlag == 0 || !services_)
        return;
    CBusyHold hold(*services_);
    const std::optional<int> servo = services_->ReadDriveRegister(RegServoStatus);
    // The alarm register is read only after a good servo read, so one failed read skips both
    // checks.
    const std::optional<int> alarm = servo ? services_->ReadDriveRegister(RegAlarmActive) : std::nullopt;
    if (!servo || !alarm) {
        // Never started blind: the user starts again once the drive answers.
        KillTimer(PoleAlignmentStartTimer);
        if (ConnectedFlag != 0)
            ShowMessage("The drive's state could not be read: the magnetic pole alignment was not started.");
        return;
    }
    if (*servo == 1) {
        KillTimer(PoleAlignmentStartTimer);
        ShowMessage(
            "Warning!\n\nDuring servo excitation, please release the excitation, and then perform the "
            "magnetic pole alignment.");
        return;
    }
    if (*alarm == 1) {
        KillTimer(PoleAlignmentStartTimer);
        ShowMessage(
            "Warning!\n\nDuring the servo alarm, please cancel the alarm, and then perform the magnetic "
            "pole alignment.");
        return;
    }
    // The level is read again here, so an edit made between Start and this tick is the one
    // written.
    if (!UpdateData(TRUE)) {
        KillTimer(PoleAlignmentStartTimer);
        return;
    }
    if (!services_->WriteDriveParameter("Cn085", m_level)) {
        // One box, not one every tick: the user starts again once the drive takes the level.
        KillTimer(PoleAlignmentStartTimer);
        ShowMessage("write Cn085 error!");
        return;
    }
    // Owed before the alignment starts: a start whose reply was damaged may well have begun.
    services_->Stops.Owe(AlignmentMotion, AlignmentStop());
    KillTimer(PoleAlignmentStartTimer);
    // A failed start write while unconnected leaves the stop owed in the keeper. Only a refusal
    // seen while connected settles it.
    if (services_->WriteDriveRegister(RegAlignment, 1)) {
        SetTimer(PoleAlignmentPollTimer, 500);
    } else if (ConnectedFlag != 0) {
        services_->Stops.Settle(AlignmentMotion); // refused: nothing started
        ShowMessage("The drive did not start the magnetic pole alignment.");
    }
}

void CLinearPowDlg::PollTick() {
    if (ConnectedFlag == 0 || !services_)
        return;
    CBusyHold hold(*services_);
    // A failed read, or a value other than 0 or 1, leaves m_status as it was. A good read still
    // redraws the status.
    if (const std::optional<int> state = services_->ReadDriveRegister(RegAlignment)) {
        if (*state == 1) {
            m_status = "Aligning";
        } else if (*state == 0) {
            m_status = "Alignment Successfully";
            KillTimer(PoleAlignmentPollTimer);
            services_->Stops.Settle(AlignmentMotion); // the drive ended it itself
        }
        SetDlgItemText(IDC_POLE_STATUS, m_status);
    }
    // A failed read gives an empty optional, which never equals 1, so it does not count as an
    // alarm. A failure here does not settle the owed stop, so Close still sends it.
    if (services_->ReadDriveRegister(RegAlarmActive) == 1) {
        m_status = "Alignment Fail";
        KillTimer(PoleAlignmentPollTimer);
        SetDlgItemText(IDC_POLE_STATUS, m_status);
    }
}
