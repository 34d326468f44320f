/*
 * Runs the modeless custom-address window, a grid of AddressRowCount rows whose Address and Value
 * cells are edited in place, for reading and writing the drive registers at those addresses.
 * Addresses are copied from the grid into m_readAddress before each read or write. Values live in
 * m_value, which the Value column shows in DEX or HEX. A read stores only the rows that answered,
 * while Write and Save first parse every Value cell. Keep reading runs a timer here, or lends
 * ReadStep to the view's monitor cycle. Closing calls onClosed_ and destroys the window, and
 * PostNcDestroy deletes the object.
 */
#include "paramedit/ParaCustomDlg.h"

#include "framework/ui/Button.h"
#include "framework/ui/FileDialog.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "paramedit/DialogText.h"
#include "resources/ids/paradialogs.h"
#include "shell/UserFiles.h"

#include <utility>

namespace {

constexpr int kReadTextId = 61889;
constexpr int kStopTextId = 63363;
// This is the text limit of a grid cell, which fits four hexadecimal digits.
constexpr int kCellLimit = 4;
// A DEX value: a sign and five digits ("-32768", "65535").
constexpr int kDecimalCellLimit = 6;
// This is the index of the Value column; column 0 is a hidden zero-width column.
constexpr int kValueColumn = 3;

} // namespace

CParaCustomDlg::CParaCustomDlg(CRegisterServices& services, std::function<bool()> hasDocument,
                               std::function<void()> onClosed)
    : CDialog(IDD_PD_CUSTOM_ADDRESS, nullptr), services_(services), hasDocument_(std::move(hasDocument)),
      onClosed_(std::move(onClosed)) {}

const MessageMap* CParaCustomDlg::GetMessageMap() const {
    // The DEX and HEX radio buttons form one command range handled by OnNumberBase.
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::Command(IDC_PD_ADDRESS_READ, &CParaCustomDlg::OnRead),
            msg::Command(IDC_PD_ADDRESS_WRITE, &CParaCustomDlg::OnWrite),
            msg::Command(IDC_PD_ADDRESS_OPEN, &CParaCustomDlg::OnOpen),
            msg::Command(IDC_PD_ADDRESS_SAVE, &CParaCustomDlg::OnSave),
            msg::CommandRange(IDC_PD_BASE_DEX, IDC_PD_BASE_HEX, &CParaCustomDlg::OnNumberBase),
            msg::Timer(&CParaCustomDlg::OnTimer),
            msg::Mouse(WM_LBUTTONDOWN, &CParaCustomDlg::OnLButtonDown),
        });
    return &map;
}

void CParaCustomDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PD_ADDRESS_LIST, m_list);
    // 0 selects DEX and 1 selects HEX, the value Hex() tests.
    DDX_Radio(dx, IDC_PD_BASE_DEX, m_numberBase);
    DDX_Check(dx, IDC_PD_KEEP_READING, m_keepReading);
}

BOOL CParaCustomDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.AttachMouseForwarding();
    m_list.DeleteAllItems();
    // Columns can be neither resized nor clicked.
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        header->EnableWindow(false);
    m_list.SetNarrowColumn(1);
    m_list.SetCellTextLimit(kCellLimit);
    ShowNumberBase();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
    CRect client;
    m_list.GetClientRect(&client);
    // Example: a client width of 403 gives 100 each to No. and Address and 203 to Value, so the
    // rounding remainder goes to Value.
    const int quarter = client.Width() / 4;
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    m_list.InsertColumn(1, DialogText(IDS_PD_COLUMN_NO, "No."), LVCFMT_LEFT, quarter);
    m_list.InsertColumn(2, DialogText(IDS_PD_COLUMN_ADDRESS, "Address"), LVCFMT_LEFT, quarter);
    m_list.InsertColumn(3, DialogText(IDS_PD_COLUMN_VALUE, "Value"), LVCFMT_LEFT,
                        client.Width() - 2 * quarter);
    // Every row starts at address 0 with value 0 and is numbered from 1.
    for (int row = 0; row < AddressRowCount; ++row) {
        m_list.InsertItem(row, "");
        m_list.SetItemText(row, 1, std::to_string(row + 1));
        m_list.SetItemText(row, 2, AddressCellText(0));
        m_list.SetItemText(row, 3, AddressValueText(0, false));
    }
    return TRUE;
}

