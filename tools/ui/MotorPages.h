#pragma once
// The three pages of the self-built motor dialog: rotary motor (CRotateDlg), linear motor
// (CLinerPageDlg) and the rotary motor's record in the encoder (CLinearPara1Dlg). They are child
// dialogs of CLinearParaDlg, which keeps the values; a page only holds its controls, with the masked
// decimal fields in place of plain edits.
#include "controls/QTRMaskedDOTEdit.h"
#include "framework/ui/Dialog.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMotorPage : public CDialog {
public:
    // Builds the page as a child of `parent`: the templates are plain dialogs, so that they can
    // also be shown (and their texts measured) on their own.
    BOOL Create(UINT templateId, CWnd* parent) override;
    BOOL OnInitDialog() override;

    // The selected entry of a combo (-1: none), and a new selection (an index outside the list
    // leaves none).
    int ComboIndex(int id) const;
    void SetComboIndex(int id, int index);

    // Shows a value held times 10^decimals in masked field `id`. The field's mask widens as far as
    // the value needs, so no value is shown cut; a negative one, which no mask holds, leaves the
    // field empty. While the user leaves the field as shown it gives the value back exactly.
    void ShowScaled(int id, int value);
    // The held value of masked field `id`: the one shown while the field is untouched, else what its
    // text reads (nothing for a text that is no number or too wide for an int).
    std::optional<int> ScaledValue(int id) const;

    // A masked field: its usual mask and the largest value it holds (from 1, times 10^decimals).
    struct MaskedField {
        int id;
        std::string mask;
        int max;
    };

protected:
    CMotorPage(UINT templateId, std::vector<MaskedField> maskedFields);

private:
    std::string UsualMask(int id) const;

    std::vector<MaskedField> maskedFields_;
    std::map<int, std::unique_ptr<CQTRMaskedDOTEdit>> edits_;
    struct Shown {
        std::string text;
        int value;
    };
    std::map<int, Shown> shown_;
};

class CRotateDlg : public CMotorPage {
public:
    CRotateDlg();
};

class CLinerPageDlg : public CMotorPage {
public:
    CLinerPageDlg();
};

class CLinearPara1Dlg : public CMotorPage {
public:
    CLinearPara1Dlg();
};
