#include "shell/ui/KeloServoView.h"

#include "catalogue/DocArchive.h"
#include "catalogue/DocumentGlobals.h"
#include "catalogue/MemoryImage.h"
#include "catalogue/ParamTexts.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/App.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DC.h"
#include "framework/ui/FileDialog.h"
#include "link/LinkState.h"
#include "link/PortOpenReason.h"
#include "link/SerialExt.h"
#include "link/services/TransferPass.h"
#include "online/ui/OnLineParaEditDlg.h"
#include "paramedit/ParaCustomDlg.h"
#include "paramedit/ParaEditDlg.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/shell.h"
#include "shell/PortChoice.h"
#include "shell/ShellGlobals.h"
#include "shell/monitor/MonAnDlg.h"
#include "shell/monitor/MonDnDlg.h"
#include "shell/monitor/MonitorLifeDialog.h"
#include "shell/ui/ConnectRules.h"
#include "shell/ui/KeloServoApp.h"
#include "shell/ui/KeloServoDocument.h"
#include "shell/ui/LinkComPort.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ShellLinkState.h"
#include "tools/ui/MulPosDlg.h"
#include "tools/ui/PosAllDlg.h"
#include "tools/ui/ProgramJogDlg.h"
#include "trace/ThreadStop.h"
#include "tuning/ui/JogDlg.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// Registers the connect and the status refresh read.
constexpr int RegControlMode = 0x1702;
constexpr int RegServoStatus = 0x1703;
constexpr int RegFeatureStatus = 0x170A;
constexpr int RegEncoderLow = 0x1706;
constexpr int RegEncoderHigh = 0x1707;
constexpr int RegFirstTypeWord = 0x171B;
constexpr int RegSecondTypeWord = 0x171C;
constexpr int RegModelWord = 0x171D;
constexpr int RegDriveId = 0x171E;
constexpr int RegDn03 = 0x0F03;
constexpr int RegDn04 = 0x0F04;
constexpr int RegMotorCode = 0x0F08;
constexpr int RegMotorMaxSpeed = 0x1101;
constexpr int RegC12 = 0x0C12;
constexpr int RegLimitPlus = 0x0C1B;
constexpr int RegLimitMinus = 0x0C1C;
constexpr int RegMotorParameter = 0x0021;
constexpr int RegAlarm = 0x1711;

// The register of a parameter code; the fallback (-1: none) when the catalogue has no register.
int RegisterOf(const char* code, int fallback) {
    const auto address = ParamCodeRegisterAddress(code);
    return address ? *address : fallback;
}

std::string Text(int id) {
    return LoadResString(id);
}

// The view that LinkLost's notice reaches (none before the first view is up or after it went).
std::atomic<HWND> LinkNoticeWindow{nullptr};

int Signed16(int word) {
    return static_cast<int16_t>(static_cast<uint16_t>(word));
}

} // namespace

const RigidityTable CKeloServoView::RigidityPn310 = {"2",   "3",   "6",   "9",   "12",  "15",  "20",
                                                     "30",  "40",  "50",  "60",  "70",  "85",  "100",
                                                     "120", "140", "160", "180", "200", "225", "250"};
const RigidityTable CKeloServoView::RigiditySn211 = RigidityPn310;
const RigidityTable CKeloServoView::RigiditySn212 = {"28000", "19000", "9000", "6000", "6000", "6000", "4500",
                                                     "3000",  "2000",  "1600", "1500", "1000", "1000", "800",
                                                     "800",   "600",   "600",  "500",  "500",  "400",  "400"};
const RigidityTable CKeloServoView::RigidityCn034 = {"16",  "24",   "48",   "72",   "96",   "120",  "160",
                                                     "240", "320",  "400",  "480",  "560",  "680",  "800",
                                                     "960", "1120", "1280", "1440", "1600", "1800", "2000"};
const RigidityTableSet CKeloServoView::RigidityTables = {&RigidityPn310, &RigiditySn211, &RigiditySn212,
                                                         &RigidityCn034};

CKeloServoView::CKeloServoView() : CRegisterServices(&ProgramLine().Stops()), line_(ProgramLine()) {
    WatchLine(line_);
    Progress = &progress_;
    OwnerLife = CWnd::Life();
    PeekAndPump = [this] { PeekAndPumpOnce(); };
}

CKeloServoView::~CKeloServoView() {
    Progress = nullptr;
}

