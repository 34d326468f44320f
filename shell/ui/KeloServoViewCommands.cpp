// The view's commands that open feature windows, their enabling, the messages the tool windows send
// the view, and the printing of the parameter tables.
#include "shell/ui/KeloServoView.h"

#include "catalogue/DocumentGlobals.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DC.h"
#include "framework/ui/Print.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "online/ui/OnLineParaEditDlg.h"
#include "paramedit/ParaCustomDlg.h"
#include "paramedit/ParaEditDlg.h"
#include "paramedit/ParaEditState.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/paraedit.h"
#include "resources/ids/shell.h"
#include "resources/ids/tuningwindows.h"
#include "shell/ShellGlobals.h"
#include "shell/monitor/DebugDlg.h"
#include "shell/monitor/EditRAMDlg.h"
#include "shell/monitor/MonAnDlg.h"
#include "shell/monitor/MonDnDlg.h"
#include "shell/monitor/MonitorLifeDialog.h"
#include "shell/monitor/StatusbarSetDlg.h"
#include "shell/ui/FeatureWindow.h"
#include "shell/ui/KeloServoApp.h"
#include "shell/ui/KeloServoDocument.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ShellLinkState.h"
#include "tools/ui/ProgramJogDlg.h"
#include "tuning/ui/AutoOffsetDialog.h"
#include "tuning/ui/JOGRigidityDlg.h"
#include "tuning/ui/JogAutotuningDlg.h"
#include "tuning/ui/JogDlg.h"
#include "tuning/ui/LowfreDlg.h"
#include "tuning/ui/NotchDlg.h"
#include "tuning/ui/Un45JogDlg.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Drive register whose bit 0 the step monitor reads: a set bit starts watching and a clear bit
// ends it.
constexpr int RegServoStatus = 0x1703;
// Writing AlarmClearValue here is the only drive write ClearAlarmHistory makes before it wipes the
// past entries.
constexpr int RegAlarmClear = 0x1713;
constexpr int RegStepValue = 0x0625;
constexpr int AlarmClearValue = 3;
// Shown by both the software and the factory reset when the servo is on, in place of their
// question.
const char* const ServoOnRefusal = "System Servo ON!\nPlease Servo Off again!";

std::string Text(int id) {
    return LoadResString(id);
}

// Null when there is no application object, and every caller then skips its settings work.
ShellSettings* AppSettings() {
    CKeloServoApp* app = KeloServoApp();
    return app ? &app->Settings : nullptr;
}

} // namespace

// ---- The editor's hold on the view --------------------------------------------------------------

CKeloServoDoc* CKeloServoView::EditorLink::Document() {
    return view_.GetDoc();
}

// False when the view's document is not a CKeloServoDocument, or when its save reports failure.
bool CKeloServoView::EditorLink::SaveDocument() {
    CKeloServoDocument* doc = view_.GetKeloDocument();
    return doc && doc->DoFileSave();
}

// The pointer and the flag are cleared so the next edit command builds a new editor instead of
// reactivating one that is gone.
void CKeloServoView::EditorLink::EditorClosed() {
    view_.EditorWindow = nullptr;
    view_.ToolWindowOpenFlags[ToolEditor] = false;
    // The settings file keeps what the closing editor left.
    if (ShellSettings* settings = AppSettings()) {
        // The file's values go in first, so DisplaySetToValues only overwrites what it writes and
        // the rest goes back to the file unchanged.
        std::array<int, DisplayValueCount> values{};
        std::copy(settings->DisplaySettings.begin(), settings->DisplaySettings.end(), values.begin());
        DisplaySetToValues(ParaEditKept.displaySet, ParaEditKept.currentTab, values);
        std::copy(values.begin(), values.end(), settings->DisplaySettings.begin());
        // Every slot up to the capacity is written: with count 3, slots 0 to 2 take the list and
        // every later slot is 0, so a shorter list leaves nothing behind.
        const int count = view_.DefinedParams.Count();
        settings->DefiniteListSize = count;
        for (int i = 0; i < DefiniteListCapacity; ++i) {
            settings->DefiniteGroup[i] = i < count ? view_.DefinedParams.group[i] : 0;
            settings->DefiniteNumber[i] = i < count ? view_.DefinedParams.number[i] : 0;
        }
    }
}

