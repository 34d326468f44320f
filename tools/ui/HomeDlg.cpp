/*
 * Runs the homing page. On opening, it reads the homing mode (Pn355) and the high and low homing
 * speeds (Pn318, Pn319) into edit fields, shows the speed ranges from the document, and disables
 * the input buttons. Write validates the three fields against the document's limits, writes them
 * and Pn317's homing digit, and only then enables the buttons. Servo on/off goes through the
 * link's stop keeper, while SHOME, ORG, POT and NOT flip local states that are sent as one Hn618
 * word. Each action ends by reading Hn618 and the servo state back, so the buttons show the
 * drive's view.
 */
#include "tools/ui/HomeDlg.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "resources/ids/tools.h"
#include "tools/VirtualInputs.h"
#include "tools/ui/PositionPageSupport.h"
#include "tools/ui/PositionToolsLink.h"

namespace {
// The index of an id here is the index of its button in m_buttons and of its state in m_state.
constexpr std::array<int, CHomeDlg::ButtonCount> kButtonIds = {IDC_HM_SERVO, IDC_HM_SHOME, IDC_HM_ORG,
                                                               IDC_HM_POT, IDC_HM_NOT};

int Limit(CKeloServoDoc& doc, const char* code, bool maximum) {
    const int* value = maximum ? doc.FindMaximum(code) : doc.FindMinimum(code);
    // A code the document does not know gives 0 as its limit.
    return value ? *value : 0;
}
} // namespace

CHomeDlg::CHomeDlg(IPositionToolsLink& link) : CDialogEx(IDD_POS_HOME), link_(link) {}

const MessageMap* CHomeDlg::GetMessageMap() const {
    static const MessageMap map(CDialogEx::GetMessageMap(),
                                {
                                    msg::Command(IDC_HM_WRITE, &CHomeDlg::OnWrite),
                                    msg::Command(IDC_HM_SERVO, &CHomeDlg::OnServoOn),
                                    msg::CommandRange(IDC_HM_SHOME, IDC_HM_SHOME, &CHomeDlg::OnToggleInput),
                                    msg::CommandRange(IDC_HM_ORG, IDC_HM_ORG, &CHomeDlg::OnToggleInput),
                                    msg::CommandRange(IDC_HM_POT, IDC_HM_NOT, &CHomeDlg::OnToggleInput),
                                    msg::Message(WM_MOTIONS_TAKEN_BACK, &CHomeDlg::OnMotionsTakenBack),
                                });
    return &map;
}

void CHomeDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    for (size_t i = 0; i < kButtonIds.size(); ++i)
        DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    DDX_Text(dx, IDC_HM_MODE, m_mode);
    DDX_Text(dx, IDC_HM_HIGH_SPEED, m_highSpeed);
    DDX_Text(dx, IDC_HM_LOW_SPEED, m_lowSpeed);
    DDX_Text(dx, IDC_HM_HIGH_RANGE, m_highRange);
    DDX_Text(dx, IDC_HM_LOW_RANGE, m_lowRange);
}

BOOL CHomeDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    CKeloServoDoc* doc = link_.Document();
    // Without a connection or a document nothing is read, and the fields stay empty.
    if (!ConnectedFlag || !doc)
        return FALSE;
    // The mode takes at most 2 characters and each speed at most 4.
    const std::pair<int, int> limits[] = {{IDC_HM_MODE, 2}, {IDC_HM_HIGH_SPEED, 4}, {IDC_HM_LOW_SPEED, 4}};
    for (const auto& [id, count] : limits)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(id)))
            edit->LimitText(count);
    m_highRange = Format("(%d~%d)", Limit(*doc, "Pn318", false), Limit(*doc, "Pn318", true));
    m_lowRange = Format("(%d~%d)", Limit(*doc, "Pn319", false), Limit(*doc, "Pn319", true));
    CRegisterServices& services = link_.Services();
    // A parameter that cannot be read leaves its field empty.
    if (const std::optional<int> v = services.ReadDriveParameter("Pn355"))
        m_mode = std::to_string(*v);
    if (const std::optional<int> v = services.ReadDriveParameter("Pn318"))
        m_highSpeed = std::to_string(*v);
    if (const std::optional<int> v = services.ReadDriveParameter("Pn319"))
        m_lowSpeed = std::to_string(*v);
    // The input buttons stay disabled until a Write succeeds.
    for (CMFCButton& button : m_buttons)
        button.EnableWindow(FALSE);
    Paint();
    UpdateData(FALSE);
    return TRUE;
}

void CHomeDlg::Paint() {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        PaintStateButton(m_buttons[i],
                         i == ButtonServo && servoUnknown_ ? std::nullopt : std::optional<bool>(m_state[i]));
}

