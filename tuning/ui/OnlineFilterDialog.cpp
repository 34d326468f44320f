/*
 * Provides the shared behaviour of the online filter windows, driven by a FilterTable of rows.
 * Three per-row vectors carry the state: values_ holds the accepted Set values, opening_ the drive
 * values read at opening, and onDrive_ what the drive last held as far as this window knows. The
 * window reads every row at opening and on each new link. A one-second timer then refreshes only
 * the Current statics. Set edits pass a typing guard kept in texts_. Single writes, Write All and
 * derived windows all send through WriteRow, which keeps onDrive_ up to date.
 */
#include "tuning/ui/OnlineFilterDialog.h"

#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "framework/core/TypedDecimal.h"
#include "framework/ui/Edit.h"
#include "link/LinkState.h"
#include "link/services/TransferPass.h"
#include "resources/ids/mainframe.h"
#include "resources/ids/tuningwindows.h"

// All three vectors have one slot per table row; values_ starts at 0, and opening_ and onDrive_
// start unknown.
COnlineFilterDialog::COnlineFilterDialog(UINT templateId, ITuningViewLink& view, const FilterTable& table)
    : CDialog(templateId, nullptr), table_(table), view_(view), values_(table.rows.size(), 0),
      opening_(table.rows.size()), onDrive_(table.rows.size()) {}

const MessageMap* COnlineFilterDialog::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::ControlRange(EN_CHANGE, 6000, 6199, &COnlineFilterDialog::OnSetChange),
            msg::CommandRange(6040, 6069, &COnlineFilterDialog::OnWriteRow),
            msg::Command(IDC_NF_WRITE_ALL, &COnlineFilterDialog::OnWriteAll),
            msg::Timer(&COnlineFilterDialog::OnTimer),
        });
    return &map;
}

BOOL COnlineFilterDialog::Create(CWnd* parent) {
    return CDialog::Create(m_nIDHelp, parent);
}

int COnlineFilterDialog::RowOfSet(int setId) const {
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (table_.rows[i].set == setId)
            return static_cast<int>(i);
    return -1;
}

int COnlineFilterDialog::RowOfWrite(int writeId) const {
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (table_.rows[i].write == writeId)
            return static_cast<int>(i);
    return -1;
}

// An unknown code also gives 0, the same result as a row whose value is 0.
int COnlineFilterDialog::Value(const std::string& code) const {
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (code == table_.rows[i].code)
            return values_[i];
    return 0;
}

BOOL COnlineFilterDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const FilterRow& row : table_.rows)
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(row.set)))
            edit->LimitText(row.limit);
    // Without a link nothing is read: the Set edits stay empty and values_ keeps its zeros.
    if (ConnectedFlag)
        ReadRows(true);
    SetTimer(FilterRefreshTimer, 1000);
    return TRUE;
}

void COnlineFilterDialog::ReadRows(bool opening) {
    CRegisterServices& services = view_.Services();
    std::vector<std::optional<int>> read(table_.rows.size());
    {
        // The busy hold covers only the reads and ends with this block, before any control is
        // touched.
        CBusyHold busy(services);
        for (size_t i = 0; i < table_.rows.size(); ++i)
            read[i] = services.ReadDriveParameter(table_.rows[i].code);
    }
    for (size_t i = 0; i < table_.rows.size(); ++i) {
        const FilterRow& row = table_.rows[i];
        // A failed read shows that it failed, never some other exchange's value.
        GetDlgItem(row.current)->SetWindowText(read[i] ? Format("%d", *read[i]) : std::string("----"));
        // A failed read keeps the last known drive value in onDrive_.
        if (read[i])
            onDrive_[i] = read[i];
        // Timer reads pass opening false, so they never overwrite what the user is typing in a Set
        // edit.
        if (!opening)
            continue;
        opening_[i] = read[i];
        // values_ changes only on a successful read, while the Set text is emptied on a failed
        // one.
        if (read[i])
            values_[i] = *read[i];
        SetSetText(static_cast<int>(i), read[i] ? Format("%d", *read[i]) : std::string());
    }
}

void COnlineFilterDialog::NewLink() {
    if (!ConnectedFlag || !GetSafeHwnd())
        return;
    ReadRows(true);
    // Originals shown before were the other link's.
    for (const FilterRow& row : table_.rows)
        if (row.original && !GetDlgItem(row.original)->GetWindowText().empty()) {
            ShowOriginals();
            break;
        }
}

void COnlineFilterDialog::OnTimer(UINT_PTR id) {
    // A busy line skips this tick; the next tick tries again a second later.
    if (id != FilterRefreshTimer || !ConnectedFlag || view_.Services().LineBusy())
        return;
    const CWindowRound round;
    if (round.Held())
        ReadRows(false);
}

void COnlineFilterDialog::OnSetChange(UINT setId) {
    const int index = RowOfSet(static_cast<int>(setId));
    // Texts this window puts into the edits itself (the drive's values, a restored entry) raise the
    // change too: they are taken as they are.
    if (index < 0 || texts_.Showing())
        return;
    const FilterRow& row = table_.rows[static_cast<size_t>(index)];
    const std::string text = GetDlgItemText(row.set);
    const auto i = static_cast<size_t>(index);
    // A sign alone reads 0 here, as these fields have always read it: it stays, and the digit after
    // it is judged.
    const TypedDecimal typed =
        text == "-" ? TypedDecimal{TypedDecimal::Kind::OnTheWay} : ReadTypedDecimal(text, 0, row.typingMax);
    if (typed.kind != TypedDecimal::Kind::Refused) {
        // Every typing range here holds 0, so an emptied field (or a sign alone) counts 0.
        values_[i] = typed.kind == TypedDecimal::Kind::Value ? static_cast<int>(typed.value) : 0;
        texts_.Take(row.set, text);
        return;
    }
    // A refused key gives the edit back its last accepted text and shows the range message.
    texts_.Refuse(*this, row.set, FilterRangeMessage(row, LoadResString(IDS_TW_OVER_RANGE)));
}

