#include "tuning/ui/JogRunDialog.h"

#include "catalogue/DocumentGlobals.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"
#include "tuning/TuningInputs.h"
#include "tuning/ui/EntryGuard.h"

#include <algorithm>

namespace {

constexpr int OnC40Index = 1640; // the "on" groups are told apart by the index's hundreds: 16 is onC

struct StrokeField {
    int edit;
    int spin;
    int limit;
};
constexpr StrokeField StrokeFields[] = {
    {IDC_JOG_STOP_TIME, IDC_JOG_STOP_TIME_SPIN, 5},
    {IDC_JOG_ACCEL_TIME, IDC_JOG_ACCEL_TIME_SPIN, 5},
    {IDC_JOG_SPEED, IDC_JOG_SPEED_SPIN, 4},
    {IDC_JOG_DISTANCE, IDC_JOG_DISTANCE_SPIN, 4},
};

void ShowRunMessage(int textId, unsigned icon) {
    ShowMessage(LoadResString(textId), LoadResString(IDS_JOG_RUN_CAPTION), MB_OK | icon);
}

} // namespace

CJogRunDialog::CJogRunDialog(UINT templateId, CWnd* parent, CRegisterServices& services,
                             std::function<bool()> hasDocument)
    : CDialog(templateId, parent), services_(services), hasDocument_(std::move(hasDocument)) {}

const MessageMap* CJogRunDialog::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Command(IDC_JOG_START, &CJogRunDialog::OnStartRun),
            msg::Command(IDC_JOG_STOP, &CJogRunDialog::StopJogRun),
            msg::ControlRange(EN_CHANGE, IDC_JOG_ACCEL_TIME, IDC_JOG_STOP_TIME, &CJogRunDialog::OnStrokeEdit),
            msg::Control(CBN_SELCHANGE, IDC_JOG_DIRECTION, &CJogRunDialog::OnDirectionChange),
            msg::Message(WM_MOTIONS_TAKEN_BACK, &CJogRunDialog::OnMotionsTakenBack),
        });
    return &map;
}

void CJogRunDialog::EnableRunButtons(bool runMayStart) {
    for (int id : std::initializer_list<int>{IDC_JOG_START, IDC_JOG_PARAMETER_WRITE, IDCANCEL})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(runMayStart);
    if (CWnd* stop = GetDlgItem(IDC_JOG_STOP))
        stop->EnableWindow(!runMayStart);
}

bool CJogRunDialog::OnOwnDrive() const {
    return openedOn_ == services_.Stops.LinkDevice();
}

void CJogRunDialog::SaveRunRegisters() {
    openedOn_ = services_.Stops.LinkDevice();
    CBusyHold busy(services_);
    ::SaveRunRegisters(services_, run_);
}

void CJogRunDialog::RestoreRunRegisters() {
    bool restored;
    {
        CBusyHold busy(services_);
        restored = ::RestoreRunRegisters(services_, run_);
    }
    if (!restored)
        ShowRunMessage(IDS_JOG_RESTORE_FAILED, MB_ICONSTOP);
}

void CJogRunDialog::OnStartRun() {
    if (!HasDocument())
        return;
    // Owed from the start's first write (one whose reply was damaged may well have been carried
    // out), with the run registers of the drive it starts on: whatever the start wrote so far.
    bool owed = false;
    const std::string device = services_.Stops.LinkDevice();
    CStopKeeper::Writes runStop;
    JogStartResult result;
    {
        CBusyHold busy(services_);
        // What Parameter Write armed goes along: the stop owed is the run's and the window's.
        run_.takeBack.OnChange = [this, &owed, &runStop](const CStopKeeper::Writes&) {
            runStop = KeptStop();
            OweTakeBack();
            owed = true;
        };
        result = StartJogRun(services_, run_);
        run_.takeBack.OnChange = nullptr;
    }
    // A start that failed put the run registers back (or the line is gone and the keeper has them):
    // what the window armed before stays owed until its end puts it back.
    if (result != JogStartResult::Started && owed && ConnectedFlag)
        OweTakeBack();
    if (result == JogStartResult::Started) {
        runOn_ = device;
        runStop_ = runStop;
    }
    // A start on another drive read that drive's run registers: the window's end puts them back there.
    if (::RunRegistersSavedHere(services_, run_))
        openedOn_ = run_.savedOn;
    switch (result) {
    case JogStartResult::Started:
        EnableRunButtons(false);
        return;
    case JogStartResult::AlarmActive:
        ShowMessage(LoadResString(IDS_JOG_ALARM_WARNING), std::string(), MB_OK);
        return;
    case JogStartResult::AlarmUnknown:
        ShowRunMessage(IDS_JOG_ALARM_UNKNOWN, MB_ICONSTOP);
        return;
    case JogStartResult::NotSaved:
        ShowRunMessage(IDS_JOG_NOT_SAVED, MB_ICONSTOP);
        return;
    case JogStartResult::ModeRefused:
        ShowRunMessage(IDS_JOG_MODE_REFUSED, MB_ICONSTOP);
        return;
    case JogStartResult::CommandRefused:
        ShowRunMessage(IDS_JOG_START_REFUSED, MB_ICONSTOP);
        return;
    }
}

