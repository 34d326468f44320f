/*
 * Runs a frequency response measurement on the linked drive and shows the result as gain and phase
 * Bode plots with two draggable cursors. OnOK checks the link, the alarm and the load torque,
 * opens a transfer pass and calls RunMeasurement. RunMeasurement starts the excitation through a
 * take-back, polls the drive's state, reads the recorded torque and speed through a modal read
 * window, acknowledges the record and ends the measurement. Until it is settled, every write still
 * owed is held by the services' stop keeper under ExcitationMotion, so a cancel, a timeout or
 * closing the window can undo it. The file-level runningPass routes failures into the pass while a
 * run lasts, and the computed response, AnalysisDataValid and the scale and offset members drive
 * the painting.
 */
#include "tuning/ui/FRADlg.h"

#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/Paths.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/Clipboard.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/ScrollBar.h"
#include "framework/ui/WindowImage.h"
#include "link/LinkState.h"
#include "link/services/StopHeld.h"
#include "link/services/TransferPass.h"
#include "paramedit/TransferProgress.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuning.h"
#include "tuning/AnalysisRun.h"
#include "tuning/BodePlot.h"
#include "tuning/ui/FRAReadDlg.h"
#include "tuning/ui/FarFilterSetupDlg.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kLabelColumn = 30;
// These are the values of the scale combos' items, in order: the selected index picks the value,
// so index 4 gives 20 and index 3 gives 180, the defaults that OnInitDialog and OnOK select.
constexpr int kGainScales[] = {1, 2, 5, 10, 20, 40, 60};
constexpr int kPhaseScales[] = {45, 90, 120, 180, 360};

// Shown after a run whose data are valid even though the write of 0 to 0x1604 was refused at least
// once.
constexpr const char* AcknowledgeRefusedText =
    "The drive refused the acknowledgement of the measurement's record (0x1604): the record was read "
    "again and acknowledged.";

// The run in progress: its transfer pass, while one runs.
CTransferPass* runningPass = nullptr;

// True while the link is up; otherwise the user is shown the communication error first and false
// is returned.
bool CheckConnectedWithBox() {
    if (ConnectedFlag)
        return true;
    ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                MB_OK | MB_ICONSTOP);
    return false;
}

} // namespace

// Does nothing for a null pointer, for a window not yet created, or when the dialog has no OK
// button.
void DisableOkButton(CWnd* window) {
    if (!window || !window->GetSafeHwnd())
        return;
    if (CWnd* ok = window->GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
}

CFRADlg::CFRADlg(CWnd* parent, CRegisterServices& services) : CDialog(IDD_FRA, parent), services_(services) {}

CFRADlg::~CFRADlg() = default;

// Built once, on first use, and chained to the base dialog's map: it routes commands, scale combo
// changes, painting, the mouse drag and the FRA progress message.
const MessageMap* CFRADlg::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Command(IDC_FRA_CURSORS, &CFRADlg::OnToggleCursors),
            msg::Command(IDC_FRA_NOTCH_SET, &CFRADlg::OnNotchFilterSet),
            msg::Command(IDC_FRA_COPY, &CFRADlg::CopyPlotToClipboard),
            msg::Command(IDC_FRA_GAIN_UP, &CFRADlg::OnGainUp),
            msg::Command(IDC_FRA_GAIN_DOWN, &CFRADlg::OnGainDown),
            msg::Command(IDC_FRA_PHASE_UP, &CFRADlg::OnPhaseUp),
            msg::Command(IDC_FRA_PHASE_DOWN, &CFRADlg::OnPhaseDown),
            msg::Control(CBN_SELCHANGE, IDC_FRA_GAIN_SCALE, &CFRADlg::OnGainScaleChange),
            msg::Control(CBN_SELCHANGE, IDC_FRA_PHASE_SCALE, &CFRADlg::OnPhaseScaleChange),
            msg::Paint(&CFRADlg::OnPaint),
            msg::Mouse(WM_LBUTTONDOWN, &CFRADlg::OnLButtonDown),
            msg::Mouse(WM_LBUTTONUP, &CFRADlg::OnLButtonUp),
            msg::Mouse(WM_MOUSEMOVE, &CFRADlg::OnMouseMove),
            msg::Message(FraProgressMessage, &CFRADlg::OnFraProgress),
        });
    return &map;
}

void CFRADlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FRA_LOAD_TORQUE, m_loadTorqueText);
}

