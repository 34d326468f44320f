/*
 * Runs the position system page. On opening it paints every row from m_state and checks the
 * control mode. Write Mode puts Cn001 into position mode, Set assigns the input functions from the
 * checks, and each row button flips one state. Rows, buttons and checks meet through kRows, whose
 * order follows CPosSysDlg::Row, and EnableOf maps a row to its entry in m_enable. Each toggle and
 * each Set on a link ends in RefreshInputs, which reads Hn618 and the servo register back into
 * m_state and repaints, so the buttons show what the drive holds rather than what was asked.
 * PC-SVON and the motion inputs owe their stop to services.Stops before they go on.
 */
#include "tools/ui/PosSysDlg.h"

#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "resources/ids/tools.h"
#include "tools/VirtualInputs.h"
#include "tools/ui/PositionPageSupport.h"
#include "tools/ui/PositionToolsLink.h"

namespace {

// Pairs a row's state button with its enable check; two rows may share one check.
struct RowControls {
    int button;
    int check;
};

// Per row in the order of CPosSysDlg::Row. INP shares the SVON check and is never enabled.
constexpr std::array<RowControls, CPosSysDlg::RowCount> kRows = {{
    {IDC_PS_PC_SVON, IDC_PS_CHECK_PC_SVON},
    {IDC_PS_ORG, IDC_PS_CHECK_ORG},
    {IDC_PS_SHOME, IDC_PS_CHECK_SHOME},
    {IDC_PS_POT, IDC_PS_CHECK_POT},
    {IDC_PS_NOT, IDC_PS_CHECK_NOT},
    {IDC_PS_PTRG, IDC_PS_CHECK_PTRG},
    {IDC_PS_PHOLD, IDC_PS_CHECK_PHOLD},
    {IDC_PS_INP, IDC_PS_CHECK_SVON},
    {IDC_PS_SVON, IDC_PS_CHECK_SVON},
}};

// The Cn001 value that ShowControlMode takes as position mode and OnWriteMode writes.
constexpr int ModePosition = 6;

} // namespace

CPosSysDlg::CPosSysDlg(IPositionToolsLink& link) : CDialogEx(IDD_POS_SYSTEM), link_(link) {}

const MessageMap* CPosSysDlg::GetMessageMap() const {
    // Each toggle button id reaches OnToggle through its own range; an id in a range that matches
    // no row in kRows is ignored there.
    static const MessageMap map(CDialogEx::GetMessageMap(),
                                {
                                    msg::Command(IDC_PS_WRITE_MODE, &CPosSysDlg::OnWriteMode),
                                    msg::Command(IDC_PS_ALL, &CPosSysDlg::OnAll),
                                    msg::CommandRange(IDC_PS_PC_SVON, IDC_PS_PC_SVON, &CPosSysDlg::OnToggle),
                                    msg::CommandRange(IDC_PS_ORG, IDC_PS_POT, &CPosSysDlg::OnToggle),
                                    msg::CommandRange(IDC_PS_NOT, IDC_PS_PHOLD, &CPosSysDlg::OnToggle),
                                    msg::CommandRange(IDC_PS_INP, IDC_PS_SVON, &CPosSysDlg::OnToggle),
                                    msg::Message(WM_MOTIONS_TAKEN_BACK, &CPosSysDlg::OnMotionsTakenBack),
                                });
    return &map;
}

void CPosSysDlg::DoDataExchange(CDataExchange* dx) {
    CDialogEx::DoDataExchange(dx);
    // Binds every row's button, INP included, so all RowCount buttons exist before OnInitDialog
    // disables them.
    for (int row = 0; row < RowCount; ++row)
        DDX_Control(dx, kRows[static_cast<size_t>(row)].button, m_buttons[static_cast<size_t>(row)]);
    // Check i is control IDC_PS_CHECK_PC_SVON + i, the same offset EnableOf subtracts; index 0 is
    // the PC-SVON check.
    for (int i = 0; i < 8; ++i)
        DDX_Check(dx, IDC_PS_CHECK_PC_SVON + i, m_enable[static_cast<size_t>(i)]);
    DDX_Check(dx, IDC_PS_ALL, m_all);
}

BOOL CPosSysDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // All buttons start disabled; EnableRows, run at the end of Set, is what turns them on.
    for (CMFCButton& button : m_buttons)
        button.EnableWindow(FALSE);
    PaintRows();
    ShowControlMode();
    return TRUE;
}