// Reads the global speed, not a view member, so every editor sees the value the online link last
// set.
int CKeloServoView::EditorLink::MotorMaxSpeed() const {
    return ::MotorMaxSpeed;
}

void CKeloServoView::EditorLink::SetEncoderPulsesPerTurn(int pulses) {
    EncoderPulsesPerTurn = pulses;
}

DefinedList& CKeloServoView::EditorLink::DefinedParameters() {
    return view_.DefinedParams;
}

// ---- Enabling -----------------------------------------------------------------------------------

ViewCommandState CKeloServoView::CommandState() const {
    // A snapshot for ViewCommandEnabled; OffsetItemInSeries keeps its default when there is no
    // document.
    ViewCommandState state;
    state.ToolWindowOpenFlags = ToolWindowOpenFlags;
    state.LinkOpenIndicator = LinkOpenIndicator != 0;
    state.Connected = ConnectedFlag != 0;
    state.DebugMode = DebugModeFlag != 0;
    state.SeriesCode = SeriesCode;
    if (const CKeloServoDoc* doc = GetDoc())
        state.OffsetItemInSeries = OffsetItemInSeries(doc->Context());
    return state;
}

// A command is enabled only when the route reports a handler for it and its rule allows it; an id
// with no rule (nullopt) follows the handler alone.
void CKeloServoView::OnUpdateViewCommand(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    // A command that nothing on the route carries out (its window is not part of the program) stays
    // off whatever its rule says.
    CMainFrame* frame = KeloServoApp() ? KeloServoApp()->MainFrame() : nullptr;
    // The main frame, when it exists, is asked instead of the view, so handlers anywhere on the
    // frame's route count.
    CCmdTarget* route = frame ? static_cast<CCmdTarget*>(frame) : static_cast<CCmdTarget*>(this);
    const bool handled = route->OnCmdMsg(id, WM_COMMAND, CN_COMMAND, nullptr, nullptr, true);
    const std::optional<bool> rule = ViewCommandEnabled(static_cast<int>(id), CommandState());
    ui->Enable(handled && rule.value_or(true));
}

// Returning TRUE reports the cursor as set, so the default cursor handling does not run for this
// view.
BOOL CKeloServoView::OnSetCursor(CWnd*, UINT, UINT) {
    return TRUE;
}

// ---- Feature windows ----------------------------------------------------------------------------

bool CKeloServoView::ReactivateWindow(CWnd* window) {
    // False for a null pointer or a destroyed handle, which tells the caller to build a new
    // window; true means the old one was shown and activated.
    if (!window || !IsWindow(window->GetSafeHwnd()))
        return false;
    window->ShowWindow(SW_SHOW);
    window->SetActiveWindow();
    return true;
}

template <class Window>
void CKeloServoView::OpenMonitorWindow(Window*& pointer, Window* window, ToolWindow flag) {
    // Installed before creation and capturing the member pointer by reference, so closing clears
    // the view's own record and its open flag.
    window->OnClosed = [this, &pointer, flag] {
        pointer = nullptr;
        ToolWindowOpenFlags[flag] = false;
    };
    // The open flag is raised only when CreateFeatureWindow reports success.
    if (CreateFeatureWindow(pointer, window, [&] { return window->Create(this); }))
        ToolWindowOpenFlags[flag] = true;
}

