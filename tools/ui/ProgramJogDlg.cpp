#include "tools/ui/ProgramJogDlg.h"

#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"

CProgramJogDlg::CProgramJogDlg(ITuningViewLink& view)
    : CJogRunDialog(IDD_PROGRAM_JOG, nullptr, view.Services(),
                    [&view] { return view.Document() != nullptr; }),
      view_(view) {}

const MessageMap* CProgramJogDlg::GetMessageMap() const {
    static const MessageMap map(
        CJogRunDialog::GetMessageMap(),
        {
            msg::Command(IDC_JOG_PARAMETER_WRITE, &CProgramJogDlg::OnParameterWrite),
            msg::Command(IDC_JOG_ONLINE_PARAMETER, &CProgramJogDlg::OnOnlineParameter),
            msg::Close(&CProgramJogDlg::OnClose),
        });
    return &map;
}

BOOL CProgramJogDlg::Create(CWnd* parent) {
    return CDialog::Create(IDD_PROGRAM_JOG, parent);
}

void CProgramJogDlg::DoDataExchange(CDataExchange* dx) {
    ExchangeStroke(dx);
}

BOOL CProgramJogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    return OpenStroke() ? TRUE : FALSE;
}

void CProgramJogDlg::OnParameterWrite() {
    if (!MayWriteStroke([this] { view_.RefreshStatus(); }))
        return;
    std::string failures;
    {
        CBusyHold busy(services_);
        WriteStroke(failures);
    }
    if (!ReportStrokeWrite(failures))
        return;
    if (SetJogMode(1)) {
        GetDlgItem(IDC_JOG_START)->EnableWindow(TRUE);
        GetDlgItem(IDC_JOG_STOP)->EnableWindow(FALSE);
    }
}

void CProgramJogDlg::OnOnlineParameter() {
    view_.OpenOnlineEditor(this);
}

void CProgramJogDlg::OnClose() {
    OnCancel();
}

void CProgramJogDlg::OnCancel() {
    // Parameter Write arms the drive's program jog (0x0C25's low digit) without a run: the window's
    // end stops and disarms it whether or not a run was started, and puts the run registers back. The
    // drive refused the stop: the window stays, with Stop, until it takes one (unless the view ends
    // it); a stop that could not be sent is kept by the keeper. On a drive linked since, nothing was
    // armed or saved: nothing is written there.
    if (HasDocument() && !ConnectedFlag) {
        // The link is down (a loss ends this window): what the run or Parameter Write armed, kept
        // since, goes out on its own with the same writes; sent anew it would go out, and be told,
        // twice.
        KeepTakeBack();
    } else if (HasDocument() && (run_.running || OnOwnDrive())) {
        const StopResult stopped = StopRun();
        // A stop or a putting-back the drive refused (told): the window stays until it is taken.
        const bool owed =
            stopped == StopResult::Refused || (stopped == StopResult::Taken && !RunState().takeBack.Empty());
        if (owed && ConnectedFlag && !services_.Stops.WindowsMustGo())
            return;
    }
    if (OnClosed)
        OnClosed();
    DestroyWindow();
}

void CProgramJogDlg::PostNcDestroy() {
    delete this;
}