void CJogRunDialog::StopJogRun() {
    StopRun();
}

StopResult CJogRunDialog::StopRun() {
    if (!HasDocument())
        return StopResult::Taken;
    const CStopKeeper::Writes stop = [](CRegisterServices& services) {
        return services.WriteDriveRegister(jogreg::RunCommand, 0) != 0;
    };
    // The stop is the run's, on the drive it started on: a stop of the same motion held for another
    // drive (a run there before) is that drive's, with its own values, and is neither sent nor
    // rewritten here. A run whose stop that drive took leaves nothing to stop on the drive linked since.
    const std::string link = services_.Stops.LinkDevice();
    const std::string device = runOn_.empty() ? link : runOn_;
    if (device != link && !services_.Stops.Holds({MotionName(), device})) {
        EnableRunButtons(true);
        return StopResult::Taken;
    }
    // Bound to the values of the run's own drive, whatever a start on another drive read since.
    const StopResult result =
        services_.Stops.Send(MotionName(), stop, runOn_.empty() ? KeptStop() : runStop_, device);
    if (result == StopResult::NoLink || result == StopResult::NoAnswer) {
        // The keeper has the stop and told the user; nothing here can reach the drive meanwhile.
        run_.running = false;
        EnableRunButtons(true);
        ReadStrokeOwedToNewLink();
        return result;
    }
    bool restored;
    {
        CBusyHold busy(services_);
        // The run is stopped; the rest of its putting-back stays owed until the drive took it, so a
        // line lost on the way still disarms the drive.
        if (result == StopResult::Taken && device == link) {
            run_.takeBack.Forget({jogreg::RunCommand});
            OweTakeBack();
        }
        const bool disarmed = result != StopResult::Taken || SetJogModeDigit(services_, 0);
        restored = ::RestoreRunRegisters(services_, run_) && disarmed;
        if (result == StopResult::Taken && device == link && restored) {
            run_.takeBack.Forget({jogreg::JogModeWord, jogreg::RunModeA, jogreg::RunModeB});
            OweTakeBack();
        }
    }
    if (result == StopResult::Taken) {
        EnableRunButtons(true);
    } else {
        // Nothing confirms the motor stopped: Stop stays the one way on. A window the view ends
        // (New, Open, the program's end) goes all the same, and the view tells the refusal.
        EnableRunButtons(false);
        if (!services_.Stops.WindowsMustGo())
            ShowRunMessage(IDS_JOG_STOP_REFUSED, MB_ICONSTOP);
    }
    if (!restored)
        ShowRunMessage(IDS_JOG_RESTORE_FAILED, MB_ICONSTOP);
    if (result == StopResult::Taken)
        ReadStrokeOwedToNewLink();
    return result;
}

LRESULT CJogRunDialog::OnMotionsTakenBack(WPARAM, LPARAM names) {
    // A round stopped the run and put its registers back: as after Stop, with nothing left to send.
    if (!MotionTakenBack(names, MotionName().c_str()))
        return 0;
    // The round put back all the window had armed as well.
    run_.takeBack.Reset(run_.takeBack.Device());
    if (run_.running) {
        run_.running = false;
        EnableRunButtons(true);
        ReadStrokeOwedToNewLink();
    }
    return 0;
}