void CKeloServoView::OnEditParameter() {
    // Ticks, green and red marks belong to the document they were made in; within one document they
    // outlive closing the editor.
    CKeloServoDocument* document = GetKeloDocument();
    // The reset request is taken and cleared on every call, so a new document resets the editor's
    // marks once and not again.
    const bool freshDocument = document && document->EditorResetRequest;
    if (document)
        document->EditorResetRequest = false;
    if (ReactivateWindow(EditorWindow)) {
        if (freshDocument)
            EditorWindow->ResetTable();
        return;
    }
    // The pointer may still name a destroyed window; it is cleared before the new editor is
    // recorded.
    EditorWindow = nullptr;
    if (freshDocument)
        ParaEditKept.marks.Clear();
    // The editor starts from the display values the settings file kept.
    if (ShellSettings* settings = AppSettings()) {
        // The file's list is loaded only when no editor is open and the in-memory list is empty,
        // so a list built in this session wins over the file.
        if (!ToolWindowOpenFlags[ToolEditor] && DefinedParams.count == 0) {
            // Clamped so a bad stored size cannot index past the arrays: a negative size gives 0,
            // one above the capacity gives the capacity.
            DefinedParams.count = std::clamp(settings->DefiniteListSize, 0, DefinedListCapacity);
            for (int i = 0; i < DefinedParams.count; ++i) {
                DefinedParams.group[i] = settings->DefiniteGroup[i];
                DefinedParams.number[i] = settings->DefiniteNumber[i];
            }
        }
        std::array<int, DisplayValueCount> values{};
        std::copy(settings->DisplaySettings.begin(), settings->DisplaySettings.end(), values.begin());
        // Saved because DisplaySetFromValues also writes the tab, and the line after it puts the
        // saved tab back.
        const int tab = ParaEditKept.currentTab;
        DisplaySetFromValues(values, ParaEditKept.displaySet, ParaEditKept.currentTab);
        ParaEditKept.currentTab = tab; // the tab is the last editor's, not the file's
    }
    auto* editor = new CParaEditDlg(editorLink_, this);
    if (CreateFeatureWindow(EditorWindow, editor, [&] { return editor->Create(IDD_PARAEDIT, this); }))
        ToolWindowOpenFlags[ToolEditor] = true;
}

// ---- The online editors' hold on the view ----------------------------------------------------------

CKeloServoDoc* CKeloServoView::OnlineLink::Document() {
    return view_.GetDoc();
}

// The open document's context when there is one; otherwise it is built from the global series and
// model codes, and FillContext completes it.
CatalogueContext CKeloServoView::OnlineLink::Context() const {
    if (const CKeloServoDoc* doc = view_.GetDoc())
        return doc->Context();
    CatalogueContext context;
    context.seriesCode = SeriesCode;
    context.modelCode = ModelCode;
    view_.FillContext(context);
    return context;
}

void CKeloServoView::OnlineLink::SetMotorMaxSpeed(int value) {
    ::MotorMaxSpeed = value;
}

// Editors made by OpenOnlineEditor also report here; only the view's own editor clears the record
// and the flag.
void CKeloServoView::OnlineLink::OnlineEditorClosed(COnLineParaEditDlg* editor) {
    // An editor of a jog, trace or box window is none of the view's business.
    if (editor != view_.OnlineEditorWindow)
        return;
    view_.OnlineEditorWindow = nullptr;
    view_.ToolWindowOpenFlags[ToolOnline] = false;
}

void CKeloServoView::OnEditOnlineParameter() {
    if (ReactivateWindow(OnlineEditorWindow))
        return;
    OnlineEditorWindow = nullptr;
    auto* editor = new COnLineParaEditDlg(onlineLink_, this);
    if (CreateFeatureWindow(OnlineEditorWindow, editor, [&] { return editor->Create(); }))
        ToolWindowOpenFlags[ToolOnline] = true;
}