void CPosSysDlg::ShowControlMode() {
    if (!ConnectedFlag)
        return;
    const std::optional<int> mode = link_.Services().ReadDriveParameter("Cn001");
    // A mode the drive would not give leaves Set off: the user learns why. A lost link is told by
    // the view.
    if (!mode && ConnectedFlag)
        CRegisterServices::ShowFailureBox("Cn001");
    // An empty optional never equals ModePosition, so a failed read counts as not position mode:
    // Write offered, Set disabled.
    const bool positionMode = mode == ModePosition;
    GetDlgItem(IDC_PS_WRITE_MODE)->EnableWindow(!positionMode);
    GetDlgItem(IDOK)->EnableWindow(positionMode);
}

int CPosSysDlg::EnableOf(int row) const {
    // Example: RowPcServo's check is IDC_PS_CHECK_PC_SVON, giving index 0; RowInp and RowServo
    // both name IDC_PS_CHECK_SVON and so read one entry.
    return m_enable[static_cast<size_t>(kRows[static_cast<size_t>(row)].check - IDC_PS_CHECK_PC_SVON)];
}

void CPosSysDlg::PaintRows() {
    for (int row = 0; row < RowCount; ++row) {
        std::optional<bool> shown = m_state[static_cast<size_t>(row)];
        // A PC-SVON state that could not be read is painted as unknown, not as the stale bool left
        // in m_state.
        if (row == RowPcServo && pcServoUnknown_)
            shown.reset();
        PaintStateButton(m_buttons[static_cast<size_t>(row)], shown);
    }
}

void CPosSysDlg::EnableRows() {
    for (int row = 0; row < RowCount; ++row)
        m_buttons[static_cast<size_t>(row)].EnableWindow(row != RowInp && EnableOf(row) != 0);
}

