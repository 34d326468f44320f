#pragma once
// Every text a window shows a value in, read as the user sees it: edit fields, statics, combo boxes,
// list cells, seven-segment displays and the labels its painting draws; and the numbers in a text,
// each with its sign where one stands before it.
#include "controls/DigitDisplay.h"
#include "controls/DigitST.h"
#include "framework/core/PaintedLabels.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/Edit.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/Static.h"
#include "framework/ui/WindowImage.h"
#include "framework/ui/Wnd.h"

#include <cctype>
#include <string>
#include <vector>

namespace ui {

struct ShownText {
    std::string where; // "edit 1203", "list 1100 row 3 column 2", "painted" ...
    std::string text;
    // A seven-segment display: the whole text of its value, which its places must hold.
    std::string whole;
};

namespace shown {

inline bool IsDecorationStatic(CWnd& control) {
    const unsigned kind = control.GetStyle() & SS_TYPEMASK;
    return (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) || kind >= SS_ETCHEDHORZ;
}

inline void Collect(CWnd& window, std::vector<ShownText>& texts) {
    for (CWnd* child : window.GetChildren()) {
        if (!child->IsWindowVisible())
            continue;
        const std::string id = std::to_string(child->GetDlgCtrlID());
        if (auto* digits = dynamic_cast<CDigitST*>(child)) {
            const int value = digits->GetValue();
            char whole[32];
            std::snprintf(whole, sizeof whole, digits->m_bHex ? "H%X" : "%d", value);
            texts.push_back(
                {"digits " + id, DigitText(value, digits->GetDigitCount(), digits->m_bHex), whole});
        } else if (auto* list = dynamic_cast<CListCtrl*>(child)) {
            for (int row = 0; row < list->GetItemCount(); ++row)
                for (int column = 0; column < list->GetColumnCount(); ++column)
                    texts.push_back(
                        {"list " + id + " row " + std::to_string(row) + " column " + std::to_string(column),
                         list->GetItemText(row, column),
                         {}});
        } else if (dynamic_cast<CComboBox*>(child) || dynamic_cast<CEdit*>(child)) {
            texts.push_back(
                {(dynamic_cast<CEdit*>(child) ? "edit " : "combo ") + id, child->GetWindowText(), {}});
        } else if (dynamic_cast<CStatic*>(child) && !IsDecorationStatic(*child)) {
            texts.push_back({"static " + id, child->GetWindowText(), {}});
        }
        Collect(*child, texts);
    }
}

} // namespace shown

// What the window shows in its value-showing controls and paints, children included.
inline std::vector<ShownText> ShownTexts(CWnd& window) {
    std::vector<ShownText> texts;
    shown::Collect(window, texts);
    PaintedLabels painted;
    CDC::RecordWidgetLabels(&painted);
    CBitmap picture;
    CRect client;
    window.GetClientRect(&client);
    RenderClientArea(&window, picture, client.Width(), client.Height());
    CDC::RecordWidgetLabels(nullptr);
    for (const PaintedLabel& label : painted)
        texts.push_back(
            {"painted at (" + std::to_string(label.rect.left) + ", " + std::to_string(label.rect.top) + ")",
             label.text,
             {}});
    return texts;
}

// A number in a text: its digits (a decimal point dropped) and whether a minus sign stands before
// it. A minus counts as a sign only where no letter or digit stands before it ("Un-05" is a name).
struct ShownNumber {
    std::string digits;
    bool negative = false;
    std::string text; // as shown, sign included
};

inline std::vector<ShownNumber> NumbersIn(const std::string& text) {
    std::vector<ShownNumber> numbers;
    size_t i = 0;
    const auto isDigit = [&](size_t k) {
        return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
    };
    while (i < text.size()) {
        if (!isDigit(i)) {
            ++i;
            continue;
        }
        // A digit that continues a name ("Pn412", "H7FFF", "Un-05") starts no number.
        const bool afterLetter = i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]));
        const bool afterNameDash =
            i > 1 && text[i - 1] == '-' && std::isalpha(static_cast<unsigned char>(text[i - 2]));
        if (afterLetter || afterNameDash) {
            while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])))
                ++i;
            continue;
        }
        ShownNumber number;
        const size_t start = i;
        number.negative =
            i > 0 && text[i - 1] == '-' && (i < 2 || !std::isalnum(static_cast<unsigned char>(text[i - 2])));
        while (isDigit(i) || (i < text.size() && (text[i] == '.' || text[i] == ',') && isDigit(i + 1))) {
            if (isDigit(i))
                number.digits += text[i];
            ++i;
        }
        number.text = (number.negative ? "-" : "") + text.substr(start, i - start);
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace ui
