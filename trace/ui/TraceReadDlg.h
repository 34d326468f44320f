#pragma once
// CTraceReadDlg: the hidden "Reading Data from Servo..." window of a graph window. Its first timer
// tick asks the parent to read the record (acquisition step 4); the parent ends it afterwards.
#include "framework/ui/Dialog.h"

#include <string>

inline constexpr UINT_PTR TraceReadTimer = 1118;

class CTraceReadDlg : public CDialog {
public:
    explicit CTraceReadDlg(CWnd* parent);
    // Step 3 of either graph window: the window takes the focus and gets the hidden read window.
    static CTraceReadDlg* OpenHidden(CWnd* parent);
    // Ends a read window still open once the record was read, and forgets it.
    static void CloseAndForget(CTraceReadDlg*& window);
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id);

protected:
    void PostNcDestroy() override;

private:
    std::string text_;
    int started_ = 0;
};