void CHomeDlg::OnWrite() {
    CKeloServoDoc* doc = link_.Document();
    if (!doc)
        return;
    UpdateData(TRUE);
    // An empty field ends the write silently, with no message.
    if (m_mode.empty() || m_highSpeed.empty() || m_lowSpeed.empty())
        return;
    struct Field {
        int id;
        const char* code;
        const std::string& text;
        int minimum, maximum;
    };
    // The mode's minimum is fixed at 1, while the speeds take both bounds from the document.
    const Field fields[] = {
        {IDC_HM_MODE, "Pn355", m_mode, 1, Limit(*doc, "Pn355", true)},
        {IDC_HM_HIGH_SPEED, "Pn318", m_highSpeed, Limit(*doc, "Pn318", false), Limit(*doc, "Pn318", true)},
        {IDC_HM_LOW_SPEED, "Pn319", m_lowSpeed, Limit(*doc, "Pn319", false), Limit(*doc, "Pn319", true)},
    };
    int values[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<int> value = ParseInt(Trim(fields[i].text));
        // The first failing field gets the focus with its text selected, and nothing at all is
        // written.
        if (!value || *value < fields[i].minimum || *value > fields[i].maximum) {
            if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(fields[i].id))) {
                edit->SetSel(0, -1);
                edit->SetFocus();
            }
            ShowMessage(std::string(fields[i].code) + " " + LoadResString(61551));
            return;
        }
        values[i] = *value;
    }
    CRegisterServices& services = link_.Services();
    bool written = true;
    // Runs only after all three values pass. Every write is attempted even after one fails,
    // because the write comes before the && and written keeps any failure.
    for (size_t i = 0; i < 3; ++i)
        written = services.WriteDriveParameter(fields[i].code, values[i]) == 1 && written;
    // Without a value read now there is nothing to modify: Pn317 is not written then.
    const std::optional<int> config = services.ReadDriveParameter("Pn317");
    // HomingConfigWord sets hex digit 2 to 2, so a read of 0x0013 is written back as 0x0213.
    written = config && services.WriteDriveParameter("Pn317", HomingConfigWord(*config)) == 1 && written;
    if (!written) {
        ShowMessage(ToolText(IDS_POS_WRITE_FAILED));
        return;
    }
    ShowMessage(ToolText(IDS_POS_WRITE_FINISH));
    RefreshInputs();
    for (CMFCButton& button : m_buttons)
        button.EnableWindow(TRUE);
}

void CHomeDlg::OnServoOn() {
    // A press on a state that could not be read switches it off: the side that moves nothing.
    m_state[ButtonServo] = !servoUnknown_ && !m_state[ButtonServo];
    servoUnknown_ = false;
    PaintStateButton(m_buttons[ButtonServo], m_state[ButtonServo]);
    // Servo off is the homing run's stop: the keeper keeps it while it cannot reach the drive.
    const CStopKeeper::Writes servoOff = ServoOffWrites();
    // Switching off sends the servo-off writes at once; a refusal is reported against 0x170E.
    if (!m_state[ButtonServo]) {
        if (link_.Services().Stops.Send(StopMotion, servoOff) == StopResult::Refused)
            ShowWritesRefused("0x170E");
    } else {
        // Owed before the servo goes on: one whose reply was damaged may well be on.
        link_.Services().Stops.Owe(StopMotion, servoOff);
        // A failed servo-on write is reported as a lost link only once the connection flag has
        // dropped.
        if (!WriteServoOnCommand(link_.Services(), 1) && !ConnectedFlag)
            ShowLinkLost();
    }
    // The readback of Hn618 and the servo state follows only after a 100 ms pause.
    PauseMs(100);
    RefreshInputs();
}

LRESULT CHomeDlg::OnMotionsTakenBack(WPARAM, LPARAM names) {
    // A taken-back stop means the servo is off, so its state is known again.
    if (MotionTakenBack(names, StopMotion)) {
        m_state[ButtonServo] = false;
        servoUnknown_ = false;
    }
    // The inputs' taking-back clears SHOME among those that start motion; ORG, POT and NOT stay.
    if (MotionTakenBack(names, VirtualInputMotion))
        m_state[ButtonShome] = false;
    Paint();
    return 0;
}

void CHomeDlg::OnToggleInput(UINT id) {
    // Starts at 1 to skip the servo button, which OnServoOn handles.
    for (size_t i = 1; i < kButtonIds.size(); ++i)
        if (kButtonIds[i] == static_cast<int>(id)) {
            m_state[i] = !m_state[i];
            PaintStateButton(m_buttons[i], m_state[i]);
        }
    const InputWordResult written = WriteVirtualInputs();
    // Any other result than Taken reports a lost link, unless the write has already told the user.
    if (written.result == StopResult::Refused)
        ShowWritesRefused("Hn618");
    else if (written.result != StopResult::Taken && !written.told)
        ShowLinkLost();
    RefreshInputs();
}

InputWordResult CHomeDlg::WriteVirtualInputs() {
    if (!link_.Document())
        return {};
    // Only SHOME, POT, NOT and ORG enter the word; the servo state is written separately.
    const int word =
        HomingInputWord(m_state[ButtonShome], m_state[ButtonPot], m_state[ButtonNot], m_state[ButtonOrg]);
    return WriteVirtualInputWord(link_.Services(), word);
}

void CHomeDlg::RefreshInputs() {
    if (!link_.Document())
        return;
    CRegisterServices& services = link_.Services();
    // A failed read keeps the four local states as they were.
    if (const std::optional<int> word = services.ReadDriveParameter("Hn618")) {
        const VirtualInputStates s = DecodeInputWord(*word);
        m_state[ButtonShome] = s.shome;
        m_state[ButtonPot] = s.pot;
        m_state[ButtonNot] = s.notLimit;
        m_state[ButtonOrg] = s.org;
    }
    const std::optional<int> servo = ReadServoOnState(services);
    // An unreadable servo state paints the servo button as unknown and keeps its last known value.
    servoUnknown_ = !servo;
    if (servo)
        m_state[ButtonServo] = *servo != 0;
    Paint();
}