BOOL CFRADlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The sample time used for plotting until the drive gives one; it is replaced below from
    // register 0x1607 when connected.
    m_sampleTime = 0.0001f;
    // Fills a combo with its items and selects one; a missing combo is skipped.
    auto fill = [this](int id, std::initializer_list<const char*> items, int selection) {
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        if (!combo)
            return;
        combo->ResetContent();
        for (const char* item : items)
            combo->AddString(item);
        combo->SetCurSel(selection);
    };
    fill(IDC_FRA_GAIN_SCALE, {"  1", "  2", "  5", "10", "20", "40", "60"}, 4);
    fill(IDC_FRA_PHASE_SCALE, {"  45", "  90", "120", "180", "360"}, 3);
    // Selection 6 is FULL.
    fill(IDC_FRA_PROPORTION_COMBO, {"  1", "  2", "  5", "10", "20", "50", "FULL"}, 6);
    m_loadTorqueText = "50";
    UpdateData(FALSE);
    // These are the same gain and phase offsets that OnOK resets before each run.
    GainOffset = 1;
    PhaseOffset = 0;
    m_torque.fill(0);
    m_speed.fill(0);
    // The range is 0..0 with position 0 until a response is computed.
    if (auto* bar = dynamic_cast<CScrollBar*>(GetDlgItem(IDC_FRA_PROPORTION))) {
        bar->SetScrollRange(0, 0);
        bar->SetScrollPos(0);
    }
    // These stay disabled until a measurement is computed: ComputeFrequencyResponse enables the
    // notch, proportion and combo controls, and DrawPhasePicture enables the cursor toggle.
    for (int id : {IDC_FRA_CURSORS, IDC_FRA_PROPORTION, IDC_FRA_PROPORTION_COMBO, IDC_FRA_NOTCH_SET})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(FALSE);
    {
        // The busy hold lasts only for the register read inside this block.
        CBusyHold busy(services_);
        if (ConnectedFlag)
            m_sampleTime = AnalysisSampleTime(services_.ReadDriveRegister(0x1607));
    }
    return TRUE;
}

// The owed stop is sent only when the link is up and the keeper owes it to the drive linked now; a
// refused stop is reported, and the window closes either way.
void CFRADlg::OnCancel() {
    // What a run still owes this drive (put back after a refusal, a measurement left holding its
    // record) goes back with the window; one the link's loss kept goes out on its own.
    if (ConnectedFlag && StopOwed(services_.Stops, ExcitationMotion) &&
        services_.Stops.OwedDevice(ExcitationMotion) == services_.Stops.LinkDevice() &&
        StopExcitation() == StopResult::Refused)
        ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
    CDialog::OnCancel();
}

// While a run's pass is open, the failure goes into the pass; otherwise a plain failure box is
// shown.
void CFRADlg::ShowFailure(const std::string& detail) {
    if (runningPass)
        runningPass->Fail(detail);
    else
        CRegisterServices::ShowFailureBox(detail);
}

// ---- The run -----------------------------------------------------------------------------------

void CFRADlg::OnOK() {
    // Each refusal from here up to the pass returns before anything is written to the drive.
    if (!CheckConnectedWithBox())
        return;
    std::optional<bool> alarm;
    {
        CBusyHold busy(services_);
        // Empty when the alarm word could not be read; true when an alarm is active.
        alarm = IsAlarmActive(services_);
    }
    // An alarm word the drive did not give is no leave to excite the machine.
    if (!alarm) {
        // The error box appears only while the link is still up.
        if (ConnectedFlag)
            ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                        MB_OK | MB_ICONSTOP);
        return;
    }
    if (*alarm) {
        ShowMessage(LoadResString(IDS_FRA_ALARM));
        return;
    }
    const std::string text = GetDlgItemText(IDC_FRA_LOAD_TORQUE);
    if (text.empty()) {
        ShowMessage(LoadResString(IDS_FRA_NO_TORQUE));
        return;
    }
    const std::optional<int> torque = ParseInt(text);
    // Only whole percentages from 1 to 100 pass: 0, 101 or text that does not parse all give the
    // range message.
    if (!torque || *torque < 1 || *torque > 100) {
        ShowMessage(LoadResString(IDS_FRA_TORQUE_RANGE));
        return;
    }
    m_loadTorque = *torque;
    // Both run values are copied into members, and StartExcitation hands them to the drive.
    m_excitation = ExcitationSetting;
    // Old samples are cleared so a failed run leaves no earlier curve data behind.
    m_torque.fill(0);
    m_speed.fill(0);
    // The scales go back to 20 and 180 together with their combo selections, matching indexes 4
    // and 3 of kGainScales and kPhaseScales.
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FRA_GAIN_SCALE)))
        combo->SetCurSel(4);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FRA_PHASE_SCALE)))
        combo->SetCurSel(3);
    m_gainScale = 20;
    m_phaseScale = 180;
    GainOffset = 1;
    PhaseOffset = 0;

    CTransferProgress waitWindow(this);
    // A refused pass ends the click with nothing started.
    CTransferPass pass(services_, PassOwner(this, &waitWindow));
    if (pass.Refused())
        return;
    // Published for ShowFailure and RunMeasurement while the run lasts, and cleared before End so
    // that later failures use a box.
    runningPass = &pass;
    RunMeasurement();
    runningPass = nullptr;
    pass.End();
    // The drive's refusal was mended by a second read; still, the user hears of it.
    if (AnalysisDataValid && m_acknowledgeRefusals > 0)
        ShowMessage(AcknowledgeRefusedText, LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONINFORMATION);
    // Repaints without erasing; the plot's painting fills its own background.
    Invalidate(FALSE);
}

