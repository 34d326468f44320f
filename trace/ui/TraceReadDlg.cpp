/*
 * Runs a hidden modeless dialog that starts a record read. OpenHidden creates it on the heap and
 * hides it, and its 100 ms timer's first tick posts AcquisitionMessage with 4 to the parent.
 * OnCancel kills the timer and destroys the window, and PostNcDestroy then deletes the object.
 */
#include "trace/ui/TraceReadDlg.h"

#include "framework/ui/ProgressCtrl.h"
#include "resources/ids/trace.h"
#include "trace/ui/TraceGraphDlg.h"

CTraceReadDlg::CTraceReadDlg(CWnd* parent) : CDialog(IDD_TRACE_READ, parent) {}

CTraceReadDlg* CTraceReadDlg::OpenHidden(CWnd* parent) {
    parent->SetFocus();
    auto* window = new CTraceReadDlg(nullptr);
    window->Create(IDD_TRACE_READ, parent);
    window->ShowWindow(SW_HIDE);
    return window;
}

void CTraceReadDlg::CloseAndForget(CTraceReadDlg*& window) {
    if (window == nullptr)
        return;
    // The object is deleted during this call, so the caller's pointer is nulled and is never used
    // again.
    window->OnCancel();
    window = nullptr;
}

const MessageMap* CTraceReadDlg::GetMessageMap() const {
    static const MessageMap map(CDialog::GetMessageMap(), {msg::Timer(&CTraceReadDlg::OnTimer)});
    return &map;
}

BOOL CTraceReadDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    static_cast<CProgressCtrl*>(GetDlgItem(IDC_TR_PROGRESS))->SetStep(1);
    SetTimer(TraceReadTimer, 100);
    return TRUE;
}

void CTraceReadDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_TR_TEXT, text_);
}

void CTraceReadDlg::OnTimer(UINT_PTR id) {
    // The timer keeps firing, so started_ makes only the first tick post the request.
    if (id == TraceReadTimer && started_ == 0) {
        started_ = 1;
        if (CWnd* parent = GetParent())
            parent->PostMessage(AcquisitionMessage, 4, 0);
    }
}

void CTraceReadDlg::OnCancel() {
    KillTimer(TraceReadTimer);
    DestroyWindow();
}

void CTraceReadDlg::PostNcDestroy() {
    delete this;
}