const MessageMap* CKeloServoView::GetMessageMap() const {
    static const MessageMap map(
        CView::GetMessageMap(),
        {
            msg::Destroy(&CKeloServoView::OnDestroy),
            msg::Timer(&CKeloServoView::OnTimer),
            msg::Command(ID_CONNECT, &CKeloServoView::OnConnect),
            msg::Command(ID_PORT_SETTING, &CKeloServoView::OnConnect),
            msg::Command(ID_DISCONNECT, &CKeloServoView::OnDisconnect),
            msg::Command(ID_EDIT_PARAMETER, &CKeloServoView::OnEditParameter),
            msg::Command(ID_EDIT_ONLINE_PARAMETER, &CKeloServoView::OnEditOnlineParameter),
            msg::Command(ID_BOX_FUNCTION, &CKeloServoView::OnBoxFunction),
            msg::Command(ID_WAVE_TRACE, &CKeloServoView::OnWaveTrace),
            msg::Command(ID_COPY_TO_DEVICE, &CKeloServoView::OnCopyToDevice),
            msg::Command(ID_COPY_TO_COMPUTER, &CKeloServoView::OnCopyToComputer),
            msg::Command(ID_CUSTOM_PARAMETER, &CKeloServoView::OnCustomParameter),
            msg::Command(ID_ALARM_PARAMETERS, &CKeloServoView::OnAlarmParameters),
            msg::Command(ID_DIAGNOSTICS_PARAMETERS, &CKeloServoView::OnDiagnosticsParameters),
            msg::Command(ID_LIFE_PREDICTION, &CKeloServoView::OnLifePrediction),
            msg::Command(ID_DISPLAY_PARAMETER, &CKeloServoView::OnDisplayParameter),
            msg::Command(ID_STATUSBAR_SET, &CKeloServoView::OnStatusbarSet),
            msg::Command(ID_PROJECT_MODE, &CKeloServoView::OnProjectMode),
            msg::Command(ID_EDIT_RAM, &CKeloServoView::OnEditRam),
            msg::Command(ID_INSTALLATION_MANUAL, &CKeloServoView::OnInstallationManual),
            msg::Command(ID_SOFTWARE_RESET, &CKeloServoView::OnSoftwareReset),
            msg::Command(ID_FACTORY_RESET, &CKeloServoView::OnFactoryReset),
            msg::Command(ID_FILE_PRINT, &CKeloServoView::OnFilePrintCommand),
            msg::Command(ID_FILE_PRINT_PREVIEW, &CKeloServoView::OnFilePrintPreviewCommand),
            msg::Command(ID_SETUP_WIZARD, &CKeloServoView::OnSetupWizard),
            msg::Command(ID_SELF_BUILT_MOTOR, &CKeloServoView::OnSelfBuiltMotor),
            msg::Command(ID_POLE_ALIGNMENT, &CKeloServoView::OnPoleAlignment),
            msg::Command(ID_ACCESSORIES_SELECT, &CKeloServoView::OnAccessoriesSelect),
            msg::Command(ID_POSITION_CONTROL, &CKeloServoView::OnPositionControl),
            msg::Command(ID_MULTI_POSITION, &CKeloServoView::OnMultiPosition),
            msg::Command(ID_POSITION_PROGRAMMING, &CKeloServoView::OnPositionProgramming),
            msg::Command(ID_DIDO_CONTACT_SET, &CKeloServoView::OnDioContactSet),
            msg::Command(ID_PROGRAM_JOG, &CKeloServoView::OnProgramJog),
            msg::Command(ID_MECHANICAL_ANALYSIS, &CKeloServoView::OnMechanicalAnalysis),
            // Every command of the view asks the enabling rules; the rules leave the framework's
            // own commands alone.
            msg::UpdateCommandUIRange(ID_PORT_SETTING, ID_INERTIA_ESTIMATION,
                                      &CKeloServoView::OnUpdateViewCommand),
            msg::Message(WM_JOG_COMMAND, &CKeloServoView::OnJogCommand),
            msg::Command(ID_INERTIA_ESTIMATION, &CKeloServoView::OnInertiaEstimation),
            msg::Command(ID_JOG_MODE, &CKeloServoView::OnJogMode),
            msg::Command(ID_AUTO_GAIN_ADJUST, &CKeloServoView::OnAutoGainAdjust),
            msg::Command(ID_ONLINE_NOTCH, &CKeloServoView::OnOnlineNotch),
            msg::Command(ID_ONLINE_LOW_FREQUENCY, &CKeloServoView::OnOnlineLowFrequency),
            msg::Command(ID_RIGID_ADJUST, &CKeloServoView::OnRigidAdjust),
            msg::Command(ID_AUTO_OFFSET_ADJUST, &CKeloServoView::OnAutoOffsetAdjust),
            msg::Message(WM_ALARM_CLEAR, &CKeloServoView::OnAlarmClear),
            msg::Message(WM_STEP_MONITOR, &CKeloServoView::OnStepMonitor),
            msg::Message(WM_TRIPLE_VALUE_WRITE, &CKeloServoView::OnTripleValueWrite),
            msg::Message(WM_SINGLE_VALUE_WRITE, &CKeloServoView::OnSingleValueWrite),
            msg::Message(WM_FRA_MEASURE, &CKeloServoView::OnFraMeasure),
            msg::Message(WM_LINK_LOST, &CKeloServoView::OnLinkLost),
            msg::Message(WM_CYCLE_READ, &CKeloServoView::OnCycleRead),
            msg::Message(WM_PROBE_DONE, &CKeloServoView::OnProbeDone),
            msg::SetCursor(&CKeloServoView::OnSetCursor),
        });
    return &map;
}

CKeloServoDocument* CKeloServoView::GetKeloDocument() const {
    return dynamic_cast<CKeloServoDocument*>(m_pDocument);
}

CKeloServoDoc* CKeloServoView::GetDoc() const {
    return GetKeloDocument();
}

// ---- Framework ----------------------------------------------------------------------------------

void CKeloServoView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    progress_.SetOwner(this);
    Document = GetDoc();
    // A loss may be found on an acquisition thread: the notice only posts, by handle, which is safe
    // from any thread and finds no window once this one has gone.
    LinkNoticeWindow = GetSafeHwnd();
    line_.SetLossNotice([] {
        if (HWND window = LinkNoticeWindow.load())
            ::PostMessage(window, WM_LINK_LOST);
    });
    line_.SetProbeNotice([] {
        if (HWND window = LinkNoticeWindow.load())
            ::PostMessage(window, WM_PROBE_DONE);
    });
    // Posted by handle from the reader's thread, like the link's notice.
    cycleReader_ = std::make_unique<CBackgroundReader>(
        [window = GetSafeHwnd()] { ::PostMessage(window, WM_CYCLE_READ); });
    if (LinkOpenIndicator)
        RecheckLink();
    SetTimer(LinkSupervisionTimer, LinkSupervisionPeriodMs);
    // Newer drives answer fast enough for the quicker servo status poll.
    SetTimer(ServoStatusTimer, DriveSoftwareVersion > 57 || DriveIdWord > 0 ? 400 : 800);
}

void CKeloServoView::OnDestroy() {
    // The cycle reader's reads use the view's members and the windows' plans: it stops first.
    if (cycleReader_)
        cycleReader_->Stop();
    // The feature windows hold on to the view's members: they go first.
    CloseFeatureWindows();
    // A newer view may have taken the notice already.
    HWND mine = GetSafeHwnd();
    LinkNoticeWindow.compare_exchange_strong(mine, nullptr);
    KillTimer(LinkSupervisionTimer);
    KillTimer(ServoStatusTimer);
    progress_.Close();
    Document = nullptr;
}