CStopKeeper::Writes CJogRunDialog::KeptStop() const {
    // Sent later, the stop puts back itself what the run wrote: this window may be gone by then.
    if (!run_.takeBack.Empty())
        return run_.takeBack.Stop();
    return [saved = run_](CRegisterServices& services) {
        const bool stopped = services.WriteDriveRegister(jogreg::RunCommand, 0) != 0;
        return ::WriteSavedRunRegisters(services, saved) && stopped;
    };
}

void CJogRunDialog::OweTakeBack() {
    if (run_.takeBack.Empty())
        services_.Stops.Settle(MotionName(), services_.Stops.LinkDevice());
    else
        services_.Stops.Owe(MotionName(), KeptStop());
}

bool CJogRunDialog::WriteOwed(const std::function<bool()>& write) {
    CRunTakeBack& takeBack = run_.takeBack;
    // What was armed on a drive linked before is owed to that drive by the keeper already.
    if (takeBack.Device() != services_.Stops.LinkDevice())
        takeBack.Reset(services_.Stops.LinkDevice());
    takeBack.OnChange = [this](const CStopKeeper::Writes&) { OweTakeBack(); };
    const bool taken = write();
    takeBack.OnChange = nullptr;
    return taken;
}

bool CJogRunDialog::SetJogMode(int digit) {
    bool set;
    {
        CBusyHold busy(services_);
        // Digit 0 arms nothing: it needs no putting back.
        set = digit == 0 ? SetJogModeDigit(services_, 0) : WriteOwed([&] {
            return run_.takeBack.WriteBits(services_, jogreg::JogModeWord, 0x000F, digit, 0);
        });
    }
    // A lost line is told by the loss.
    if (!set && ConnectedFlag)
        ShowRunMessage(IDS_JOG_MODE_NOT_SET, MB_ICONSTOP);
    return set;
}

void CJogRunDialog::KeepTakeBack() {
    // Kept already (the loss, or a stop that got no answer): it was told, and goes out as it is.
    const StopId stop{MotionName(), run_.takeBack.Device()};
    const std::vector<StopId> kept = services_.Stops.KeptStopsToTell();
    if (!run_.takeBack.Empty() && std::find(kept.begin(), kept.end(), stop) == kept.end())
        services_.Stops.SendRunStop(MotionName(), KeptStop(), {}, stop.device);
}

bool CJogRunDialog::IsStrokeControl(int id) const {
    switch (id) {
    case IDC_JOG_STOP_TIME:
    case IDC_JOG_ACCEL_TIME:
    case IDC_JOG_SPEED:
    case IDC_JOG_DISTANCE:
    case IDC_JOG_DIRECTION:
        return true;
    default:
        return false;
    }
}

BOOL CJogRunDialog::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        // The combo's edit part or list may hold the focus: the combo is its parent.
        for (CWnd* control = focus; control && control != this; control = control->GetParent())
            if (control->GetParent() == this && IsStrokeControl(control->GetDlgCtrlID())) {
                OnEnterInControl(control->GetDlgCtrlID());
                return TRUE;
            }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CJogRunDialog::ExchangeStroke(CDataExchange* dx) {
    DDX_Control(dx, IDC_JOG_STOP_TIME_SPIN, m_stopTimeSpin);
    DDX_Control(dx, IDC_JOG_ACCEL_TIME_SPIN, m_accelTimeSpin);
    DDX_Control(dx, IDC_JOG_SPEED_SPIN, m_speedSpin);
    DDX_Control(dx, IDC_JOG_DISTANCE_SPIN, m_distanceSpin);
    DDX_CBIndex(dx, IDC_JOG_DIRECTION, m_direction);
    DDX_Text(dx, IDC_JOG_STOP_TIME, m_stopTime);
    DDX_Text(dx, IDC_JOG_ACCEL_TIME, m_accelTime);
    DDX_Text(dx, IDC_JOG_SPEED, m_speed);
    DDX_Text(dx, IDC_JOG_DISTANCE, m_distance);
    DDX_Text(dx, IDC_JOG_SPEED_UNIT, m_speedUnit);
    DDX_Text(dx, IDC_JOG_SPEED_RANGE, m_speedRange);
    DDX_Text(dx, IDC_JOG_DISTANCE_UNIT, m_distanceUnit);
}

bool CJogRunDialog::OpenStroke() {
    UpdateData(FALSE);
    PrepareStrokeControls();
    if (!HasDocument() || !ConnectedFlag)
        return false;
    SaveRunRegisters();
    ReadStroke();
    ShowStroke();
    return true;
}