// The editor is not recorded on the view and sets no flag; the result stays null when creation
// fails, and the owner is the view when none is given.
COnLineParaEditDlg* CKeloServoView::OpenOnlineEditor(CWnd* owner) {
    COnLineParaEditDlg* kept = nullptr;
    auto* editor = new COnLineParaEditDlg(onlineLink_, owner ? owner : this);
    CreateFeatureWindow(kept, editor, [&] { return editor->Create(); });
    return kept;
}

void CKeloServoView::OnCustomParameter() {
    if (!ConnectedFlag)
        return;
    if (ReactivateWindow(CustomWindow))
        return;
    // Its first callback lets the window check for a document; its second clears CustomWindow when
    // it closes. No open flag is kept for it.
    auto* window = new CParaCustomDlg(
        *this, [this] { return GetDoc() != nullptr; }, [this] { CustomWindow = nullptr; });
    CreateFeatureWindow(CustomWindow, window, [&] { return window->Create(IDD_PD_CUSTOM_ADDRESS, this); });
}

void CKeloServoView::OnAlarmParameters() {
    if (!ConnectedFlag || ReactivateWindow(AlarmDialog))
        return;
    // The read request is raised before the window exists, so the readers fetch the alarm list for
    // it.
    Readers.AlarmReadRequest = 1;
    OpenMonitorWindow(AlarmDialog, new CMonAnDlg(this, Readers), ToolAlarm);
}

void CKeloServoView::OnDiagnosticsParameters() {
    if (!ConnectedFlag || ReactivateWindow(DiagnosticsDialog))
        return;
    // Raises the contact read request for the diagnostics window before it is made, as the alarm
    // command does.
    Readers.ContactReadRequest = 1;
    OpenMonitorWindow(DiagnosticsDialog, new CMonDnDlg(this, Readers, GetDoc()), ToolDiag);
}

void CKeloServoView::OnLifePrediction() {
    if (!ConnectedFlag || ReactivateWindow(LifeDialog))
        return;
    auto* window = new CMonitorLifeDialog(this, Readers);
    // The gauges show values at once: read them before the window is made.
    ILifeSink* previous = Readers.LifeWindow;
    Readers.LifeWindow = window;
    {
        // The busy hold covers only the refresh and ends before the window is created.
        CBusyHold busy(*this);
        Readers.RefreshLifeData();
    }
    Readers.LifeWindow = previous;
    OpenMonitorWindow(LifeDialog, window, ToolLife);
}

void CKeloServoView::OnDisplayParameter() {
    if (!ConnectedFlag || ReactivateWindow(UnListDialog))
        return;
    // The window starts from the stored selection; keep writes it back when the window closes.
    if (ShellSettings* settings = AppSettings())
        UnList.MonitorUnSet = settings->MonitorUnSet;
    auto* window = new CMonUnAPDlg(this, Readers, UnList, GetDoc());
    auto keep = [this] {
        if (ShellSettings* settings = AppSettings())
            settings->MonitorUnSet = UnList.MonitorUnSet;
    };
    OpenMonitorWindow(UnListDialog, window, ToolUnList);
    // Only a window that was created gets the wrapper: the setting is stored first, then the usual
    // close clears the pointer and the flag.
    if (UnListDialog) {
        std::function<void()> closed = std::move(window->OnClosed);
        window->OnClosed = [closed, keep] {
            keep();
            closed();
        };
    }
}

void CKeloServoView::OnStatusbarSet() {
    ShellSettings* settings = AppSettings();
    if (!settings)
        return;
    std::array<int, CStatusbarSetDlg::PaneCount> kinds{};
    // Takes the first PaneCount stored kinds; the dialog edits a copy.
    std::copy_n(settings->StatusbarSet.begin(), kinds.size(), kinds.begin());
    CStatusbarSetDlg dialog(kinds, this);
    dialog.DoModal();
    // The dialog's kinds are written back however it ended, and every pane is then redrawn.
    std::copy(dialog.Kinds().begin(), dialog.Kinds().end(), settings->StatusbarSet.begin());
    // All nine: a pane left out showed the kind it had before until something else refreshed it.
    RefreshAllPanes();
}