BOOL CFRADlg::StartExcitation() {
    // Owed from the start's first write on: a start the drive refuses part-way leaves changed what
    // it wrote before.
    m_takeBack.Reset(services_.Stops.LinkDevice());
    // Once the take-back has been started anew for the linked drive, each change it records is
    // handed to the keeper at once, so what is owed stays current during the start.
    m_takeBack.OnChange = [this](const CStopKeeper::Writes& writes) {
        services_.Stops.Owe(ExcitationMotion, writes);
    };
    const std::optional<int> saved =
        services_.StartAnalysisMeasurement(m_excitation, m_loadTorque, &m_takeBack);
    // Unhooked once the start returns, so the take-back reports nothing more to the keeper from
    // this dialog.
    m_takeBack.OnChange = nullptr;
    if (!saved) {
        // What it did write goes back now; one that cannot reach the drive is kept, and told.
        StopResult undone = StopResult::Taken;
        // Nothing was written, so the keeper's entry is settled instead of sending an empty stop.
        if (m_takeBack.Empty())
            services_.Stops.Settle(ExcitationMotion);
        else
            undone = StopExcitation();
        // Only an undo that was taken or refused is reported here.
        if (undone == StopResult::Taken || undone == StopResult::Refused)
            ShowFailure(LoadResString(undone == StopResult::Refused ? IDS_FRA_START_UNDONE_REFUSED
                                                                    : IDS_FRA_SETTING_FAILED));
        return FALSE;
    }
    // This is the jog speed the start replaced; RestoreAfterCompletion puts it back when the drive
    // ends the excitation.
    m_savedJogSpeed = *saved;
    return TRUE;
}

CStopKeeper::Writes CFRADlg::ExcitationStop() const {
    return m_takeBack.Stop();
}

StopResult CFRADlg::StopExcitation() {
    return services_.Stops.Send(ExcitationMotion, ExcitationStop());
}

// RunMeasurement treats 0 as a run that cannot be followed, 1 as still measuring, and any other
// value as a finished measurement.
int CFRADlg::PollMeasurementState() {
    return services_.PollAnalysisState();
}