void CJogRunDialog::NewLink() {
    if (!HasDocument() || !ConnectedFlag || !GetSafeHwnd())
        return;
    if (run_.running) {
        strokeOfOtherLink_ = true;
        return;
    }
    strokeOfOtherLink_ = false;
    // The buttons stay as they are: a run started here goes by the drive's own settings.
    ReadStroke();
    ShowStrokeValues();
}

void CJogRunDialog::ReadStrokeOwedToNewLink() {
    if (strokeOfOtherLink_ && !run_.running)
        NewLink();
}

void CJogRunDialog::PrepareStrokeControls() {
    m_speedMax = JogSpeedMaximum(RatedSpeed);
    m_speedRange = RangeText(0, m_speedMax);
    // The spins write their position into the edits as they get their ranges: before the values.
    const int maxima[] = {25000, 25000, m_speedMax, 2000};
    for (size_t i = 0; i < 4; ++i) {
        auto* edit = dynamic_cast<CEdit*>(GetDlgItem(StrokeFields[i].edit));
        auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(StrokeFields[i].spin));
        if (edit)
            edit->LimitText(StrokeFields[i].limit);
        if (spin) {
            spin->SetBuddy(edit);
            spin->SetRange32(0, maxima[i]);
        }
    }
}

void CJogRunDialog::ReadStroke() {
    CBusyHold busy(services_);
    m_linear = IsLinearMotorWord(services_.ReadDriveRegister(jogreg::MotorKind).value_or(0));
    const std::optional<int> stopTime = services_.ReadDriveRegister(jogreg::CurrentStopTime);
    const std::optional<int> accelTime = services_.ReadDriveRegister(jogreg::CurrentAccelerationTime);
    const std::optional<int> speed = services_.ReadDriveRegister(jogreg::CurrentMovingSpeed);
    const std::optional<int> distance = services_.ReadDriveRegister(jogreg::CurrentMovingDistance);
    const std::optional<int> direction = services_.ReadDriveRegister(jogreg::CurrentDirection);
    m_stopTime = stopTime.value_or(0);
    m_accelTime = accelTime.value_or(0);
    // The speed is onC40, an unsigned word: 0x9C40 is 40000, not a negative speed.
    m_speed = speed ? ConvertRawParameterValue('o', 40, static_cast<std::int16_t>(*speed), OnC40Index) : 0;
    m_distance = distance.value_or(0);
    unread_[0] = !stopTime;
    unread_[1] = !accelTime;
    unread_[2] = !speed;
    unread_[3] = !distance;
    // A pattern the combo does not list stays unselected: Parameter Write then refuses it.
    m_direction = direction ? (*direction >> 4) & 0xF : -1;
    if (m_direction > 3)
        m_direction = -1;
    // Another drive read since may have the other motor kind.
    m_speedUnit = m_linear ? "mm/s" : "rpm";
    m_distanceUnit = m_linear ? "0.1pitch" : "0.1rev";
}

void CJogRunDialog::ShowStroke() {
    GetDlgItem(IDC_JOG_START)->EnableWindow(FALSE);
    GetDlgItem(IDC_JOG_STOP)->EnableWindow(FALSE);
    ShowStrokeValues();
}

void CJogRunDialog::ShowStrokeValues() {
    UpdateData(FALSE);
    for (size_t i = 0; i < 4; ++i)
        if (unread_[i])
            GetDlgItem(StrokeFields[i].edit)->SetWindowText("");
}

int* CJogRunDialog::MemberOf(int editId) {
    switch (editId) {
    case IDC_JOG_STOP_TIME:
        return &m_stopTime;
    case IDC_JOG_ACCEL_TIME:
        return &m_accelTime;
    case IDC_JOG_SPEED:
        return &m_speed;
    case IDC_JOG_DISTANCE:
        return &m_distance;
    default:
        return nullptr;
    }
}

void CJogRunDialog::OnStrokeEdit(UINT id) {
    if (int* member = MemberOf(static_cast<int>(id)))
        GuardIntegerEdit(*this, static_cast<int>(id), *member);
}

void CJogRunDialog::OnDirectionChange() {
    UpdateData(TRUE);
}

void CJogRunDialog::OnEnterInControl(int id) {
    if (id == IDC_JOG_DIRECTION)
        OnDirectionChange();
    else
        OnStrokeEdit(static_cast<UINT>(id));
}