void CKeloServoView::CloseFeatureWindows() {
    // The graph windows (and their reading threads) before all.
    CloseBoxWindow();
    CloseTraceWindow();
    WaitForKeptThreads();
    // A stop refused here stays owed: the program's last round sends it again and tells the user.
    EndToolWindows();
}

void CKeloServoView::OnDraw(CDC* dc) {
    // The view is only a grey backdrop behind the feature windows.
    if (!dc || dc->IsPrinting())
        return;
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, ViewBackground);
}

void CKeloServoView::OnTimer(UINT_PTR id) {
    if (id == LinkSupervisionTimer)
        LinkSupervisionTick();
    else if (id == ServoStatusTimer)
        ServoStatusTick();
    else if (id == LostLinkWindowsTimer && !CWinApp::InNestedLoop())
        EndLostLinkWindowsNow();
}

int CKeloServoView::PeekAndPumpOnce() {
    DispatchMessagesBetweenTransfers();
    return 1;
}

// ---- Reads --------------------------------------------------------------------------------------

bool CKeloServoView::ReadWord(int address, int& value) {
    if (!ConnectedFlag)
        return false;
    if (ModbusMode)
        return ModbusReadRegister(address, ModbusAsciiFlag, value);
    return ProbeWord(address, value);
}

bool CKeloServoView::ProbeWord(int address, int& value) {
    char request[8];
    BuildReadWord(request, static_cast<uint16_t>(address));
    return ReadWords(request, 8, 1, &value);
}

bool CKeloServoView::ReadParameterWord(const char* code, int fallbackAddress, int& value) {
    const int address = RegisterOf(code, fallbackAddress);
    return address >= 0 && ReadWord(address, value);
}

bool CKeloServoView::ReadDoubleWord(int address, int& value) {
    if (address < 0 || !ConnectedFlag)
        return false;
    if (!ModbusMode) {
        // One request carries both words, so they belong to the same moment.
        const std::optional<int> both = ReadDriveRegister32(address);
        if (!both)
            return false;
        value = *both;
        return true;
    }
    // Modbus reads a word per request: when the high word changed meanwhile the low word carried
    // over, and it is read again under the new high word.
    int high = 0, low = 0, highAfter = 0;
    if (!ReadWord(address + 1, high) || !ReadWord(address, low) || !ReadWord(address + 1, highAfter))
        return false;
    if (highAfter != high && !ReadWord(address, low))
        return false;
    value = static_cast<int32_t>((static_cast<uint32_t>(highAfter) << 16) | static_cast<uint32_t>(low));
    return true;
}

bool CKeloServoView::ProbeVersionAndDn03(int& dn03) {
    int version = 0;
    if (!ProbeWord(RegDn04, version))
        return false;
    StoreVersion(version);
    return ProbeWord(RegDn03, dn03);
}

void CKeloServoView::StoreVersion(int version) {
    DriveSoftwareVersion = version;
    if (CKeloServoDoc* doc = GetDoc())
        doc->m_DriveSoftwareVersion = version;
}

// ---- Connect ------------------------------------------------------------------------------------

void CKeloServoView::OnConnect() {
    Connect();
}

void CKeloServoView::OnDisconnect() {
    Disconnect();
}

void CKeloServoView::Connect() {
    CKeloServoApp* app = KeloServoApp();
    if (!app)
        return;
    // A Connect asked for while one is under way (the drive's port arriving while Port Set is open)
    // is that one's to make: run inside it, it linked, and the Connect the user then pressed took the
    // link for open and disconnected it.
    if (connecting_)
        return;
    const struct ConnectUnderWay {
        bool& flag;
        explicit ConnectUnderWay(bool& f) : flag(f) { flag = true; }
        ~ConnectUnderWay() { flag = false; }
    } underWay(connecting_);
    ShellSettings& settings = app->Settings;
    // What the background reader was doing is taken back first, then a link found lost meanwhile
    // (by it, or a USB arrival before the loss's notice) goes down with its own message: this
    // Connect would otherwise take the link for open and disconnect, and say nothing of the loss.
    FinishCycleReads();
    TakeLinkLoss();
    ViewBusyFlag = 1;
    CLinkComPort dialog(this);
    dialog.m_BaudIndex = settings.BaudRateIndex;
    dialog.m_PortText = app->AutoConnect.entry;
    dialog.m_LinkOpen = LinkOpenIndicator != 0;
    const bool automatic = app->AutoConnect.flag;
    std::string entry;
    int index = 0;
    int baudIndex = settings.BaudRateIndex;
    if (automatic) {
        entry = app->AutoConnect.entry;
        index = app->AutoConnect.index;
        SavePortChoice(entry);
    } else {
        dialog.m_PortIndex = settings.ComPort;
        if (dialog.DoModal() != IDOK || dialog.m_PortIndex == -1) {
            ViewBusyFlag = 0;
            return;
        }
        entry = dialog.m_PortText;
        index = dialog.m_PortIndex;
        baudIndex = dialog.m_BaudIndex;
    }
    // The dialog's own loop may have let a loss's notice through.
    FinishCycleReads();
    TakeLinkLoss();

    // The dialog's Disconnect is what the user pressed, whatever became of the link while it was open.
    const bool disconnecting = automatic ? LinkOpenIndicator != 0 : dialog.m_LinkOpen;
    CStopKeeper::Delivery delivery;
    if (disconnecting) {
        // Connect while linked is the dialog's Disconnect.
        LinkOpenIndicator = 0;
        DriveIdentifiedFlag = 0;
        line_.Close();
        PortOpenFlag = 0;
        RefreshAllPanes();
    } else {
        if (index != settings.ComPort || !ConnectedFlag || baudIndex != settings.BaudRateIndex || automatic) {
            settings.ComPort = index;
            settings.BaudRateIndex = BoundedBaudRateIndex(baudIndex);
            app->CurrentPortEntry = entry;
            if (PortOpenFlag) {
                line_.Close();
                PortOpenFlag = 0;
            }
            OpenAndProbe(entry, delivery);
        }
        if (ConnectedFlag)
            CheckSeries();
        if (ConnectedFlag) {
            ReadDriveWords();
            RefreshStatus();
            // An open life window still shows what the last link read, perhaps of another drive: the
            // new link's first cycle reads its own, not the 75th.
            Readers.LifeCycleCounter = LifeCyclePeriod;
            // The alarm window and the terminal labels, too, read the new link's own, and the open
            // tuning windows show this drive's values.
            Readers.NewLink();
            TuningWindowsNewLink();
            if (PositionWindow && IsWindow(PositionWindow->GetSafeHwnd()))
                PositionWindow->NewLink();
        }
        if (!ConnectedFlag)
            RefreshAllPanes();
    }

    RefreshPanes({PaneLink});
    RefreshStatus();
    RefreshEditorAfterLink(!disconnecting);
    ReportKeptStops(delivery);
    // A port's arrival meanwhile asked for the Connect this one made.
    if (automatic || ConnectedFlag)
        app->AutoConnect.flag = false;
    if (!automatic && !disconnecting)
        dialog.SavePortChoice(); // a Disconnect chose no port: the remembered one stays

    ViewBusyFlag = 0;
}