BOOL CFRADlg::RunMeasurement() {
    if (!CheckConnectedWithBox())
        return FALSE;
    // Cleared first so a failed run leaves nothing plotted or computed.
    AnalysisDataValid = false;
    m_measurementState = 0;
    if (!StartExcitation())
        return FALSE;
    CTransferPass* pass = runningPass;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    // One deadline covers the whole wait, counted from the moment polling starts.
    const Clock::time_point deadline = started + m_completionWaitLimit;
    // The bar counts whole seconds of the wait limit, at least 1: a limit of 500 ms gives 1 step
    // and 90 s gives 90.
    if (pass)
        pass->OpenProgress(
            RWProgressDialogResource,
            std::max(1, static_cast<int>(
                            std::chrono::duration_cast<std::chrono::seconds>(m_completionWaitLimit).count())),
            LoadResString(IDS_FRA_WAIT_CAPTION), true);
    bool completionSeen = false;
    // Kept in the member so that OnOK can tell after the run whether a refusal happened.
    int& acknowledgeRefusals = m_acknowledgeRefusals;
    acknowledgeRefusals = 0;
    // Lets the window's messages through until the next poll is due; false when the pass must end
    // now (Cancel pressed, window closed, the program ending), which the wait notices the moment it
    // happens.
    const auto waitForNextPoll = [pass](Clock::time_point due) {
        for (;;) {
            if (pass && !pass->Pump())
                return false;
            const Clock::time_point now = Clock::now();
            if (now >= due)
                return true;
            // Rounded up so that a remaining 0.4 ms waits 1 ms instead of returning at once and
            // looping again.
            WaitForMessages(std::chrono::ceil<std::chrono::milliseconds>(due - now));
        }
    };
    for (;;) {
        const int state = PollMeasurementState();
        if (state == 0) {
            // The run cannot be followed: the machine must not go on being excited. A stop that
            // did not reach the drive is kept by the view, which told the user.
            if (pass)
                pass->CloseProgress();
            // After completion the excitation's switches were already put back through the keeper,
            // so no second stop is sent, and the failure is still reported.
            const StopResult stopped = completionSeen ? StopResult::Taken : StopExcitation();
            if (stopped == StopResult::Taken || stopped == StopResult::Refused)
                ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
            return FALSE;
        }
        if (state == 1) {
            // The drive is still measuring: keep the window alive, and give up after the bound.
            const Clock::time_point polled = Clock::now();
            // The next poll comes after a pause that depends on the time since the start, but
            // never later than the deadline.
            if (!waitForNextPoll(std::min(polled + CompletionPollPause(polled - started), deadline))) {
                // Cancelled, or the program ends: the machine must not go on being excited; a window
                // that went touches nothing.
                if (!pass->OwnerGone()) {
                    pass->CloseProgress();
                    services_.CancelRequest = 0;
                    if (StopExcitation() == StopResult::Refused)
                        ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
                }
                return FALSE;
            }
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                // Given up, the run is undone as Cancel undoes it.
                if (pass)
                    pass->CloseProgress();
                const StopResult stopped = StopExcitation();
                if (stopped == StopResult::Taken)
                    ShowFailure(LoadResString(IDS_FRA_WAIT_TIMEOUT));
                else if (stopped == StopResult::Refused)
                    ShowFailure(LoadResString(IDS_FRA_WAIT_TIMEOUT_UNDONE_REFUSED));
                return FALSE;
            }
            if (pass) {
                const auto waited = std::chrono::duration_cast<std::chrono::seconds>(now - started);
                // Steps the bar up to the whole seconds elapsed: after 3.7 s it stands at 3.
                while (pass->Position() < waited.count())
                    pass->Step();
            }
            continue;
        }
        if (!completionSeen) {
            // The drive ended the excitation itself: the start's switches and the jog speed go back
            // through the keeper (kept when the drive does not answer, owed on when it refuses); the
            // measurement's state is owed on until the record was read and the run ends it.
            if (pass)
                pass->CloseProgress();
            // Copied so the lambda carries its own value when the keeper runs it.
            const int savedJogSpeed = m_savedJogSpeed;
            const StopResult restored = services_.Stops.Send(
                ExcitationMotion,
                [savedJogSpeed](CRegisterServices& services) {
                    return RestoreAfterCompletion(services, savedJogSpeed);
                },
                ExcitationStop());
            // Any result other than Taken ends the run; only a refusal is reported here.
            if (restored != StopResult::Taken) {
                if (restored == StopResult::Refused)
                    ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
                return FALSE;
            }
            services_.Stops.Owe(ExcitationMotion, EndMeasurement, true);
            completionSeen = true;
        }
        // The state is 2 while the modal read window runs; OnReadData sets m_readSucceeded during
        // that time.
        m_measurementState = 2;
        m_readSucceeded = false;
        ShowReadProgress();
        if (!m_readSucceeded)
            return FALSE;
        // A write of 0 to 0x1604 that is accepted ends the loop; a refusal polls and reads the
        // record again.
        if (services_.WriteDriveRegister(0x1604, 0))
            break;
        // With AcknowledgeAttempts of 3, for example, the third refusal gives up, and the keeper
        // still owes the end of the measurement.
        if (++acknowledgeRefusals >= AcknowledgeAttempts) {
            ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
            return FALSE;
        }
    }
    // EndMeasurement is not tried when the write of 0 to 0x1606 is refused.
    if (!services_.WriteDriveRegister(0x1606, 0) || !EndMeasurement(services_)) {
        ShowFailure(LoadResString(IDS_FRA_SETTING_FAILED));
        return FALSE;
    }
    // Everything owed is done, so the keeper holds nothing more for this run.
    services_.Stops.Settle(ExcitationMotion);
    // Set before computing, because ComputeFrequencyResponse returns at once when the data are not
    // valid.
    AnalysisDataValid = true;
    if (!ComputeFrequencyResponse()) {
        AnalysisDataValid = false;
        ShowFailure(LoadResString(IDS_FRA_SCALE_FAILED));
        return FALSE;
    }
    return TRUE;
}

// m_readWindow points at the window only while its modal loop runs, and OnFraProgress reads the
// data only then.
void CFRADlg::ShowReadProgress() {
    CFRAReadDlg readWindow(this);
    m_readWindow = &readWindow;
    readWindow.DoModal();
    m_readWindow = nullptr;
}

// Closing the window returns from DoModal in ShowReadProgress; the pointer is cleared so that a
// late request reads nothing.
void CFRADlg::EndReadDialog() {
    if (m_readWindow && m_readWindow->GetSafeHwnd())
        m_readWindow->OnCancel();
    m_readWindow = nullptr;
}

LRESULT CFRADlg::OnFraProgress(WPARAM code, LPARAM) {
    // A request that comes when no read is due (a second one, or one after the read window went)
    // must not read the drive outside the run.
    if (code == FraReadDataCode && m_readWindow)
        OnReadData();
    return 0;
}

// The result is kept for RunMeasurement, which checks it once the read window's DoModal returns.
void CFRADlg::OnReadData() {
    CBusyHold busy(services_);
    m_readSucceeded = ReadAnalysisBlocks();
    EndReadDialog();
}