void COnlineFilterDialog::SetSetText(int index, const std::string& text) {
    texts_.Show(*this, table_.rows[static_cast<size_t>(index)].set, text);
}

void COnlineFilterDialog::ApplyZeroRule(int index) {
    const FilterRow& row = table_.rows[static_cast<size_t>(index)];
    CWnd* edit = GetDlgItem(row.set);
    // Example: a zero-rule row whose edit holds "" or "-" has value 0, so the edit is set to "0".
    // An edit already showing "0" is left alone.
    if (row.zeroRule && values_[static_cast<size_t>(index)] == 0 && edit->GetWindowText() != "0")
        SetSetText(index, "0");
}

void COnlineFilterDialog::ShowRangeMessage(int index) {
    const FilterRow& row = table_.rows[static_cast<size_t>(index)];
    CWnd* control = GetDlgItem(row.set);
    GotoDlgCtrl(control);
    if (auto* edit = dynamic_cast<CEdit*>(control))
        edit->SetSel(0, -1);
    ShowMessage(FilterRangeMessage(row, LoadResString(IDS_TW_OVER_RANGE)));
}

// Each zero-rule row is normalised before the range check, so an empty field is judged as 0. Only
// the first failing row gets the focus and the message.
BOOL COnlineFilterDialog::ValidateAll() {
    for (size_t i = 0; i < table_.rows.size(); ++i)
        ApplyZeroRule(static_cast<int>(i));
    if (const std::optional<int> failed = FirstOutOfRange(table_, values_)) {
        ShowRangeMessage(*failed);
        return FALSE;
    }
    return TRUE;
}

bool COnlineFilterDialog::WriteRow(int index) {
    if (!ConnectedFlag)
        return false;
    CRegisterServices& services = view_.Services();
    CBusyHold busy(services);
    const auto i = static_cast<size_t>(index);
    // A result of 0 counts as a refusal, and onDrive_ is then left as it was.
    if (services.WriteDriveParameter(table_.rows[i].code, values_[i]) == 0)
        return false;
    onDrive_[i] = values_[i];
    return true;
}

void COnlineFilterDialog::ShowOriginals() {
    for (size_t i = 0; i < table_.rows.size(); ++i)
        if (const int original = table_.rows[i].original)
            GetDlgItem(original)->SetWindowText(opening_[i] ? Format("%d", *opening_[i])
                                                            : std::string("----"));
}

void COnlineFilterDialog::OnWriteRow(UINT writeId) {
    const int index = RowOfWrite(static_cast<int>(writeId));
    if (index < 0)
        return;
    const FilterRow& row = table_.rows[static_cast<size_t>(index)];
    // The steps run in order: zero rule, range check, link check, write. A row out of range is
    // never sent.
    ApplyZeroRule(index);
    if (!row.InRange(values_[static_cast<size_t>(index)])) {
        ShowRangeMessage(index);
        return;
    }
    if (!ConnectedFlag) {
        ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    const bool written = WriteRow(index);
    // Whether the originals appear depends only on the detection row's Set value, not on whether
    // the write succeeded.
    if (index == table_.detectionRow && values_[static_cast<size_t>(index)] >= 1)
        ShowOriginals();
    if (!written)
        ShowMessage(std::string(row.code) + "\n" + LoadResString(IDS_TW_WRITE_FAILED),
                    LoadResString(IDS_TW_WRITE_MESSAGE), MB_OK | MB_ICONSTOP);
}

void COnlineFilterDialog::OnWriteAll() {
    if (!ValidateAll())
        return;
    if (!ConnectedFlag) {
        // Nothing was written: no "Write Finish!" for it.
        ShowMessage(LoadResString(IDS_COMMUNICATE_ERROR), LoadResString(IDS_COMMUNICATION_MESSAGE),
                    MB_OK | MB_ICONSTOP);
        return;
    }
    // The refresh timer stops for the whole write loop, so no timer read runs between the writes.
    KillTimer(FilterRefreshTimer);
    std::string failures;
    // Only rows listed in writeOrder are written, in that order.
    for (int index : table_.writeOrder) {
        if (!WriteRow(index))
            failures += std::string(table_.rows[static_cast<size_t>(index)].code) + "\n";
        if (index == table_.detectionRow && values_[static_cast<size_t>(index)] >= 1)
            ShowOriginals();
    }
    if (failures.empty())
        ShowMessage(LoadResString(IDS_NF_WRITE_FINISH));
    else
        ShowMessage(failures + LoadResString(IDS_TW_WRITE_FAILED), LoadResString(IDS_TW_WRITE_MESSAGE),
                    MB_OK | MB_ICONSTOP);
    // A link lost during the writes leaves the timer stopped.
    if (ConnectedFlag)
        SetTimer(FilterRefreshTimer, 1000);
}

void COnlineFilterDialog::EnableWriteButtons(BOOL enable) {
    if (CWnd* all = GetDlgItem(IDC_NF_WRITE_ALL))
        all->EnableWindow(enable);
    for (const FilterRow& row : table_.rows)
        if (CWnd* button = GetDlgItem(row.write))
            button->EnableWindow(enable);
}

void COnlineFilterDialog::OnCancel() {
    // After DestroyWindow, PostNcDestroy deletes this object, so nothing may touch members after
    // that call.
    KillTimer(FilterRefreshTimer);
    if (OnClosed)
        OnClosed();
    DestroyWindow();
}