LineSettings CKeloServoView::LinkLineSettings() {
    CKeloServoApp* app = KeloServoApp();
    ShellSettings* settings = app ? &app->Settings : nullptr;
    if (settings && (settings->ModbusFormat < 0 || settings->ModbusFormat >= ModbusFormatCount))
        settings->ModbusFormat = 0;
    const int format = settings ? settings->ModbusFormat : 0;
    ModbusAsciiFlag = format <= 5 ? 1 : 0;
    const LineFormat line = LineFormatOf(ModbusMode != 0, format);
    return {BaudRateFromIndex(settings ? settings->BaudRateIndex : DefaultBaudRateIndex), line.dataBits,
            line.parity, line.stopBits};
}

void CKeloServoView::OpenAndProbe(const std::string& entry, CStopKeeper::Delivery& delivery) {
    const std::string device = PortDeviceOfEntry(entry);
    const int opened = line_.OpenLink(device, LinkLineSettings());
    if (opened == ErrAlreadyOpen) {
        delivery.Add(line_.SendKeptOnLink());
        if (ModbusMode)
            return;
        int dn03 = 0, version = 0;
        if (ProbeWord(RegDn03, dn03)) {
            if (CKeloServoDoc* doc = GetDoc())
                doc->m_Dn03Value = dn03;
            if (ProbeWord(RegDn04, version)) {
                line_.LinkOpened();
                LinkOpenIndicator = 1;
            }
        } else {
            line_.Close();
            PortOpenFlag = 0;
        }
        return;
    }
    if (opened != ErrNone) {
        // Under the words every user knows, what the system said: a user not allowed to use the port
        // learns how to be.
        std::string text = Text(IDS_COMMUNICATE_ERROR) + "\n" + Text(IDS_CANT_OPEN_PORT);
        if (const std::string reason = PortOpenReason(PortObject.OpenError()); !reason.empty())
            text += "\n\n" + reason;
        ShowMessage(text, Text(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
        return;
    }
    PortOpenFlag = 1;
    // The kept stops owed to this drive are the new link's first exchanges.
    delivery.Add(line_.SendKeptOnLink());
    auto refuse = [this](int textId) {
        line_.Close();
        PortOpenFlag = 0;
        ShowMessage(Text(textId), Text(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP);
    };

    if (ModbusMode) {
        int word = 0;
        if (!ModbusReadRegister(0, ModbusAsciiFlag, word)) {
            refuse(IDS_PC_SERVO_ERROR);
            return;
        }
        // A drive that answered the probe is linked; the transfers refuse everything otherwise.
        line_.LinkOpened();
        LinkOpenIndicator = 1;
        return;
    }

    CView::BeginWaitCursor();
    int dn03 = 0;
    const bool good = ProbeVersionAndDn03(dn03);
    CView::EndWaitCursor();
    if (!good) {
        refuse(IDS_PC_SERVO_ERROR);
        return;
    }
    CKeloServoDoc* doc = GetDoc();
    if (doc)
        doc->m_Dn03Value = dn03;
    line_.LinkOpened();
    LinkOpenIndicator = 1;
    int word = 0;
    if (ReadParameterWord("onU48", -1, word) && doc)
        doc->m_ExtendedVersion = word;
    if (ReadWord(RegMotorParameter, word) && doc)
        doc->m_ArchivedWord1 = word;
    int low = 0, high = 0;
    if (ReadWord(RegEncoderLow, low) && ReadWord(RegEncoderHigh, high))
        MotorEncoderResolution = EncoderResolutionFromWords(high, low, MotorEncoderResolution);
}

void CKeloServoView::CheckSeries() {
    int modelWord = 0;
    const bool read = ReadWord(RegModelWord, modelWord);
    if (read && SeriesFromModelWord(modelWord, SeriesCode) == SeriesCode)
        return;
    line_.Close();
    LinkOpenIndicator = 0;
    PortOpenFlag = 0;
    ShowMessage(Text(read ? IDS_SERIES_MISMATCH : IDS_PC_SERVO_ERROR), Text(IDS_COMMUNICATION_MESSAGE),
                MB_OK | MB_ICONSTOP);
}

void CKeloServoView::ReadDriveWords() {
    DriveIdentifiedFlag = 1;
    int word = 0;
    if (ReadWord(RegLimitPlus, word))
        ForwardTorqueLimit = Signed16(word); // signed, as its parameter onC27 is
    if (ReadWord(RegLimitMinus, word))
        ReverseTorqueLimit = Signed16(word);
    if (ReadWord(RegControlMode, word))
        DriveControlMode = word;
    DriveIdWord = ReadWord(RegDriveId, word) ? word : 0;
    if (ReadWord(RegMotorCode, word) && word != ModelCode) {
        CKeloServoDoc* doc = GetDoc();
        CMainFrame* frame = KeloServoApp() ? KeloServoApp()->MainFrame() : nullptr;
        const bool keep = (doc && doc->IsModified()) || (frame && !frame->StoredPath().empty());
        if (keep) {
            ShowMessage(MotorTypeChangedText, std::string(), MB_OK);
        } else if (doc) {
            ModelCode = word;
            doc->InitSeriesDefaults();
            doc->InitDependentDefaults();
        }
    }
}

void CKeloServoView::Disconnect() {
    // The user ends the link: a loss the reader finds meanwhile is no news to tell.
    LinkOpenIndicator = 0;
    PortOpenFlag = 0;
    FinishCycleReads();
    DisableAnalysisStart();
    DriveIdentifiedFlag = ConnectedFlag ? 0 : DriveIdentifiedFlag;
    line_.Close();
    PortOpenFlag = 0;
    RefreshAllPanes();
    RefreshPanes({PaneLink});
    RefreshEditorAfterLink(false);
}

void CKeloServoView::RecheckLink() {
    const int busy = ViewBusyFlag;
    ViewBusyFlag = 1;
    const unsigned generation = line_.Generation();
    ApplyRecheck(ProbeLink(), generation);
    ViewBusyFlag = busy;
    TakeLinkLoss();
}

void CKeloServoView::StartRecheck() {
    line_.StartProbe();
}

void CKeloServoView::TakeRecheck() {
    if (const std::optional<CLineOwner::Probe> probe = line_.TakeProbe())
        ApplyRecheck({probe->good, probe->dn03}, probe->generation);
    // A loss the probe's own exchange reported waited for this result.
    TakeLinkLoss();
}

LRESULT CKeloServoView::OnProbeDone(WPARAM, LPARAM) {
    TakeRecheck();
    return 0;
}

CKeloServoView::RecheckProbe CKeloServoView::ProbeLink() {
    RecheckProbe probe;
    // The link's port is the owner's: a port closed by a loss is not opened again here.
    if (!PortObject.IsOpen())
        return probe;
    probe.good = ModbusMode ? ModbusReadRegister(RegDn03, ModbusAsciiFlag, probe.dn03)
                            : ProbeWord(RegDn03, probe.dn03);
    return probe;
}

void CKeloServoView::ApplyRecheck(const RecheckProbe& probe, unsigned generation) {
    // A probe counts only for the link it was made on: a good one restores nothing (a link lost or
    // opened anew meanwhile stays as it is), a failed one says nothing of a newer link.
    if (probe.good) {
        if (line_.Generation() == generation && line_.Up())
            if (CKeloServoDoc* doc = GetDoc())
                doc->m_Dn03Value = probe.dn03;
        return;
    }
    if (line_.Up() && line_.Generation() != generation)
        return;
    // The loss goes the one way every loss goes (TakeLinkLoss, with its one message); the monitor
    // windows close and the editor follows.
    line_.Lost();
    RefreshPanes({PaneLink});
    RefreshEditorAfterLink(false);
    // Posted: the re-check may run inside a tick that is feeding these very windows.
    for (CWnd* window : std::array<CWnd*, 3>{DiagnosticsDialog, UnListDialog, AlarmDialog})
        if (window && IsWindow(window->GetSafeHwnd()))
            window->PostMessage(WM_COMMAND, IDCANCEL);
}

void CKeloServoView::FinishCycleReads() {
    if (line_.ProbeOut()) {
        line_.WaitProbe(ProbeWaitMs);
        TakeRecheck();
    }
    if (!cycleReader_ || !cycleReader_->Busy())
        return;
    cycleReader_->WaitIdle();
    ShowCycleReads();
}

bool CKeloServoView::StopRoundOut() const {
    return line_.RoundOut() || line_.ProbeOut();
}

void CKeloServoView::ReportKeptStops(const CStopKeeper::Delivery& delivery) {
    // Told once the link is up; a link that did not come up has its own message, and the stops that
    // got no answer stay kept and go on being sent.
    if (ConnectedFlag) {
        const CStopKeeper::Delivery latest = Stops.Latest(delivery);
        if (!latest.Empty())
            ShowMessage(CStopKeeper::DeliveryText(latest), CStopKeeper::Caption(),
                        MB_OK | (latest.notTaken.empty() ? MB_ICONINFORMATION : MB_ICONSTOP));
    }
    // Stops owed to another drive than the one linked now go on being sent there: said once.
    std::string owedTo;
    const std::vector<std::string> elsewhere = line_.OwedElsewhereToTell(owedTo);
    if (!elsewhere.empty())
        ShowMessage(CStopKeeper::OwedElsewhereText(elsewhere, FileNameOfPath(owedTo)), CStopKeeper::Caption(),
                    MB_OK | MB_ICONSTOP);
}

std::string CKeloServoView::LostLinkText() const {
    return Text(IDS_COMMUNICATE_ERROR) + "\n\n" + Text(IDS_DISCONNECT) + " !!";
}

void CKeloServoView::DropLink(const std::string& message, bool portRemoved) {
    // The owner closes the port, keeps the stops the runs owe and sends them at once, on its own
    // thread: nothing here, and no box below, holds them back.
    line_.Lost();
    line_.TakeQuietLoss();
    DisableAnalysisStart();
    PortOpenFlag = 0;
    LinkOpenIndicator = 0;
    // Before the box: what lies behind it must be true, and the stops it names are those the
    // windows' ends kept.
    EndLostLinkWindows(portRemoved);
    std::string text = message;
    // The one message says so when a motion may go on: its stop is on its way. Once the drive took
    // every stop it names, that box is no longer true: the news takes its place, with the loss.
    std::string tag;
    if (!message.empty())
        if (const std::vector<StopId> owed = Stops.KeptStopsToTell(); !owed.empty()) {
            text += "\n\n" + CStopKeeper::StillOwedText(CStopKeeper::Named(owed));
            tag = CStopKeeper::NotTakenTag(owed);
        }
    // Every open window follows, the editor's Read and Write too: they need a linked drive.
    RefreshEditorAfterLink(false);
    // The panes first: the box may stay open a while, and what lies behind it must be true.
    RefreshAllPanes();
    if (text.empty())
        return;
    lossBox_ = {message, tag};
    ShowMessage(text, Text(IDS_COMMUNICATION_MESSAGE), MB_OK | MB_ICONSTOP, tag);
    lossBox_ = {};
}

std::string CKeloServoView::LossToRepeat(const CStopKeeper& stops) const {
    return !lossBox_.tag.empty() && stops.NoLongerTrue(lossBox_.tag) ? lossBox_.message : std::string();
}

LRESULT CKeloServoView::OnLinkLost(WPARAM, LPARAM) {
    TakeLinkLoss();
    return 0;
}

void CKeloServoView::TakeLinkLoss() {
    // Shown already (a failed cycle, a refused connect), or a new link is up.
    if (line_.Up() || (!LinkOpenIndicator && !PortOpenFlag))
        return;
    RefreshAllPanes();
    // A transfer pass reports its failure first; the next supervision tick after it ends the link.
    // A re-check whose probe is out ends it when its result is taken back.
    if (ViewBusyFlag || line_.ProbeOut())
        return;
    DropLink(line_.TakeQuietLoss() ? std::string() : LostLinkText());
}

void CKeloServoView::OnDrivePortRemoved() {
    DropLink(Text(IDS_COMMUNICATE_ERROR) + "\n\n" + Text(IDS_USB_REMOVED) + "\n\n" + Text(IDS_DISCONNECT) +
                 " !!",
             true);
}

void CKeloServoView::EndLostLinkWindows(bool portRemoved) {
    lostLinkWindowsDue_ = true;
    lostPortWindowsDue_ = lostPortWindowsDue_ || portRemoved;
    // A window's handler may be waiting in a box (a refusal, a kept stop's message) or a dialog it
    // opened: ending the window from under it would leave that handler in a window that is gone.
    if (CWinApp::InNestedLoop()) {
        SetTimer(LostLinkWindowsTimer, LostLinkWindowsRetryMs);
        return;
    }
    EndLostLinkWindowsNow();
}

void CKeloServoView::EndLostLinkWindowsNow() {
    KillTimer(LostLinkWindowsTimer);
    if (!std::exchange(lostLinkWindowsDue_, false))
        return;
    std::vector<CWnd*> windows = {JogWindow, ProgramJogWindow};
    if (std::exchange(lostPortWindowsDue_, false))
        windows.push_back(PositionWindow);
    // Each clears its own pointer as it closes, its taking-back sent through the keeper (kept while
    // the link is down).
    for (CWnd* window : windows)
        if (window && IsWindow(window->GetSafeHwnd()))
            window->SendMessage(WM_COMMAND, IDCANCEL);
}

std::string CKeloServoView::LinkedPortName() const {
    CKeloServoApp* app = KeloServoApp();
    if (!app || !PortOpenFlag)
        return {};
    return PortNameFromEntry(app->CurrentPortEntry);
}

// ---- Supervision --------------------------------------------------------------------------------

void CKeloServoView::LinkSupervisionTick() {
    TakeLinkLoss();
    if (!ConnectedFlag)
        return;
    ShowCycleReads();
    if (!ConnectedFlag)
        return;
    // The re-check keeps off a line an acquisition thread holds: its probe would wait for the port
    // behind the block reads. Its probe goes out on the line owner's worker (a frozen drive holds no
    // window) and its result is taken back by a later message; while the cycle reader is not free
    // it waits for a later tick, and the tick's cycle waits for the probe.
    if (!LinkOpenIndicator || LineBusy() || RecheckCounter < RecheckTickCount) {
        if (++RecheckCounter >= 1000)
            RecheckCounter = 0;
    } else if (!cycleReader_ || !cycleReader_->Busy()) {
        RecheckCounter = 0;
        StartRecheck();
    }
    const bool readsOut = (cycleReader_ && cycleReader_->Busy()) || line_.ProbeOut();
    if (ConnectedFlag && !ViewBusyFlag && !DioDialogBusyFlag && !readsOut) {
        ++MonitorCycleStep;
        if (AcquisitionThreadCount.load() > 0 && cycleReader_) {
            StartCycleReads();
        } else {
            std::optional<CWindowRound> round(std::in_place);
            if (round->GaveWay()) {
                --MonitorCycleStep; // the cycle reader makes this step during the run
            } else {
                ViewBusyFlag = 1;
                const bool read = round->Held() && MonitorCycle();
                round.reset(); // the port is free before a lost-link box waits for the user
                if (!read)
                    DropLink(LostLinkText());
                ViewBusyFlag = 0;
            }
        }
    }
    EnableBoxOnlineEdit();
}

void CKeloServoView::StartCycleReads() {
    const std::vector<CycleStep> steps = DueCycleSteps(true);
    const unsigned generation = line_.Generation();
    cycleReader_->Start([this, steps, generation]() -> CBackgroundReader::Show {
        std::vector<std::function<void()>> shows;
        bool good = true;
        for (const CycleStep& step : steps) {
            CycleRead read = step();
            shows.push_back(std::move(read.show));
            if (!read.good) {
                good = false; // a failed step ends the cycle
                break;
            }
        }
        return [this, shows, good, generation] {
            if (line_.Generation() != generation)
                return; // read on an earlier link
            for (const std::function<void()>& show : shows)
                show();
            // A lost link also sends its notice; whichever comes first shows it, once. During a
            // transfer pass the notice waits for the pass.
            if (!good) {
                line_.Lost();
                TakeLinkLoss();
            }
        };
    });
}

void CKeloServoView::ShowCycleReads() {
    if (!cycleReader_)
        return;
    if (const CBackgroundReader::Show show = cycleReader_->Take())
        show();
}

LRESULT CKeloServoView::OnCycleRead(WPARAM, LPARAM) {
    ShowCycleReads();
    return 0;
}

void CKeloServoView::ServoStatusTick() {
    // A transfer pass pumps messages between its requests: a read of ours would land in the middle
    // of it, so the tick waits for the next one after the pass (or the acquisition).
    if (!ConnectedFlag || LineBusy())
        return;
    if (!ToolWindowOpenFlags[ToolJog] && !ToolWindowOpenFlags[ToolProgJog])
        return;
    const CWindowRound round;
    if (!round.Held())
        return;
    CBusyHold busy(*this);
    int word = 0;
    if (ReadWord(RegServoStatus, word))
        ServoOnFlag = word & 1;
}

std::vector<CycleStep> CKeloServoView::DueCycleSteps(bool offThread) {
    // The present steps in their order; only the due ones are made.
    std::vector<std::function<CycleStep()>> present;
    present.emplace_back([this] { return StatusStep(); });
    if (Readers.MonitorListWindow)
        present.emplace_back([this] { return Readers.MonitorDisplayStep(); });
    if (Readers.DiagnosticsWindow)
        present.emplace_back([this, offThread] { return Readers.DiagnosticsStep(offThread); });
    if (Readers.AlarmWindow)
        present.emplace_back([this, offThread] { return Readers.AlarmHistoryStep(offThread); });
    if (CustomWindow && CustomWindow->KeepsReading()) {
        // On a free line the window's own tick reads its rows; during an acquisition it keeps off the
        // line and the rows are read here, on the reader.
        present.emplace_back([this, offThread]() -> CycleStep {
            if (!offThread)
                return [] { return CycleRead{}; };
            return CustomWindow->ReadStep();
        });
    }
    if (Readers.LifeWindow) {
        ++Readers.LifeCycleCounter;
        if (Readers.LifeCycleCounter >= LifeCyclePeriod)
            present.emplace_back([this] { return Readers.LifeDataStep(); });
    }
    const int count = static_cast<int>(present.size());
    std::vector<CycleStep> due;
    if (!TraceWindowPresent) {
        for (const auto& make : present)
            due.push_back(make());
        MonitorCycleStep = 0;
        return due;
    }
    // One step a tick. A round of many windows would leave the status words (the alarm among them)
    // unread for longer than the user may wait to see an alarm: the status then takes every other
    // tick, and the windows share the rest.
    const bool statusBetween = count * LinkSupervisionPeriodMs > MaxAlarmAgeMs;
    const int round = statusBetween ? 2 * (count - 1) : count;
    const int index =
        !statusBetween ? MonitorCycleStep - 1 : (MonitorCycleStep % 2 ? 0 : MonitorCycleStep / 2);
    if (index >= 0 && index < count)
        due.push_back(present[static_cast<size_t>(index)]());
    if (MonitorCycleStep >= round)
        MonitorCycleStep = 0;
    return due;
}

int CKeloServoView::MonitorCycle() {
    for (const CycleStep& step : DueCycleSteps(false))
        if (!RunStepHere(step))
            return 0;
    return 1;
}

int CKeloServoView::RefreshStatus() {
    return RunStepHere(StatusStep());
}

namespace {

// The status words as one refresh read them, up to its first failed read.
struct StatusRead {
    std::optional<int> controlMode, servo, version, motor, onC18, feature, un01, un96, maxSpeed, c12, alarm,
        firstType, secondType;
    bool good = false;
};

} // namespace

CycleStep CKeloServoView::StatusStep() {
    const int featureLevel = DriveIdWord;
    return [this, featureLevel]() -> CycleRead {
        if (!ConnectedFlag)
            return {false, [] {}};
        StatusRead w;
        const auto read = [this](int address, std::optional<int>& into) {
            int word = 0;
            if (ReadWord(address, word))
                into = word;
            return into.has_value();
        };
        const auto readParameter = [this](const char* code, int fallback, std::optional<int>& into) {
            int word = 0;
            if (ReadParameterWord(code, fallback, word))
                into = word;
            return into.has_value();
        };
        [&] {
            if (!read(RegControlMode, w.controlMode) || !read(RegServoStatus, w.servo) ||
                !read(RegDn04, w.version))
                return;
            read(RegMotorCode, w.motor);
            readParameter("onC18", RegC12, w.onC18);
            read(RegFeatureStatus, w.feature);
            if (!w.motor || !readParameter("Un-01", -1, w.un01))
                return;
            // The position is a 32-bit count: one word of it wraps at +-32767.
            int position = 0;
            if (!ReadDoubleWord(RegisterOf("Un-96", -1), position))
                return;
            w.un96 = position;
            if (!read(RegMotorMaxSpeed, w.maxSpeed) || !read(RegC12, w.c12) ||
                !readParameter("AL01", RegAlarm, w.alarm))
                return;
            // Older drives have no limit and power words: their panes show the normal states.
            if (*w.version > 56 || featureLevel > 0) {
                if (!read(RegFirstTypeWord, w.firstType) || !read(RegSecondTypeWord, w.secondType))
                    return;
            } else {
                w.firstType = 0;
                w.secondType = 1;
            }
            w.good = true;
        }();
        return {w.good, [this, w] {
                    CKeloServoDoc* doc = GetDoc();
                    if (w.controlMode) {
                        DriveControlMode = *w.controlMode;
                        RefreshPanes({PaneControlMode});
                    }
                    if (w.servo) {
                        ServoOnFlag = *w.servo & 1;
                        RefreshPanes({PaneServoStatus});
                    }
                    if (w.version) {
                        StoreVersion(*w.version);
                        RefreshPanes({PaneVersion});
                    }
                    if (w.onC18 && doc)
                        doc->m_OnC18Status = *w.onC18;
                    if (w.feature)
                        FeatureStatusWord = *w.feature;
                    if (w.un01) {
                        if (doc)
                            doc->m_Un[0] = Signed16(*w.un01);
                        RefreshPanes({PaneActualSpeed});
                        EncoderPulsesPerTurn = EncoderPulses(*w.motor);
                        ModelCode = *w.motor;
                    }
                    if (w.un96) {
                        if (doc)
                            doc->m_Un[95] = *w.un96;
                        RefreshPanes({PaneActualPosition});
                    }
                    if (w.maxSpeed)
                        MotorMaxSpeed = *w.maxSpeed;
                    if (w.c12)
                        RegisterC12Nibble = *w.c12 & 0xF;
                    if (w.alarm) {
                        CurrentAlarmCode = *w.alarm;
                        Readers.FollowCurrentAlarm(*w.alarm);
                        RefreshPanes({PaneMessage});
                    }
                    if (w.firstType) {
                        FirstTypeWord = *w.firstType;
                        RefreshPanes({PaneLimit});
                    }
                    if (w.secondType) {
                        SecondTypeWord = *w.secondType;
                        RefreshPanes({PanePower});
                    }
                }};
    };
}

std::array<CWnd*, 8> CKeloServoView::ToolDialogs() const {
    return {AlarmDialog,  DiagnosticsDialog, LifeDialog,     UnListDialog,
            EditorWindow, CustomWindow,      PositionWindow, MultiPositionWindow};
}

void CKeloServoView::TellMotionsTakenBack(const std::vector<StopId>& taken) {
    // A window knows its motions by name, not the drive they run on: a motion is off only when no
    // drive still has a stop of it to take. A window that started it anew owes it again, on this
    // drive or another, and is on as far as it knows; so is the window on one drive when the same
    // motion's stop is taken on another.
    const std::vector<StopId> owed = Stops.StillToTakeStops();
    std::vector<std::string> off;
    for (const StopId& stop : taken)
        if (std::none_of(owed.begin(), owed.end(),
                         [&](const StopId& o) { return o.motion == stop.motion; }) &&
            std::find(off.begin(), off.end(), stop.motion) == off.end())
            off.push_back(stop.motion);
    if (off.empty())
        return;
    const auto names = reinterpret_cast<LPARAM>(&off);
    for (const auto& windows : {ToolDialogs(), TuningWindows()})
        for (CWnd* window : windows)
            if (window && IsWindow(window->GetSafeHwnd()))
                window->SendMessage(WM_MOTIONS_TAKEN_BACK, 0, names);
    if (PoleAlignmentWindow && IsWindow(PoleAlignmentWindow->GetSafeHwnd()))
        PoleAlignmentWindow->SendMessage(WM_MOTIONS_TAKEN_BACK, 0, names);
}

void CKeloServoView::CloseToolDialogs() {
    // The windows are gone: a stop the drive refused is told once, here.
    if (const std::vector<std::string> refused = EndToolWindows(); !refused.empty())
        ShowMessage(CStopKeeper::RefusedText(refused), CStopKeeper::Caption(), MB_OK | MB_ICONSTOP);
}

std::vector<std::string> CKeloServoView::EndToolWindows() {
    // Each window clears its own pointer as it closes; a window that started a motion hands its
    // taking-back to the stop keeper as it closes, before this returns, and goes even when the drive
    // refused it.
    const CStopKeeper::WindowsEnding ending(Stops);
    for (CWnd* window : ToolDialogs())
        if (window && IsWindow(window->GetSafeHwnd()))
            window->SendMessage(WM_COMMAND, IDCANCEL);
    CloseTuningWindows();
    // The box viewer takes its close path: its thread stops and the object goes.
    CloseBoxWindow();
    // The online editor ignores Cancel (Esc must not close it); it closes as its close box does.
    if (OnlineEditorWindow && IsWindow(OnlineEditorWindow->GetSafeHwnd()))
        OnlineEditorWindow->SendMessage(WM_CLOSE);
    return ending.Refused();
}

void CKeloServoView::RefreshPanes(std::initializer_list<int> panes) {
    CKeloServoApp* app = KeloServoApp();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return;
    for (int pane : panes)
        frame->RefreshStatusPane(pane);
}

void CKeloServoView::RefreshAllPanes() {
    // Every pane: the limit and power panes show the link's state as much as the others.
    RefreshPanes({0, 1, 2, 3, 4, 5, 6, 7, 8});
}

// ---- Commands -----------------------------------------------------------------------------------

void CKeloServoView::OnCopyToComputer() {
    CKeloServoDoc* doc = GetDoc();
    if (!ConnectedFlag || !doc)
        return;
    CFileDialog dialog(FALSE, "dat", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Kelo Servo Files (*.dat)|*.dat||", this);
    if (dialog.DoModal() != IDOK)
        return;
    if (!ReadMemoryImage())
        return;
    if (!ExportMemoryImage(dialog.GetPathName(), doc->m_MemoryImage[0]))
        ShowMessage("Cannot save the file \"" + dialog.GetPathName() + "\".", std::string(),
                    MB_OK | MB_ICONEXCLAMATION);
}

void CKeloServoView::OnCopyToDevice() {
    CKeloServoDoc* doc = GetDoc();
    if (!ConnectedFlag || !doc)
        return;
    CFileDialog dialog(TRUE, "dat", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Kelo Servo Files (*.dat)|*.dat|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    const MemoryImageImport result = ImportMemoryImage(dialog.GetPathName(), doc->m_MemoryImage[0]);
    if (!result.valid) {
        ShowMessage(Text(IDS_MEMORY_IMAGE_INVALID), std::string(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    WriteMemoryImage();
}

// ---- DocumentHost -------------------------------------------------------------------------------

bool CKeloServoView::IsConnected() const {
    return ConnectedFlag != 0;
}

bool CKeloServoView::ReadRegister(int address, int& value) {
    if (!ReadWord(address, value))
        return false;
    if (IsSignedRegister(address))
        value = static_cast<int16_t>(value);
    return true;
}

void CKeloServoView::FillContext(CatalogueContext& context) const {
    context.connected = ConnectedFlag != 0;
    context.driveIdWord = DriveIdWord;
    context.driveControlMode = DriveControlMode;
    context.featureStatusWord = FeatureStatusWord;
    context.brandMode = BrandMode;
    context.debugMode = DebugModeFlag != 0;
}

void CKeloServoView::OnSeriesChanged(int seriesCode) {
    if (CKeloServoApp* app = KeloServoApp())
        app->ShowSeriesTitle(seriesCode);
    if (LinkOpenIndicator || PortOpenFlag) {
        line_.Close();
        PortOpenFlag = 0;
        LinkOpenIndicator = 0;
    }
    RefreshAllPanes();
    RefreshPanes({PaneLink});
}