BOOL CFRADlg::ReadAnalysisBlocks() {
    if (!ConnectedFlag)
        return FALSE;
    CFRAReadDlg* window = m_readWindow;
    if (window) {
        // The range is 1024 steps, one step for each progress line the read reports.
        window->m_progress.SetRange32(0, 1024);
        window->m_progress.SetPos(0);
    }
    AnalysisWords words{};
    AnalysisReadDisplay display;
    display.beginWaitCursor = [this] { BeginWaitCursor(); };
    display.restoreWaitCursor = [this] { EndWaitCursor(); };
    display.record = [window](const std::string& line) {
        if (window) {
            window->SetProgressText(line);
            window->m_progress.StepIt();
        }
    };
    const AnalysisReadResult read = services_.ReadAnalysisData(words, display);
    if (!read.ok) {
        std::string detail = read.lastProgress;
        // A bad record adds its own text after the last progress line in the failure box.
        if (read.badRecord)
            detail += LoadResString(IDS_FRA_BAD_RECORD);
        // Shown directly as a box, not through the pass.
        CRegisterServices::ShowFailureBox(detail);
        return FALSE;
    }
    SplitAnalysisWords(words, m_torque, m_speed);
    // The sample time now follows the frequency the read returned, replacing the one set in
    // OnInitDialog.
    m_sampleTime = AnalysisSampleTime(read.sampleFrequency);
    std::string error;
    bool saved = false;
    {
        CWaitCursor writing;
        saved = ReplaceFileContents(ProgramFolderFile(AnalysisDataFileName),
                                    AnalysisDataFileText(m_torque, m_speed), &error);
    }
    // A failed save only warns: the read still counts as a success and the run goes on.
    if (!saved)
        ShowMessage(LoadResString(IDS_FRA_FILE_FAILED) + error, LoadResString(IDS_FRA_FILE_CAPTION),
                    MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

// ---- The computation ---------------------------------------------------------------------------

bool CFRADlg::ComputeFrequencyResponse() {
    // With no data there is nothing to compute, and that counts as success.
    if (!AnalysisDataValid)
        return true;
    // Scale factors of this very measurement: a failed read must not scale the gain with some other
    // exchange's value.
    const std::optional<TorqueScales> scales = ReadTorqueScales(services_);
    // Without the scales the call fails, and RunMeasurement then clears the valid flag.
    if (!scales)
        return false;
    ::ComputeFrequencyResponse(m_torque, m_speed, scales->torque, scales->speed, m_sampleTime, m_response);
    // The members keep each bin one lower, while the readouts below index gain and phase with the
    // response's own bin numbers.
    m_resonanceBin = m_response.resonanceBin - 1;
    m_antiResonanceBin = m_response.antiResonanceBin - 1;
    m_resonanceFrequency = m_response.resonanceFrequency;
    m_antiResonanceFrequency = m_response.antiResonanceFrequency;
    const int r = m_response.resonanceBin, a = m_response.antiResonanceBin;
    SetDlgItemText(IDC_FRA_RESONANCE, Format("%.1f", m_resonanceFrequency));
    SetDlgItemText(IDC_FRA_ANTI_RESONANCE, Format("%.1f", m_antiResonanceFrequency));
    SetDlgItemText(IDC_FRA_RESONANCE_GAIN, Format("%.1f", m_response.gain[r]));
    SetDlgItemText(IDC_FRA_ANTI_RESONANCE_GAIN, Format("%.1f", m_response.gain[a]));
    SetDlgItemText(IDC_FRA_RESONANCE_PHASE, Format("%.1f", m_response.phase[r]));
    SetDlgItemText(IDC_FRA_ANTI_RESONANCE_PHASE, Format("%.1f", m_response.phase[a]));
    // The cursors start on the resonance and the anti-resonance in client coordinates: the gain
    // plot's origin plus the frequency's column.
    m_cursor1X = GainPlotOrigin.x + BodeColumn(m_resonanceFrequency, m_sampleTime);
    m_cursor2X = GainPlotOrigin.x + BodeColumn(m_antiResonanceFrequency, m_sampleTime);
    for (int id : {IDC_FRA_NOTCH_SET, IDC_FRA_PROPORTION, IDC_FRA_PROPORTION_COMBO})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(TRUE);
    Invalidate(FALSE);
    return true;
}

// ---- The plot ----------------------------------------------------------------------------------

void CFRADlg::OnPaint() {
    CPaintDC dc(this);
    DrawBodePlot(dc);
}

void CFRADlg::DrawBodePlot(CDC& dc) {
    // The plots' bitmaps do not cover the label areas, so filling them here clears labels left
    // from an earlier scale or offset.
    CBrush face(GetSysColor(COLOR_BTNFACE));
    const int labelLeft = GainPlotOrigin.x - kLabelColumn;
    // The label column of both plots, and the frequency rows under them.
    dc.FillRect(CRect(labelLeft, 0, GainPlotOrigin.x, PhasePlotOrigin.y + BodePlotHeight + 20), &face);
    dc.FillRect(CRect(labelLeft, GainPlotOrigin.y + BodePlotHeight, GainPlotOrigin.x + BodePlotWidth + 20,
                      PhasePlotOrigin.y),
                &face);
    dc.FillRect(CRect(labelLeft, PhasePlotOrigin.y + BodePlotHeight, GainPlotOrigin.x + BodePlotWidth + 20,
                      PhasePlotOrigin.y + BodePlotHeight + 20),
                &face);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    // Labels painted from here on are recorded into paintedLabels_ until recording is switched off
    // below.
    paintedLabels_.clear();
    dc.RecordLabels(&paintedLabels_);
    CFont* previousFont = nullptr;
    // Labels use the readout's font when it has one; the previous font is put back afterwards.
    if (CWnd* readout = GetDlgItem(IDC_FRA_RESONANCE); readout && readout->GetFont())
        previousFont = dc.SelectObject(readout->GetFont());
    for (const AxisLabel& label : GainLabels(GainOffset, m_gainScale))
        dc.TextOut(labelLeft, GainPlotOrigin.y + label.y, label.text);
    for (const AxisLabel& label : PhaseLabels(PhaseOffset, m_phaseScale))
        dc.TextOut(labelLeft, PhasePlotOrigin.y + label.y, label.text);
    // Each frequency label starts 15 pixels left of its grid line, unless that would put it under the
    // scale labels, into the label before it (1000 Hz and 2000 Hz lie close) or past the strip right
    // of the plot.
    std::vector<int> wanted, widths;
    for (double f : BodeLabelFrequencies) {
        wanted.push_back(GainPlotOrigin.x + BodeColumn(f, m_sampleTime) - 15);
        widths.push_back(dc.GetTextExtent(Format("%.0fHz", f)).cx);
    }
    // The controls right of the plots are drawn over the painting: the labels end before them.
    int rightLimit = GainPlotOrigin.x + BodePlotWidth + 20;
    for (CWnd* child : GetChildren()) {
        CRect rect;
        child->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only visible children that start right of the plot's middle limit the labels.
        if (child->IsWindowVisible() && rect.left > GainPlotOrigin.x + BodePlotWidth / 2)
            rightLimit = std::min(rightLimit, rect.left - 2);
    }
    const std::vector<int> lefts = SpreadLabels(wanted, widths, 4, GainPlotOrigin.x, rightLimit);
    for (size_t i = 0; i < lefts.size(); ++i) {
        const std::string text = Format("%.0fHz", BodeLabelFrequencies[i]);
        // Each row of frequency labels sits 205 pixels below its plot's top.
        dc.TextOut(lefts[i], GainPlotOrigin.y + 205, text);
        dc.TextOut(lefts[i], PhasePlotOrigin.y + 205, text);
    }
    if (previousFont)
        dc.SelectObject(previousFont);
    dc.RecordLabels(nullptr);

    CDC picture;
    picture.CreateCompatibleDC(&dc);
    // Both bitmaps are created anew on every paint, at the plot's size.
    m_gainPicture.CreateCompatibleBitmap(&dc, BodePlotWidth, BodePlotHeight);
    CBitmap* previous = picture.SelectObject(&m_gainPicture);
    DrawGainPicture(picture);
    dc.BitBlt(GainPlotOrigin.x, GainPlotOrigin.y, BodePlotWidth, BodePlotHeight, &picture, 0, 0, SRCCOPY);
    m_phasePicture.CreateCompatibleBitmap(&dc, BodePlotWidth, BodePlotHeight);
    picture.SelectObject(&m_phasePicture);
    DrawPhasePicture(picture);
    dc.BitBlt(PhasePlotOrigin.x, PhasePlotOrigin.y, BodePlotWidth, BodePlotHeight, &picture, 0, 0, SRCCOPY);
    // The memory DC's original bitmap is selected back before the DC goes away.
    picture.SelectObject(previous);
    if (m_cursorsShown && AnalysisDataValid)
        DrawCursorReadouts();
}

// Paints a black background, dotted blue rows at the given heights, and a column at each grid
// frequency.
static void DrawGrid(CDC& picture, std::initializer_list<int> rows, float ts) {
    picture.FillSolidRect(CRect(0, 0, BodePlotWidth, BodePlotHeight), kBlack);
    CPen grid(PS_DOT, 1, kBlue);
    CPen* previous = picture.SelectObject(&grid);
    picture.SetBkColor(kBlack);
    for (int y : rows) {
        picture.MoveTo(0, y);
        picture.LineTo(BodePlotWidth, y);
    }
    for (double f : BodeGridFrequencies) {
        const int x = BodeColumn(f, ts);
        picture.MoveTo(x, 0);
        picture.LineTo(x, BodePlotHeight);
    }
    picture.SelectObject(previous);
}

// Takes picture coordinates; the callers subtract the plot's origin from the cursors' client-area
// positions.
static void DrawCursors(CDC& picture, bool shown, int cursor1, int cursor2) {
    if (!shown)
        return;
    CPen yellow(PS_SOLID, 2, kYellow);
    CPen green(PS_SOLID, 2, kGreen);
    CPen* previous = picture.SelectObject(&yellow);
    picture.MoveTo(cursor1, 0);
    picture.LineTo(cursor1, BodePlotHeight);
    picture.SelectObject(&green);
    picture.MoveTo(cursor2, 0);
    picture.LineTo(cursor2, BodePlotHeight);
    picture.SelectObject(previous);
}

void CFRADlg::DrawGainPicture(CDC& picture) {
    // Five gain rows, 33 pixels apart.
    DrawGrid(picture, {33, 66, 99, 132, 165}, m_sampleTime);
    if (AnalysisDataValid) {
        CPen red(PS_SOLID, 1, kRed);
        CPen* previous = picture.SelectObject(&red);
        // The curve below the first bin comes from the fitted lead-in, with its start clamped into
        // the picture.
        const LeadIn leadIn = FitLeadIn(m_response, m_sampleTime);
        if (!leadIn.points.empty()) {
            picture.MoveTo(std::clamp(BodeColumn(0, m_sampleTime), 0, BodePlotWidth),
                           std::clamp(GainRow(leadIn.startGain, GainOffset, m_gainScale), 0, BodePlotHeight));
            for (const auto& [f, g] : leadIn.points)
                picture.LineTo(BodeColumn(f, m_sampleTime), GainRow(g, GainOffset, m_gainScale));
        }
        bool joined = false;
        int lastX = 0;
        // Covers bins 1 to 512 and stops at the first bin above 5000 Hz.
        for (int k = 1; k <= 512; ++k) {
            const double f = BinFrequency(k, m_sampleTime);
            if (f > 5000)
                break;
            if (!m_response.gainDefined[k]) {
                joined = false; // no value here: the curve breaks
                continue;
            }
            // Frequencies below 1 Hz are placed on the 1 Hz column.
            const int x = BodeColumn(std::max(1.0, f), m_sampleTime);
            const int y = GainRow(m_response.gain[k], GainOffset, m_gainScale);
            // A segment is drawn only between two defined bins that both lie right of column 0.
            if (joined && x > 0 && lastX > 0)
                picture.LineTo(x, y);
            else
                picture.MoveTo(x, y);
            joined = true;
            lastX = x;
        }
        picture.SelectObject(previous);
    }
    DrawCursors(picture, m_cursorsShown, m_cursor1X - GainPlotOrigin.x, m_cursor2X - GainPlotOrigin.x);
}

void CFRADlg::DrawPhasePicture(CDC& picture) {
    // Three phase rows, 50 pixels apart.
    DrawGrid(picture, {50, 100, 150}, m_sampleTime);
    if (AnalysisDataValid) {
        CPen red(PS_SOLID, 1, kRed);
        CPen* previous = picture.SelectObject(&red);
        std::optional<int> lastX;
        for (int k = 1; k <= 512; ++k) {
            const double f = BinFrequency(k, m_sampleTime);
            const double p = m_response.phase[k];
            // A skipped bin does not break the line: the next point kept joins the last one when
            // it is within 100 pixels.
            if (f > 5000 || !m_response.phaseDefined[k] || p < -360 || p > 360)
                continue;
            const int x = std::clamp(BodeColumn(f, m_sampleTime), 0, BodePlotWidth);
            const int y = std::clamp(PhaseRow(p, PhaseOffset, m_phaseScale), 0, BodePlotHeight);
            // A wrap of the phase jumps across the picture: not joined.
            if (lastX && std::abs(x - *lastX) <= 100)
                picture.LineTo(x, y);
            else
                picture.MoveTo(x, y);
            lastX = x;
        }
        picture.SelectObject(previous);
        // The cursor toggle becomes usable only once valid data have been drawn.
        if (CWnd* toggle = GetDlgItem(IDC_FRA_CURSORS))
            toggle->EnableWindow(TRUE);
    }
    DrawCursors(picture, m_cursorsShown, m_cursor1X - PhasePlotOrigin.x, m_cursor2X - PhasePlotOrigin.x);
}

// Both cursors are read against the gain plot's origin, and each one stores the frequency it reads
// into its member.
void CFRADlg::DrawCursorReadouts() {
    struct Readout {
        int x;
        double* frequency;
        int frequencyId, gainId, phaseId;
    };
    const Readout readouts[] = {
        {m_cursor1X, &m_resonanceFrequency, IDC_FRA_RESONANCE, IDC_FRA_RESONANCE_GAIN,
         IDC_FRA_RESONANCE_PHASE},
        {m_cursor2X, &m_antiResonanceFrequency, IDC_FRA_ANTI_RESONANCE, IDC_FRA_ANTI_RESONANCE_GAIN,
         IDC_FRA_ANTI_RESONANCE_PHASE},
    };
    for (const Readout& r : readouts) {
        const CursorReading reading = ReadCursor(m_response, r.x - GainPlotOrigin.x, m_sampleTime);
        *r.frequency = reading.frequency;
        auto show = [this](int id, const std::string& text) {
            // The text is set only when it changed, because this runs on every paint while the
            // cursors are shown.
            if (GetDlgItemText(id) != text)
                SetDlgItemText(id, text);
        };
        show(r.frequencyId, Format("%.1f", reading.frequency));
        // Shows ---- when the response has no value at that column.
        show(r.gainId, reading.gain ? Format("%.1f", *reading.gain) : "----");
        show(r.phaseId, reading.phase ? Format("%.1f", *reading.phase) : "----");
    }
}

// ---- Controls ----------------------------------------------------------------------------------

void CFRADlg::InvalidateGainPlot() {
    // The area runs from the top of the client area to 20 pixels below the plot, and includes the
    // label column on the left.
    const CRect area(GainPlotOrigin.x - kLabelColumn, 0, GainPlotOrigin.x + BodePlotWidth,
                     GainPlotOrigin.y + BodePlotHeight + 20);
    InvalidateRect(&area, FALSE);
}

void CFRADlg::InvalidatePhasePlot() {
    const CRect area(PhasePlotOrigin.x - kLabelColumn, 0, PhasePlotOrigin.x + BodePlotWidth,
                     PhasePlotOrigin.y + BodePlotHeight + 20);
    InvalidateRect(&area, FALSE);
}

void CFRADlg::OnToggleCursors() {
    m_cursorsShown = !m_cursorsShown;
    InvalidateGainPlot();
    InvalidatePhasePlot();
}

// Focus comes back to this dialog before the notch filter setup opens as a modal dialog.
void CFRADlg::OnNotchFilterSet() {
    SetFocus();
    CFarFilterSetupDlg notch(this, services_);
    notch.DoModal();
}

void CFRADlg::OnGainUp() {
    // The offset has no bound here; GainLabels and GainRow take it at the next paint.
    ++GainOffset;
    InvalidateGainPlot();
}

void CFRADlg::OnGainDown() {
    --GainOffset;
    InvalidateGainPlot();
}

void CFRADlg::OnPhaseUp() {
    ++PhaseOffset;
    InvalidatePhasePlot();
}

void CFRADlg::OnPhaseDown() {
    --PhaseOffset;
    InvalidatePhasePlot();
}

void CFRADlg::OnGainScaleChange() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FRA_GAIN_SCALE));
    const int selection = combo ? combo->GetCurSel() : -1;
    // A selection outside the table keeps the current scale but still repaints.
    if (selection >= 0 && selection < int(std::size(kGainScales)))
        m_gainScale = kGainScales[selection];
    InvalidateGainPlot();
}

