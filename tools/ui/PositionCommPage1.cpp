/*
 * Edits Rows consecutive path entries starting at firstEntry_, each stored as three document words
 * that are read at opening and written back only by Store. Speed cells go through DDX, while
 * revolution and pulse cells are subclassed integer edits whose text is set directly. Every cell's
 * edits reach OnEntryChange, which checks the typed text against its range and keeps the member in
 * step. OutOfRange checks the members the dialog is about to store, so values the drive held
 * outside the ranges are caught at OK rather than while typing.
 */
#include "tools/ui/PositionCommPage1.h"

#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/ResourceModule.h"
#include "framework/core/TypedDecimal.h"
#include "framework/ui/DataExchangeText.h"
#include "framework/ui/Edit.h"
#include "resources/ids/tools.h"
#include "resources/ids/tuningwindows.h"

CPositionCommPage1::CPositionCommPage1(CKeloServoDoc& doc, UINT templateId, int firstEntry)
    : CDialog(templateId), doc_(doc), firstEntry_(firstEntry) {}

const MessageMap* CPositionCommPage1::GetMessageMap() const {
    static const MessageMap map(
        CDialog::GetMessageMap(),
        {
            msg::ControlRange(EN_CHANGE, IDC_PC_REVOLUTIONS_FIRST, IDC_PC_SPEED_FIRST + Rows - 1,
                              &CPositionCommPage1::OnEntryChange),
        });
    return &map;
}

void CPositionCommPage1::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int r = 0; r < Rows; ++r)
        DDX_Text(dx, IDC_PC_SPEED_FIRST + r, m_speed[static_cast<size_t>(r)]);
}

int CPositionCommPage1::MaxSpeed() const {
    const int* maximum = doc_.FindMaximum("Pn403");
    // Without a Pn403 maximum the speed range is 0 to 0.
    return maximum ? *maximum : 0;
}

BOOL CPositionCommPage1::OnInitDialog() {
    CDialog::OnInitDialog();
    // Held across the setup, while EN_CHANGE from the texts set below reaches OnEntryChange, which
    // returns at once while texts_.Showing().
    const TypedFieldTexts::ShowingScope showing(texts_);
    for (int r = 0; r < Rows; ++r) {
        const size_t i = static_cast<size_t>(r);
        m_revolutionEdits[i].SubclassDlgItem(IDC_PC_REVOLUTIONS_FIRST + r, this);
        m_pulseEdits[i].SubclassDlgItem(IDC_PC_PULSES_FIRST + r, this);
        m_revolutionEdits[i].LimitText(6);
        m_pulseEdits[i].LimitText(8);
        if (auto* speed = dynamic_cast<CEdit*>(GetDlgItem(IDC_PC_SPEED_FIRST + r)))
            speed->LimitText(4);
        const struct {
            int spin, buddy, low, high;
        } spins[] = {{IDC_PC_REVOLUTIONS_SPIN_FIRST + r, IDC_PC_REVOLUTIONS_FIRST + r, -MaxRevolutions,
                      MaxRevolutions},
                     {IDC_PC_PULSES_SPIN_FIRST + r, IDC_PC_PULSES_FIRST + r, -MaxPulses, MaxPulses},
                     {IDC_PC_SPEED_SPIN_FIRST + r, IDC_PC_SPEED_FIRST + r, 0, MaxSpeed()}};
        for (size_t s = 0; s < 3; ++s) {
            // Three spins per row: row 2's pulse spin is spins_[3*2+1], that is spins_[7].
            CSpinButtonCtrl& spin = spins_[3 * i + s];
            spin.SubclassDlgItem(spins[s].spin, this);
            spin.SetBuddy(GetDlgItem(spins[s].buddy));
            spin.SetRange32(spins[s].low, spins[s].high);
        }
        const int entry = firstEntry_ + r;
        // The entry's three words are Pn first, first+1 and first+2; a word the document lacks
        // reads as 0.
        const int first = PathEntryFirstNumber(entry);
        auto value = [this](int number) {
            const int* v = doc_.FindValue(Format("Pn%d", number));
            return v ? *v : 0;
        };
        m_revolutions[i] = value(first);
        m_pulses[i] = value(first + 1);
        m_speed[i] = value(first + 2);
    }
    UpdateData(FALSE);
    for (int r = 0; r < Rows; ++r) {
        SetDlgItemText(IDC_PC_REVOLUTIONS_FIRST + r, Format("%d", m_revolutions[static_cast<size_t>(r)]));
        SetDlgItemText(IDC_PC_PULSES_FIRST + r, Format("%d", m_pulses[static_cast<size_t>(r)]));
    }
    // Hands texts_ the text now shown in every cell, speed included.
    for (int id = IDC_PC_REVOLUTIONS_FIRST; id < IDC_PC_SPEED_FIRST + Rows; ++id)
        texts_.Take(id, GetDlgItemText(id));
    return TRUE;
}