bool CJogRunDialog::ValidateStroke() {
    for (const StrokeField& field : StrokeFields) {
        const std::string text = GetDlgItem(field.edit)->GetWindowText();
        if (text.empty() || !GuardedEntry(text)) {
            UpdateData(TRUE);
            return false;
        }
    }
    if (!UpdateData(TRUE))
        return false;
    struct Check {
        int value, minimum, maximum, label, edit;
    };
    const Check checks[] = {
        {m_stopTime, 5, 25000, IDS_JOG_LABEL_STOP_TIME, IDC_JOG_STOP_TIME},
        {m_accelTime, 5, 25000, IDS_JOG_LABEL_ACCEL_TIME, IDC_JOG_ACCEL_TIME},
        {m_speed, 0, m_speedMax, IDS_JOG_LABEL_SPEED, IDC_JOG_SPEED},
        {m_distance, 1, 2000, IDS_JOG_LABEL_DISTANCE, IDC_JOG_DISTANCE},
        // The pattern goes into a bit field: no selection must never become one.
        {m_direction, 0, 3, IDS_JOG_LABEL_DIRECTION, IDC_JOG_DIRECTION},
    };
    FailureList failures;
    for (const Check& check : checks) {
        if (check.value >= check.minimum && check.value <= check.maximum)
            continue;
        if (failures.Empty()) {
            CWnd* control = GetDlgItem(check.edit);
            GotoDlgCtrl(control);
            if (auto* edit = dynamic_cast<CEdit*>(control))
                edit->SetSel(0, -1);
        }
        failures.Add(LoadResString(check.label));
    }
    if (failures.Empty())
        return true;
    ShowMessage(failures.Text() + LoadResString(IDS_TW_OVER_RANGE));
    return false;
}

void CJogRunDialog::WriteVerified(int address, int value, int labelId, std::string& failures) {
    // A refused write is a failure as much as a read-back that differs.
    const bool written = services_.WriteDriveRegister(address, value) != 0;
    const std::optional<int> back = written ? services_.ReadDriveRegister(address) : std::nullopt;
    if (!written || !back || *back != (value & 0xFFFF))
        failures += LoadResString(labelId);
}

void CJogRunDialog::WriteStroke(std::string& failures) {
    WriteVerified(jogreg::StopTime, m_stopTime, IDS_JOG_LABEL_STOP_TIME, failures);
    WriteVerified(jogreg::AccelerationTime, m_accelTime, IDS_JOG_LABEL_ACCEL_TIME, failures);
    WriteVerified(jogreg::MovingSpeed, MaskUnsignedParameter('o', m_speed, OnC40Index), IDS_JOG_LABEL_SPEED,
                  failures);
    WriteVerified(jogreg::MovingDistance, m_distance, IDS_JOG_LABEL_DISTANCE, failures);
    // The mode word's other digits come from this exchange's read; no read (or no pattern), no write.
    const std::optional<int> word = services_.ReadDriveRegister(jogreg::JogModeWord);
    if (word && m_direction >= 0 && m_direction <= 3)
        WriteVerified(jogreg::JogModeWord, (*word & 0xFF0F) + m_direction * 16, IDS_JOG_LABEL_DIRECTION,
                      failures);
    else
        failures += LoadResString(IDS_JOG_LABEL_DIRECTION);
}

bool CJogRunDialog::MayWriteStroke(const std::function<void()>& refreshStatus) {
    if (!HasDocument() || !ValidateStroke())
        return false;
    if (!ConnectedFlag) {
        ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
        return false;
    }
    refreshStatus();
    if (ServoOnFlag) {
        ShowMessage(LoadResString(IDS_JOG_SERVO_ON_WRITE), LoadResString(IDS_AUTO_GAIN_MESSAGE),
                    MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return ValidateStroke();
}

bool CJogRunDialog::ReportStrokeWrite(const std::string& failures) {
    // The failure in the window's standard box, as its range box; the success under "Write Message",
    // as every verified write of the tool windows reports it; neither with an icon.
    if (!failures.empty()) {
        ShowMessage(failures + "\n" + LoadResString(IDS_TW_WRITE_FAILED));
        return false;
    }
    ShowMessage(LoadResString(IDS_TW_WRITE_DONE), LoadResString(IDS_TW_WRITE_MESSAGE));
    return true;
}