void CFRADlg::OnPhaseScaleChange() {
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FRA_PHASE_SCALE));
    const int selection = combo ? combo->GetCurSel() : -1;
    if (selection >= 0 && selection < int(std::size(kPhaseScales)))
        m_phaseScale = kPhaseScales[selection];
    InvalidatePhasePlot();
}

void CFRADlg::CopyPlotToClipboard() {
    CBitmap picture;
    // Renders the client area into a bitmap of ClipboardSize; nothing is copied when rendering or
    // opening the clipboard fails.
    if (!RenderClientArea(this, picture, ClipboardSize.cx, ClipboardSize.cy))
        return;
    if (!OpenClipboard(this))
        return;
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, &picture);
    CloseClipboard();
}

// ---- Cursor dragging ---------------------------------------------------------------------------

bool CFRADlg::InPlotBand(CPoint point) const {
    // Tests the height only: a point in either plot's band, edges included, counts whatever its x.
    const int gain = point.y - GainPlotOrigin.y;
    const int phase = point.y - PhasePlotOrigin.y;
    return (gain >= 0 && gain <= BodePlotHeight) || (phase >= 0 && phase <= BodePlotHeight);
}

void CFRADlg::OnLButtonDown(UINT, CPoint point) {
    if (m_cursorsShown && InPlotBand(point)) {
        // A grab counts within 2 pixels of a cursor, and cursor 1 wins when both are that close.
        if (std::abs(point.x - m_cursor1X) < 3)
            m_dragging1 = true;
        else if (std::abs(point.x - m_cursor2X) < 3)
            m_dragging2 = true;
    }
    Default();
}

void CFRADlg::OnLButtonUp(UINT, CPoint) {
    // Both drags end on any button release the window receives.
    m_dragging1 = false;
    m_dragging2 = false;
    Default();
}

void CFRADlg::OnMouseMove(UINT flags, CPoint point) {
    // Only the left button pressed alone drags: with Shift or Ctrl also held, the flags differ and
    // nothing moves.
    if (flags == MK_LBUTTON && (m_dragging1 || m_dragging2)) {
        (m_dragging1 ? m_cursor1X : m_cursor2X) = point.x;
        // The cursor takes the new x even outside the plot, but it is repainted at once only for a
        // point within the gain plot's width and a plot band.
        const int x = point.x - GainPlotOrigin.x;
        if (x >= 0 && x <= BodePlotWidth && InPlotBand(point)) {
            InvalidateGainPlot();
            InvalidatePhasePlot();
        }
    }
    Default();
}