void CPositionCommPage1::OnEntryChange(UINT id) {
    if (texts_.Showing())
        return;
    const int control = static_cast<int>(id);
    // Example: control IDC_PC_PULSES_FIRST + 3 lies below the speed block, so it is row 3 with
    // field Pulses.
    const int row = control < IDC_PC_PULSES_FIRST  ? control - IDC_PC_REVOLUTIONS_FIRST
                    : control < IDC_PC_SPEED_FIRST ? control - IDC_PC_PULSES_FIRST
                                                   : control - IDC_PC_SPEED_FIRST;
    const PathEntryField field = control < IDC_PC_PULSES_FIRST  ? PathEntryField::Revolutions
                                 : control < IDC_PC_SPEED_FIRST ? PathEntryField::Pulses
                                                                : PathEntryField::Speed;
    const size_t i = static_cast<size_t>(row);
    int& member = field == PathEntryField::Revolutions ? m_revolutions[i]
                  : field == PathEntryField::Pulses    ? m_pulses[i]
                                                       : m_speed[i];
    const int maxSpeed = MaxSpeed();
    const PathFieldRange range = PathEntryRange(field, maxSpeed);
    const std::string shown = GetDlgItemText(control);
    const std::string text = Trim(shown);
    const TypedDecimal typed = ReadTypedDecimal(text, range.low, range.high);
    if (typed.kind != TypedDecimal::Kind::Refused) {
        // Every range here holds 0, so only an emptied cell or a sign alone is on its way: it counts 0.
        member = typed.kind == TypedDecimal::Kind::Value ? static_cast<int>(typed.value) : 0;
        // The text is handed to texts_ as shown, spaces kept; only the range check used the
        // trimmed copy.
        texts_.Take(control, shown);
        return;
    }
    // A refused text that still parses as an integer gets the entry's own range message; anything
    // else gets the plain integer prompt for the range.
    const std::optional<int> value = ParseInt(text);
    texts_.Refuse(*this, control,
                  value ? PathEntryRangeText(firstEntry_ + row, field, *value, maxSpeed) + "\n" +
                              LoadResString(IDS_TW_OVER_RANGE)
                        : IntegerRangePrompt(range.low, range.high));
}

void CPositionCommPage1::Store() {
    for (int r = 0; r < Rows; ++r) {
        const size_t i = static_cast<size_t>(r);
        const int first = PathEntryFirstNumber(firstEntry_ + r);
        const std::pair<int, int> words[] = {
            {first, m_revolutions[i]}, {first + 1, m_pulses[i]}, {first + 2, m_speed[i]}};
        for (const auto& [number, value] : words)
            if (int* slot = doc_.FindValue(Format("Pn%d", number)))
                *slot = value;
    }
}

std::vector<CPositionCommPage1::Misfit> CPositionCommPage1::OutOfRange() const {
    std::vector<Misfit> misfits;
    const int maxSpeed = MaxSpeed();
    for (int r = 0; r < Rows; ++r) {
        const size_t i = static_cast<size_t>(r);
        const PathEntry entry{m_revolutions[i], m_pulses[i], m_speed[i]};
        // Checks the members, not the screen text, so an entry loaded outside its range is found
        // even if it was never edited.
        for (const PathEntryField field : PathEntryOutOfRange(entry, maxSpeed)) {
            const int control = field == PathEntryField::Revolutions ? IDC_PC_REVOLUTIONS_FIRST + r
                                : field == PathEntryField::Pulses    ? IDC_PC_PULSES_FIRST + r
                                                                     : IDC_PC_SPEED_FIRST + r;
            const int value = field == PathEntryField::Revolutions ? entry.revolutions
                              : field == PathEntryField::Pulses    ? entry.pulses
                                                                   : entry.speed;
            // Each misfit carries its cell's control so the dialog can focus it.
            misfits.push_back({control, PathEntryRangeText(firstEntry_ + r, field, value, maxSpeed)});
        }
    }
    return misfits;
}
