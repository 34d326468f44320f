/*
 * Runs the inertia estimation jog window on the shared stroke jog base, as a modal or a modeless
 * window. Parameter Write sends the stroke settings. When all of them succeed it also sets Cn059
 * through the take-back, so that value is owed back, and then sets the jog mode digit. A
 * one-second timer shows Un-45 in tenths. Closing stops a run that is under way, then puts back
 * the run registers and Cn059, either at once or through the view's stop keeper.
 */
#include "tuning/ui/Un45JogDlg.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/ComboBox.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"
#include "tuning/TuningInputs.h"
#include "tuning/ui/EntryGuard.h"
#include "tuning/ui/JogHelpDlg.h"

CUn45JogDlg::CUn45JogDlg(ITuningViewLink& view, bool modeless)
    : CJogRunDialog(IDD_UN45_JOG, nullptr, view.Services(), [&view] { return view.Document() != nullptr; }),
      view_(view), modeless_(modeless) {}

const MessageMap* CUn45JogDlg::GetMessageMap() const {
    static const MessageMap map(CJogRunDialog::GetMessageMap(),
                                {
                                    msg::Command(IDC_JOG_PARAMETER_WRITE, &CUn45JogDlg::OnParameterWrite),
                                    msg::Command(IDC_JOG_ONLINE_PARAMETER, &CUn45JogDlg::OnOnlineParameter),
                                    msg::Command(IDC_UN45_HELP, &CUn45JogDlg::OnHelp),
                                    msg::Timer(&CUn45JogDlg::OnTimer),
                                    msg::Close(&CUn45JogDlg::OnClose),
                                });
    return &map;
}

BOOL CUn45JogDlg::Create(CWnd* parent) {
    return CDialog::Create(IDD_UN45_JOG, parent);
}

void CUn45JogDlg::DoDataExchange(CDataExchange* dx) {
    ExchangeStroke(dx);
    DDX_Text(dx, IDC_UN45_INERTIA, m_inertia);
}

BOOL CUn45JogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // When OpenStroke fails, the window returns FALSE without starting the inertia timer.
    if (!OpenStroke())
        return FALSE;
    SetTimer(InertiaDisplayTimer, 1000);
    return TRUE;
}

void CUn45JogDlg::OnParameterWrite() {
    if (!MayWriteStroke([this] { view_.RefreshStatus(); }))
        return;
    CRegisterServices& services = view_.Services();
    std::string failures;
    bool cn059Written = false;
    {
        // One busy hold covers the stroke writes and Cn059 together.
        CBusyHold busy(services);
        WriteStroke(failures);
        // Cn059 is written only when every stroke write succeeded; otherwise its failure list is
        // reported as it is.
        if (failures.empty()) {
            // The tuning mode goes back at the window's end, or once a lost line is back.
            cn059Written = WriteOwed([&] {
                return run_.takeBack.Write(services, jogreg::TuningMode, 2, 0,
                                           [](CRegisterServices& s, int value) {
                                               return s.WriteDriveParameter("Cn059", value) != 0;
                                           });
            });
            if (!cn059Written)
                failures += "Cn059";
        }
    }
    if (!ReportStrokeWrite(failures))
        return;
    // While m_written is false digit 0 is sent. After the first accepted SetJogMode, m_written
    // turns true and later writes send 1, which arms the run.
    if (SetJogMode(m_written ? 1 : 0)) {
        m_written = true;
        GetDlgItem(IDC_JOG_START)->EnableWindow(TRUE);
        GetDlgItem(IDC_JOG_STOP)->EnableWindow(FALSE);
    }
}

void CUn45JogDlg::OnTimer(UINT_PTR id) {
    CRegisterServices& services = view_.Services();
    // A tick with no link or a busy line leaves the shown inertia as it was.
    if (id == InertiaDisplayTimer && ConnectedFlag && !services.LineBusy()) {
        std::optional<int> value;
        {
            const CWindowRound round;
            // Without the round held, the tick returns and shows nothing new.
            if (!round.Held())
                return;
            CBusyHold busy(services);
            value = services.ReadDriveParameter("Un-45");
        }
        // Example: a read of 123 shows "12.3"; a failed read shows "----".
        m_inertia = value ? Format("%.1f", *value / 10.0) : std::string("----");
        GetDlgItem(IDC_UN45_INERTIA)->SetWindowText(m_inertia);
    }
}

void CUn45JogDlg::OnOnlineParameter() {
    view_.OpenOnlineEditor(this);
}

void CUn45JogDlg::OnHelp() {
    CJogHelpDlg help;
    help.DoModal();
}

void CUn45JogDlg::OnClose() {
    // Closing from the caption takes the same path as Cancel.
    OnCancel();
}

void CUn45JogDlg::OnCancel() {
    // Without a document nothing is stopped or put back; the window simply closes.
    if (HasDocument()) {
        CRegisterServices& services = view_.Services();
        // The drive refused the stop: the window stays, with Stop, until it takes one (unless the
        // view ends it). A stop that could not be sent is kept by the view and goes out when the link
        // comes back.
        if (run_.running && StopRun() == StopResult::Refused && !services.Stops.WindowsMustGo())
            return;
        // There are three cases. With no link, the take-back is kept for later. On the window's
        // own drive with nothing owed, the run registers and Cn059 0 are written directly, and
        // their results are not checked. On its own drive with something owed, everything goes
        // through the keeper. On another drive nothing is written.
        if (!ConnectedFlag) {
            KeepTakeBack();
        } else if (OnOwnDrive() && RunState().takeBack.Empty()) {
            CBusyHold busy(services);
            ::RestoreRunRegisters(services, run_);
            services.WriteDriveParameter("Cn059", 0);
        } else if (OnOwnDrive()) {
            // What Parameter Write set goes back through the keeper: a drive that does not answer gets
            // it once the line is back. One the drive refused keeps the window (told), as a stop does.
            const CStopKeeper::Writes end = [saved = RunState(), back = KeptStop()](CRegisterServices& s) {
                return ::WriteSavedRunRegisters(s, saved) && back(s);
            };
            const StopResult back = services.Stops.Send(MotionName(), end);
            // Once the keeper took the writes, the take-back is emptied but stays bound to its
            // device.
            if (back == StopResult::Taken)
                run_.takeBack.Reset(run_.takeBack.Device());
            if (back == StopResult::Refused && !services.Stops.WindowsMustGo()) {
                ShowMessage(LoadResString(IDS_JOG_RESTORE_FAILED), LoadResString(IDS_JOG_RUN_CAPTION),
                            MB_OK | MB_ICONSTOP);
                return;
            }
        }
    }
    // The timer stops before either way of ending, so no tick reaches a closing window.
    KillTimer(InertiaDisplayTimer);
    if (!modeless_) {
        EndDialog(IDCANCEL);
        return;
    }
    if (OnClosed)
        OnClosed();
    DestroyWindow();
}

void CUn45JogDlg::PostNcDestroy() {
    // Only a modeless window deletes itself; the modal one is not deleted here.
    if (modeless_)
        delete this;
}