void CKeloServoView::OnProjectMode() {
    CDebugDlg dialog;
    dialog.DoModal();
}

void CKeloServoView::OnEditRam() {
    if (!ConnectedFlag)
        return;
    CEditRAMDlg dialog(*this);
    dialog.DoModal();
}

// The path is the program folder, a slash and the manual's name; with no app or no opener nothing
// happens.
void CKeloServoView::OnInstallationManual() {
    CKeloServoApp* app = KeloServoApp();
    // Nothing is reported when the manual cannot be shown.
    if (app && app->OpenWithShell)
        app->OpenWithShell(app->ProgramFolderText + "/" + InstallationManualName);
}

// ---- Drive resets -------------------------------------------------------------------------------

void CKeloServoView::SendRestartFrame() {
    // The busy hold lasts only while the fixed frame goes out.
    CBusyHold busy(*this);
    SendFixedCommandFrame();
}

void CKeloServoView::OnSoftwareReset() {
    if (!ConnectedFlag)
        return;
    if (ServoOnFlag) {
        ShowMessage(ServoOnRefusal, std::string(), MB_OK);
        return;
    }
    // The restart is sent only when the user answers Yes.
    if (ShowMessage(Text(IDS_RESTART_QUESTION), std::string(), MB_YESNO | MB_ICONINFORMATION) == IDYES)
        SendRestartFrame();
}

