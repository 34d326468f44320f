#pragma once
// CPositionCommPage1 / CPositionCommPage2: the two pages of the internal position command table,
// entries 1-16 and 17-32. Each row holds an entry's revolutions, pulses and move speed; a key that
// takes a cell out of its range is undone and told at once. What the drive held is shown whole, even outside
// the ranges: the dialog's OK names such a cell and stores nothing until it is mended.
#include "controls/QTRIntegerEdit.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/SpinButtonCtrl.h"
#include "framework/ui/TypedRefusal.h"
#include "tools/PathProgram.h"

#include <array>
#include <string>
#include <vector>

class CKeloServoDoc;

// A cell of the table: the widest value a drive word holds fits it whole (its typing limit is set
// apart).
class CPathEntryEdit : public CQTRIntegerEdit {
public:
    CPathEntryEdit() : CQTRIntegerEdit(10) {}
};

class CPositionCommPage1 : public CDialog {
public:
    explicit CPositionCommPage1(CKeloServoDoc& doc, UINT templateId = 282, int firstEntry = 1);
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // The entries into the document, as they stand (the dialog checked their ranges).
    void Store();
    // The cells outside their ranges, in the page's order: the control and what to tell of it.
    struct Misfit {
        int control;
        std::string text;
    };
    std::vector<Misfit> OutOfRange() const;

    static constexpr int Rows = PathEntriesPerPage;
    std::array<int, Rows> m_revolutions{};
    std::array<int, Rows> m_pulses{};
    std::array<int, Rows> m_speed{};
    std::array<CPathEntryEdit, Rows> m_revolutionEdits;
    std::array<CPathEntryEdit, Rows> m_pulseEdits;

protected:
    void OnEntryChange(UINT id);
    // Enter in a cell stores nothing: only the dialog's OK does, after its range check.
    void OnOK() override {}
    void OnCancel() override {}

private:
    int MaxSpeed() const;

    CKeloServoDoc& doc_;
    int firstEntry_;
    TypedFieldTexts texts_;
    std::array<CSpinButtonCtrl, 3 * Rows> spins_;
};

class CPositionCommPage2 : public CPositionCommPage1 {
public:
    explicit CPositionCommPage2(CKeloServoDoc& doc) : CPositionCommPage1(doc, 283, 17) {}
};