void CPosSysDlg::OnWriteMode() {
    if (!link_.Document())
        return;
    CRegisterServices& services = link_.Services();
    if (!services.WriteDriveParameter("Cn001", ModePosition)) {
        // A refused mode leaves the page as it was, Set off, and says so.
        if (ConnectedFlag)
            ShowWritesRefused("Cn001");
        else
            ShowLinkLost();
        return;
    }
    ShowMessage(ToolText(IDS_POS_MODE_WRITTEN));
    services.SendFixedCommandFrame();
    // Set becomes available at once, without reading Cn001 back.
    GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CPosSysDlg::OnAll() {
    UpdateData(TRUE);
    if (m_all) {
        for (int& check : m_enable)
            check = 1;
    } else {
        // Unchecking All clears every check but index 0, so PC-SVON stays enabled.
        for (size_t i = 1; i < m_enable.size(); ++i)
            m_enable[i] = 0;
    }
    UpdateData(FALSE);
}

void CPosSysDlg::OnSet() {
    // Reads the checks first so the assignment below uses what the user ticked.
    UpdateData(TRUE);
    if (!link_.Document())
        return;
    // Every Set forces the PC-SVON check on and shows it through UpdateData(FALSE).
    m_enable[0] = 1;
    UpdateData(FALSE);
    if (ConnectedFlag) {
        const VirtualInputChecks checks{
            EnableOf(RowServo) != 0, EnableOf(RowShome) != 0, EnableOf(RowPtrg) != 0, EnableOf(RowPot) != 0,
            EnableOf(RowNot) != 0,   EnableOf(RowOrg) != 0,   EnableOf(RowPhold) != 0};
        CRegisterServices& services = link_.Services();
        int refused = 0;
        // Every write is tried even after one is refused; refused counts them so one message
        // covers all.
        for (const PositionWrite& write : SystemPageAssignment(checks))
            if (!services.WriteDriveParameter(write.code, write.value))
                ++refused;
        if (refused > 0) {
            // On any refusal the page is neither refreshed nor enabled.
            ShowMessage(ToolText(IDS_POS_WRITE_FAILED));
            return;
        }
        RefreshInputs();
        // Any answer other than No sends the fixed command frame.
        if (ShowMessage(ToolText(IDS_POS_RESTART_QUESTION), std::string(), MB_YESNO | MB_ICONINFORMATION) !=
            IDNO)
            services.SendFixedCommandFrame();
    } else {
        // Unlinked, the rows are refreshed and enabled without writing anything.
        RefreshInputs();
    }
    EnableRows();
}

void CPosSysDlg::OnToggle(UINT id) {
    int row = -1;
    // The last row with a matching button wins; the button ids in kRows are distinct, so at most
    // one matches.
    for (int r = 0; r < RowCount; ++r)
        if (kRows[static_cast<size_t>(r)].button == static_cast<int>(id))
            row = r;
    // An id of no row, and the INP row, do nothing.
    if (row < 0 || row == RowInp)
        return;
    UpdateData(TRUE);
    // Reads the checks again so a row unticked since the last paint is not acted on.
    if (!EnableOf(row))
        return;
    CRegisterServices& services = link_.Services();
    // The row shows another drive's PC-SVON (its stop is that drive's, kept for it): the press acts
    // on the drive linked now. It asked for the opposite of what the row showed: a drive that already
    // stands there is only shown, so a press meant to switch off never switches this drive on.
    const std::string linked = services.Stops.LinkDevice();
    if (row == RowPcServo && ConnectedFlag && linked != servoShownOn_) {
        // Worked case: the row shows ON for one drive and another is linked now; asked is false,
        // the refresh reads the new drive, and if that drive is off the press ends here with
        // nothing written.
        const bool asked = pcServoUnknown_ ? false : !m_state[RowPcServo];
        RefreshInputs();
        if (!pcServoUnknown_ && m_state[RowPcServo] == asked)
            return;
    }
    // A press on a state that could not be read switches it off: the side that moves nothing.
    const bool state = row == RowPcServo && pcServoUnknown_ ? false : !m_state[static_cast<size_t>(row)];
    m_state[static_cast<size_t>(row)] = state;
    if (row == RowPcServo)
        pcServoUnknown_ = false;
    PaintStateButton(m_buttons[static_cast<size_t>(row)], state);
    if (row == RowPcServo && !state) {
        // The off command goes through the keeper to the device named by linked, the drive this
        // press was meant for.
        if (services.Stops.Send(PcServoMotion, ServoOffWrites(), {}, linked) == StopResult::Refused)
            ShowWritesRefused("0x170E");
        // The 100 ms pause gives the drive time before RefreshInputs reads the state back.
        PauseMs(100);
    } else if (row == RowPcServo) {
        // Owed before the servo goes on: one whose reply was damaged may well be on.
        services.Stops.Owe(PcServoMotion, ServoOffWrites());
        if (!WriteServoOnCommand(services, 1)) {
            if (ConnectedFlag)
                ShowWritesRefused("0x170E");
            else
                ShowLinkLost();
        }
        PauseMs(100);
    } else if (WriteVirtualInputs().result == StopResult::Refused) {
        ShowWritesRefused("Hn618");
    }
    // The read-back replaces the state set above with what the drive reports.
    RefreshInputs();
}

LRESULT CPosSysDlg::OnMotionsTakenBack(WPARAM, LPARAM names) {
    // Makes the state a known OFF, so the row paints OFF rather than ----.
    if (MotionTakenBack(names, PcServoMotion)) {
        m_state[RowPcServo] = false;
        pcServoUnknown_ = false;
    }
    // The taking-back clears the three inputs that start motion; the others keep their states.
    if (MotionTakenBack(names, VirtualInputMotion))
        for (const Row row : {RowServo, RowShome, RowPtrg})
            m_state[static_cast<size_t>(row)] = false;
    PaintRows();
    return 0;
}

InputWordResult CPosSysDlg::WriteVirtualInputs() {
    if (!link_.Document())
        return {};
    auto on = [this](int row) { return m_state[static_cast<size_t>(row)]; };
    auto enabled = [this](int row) { return EnableOf(row) != 0; };
    // The field order servo, shome, ptrg, pot, not, org, phold matches the checks built in OnSet.
    const VirtualInputStates states{on(RowServo), on(RowShome), on(RowPtrg), on(RowPot),
                                    on(RowNot),   on(RowOrg),   on(RowPhold)};
    const VirtualInputChecks checks{enabled(RowServo), enabled(RowShome), enabled(RowPtrg), enabled(RowPot),
                                    enabled(RowNot),   enabled(RowOrg),   enabled(RowPhold)};
    return WriteVirtualInputWord(link_.Services(), SystemPageInputWord(states, checks));
}

void CPosSysDlg::RefreshInputs() {
    if (!link_.Document())
        return;
    CRegisterServices& services = link_.Services();
    // A failed read leaves the rows as they were: there is no value to show.
    if (const std::optional<int> word = services.ReadDriveParameter("Hn618")) {
        // RowInp is not taken from the word and keeps whatever it held.
        const VirtualInputStates s = DecodeInputWord(*word);
        m_state[RowServo] = s.servoOn;
        m_state[RowShome] = s.shome;
        m_state[RowPtrg] = s.ptrg;
        m_state[RowPot] = s.pot;
        m_state[RowNot] = s.notLimit;
        m_state[RowOrg] = s.org;
        m_state[RowPhold] = s.phold;
    }
    const std::optional<int> servo = ReadServoOnState(services);
    // Recomputed on every call, so a later good read lifts the unknown state.
    pcServoUnknown_ = !servo;
    if (servo) {
        m_state[RowPcServo] = *servo != 0;
        // Recorded only on a good read; OnToggle compares the linked device with this one.
        servoShownOn_ = services.Stops.LinkDevice();
    }
    // Paints even when both reads failed, showing the kept states and ---- for PC-SVON.
    PaintRows();
}