void CKeloServoView::OnFactoryReset() {
    if (!ConnectedFlag)
        return;
    if (ServoOnFlag) {
        ShowMessage(ServoOnRefusal, std::string(), MB_OK);
        return;
    }
    if (ShowMessage(Text(IDS_FACTORY_RESET_QUESTION), std::string(), MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    int accepted;
    {
        CBusyHold busy(*this);
        // Cn029 is written as 1 under a busy hold; a zero result means the write was refused and
        // no restart follows.
        accepted = WriteDriveParameter("Cn029", 1);
    }
    if (!accepted)
        return;
    // The drive needs a moment to take the factory values before it restarts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SendRestartFrame();
}

// ---- Messages of the tool windows ---------------------------------------------------------------

LRESULT CKeloServoView::OnJogCommand(WPARAM code, LPARAM speed) {
    // Codes not listed do nothing and the message always returns 0.
    const int value = static_cast<int>(speed);
    // The same writes and owed stops as the JOG window's own (JogCommands.h); the busy flag is held
    // around each write, and a refused write ends its sequence.
    switch (code) {
    case 1:
        FillJogSpeed();
        break;
    case 3:
    case 5:
    case 7: {
        // Owed before the run goes out: a run whose reply was damaged may well have started.
        Stops.Owe(JogRunMotion, JogRunStopWrites());
        // The stop is owed before the hold starts, so it stays owed even if the speed write fails.
        CBusyHold busy(*this);
        WriteJogSpeed(*this, value);
        break;
    }
    case 11:
    case 12: {
        // A stop that did not reach the drive leaves the motor turning: the user must know, and the
        // keeper sends it again when the link comes back.
        // The release's stop is the run's owed one; the servo off puts back more, and is never dropped.
        const StopResult result = code == 11 ? Stops.SendRunStop(JogRunMotion, JogRunStopWrites())
                                             : Stops.Send(JogServoMotion, JogServoOffWrites(value));
        // A stop that was taken re-arms the refusal message; ReportJogRefusal shows it only once
        // until then.
        if (result == StopResult::Taken)
            jogRefusalShown_ = false;
        else if (result == StopResult::Refused)
            ReportJogRefusal(code == 11 ? IDS_JM_STOP_REFUSED : IDS_JM_SERVO_OFF_REFUSED);
        break;
    }
    case 13: {
        // The speed to put back is the JOG window's, when there is one; else the speed stays.
        std::optional<int> before;
        // std::nullopt when there is no JOG window, which leaves the speed unchanged when the
        // servo-off is sent.
        if (JogWindow && IsWindow(JogWindow->GetSafeHwnd()))
            before = JogWindow->m_initialSpeed;
        Stops.Owe(JogServoMotion, JogServoOffWrites(before));
        bool changed;
        {
            CBusyHold busy(*this);
            changed = WriteJogServoOn(*this);
        }
        // When the servo-on write reports no change on a live link, the servo motion is settled
        // with Stops.Settle.
        if (!changed && ConnectedFlag)
            Stops.Settle(JogServoMotion);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Only AlarmClearCommand clears anything, under a busy hold; every other code is ignored.
LRESULT CKeloServoView::OnAlarmClear(WPARAM code, LPARAM) {
    if (code != AlarmClearCommand)
        return 0;
    CBusyHold busy(*this);
    ClearAlarmHistory();
    return 0;
}

// Returns 1 after a clear; returns 0 when unconnected or when the write fails, and only the
// failure shows a message.
int CKeloServoView::ClearAlarmHistory() {
    if (!ConnectedFlag)
        return 0;
    if (!WriteDriveRegister(RegAlarmClear, AlarmClearValue)) {
        ShowMessage(Text(IDS_ERROR) + ":\n\n" + Text(IDS_COMMUNICATE_ERROR), Text(IDS_CLEAR_ALARM_CAPTION),
                    MB_OK | MB_ICONSTOP);
        return 0;
    }
    // The current alarm (entry 0) stays; the past ones are gone.
    std::fill(Readers.AlarmHistory.begin() + 1, Readers.AlarmHistory.end(), 0);
    if (Readers.AlarmWindow) {
        std::array<std::string, AlarmHistoryCount> texts;
        for (int i = 0; i < AlarmHistoryCount; ++i) {
            char text[16];
            // Each entry shows as two digits: 7 becomes "07" and 0 becomes "00".
            std::snprintf(text, sizeof text, "%02d", Readers.AlarmHistory[static_cast<size_t>(i)]);
            texts[static_cast<size_t>(i)] = text;
        }
        Readers.AlarmWindow->ShowAlarmHistory(Readers.AlarmHistory, texts);
    }
    return 1;
}

// Only code 1 acts. Watching starts when status bit 0 is set; each later call reads the step
// value, and watching ends once bit 0 reads clear.
LRESULT CKeloServoView::OnStepMonitor(WPARAM code, LPARAM) {
    if (code != 1)
        return 0;
    CBusyHold busy(*this);
    if (!StepWatching) {
        if (const std::optional<int> status = ReadDriveRegister(RegServoStatus); status && (*status & 1)) {
            StepWatching = true;
            if (StepDialogPointer)
                StepDialogPointer->ShowWaitHint();
        }
        // On the first call with bit 0 clear, or a failed read, the call returns without reading a
        // step value.
        if (!StepWatching)
            return 0;
    }
    if (const std::optional<int> step = ReadDriveRegister(RegStepValue)) {
        StepValue = *step;
        if (StepDialogPointer)
            StepDialogPointer->ShowStepValue(StepValue, StepValueCode);
    }
    // A failed status read keeps watching on, so the next call tries again.
    if (const std::optional<int> status = ReadDriveRegister(RegServoStatus); status && !(*status & 1)) {
        StepWatching = false;
        if (StepDialogPointer)
            StepDialogPointer->EnableOkCancel();
    }
    return 0;
}

// The busy hold covers the write and the read back; a refused write gives nullopt and skips the
// read.
std::optional<int> CKeloServoView::WriteAndReadBack(int number, int value) {
    CBusyHold busy(*this);
    if (!WriteParameterByGroup('C', number, value, 0))
        return std::nullopt;
    return ReadParameterByGroup('C', number);
}

LRESULT CKeloServoView::OnTripleValueWrite(WPARAM which, LPARAM value) {
    // wParam 1..3: Cn054, Cn053, Cn052 shown in fields 406..408.
    if (which < 1 || which > 3)
        return 0;
    const int index = static_cast<int>(which);
    // which 1 writes Cn054 and shows it in field 406; which 3 writes Cn052 and shows it in field
    // 408.
    if (const std::optional<int> read = WriteAndReadBack(55 - index, static_cast<int>(value)))
        if (TripleValueWindow)
            TripleValueWindow->ShowFieldValue(405 + index, *read);
    return 0;
}

LRESULT CKeloServoView::OnSingleValueWrite(WPARAM which, LPARAM value) {
    if (which != 1)
        return 0;
    // Writes Cn051 and shows the value read back in field 0 of the single-value window.
    if (const std::optional<int> read = WriteAndReadBack(51, static_cast<int>(value)))
        if (SingleValueWindow)
            SingleValueWindow->ShowFieldValue(0, *read);
    return 0;
}

// ---- Printing -----------------------------------------------------------------------------------

bool CKeloServoView::PrinterReady() {
    // Both print commands pass this check; without printer defaults the user sees an error and
    // nothing prints.
    if (PrinterDefaultsAvailable())
        return true;
    ShowMessage(Text(IDS_PRINTER_ERROR), std::string(), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CKeloServoView::OnFilePrintCommand() {
    if (PrinterReady())
        OnFilePrint();
}

void CKeloServoView::OnFilePrintPreviewCommand() {
    if (PrinterReady())
        OnFilePrintPreview();
}

BOOL CKeloServoView::OnPreparePrinting(CPrintInfo* info) {
    CKeloServoDoc* doc = GetDoc();
    // Returning FALSE with no document cancels the print before the table printer is set up.
    if (!doc)
        return FALSE;
    TablePrinter.PreparePrinting(doc->Context(), info);
    return DoPreparePrinting(info);
}

void CKeloServoView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // The printer mapping is set only while printing; screen drawing passes a null info.
    if (info)
        CParameterTablePrinter::PrepareDC(dc);
    CView::OnPrepareDC(dc, info);
}

void CKeloServoView::OnPrint(CDC* dc, CPrintInfo* info) {
    CKeloServoDocument* doc = GetKeloDocument();
    if (!doc)
        return;
    TablePrinter.PrintCurrentPage(dc, info, SeriesCode, doc->GetTitle(),
                                  DocumentPrintRows(*doc, ResourceStringLoader()));
}

// ---- Link changes -------------------------------------------------------------------------------

void CKeloServoView::RefreshEditorAfterLink(bool newLink) {
    // The tuning, box and trace windows are updated even when the editor is closed.
    TuningWindowsLinkChanged();
    EnableBoxOnlineEdit();
    EnableTraceOnlineEdit();
    if (!EditorWindow || !IsWindow(EditorWindow->GetSafeHwnd()))
        return;
    // A new link rebuilds the title and the list before the rows are refreshed from it.
    if (newLink) {
        EditorWindow->UpdateDisplaySetTitle();
        EditorWindow->RebuildList();
    }
    EditorWindow->RefreshRows();
}

// The jog and tuning windows (KeloServoViewTuning.cpp) open as the monitor windows do.
template void CKeloServoView::OpenMonitorWindow(CUn45JogDlg*&, CUn45JogDlg*, ToolWindow);
// The template is defined only in this file, so each window type opened elsewhere needs its own
// line here to link.
template void CKeloServoView::OpenMonitorWindow(CProgramJogDlg*&, CProgramJogDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CJogDlg*&, CJogDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CJogAutotuningDlg*&, CJogAutotuningDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CNotchDlg*&, CNotchDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CLowfreDlg*&, CLowfreDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CJOGRigidityDlg*&, CJOGRigidityDlg*, ToolWindow);
template void CKeloServoView::OpenMonitorWindow(CAutoOffsetDialog*&, CAutoOffsetDialog*, ToolWindow);
