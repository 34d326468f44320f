#pragma once
#include "controls/QTRMaskedEdit.h"

// Hexadecimal entry: typed hex digits fill the digit places of its mask ("####", "########"); a
// paste keeps the text up to its first letter, and text set by the program stays as it is.
class CQTRHEXEdit : public CQTRMaskedEdit {
public:
    explicit CQTRHEXEdit(const std::string& mask = {}) : CQTRMaskedEdit(EditKind::Hex, mask) {}
};