void CParaCustomDlg::TakeAddresses() {
    for (int row = 0; row < AddressRowCount; ++row)
        m_readAddress[static_cast<std::size_t>(row)] = m_list.GetRowValue(row);
}

void CParaCustomDlg::ReadRegisters() {
    if (!ConnectedFlag)
        return;
    StoreValues(
        ReadAddressRows(m_readAddress, [this](int address) { return services_.ReadDriveRegister(address); }));
}

void CParaCustomDlg::StoreValues(const std::array<std::optional<int>, AddressRowCount>& values) {
    // A failed read keeps the row's previous value.
    for (std::size_t row = 0; row < values.size(); ++row)
        if (values[row])
            m_value[row] = *values[row];
}

CycleStep CParaCustomDlg::ReadStep() {
    // This part runs on the window's thread. The addresses are copied into the step, so edits made
    // later do not change a step already made.
    UpdateData(TRUE);
    TakeAddresses();
    const bool document = hasDocument_ && hasDocument_();
    return [this, life = Life(), addresses = m_readAddress, document, &services = services_]() -> CycleRead {
        // With the link gone, the step reports false with an empty show; without a document it
        // returns a default CycleRead.
        if (!ConnectedFlag)
            return {false, [] {}};
        if (!document)
            return {};
        const auto values = ReadAddressRows(
            addresses, [&services](int address) { return services.ReadDriveRegister(address); });
        // The show runs later; when life has expired, the window is gone and the show does
        // nothing.
        return {true, [this, life, values] {
                    if (life.expired())
                        return;
                    StoreValues(values);
                    ShowValues();
                }};
    };
}

void CParaCustomDlg::ShowValues() {
    for (int row = 0; row < AddressRowCount; ++row)
        m_list.SetItemText(row, 3, AddressValueText(m_value[static_cast<std::size_t>(row)], Hex()));
}

bool CParaCustomDlg::ParseValues() {
    std::array<std::string, AddressRowCount> cells;
    for (int row = 0; row < AddressRowCount; ++row)
        cells[static_cast<std::size_t>(row)] = m_list.GetItemText(row, 3);
    int badRow = 0;
    std::array<int, AddressRowCount> values{};
    if (!ParseAddressValues(cells, Hex(), values, &badRow)) {
        ShowMessage(InvalidAddressValueText(badRow, Hex()), std::string(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Range is checked only after every cell has parsed. The message numbers rows from 1, like the
    // No. column.
    for (std::size_t row = 0; row < values.size(); ++row)
        if (!AddressValueFits(values[row])) {
            ShowMessage(AddressValueOutOfRangeText(static_cast<int>(row) + 1, Hex()), std::string(),
                        MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    // m_value changes only when every cell parses and fits, so a refusal leaves the stored values
    // as they were.
    m_value = values;
    return true;
}

bool CParaCustomDlg::ReadAndShow() {
    UpdateData(TRUE);
    TakeAddresses();
    if (!hasDocument_ || !hasDocument_())
        return false;
    // Without a link, ReadRegisters reads nothing, but the stored values are still shown and true
    // is returned.
    ReadRegisters();
    ShowValues();
    return true;
}

void CParaCustomDlg::OnRead() {
    // With Keep reading unchecked, or without a document, Read does a single read. Otherwise each
    // click also reads and then flips the timer: the first click starts it and labels the button
    // Stop, the next stops it and restores Read.
    if (!ReadAndShow() || !m_keepReading)
        return;
    CWnd* button = GetDlgItem(IDC_PD_ADDRESS_READ);
    if (m_keepReadingState) {
        m_keepReadingState = 0;
        KillTimer(KeepReadingTimer);
        if (button)
            button->SetWindowText(DialogText(kReadTextId, "Read"));
    } else {
        m_keepReadingState = 1;
        SetTimer(KeepReadingTimer, KeepReadingPeriodMs);
        if (button)
            button->SetWindowText(DialogText(kStopTextId, "Stop"));
    }
}

void CParaCustomDlg::OnTimer(UINT_PTR id) {
    // Not while a transfer or an acquisition thread holds the line: the reads would wait for it.
    if (id != KeepReadingTimer || services_.LineBusy())
        return;
    // Keep reading means reading: every tick fetches the ten registers again.
    const CWindowRound round;
    if (round.Held())
        ReadAndShow();
}

void CParaCustomDlg::OnWrite() {
    UpdateData(TRUE);
    TakeAddresses();
    // Nothing is written unless every Value cell holds a number.
    if (!ParseValues())
        return;
    // The parse comes first, so a bad Value cell is reported even without a document or a link.
    if (!hasDocument_ || !hasDocument_() || !ConnectedFlag)
        return;
    AddressRows rows;
    rows.address = m_readAddress;
    rows.value = m_value;
    // WriteAddressRows returns how many rows were refused. A write counts as done only when
    // WriteDriveRegister returns 1.
    const int refused = WriteAddressRows(
        rows, [this](int address, int value) { return services_.WriteDriveRegister(address, value) == 1; });
    if (refused)
        ShowMessage(AddressWriteFailedText(refused), std::string(), MB_OK);
}

void CParaCustomDlg::OnNumberBase(UINT) {
    // Only the display changes. The Value cells are rewritten from m_value in the new base, which
    // replaces any text typed since the last parse.
    UpdateData(TRUE);
    ShowNumberBase();
    ShowValues();
}

// The Value cells are typed in the chosen base: four hexadecimal digits, or a signed decimal number
// wide enough for every word a register holds.
void CParaCustomDlg::ShowNumberBase() {
    // In HEX no column gets the decimal editor; in DEX, the Value column takes up to six
    // characters.
    m_list.SetDecimalColumn(Hex() ? -1 : kValueColumn, kDecimalCellLimit);
}

void CParaCustomDlg::OnSave() {
    UpdateData(TRUE);
    CFileDialog dialog(FALSE, AddressListExt, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       DialogText(IDS_PD_ADDRESS_SAVE_FILTER, "Address Data Files (*.adr)|*.adr||").c_str(),
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    if (!IsAddressListPath(path)) {
        ShowWrongExtension(AddressListExt, "Save");
        return;
    }
    // Values are parsed only after a path is chosen, and a bad cell ends the save with nothing
    // written.
    if (!ParseValues())
        return;
    AddressRows rows;
    // Addresses come straight from the grid, not from m_readAddress.
    for (int row = 0; row < AddressRowCount; ++row)
        rows.address[static_cast<std::size_t>(row)] = m_list.GetRowValue(row);
    rows.value = m_value;
    std::string error;
    if (!WriteAddressList(path, rows, DialogText(IDS_ADDRESS_LIST_HEADER, AddressListHeader), &error))
        ShowMessage(error, std::string(), MB_OK | MB_ICONEXCLAMATION);
}

void CParaCustomDlg::OnOpen() {
    UpdateData(TRUE);
    CFileDialog dialog(
        TRUE, AddressListExt, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
        DialogText(IDS_PD_ADDRESS_OPEN_FILTER, "Address Data Files (*.adr)|*.adr|All Files (*.*)|*.*||")
            .c_str(),
        this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = dialog.GetPathName();
    if (!IsAddressListPath(path)) {
        ShowWrongExtension(AddressListExt, "Open", true);
        return;
    }
    AddressRows rows;
    // A list that fails to load leaves the grid and values unchanged, but the Address cells are
    // still redrawn from the row values and the values are shown.
    if (LoadAddressList(path, rows)) {
        for (int row = 0; row < AddressRowCount; ++row)
            m_list.SetRowValue(row, rows.address[static_cast<std::size_t>(row)]);
        m_value = rows.value;
    }
    for (int row = 0; row < AddressRowCount; ++row)
        m_list.SetItemText(row, 2, AddressCellText(m_list.GetRowValue(row)));
    ShowValues();
}

void CParaCustomDlg::OnLButtonDown(UINT, CPoint point) {
    if (!m_list.IsForwardingClick()) {
        Default();
        return;
    }
    int column = 0;
    const int item = m_list.HitTestEx(point, &column);
    // Only the Address and Value columns are edited in place; clicks on other columns or off the
    // rows do nothing.
    if (item < 0 || (column != 2 && column != 3))
        return;
    SetFocus();
    m_list.EditSubItem(item, column);
}

void CParaCustomDlg::OnCancel() {
    // onClosed_ runs before DestroyWindow, so the view drops its pointer before PostNcDestroy
    // deletes the object.
    if (m_keepReadingState)
        KillTimer(KeepReadingTimer);
    m_keepReadingState = 0;
    if (onClosed_)
        onClosed_();
    DestroyWindow();
}

void CParaCustomDlg::PostNcDestroy() {
    // The window is created with new, so the object deletes itself once its window is gone, and no
    // pointer to it may be used afterwards.
    delete this;
}
