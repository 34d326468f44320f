/*
 * Input rules for single-line edit fields, working on char32_t text through an EditHost that
 * performs the actual edits. EditRules chooses a behaviour from the field kind: a masked one for
 * hexadecimal and dotted fields, a numeric one for signed decimals with optional decimals and
 * digit grouping, or none for plain fields, and routes characters, key downs, pastes and set text
 * to it. Behaviours read the host's text and selection, then edit through SetSel, ReplaceSel,
 * DefaultChar and key downs sent back to the host; GetValidText rebuilds the text the rules allow
 * and is applied after pastes and set text. The decimal point and group separator come from the
 * user's environment unless overridden.
 */
#include "controls/EditRules.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <optional>

namespace {

bool IsDecimal(EditChar c) {
    return c >= U'0' && c <= U'9';
}
bool IsHex(EditChar c) {
    return IsDecimal(c) || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}
bool IsPrintable(EditChar c) {
    // Control characters below space and DEL are not printable; everything else, non-ASCII
    // included, is.
    return c >= 0x20 && c != 0x7F;
}
int Len(const EditText& text) {
    return static_cast<int>(text.size());
}

// When set, UserEditLocaleChars returns it instead of reading the environment.
std::optional<EditLocaleChars> localeOverride;

// The first character of a UTF-8 text, or 0 when it is empty or malformed.
EditChar FirstChar(const char* utf8) {
    if (!utf8 || !*utf8)
        return 0;
    const EditText text = ToEditText(utf8);
    return text.empty() ? 0 : text[0];
}

} // namespace

EditText ToEditText(const std::string& utf8) {
    EditText out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The number of continuation bytes follows from the lead byte: 0xxxxxxx none, 110xxxxx
        // one, 1110xxxx two, 11110xxx three; any other lead gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A bad lead byte or a sequence cut off by the end of the text becomes U+FFFD, and
        // decoding goes on at the next byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead keeps its payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07 for four;
        // for C3 A9, 0x03 shifted by 6 or'd with 0x29 gives U+00E9.
        char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        // On a bad continuation byte only the lead is replaced, and decoding resumes at the byte
        // after it.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string FromEditText(const EditText& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

EditLocaleChars UserEditLocaleChars() {
    if (localeOverride)
        return *localeOverride;
    EditLocaleChars chars;
    // The program itself runs with the "C" numeric locale; the field follows the user's environment.
    locale_t user = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // If the environment's locale cannot be built, the struct's own defaults are returned.
    if (!user)
        return chars;
    // An empty radix or separator string from the locale keeps the default character.
    if (EditChar c = FirstChar(nl_langinfo_l(RADIXCHAR, user)))
        chars.decimalPoint = c;
    if (EditChar c = FirstChar(nl_langinfo_l(THOUSEP, user)))
        chars.groupSeparator = c;
    // Freed only after both strings have been read, since they belong to the locale.
    freelocale(user);
    return chars;
}

void SetEditLocaleOverride(const EditLocaleChars* chars) {
    // A null pointer drops the override and goes back to the environment.
    if (chars)
        localeOverride = *chars;
    else
        localeOverride.reset();
}

// ---- shared

void EditBehavior::OnPaste() {
    // The selection from before the paste is restored when the pasted text had to be corrected, so
    // the caret does not follow the pasted text then.
    int start = 0, end = 0;
    host_->GetSel(start, end);
    host_->DefaultPaste();
    const EditText valid = GetValidText();
    if (valid != host_->Text()) {
        host_->SetWindowText(valid);
        host_->SetSel(start, end);
    }
}

// ---- masked

void MaskedEditBehavior::SetMask(const EditText& mask) {
    // set_ always takes the new mask; it is the mask CommonChar goes back to when the field is
    // typed anew after DigitAtPoint widened mask_.
    set_ = mask;
    if (mask == mask_)
        return;
    mask_ = mask;
    // Without a host the text cannot be checked yet.
    if (!host_)
        return;
    const EditText valid = GetValidText();
    if (valid != host_->Text())
        host_->SetWindowText(valid);
}

EditText MaskedEditBehavior::GetValidText() const {
    const EditText text = host_->Text();
    if (mask_.empty())
        return text;
    EditText result;
    // Walks text and mask together; with mask "##:##", text "1234" becomes "12:34": '3' meets ':',
    // so ':' is filled in and '3' takes the next '#'.
    const int length = Len(mask_);
    int i = 0;
    for (EditChar c : text) {
        if (i >= length)
            break;
        // Only decimal digits fill places here, in the hexadecimal field too: its letters are
        // taken as typed, and a paste or a new mask keeps the text up to the first letter.
        if (IsDecimal(c) && !(mask_[static_cast<std::size_t>(i)] == c)) {
            // Literals before the next digit place are filled in for the user.
            while (i < length && mask_[static_cast<std::size_t>(i)] != U'#')
                result.push_back(mask_[static_cast<std::size_t>(i++)]);
            if (i >= length)
                break;
            result.push_back(c);
        } else if (c == mask_[static_cast<std::size_t>(i)]) {
            // A non-digit stays only where it equals the mask character at its place.
            result.push_back(c);
        } else {
            // The first character that fits no place ends the text; everything after it is
            // dropped.
            break;
        }
        ++i;
    }
    return result;
}

void MaskedEditBehavior::OnKeyDown(unsigned key) {
    if (key != kEditKeyDelete) {
        host_->DefaultKeyDown(key);
        return;
    }
    int start = 0, end = 0;
    host_->GetSel(start, end);
    const int length = Len(host_->Text());
    // Delete acts only when the selection reaches the end or the caret is on the last character,
    // so text shrinks only from the end and no place shifts; with "12:34" and the caret at 4 the
    // '4' goes, with the caret at 1 nothing happens.
    if (end == length || (start == end && start == length - 1))
        host_->DefaultKeyDown(key);
}

bool MaskedEditBehavior::CommonChar(EditChar c, MaskPlace& at) {
    int start = 0, end = 0;
    host_->GetSel(start, end);
    // A field typed anew (empty, or all of it replaced by the key): its whole part grows again from
    // the mask set.
    const int all = Len(host_->Text());
    // The set mask returns only when the whole text is empty or selected and the key types, or is
    // Backspace.
    if (mask_ != set_ && start == 0 && end == all && (all == 0 || IsPrintable(c) || c == kEditBackspace))
        mask_ = set_;
    const int length = Len(mask_);
    // With no mask, characters need only the host's approval.
    if (length == 0) {
        if (host_->AcceptsChar(c))
            host_->DefaultChar(c);
        return true;
    }
    // At or past the mask's end printable characters are refused; control characters are dropped
    // silently.
    if (start >= length && c != kEditBackspace) {
        if (IsPrintable(c))
            host_->Refuse(); // the text cannot grow past the mask
        return true;
    }
    const int textLength = Len(host_->Text());
    if (c == kEditBackspace) {
        // Inside the text Backspace acts as Delete, which only removes from the end.
        if (start != textLength)
            host_->SendKeyDown(kEditKeyDelete);
        else
            host_->DefaultChar(c);
        return true;
    }
    // Control characters other than Backspace pass on only when the host accepts them.
    if (!IsPrintable(c)) {
        if (host_->AcceptsChar(c))
            host_->DefaultChar(c);
        return true;
    }
    const EditChar place = mask_[static_cast<std::size_t>(start)];
    if (!hex_ && place == U'.' && IsDecimal(c)) {
        // A digit never goes past the point in place of a whole digit the field has no room for.
        DigitAtPoint(c, start, end);
        return true;
    }
    if (place != U'#' && IsDecimal(c) && c != place) {
        // A digit typed on a literal: fill in the literals and type it at the next digit place.
        const std::size_t next = mask_.find(U'#', static_cast<std::size_t>(start) + 1);
        // With mask "##:##", text "12" and the caret at 2, typing '3' fills in ":" and types the
        // '3' after it, giving "12:3"; with no '#' after the caret the digit is refused.
        if (next == EditText::npos)
            host_->Refuse();
        else if (host_->AcceptsChar(c)) {
            host_->SetSel(start, static_cast<int>(next));
            host_->ReplaceSel(
                mask_.substr(static_cast<std::size_t>(start), next - static_cast<std::size_t>(start)));
            host_->TypeKey(c);
        }
        return true;
    }
    // Everything else is left to the kind-specific handler with the place under the caret.
    at = {start, end, length, textLength, place};
    return false;
}

void MaskedEditBehavior::DigitAtPoint(EditChar c, int start, int end) {
    const std::size_t point = mask_.find(U'.');
    const std::size_t widestPoint = widest_.find(U'.');
    // Allowed only for a bare caret and when the widest mask has its point further right, that is
    // room for one more whole digit; mask "##.##" with widest "####.##" gives points 2 and 4, so
    // it is allowed.
    if (start != end || widestPoint == EditText::npos || widestPoint <= point) {
        host_->Refuse();
        return;
    }
    if (!host_->AcceptsChar(c))
        return;
    const EditText text = host_->Text();
    // A '#' is added in front so the mask's point moves right by one, matching the longer whole
    // part.
    mask_.insert(mask_.begin(), U'#');
    host_->SetWindowText(text.substr(0, static_cast<std::size_t>(start)) + c +
                         text.substr(static_cast<std::size_t>(start)));
    // The caret lands after the inserted digit, on the point again.
    host_->SetSel(start + 1, start + 1);
}

void MaskedEditBehavior::OnCharHex(EditChar c) {
    MaskPlace at;
    if (CommonChar(c, at))
        return;
    const auto [start, end, length, textLength, place] = at;
    if (place == U'#') {
        if (!IsHex(c)) {
            host_->Refuse();
            return;
        }
        if (!host_->AcceptsChar(c))
            return;
        // Only when the text fills the mask does a digit overwrite the character under the caret;
        // in a shorter text it is inserted.
        if (start == end && textLength == length)
            host_->SetSel(start, start + 1); // overwrite the character under the caret
        host_->ReplaceSel(EditText(1, c));
        return;
    }
    // A literal place takes only that literal.
    if (c != place) {
        host_->Refuse();
        return;
    }
    if (host_->AcceptsChar(c)) {
        if (start < textLength)
            host_->SetSel(start, start + 1); // step over the literal already there
        host_->ReplaceSel(EditText(1, c));
    }
}

void MaskedEditBehavior::OnCharDot(EditChar c) {
    MaskPlace at;
    if (CommonChar(c, at))
        return;
    const auto [start, end, length, textLength, place] = at;
    if (place == U'#') {
        // With mask "##.##", empty text and the caret at 0, typing '.' prepends two zeros, leaves
        // the caret at 2 and sends the '.' again, which now lands on the point place and gives
        // "00.".
        if (c == U'.') {
            // A point typed early pads the whole part with zeros up to the mask's own point.
            const std::size_t point = mask_.find(U'.');
            // A point typed at or after the mask's point, or into a mask without one, is refused.
            if (point == EditText::npos || static_cast<std::size_t>(start) >= point) {
                host_->Refuse();
                return;
            }
            const int count = static_cast<int>(point) - start;
            int caret = start;
            // Each zero is checked against the mask before the next, and the caret moves right
            // with the shifted digits.
            for (int k = 0; k < count; ++k) {
                host_->SetWindowText(EditText(U"0") + host_->Text());
                const EditText valid = GetValidText();
                if (valid != host_->Text())
                    host_->SetWindowText(valid);
                ++caret;
                host_->SetSel(caret, caret);
            }
            host_->SetSel(caret, caret + count - 1);
            host_->SendChar(U'.');
            return;
        }
        if (!IsDecimal(c)) {
            host_->Refuse();
            return;
        }
        if (!host_->AcceptsChar(c))
            return;
        // Inside the text a Delete is sent first; if a bare caret is left and the text fills the
        // mask, the digit overwrites the next character, otherwise it goes in at the selection.
        if (start < textLength) {
            host_->SendKeyDown(kEditKeyDelete);
            int s = 0, t = 0;
            host_->GetSel(s, t);
            if (s == t && textLength == length)
                host_->SetSel(s, s + 1);
            host_->ReplaceSel(EditText(1, c));
        } else {
            host_->DefaultChar(c);
        }
        return;
    }
    if (c != place) {
        host_->Refuse();
        return;
    }
    if (host_->AcceptsChar(c)) {
        // On a literal place the typed literal replaces the one there when the text fills the
        // mask, and is inserted when the text is shorter.
        if (start < textLength)
            host_->SetSel(start, textLength < length ? start : start + 1);
        host_->ReplaceSel(EditText(1, c));
    }
}

// ---- numeric

NumericEditBehavior::NumericEditBehavior(EditHost* host, int maxWholeDigits, int maxDecimalPlaces)
    : EditBehavior(host), maxWhole_(maxWholeDigits < 0 ? -maxWholeDigits : maxWholeDigits),
      maxDecimals_(maxDecimalPlaces < 0 ? 0 : maxDecimalPlaces), negativeAllowed_(maxWholeDigits >= 0),
      chars_(UserEditLocaleChars()) {}

// Keeps digits, the sign and the point; group separators, prefix characters and anything else drop
// out.
EditText NumericEditBehavior::Reduce(const EditText& text) const {
    EditText out;
    for (EditChar c : text)
        if (IsDecimal(c) || c == chars_.negativeSign || c == chars_.decimalPoint)
            out.push_back(c);
    return out;
}

int NumericEditBehavior::CountSeparators(const EditText& text) const {
    int count = 0;
    for (EditChar c : text)
        count += c == chars_.groupSeparator ? 1 : 0;
    return count;
}

// A negative maxWholeDigits passed to the constructor turns off negativeAllowed_ while its size
// still limits the whole digits.
EditText NumericEditBehavior::GetValidText() const {
    const EditText text = host_->Text();
    const int prefixLength = Len(prefix_);
    EditText number;
    int accepted = 0;
    int point = -1;
    bool sign = false;
    // With no prefix, 4 whole digits, 2 decimals, groups of 3, ',' and '.': "-12,345.678" keeps
    // "-1234" (the '5' over the limit is skipped), then ".67", and stops at '8', giving
    // "-1,234.67".
    for (int index = 0; index < Len(text); ++index) {
        const EditChar c = text[static_cast<std::size_t>(index)];
        // The sign counts only directly after the prefix; anywhere else it is skipped.
        if (c == chars_.negativeSign && index == prefixLength && negativeAllowed_) {
            number.push_back(c);
            ++accepted;
            sign = true;
        } else if (IsDecimal(c)) {
            // point is the count of kept characters before the point, so decimals are kept while
            // accepted is at most point + maxDecimals_.
            if (point >= 0) {
                if (accepted > point + maxDecimals_)
                    break;
                number.push_back(c);
                ++accepted;
            } else if (accepted != maxWhole_ + (sign ? 1 : 0)) {
                // Whole digits over the limit are skipped without stopping, so a point and
                // decimals after them are still kept.
                number.push_back(c);
                ++accepted;
            }
        } else if (c == chars_.decimalPoint && point < 0) {
            // In a field without decimals the point and everything after it are dropped.
            if (maxDecimals_ == 0)
                break;
            number.push_back(c);
            point = accepted++;
        }
    }
    const std::size_t at = number.find(chars_.decimalPoint);
    EditText whole = number.substr(0, at);
    const EditText tail = at == EditText::npos ? EditText() : number.substr(at);
    if (groupSize_ > 0) {
        // Grouping runs from the right over the whole part, skipping a leading sign.
        const std::size_t firstDigit = (!whole.empty() && whole[0] == chars_.negativeSign) ? 1 : 0;
        EditText grouped;
        int digits = 0;
        for (std::size_t i = whole.size(); i > firstDigit; --i) {
            if (digits > 0 && digits % groupSize_ == 0)
                grouped.insert(grouped.begin(), chars_.groupSeparator);
            grouped.insert(grouped.begin(), whole[i - 1]);
            ++digits;
        }
        whole = whole.substr(0, firstDigit) + grouped;
    }
    // With nothing kept the prefix goes too and the field is empty.
    if (whole.empty() && tail.empty())
        return EditText();
    return prefix_ + whole + tail;
}

void NumericEditBehavior::Reformat(int separatorsBefore) {
    int start = 0, end = 0;
    host_->GetSel(start, end);
    const int prefixLength = Len(prefix_);
    const EditText valid = GetValidText();
    // An empty result keeps the part of the prefix before the caret, or nothing once the caret was
    // past the prefix.
    if (valid.empty())
        host_->SetWindowText(end > prefixLength ? EditText()
                                                : prefix_.substr(0, static_cast<std::size_t>(end)));
    else
        host_->SetWindowText(valid);
    const int separators = CountSeparators(host_->Text());
    // The selection moves by the change in separators; typing a fourth 9 at the end of "999" makes
    // "9,999", one separator more, so the caret goes from 4 to 5.
    if (separators != separatorsBefore && end > prefixLength) {
        start += separators - separatorsBefore;
        end += separators - separatorsBefore;
    }
    host_->SetSel(start, end);
}

void NumericEditBehavior::OnChar(EditChar c) {
    const EditText text = host_->Text();
    const EditText reduced = Reduce(text);
    int start = 0, end = 0;
    host_->GetSel(start, end);
    const int prefixLength = Len(prefix_);
    const std::size_t pointAt = text.find(chars_.decimalPoint);
    const int point = pointAt == EditText::npos ? -1 : static_cast<int>(pointAt);
    const bool hasSign = !reduced.empty() && reduced[0] == chars_.negativeSign;
    const bool isDigit = IsDecimal(c);
    bool reformat = false;

    // Inside the prefix a prefix character steps over itself, and a digit, sign or point fills in
    // the rest of the prefix and goes after it.
    if (start < prefixLength && c != kEditBackspace) {
        if (c == prefix_[static_cast<std::size_t>(start)] && host_->AcceptsChar(c)) {
            host_->SetSel(start, start + 1);
            host_->ReplaceSel(EditText(1, c));
        } else if ((isDigit || c == chars_.negativeSign || c == chars_.decimalPoint) &&
                   host_->AcceptsChar(c)) {
            host_->SetSel(start, prefixLength);
            host_->ReplaceSel(prefix_.substr(static_cast<std::size_t>(start)));
            host_->DefaultChar(c);
        } else if (IsPrintable(c)) {
            // Other printable characters are refused there; control characters are dropped.
            host_->Refuse();
        }
        return;
    }

    bool enter = false; // go on to the plain entry of c
    if (c == chars_.negativeSign && negativeAllowed_) {
        // Typed anywhere but the number's start, the sign is removed or added there and the
        // selection shifts by one to stay on the same characters.
        if (start != prefixLength) {
            if (!host_->AcceptsChar(c))
                return;
            // From anywhere after the start of the number the sign toggles.
            if (hasSign) {
                host_->SetSel(prefixLength, prefixLength + 1);
                host_->ReplaceSel(EditText());
                host_->SetSel(start - 1, end - 1);
            } else {
                host_->SetSel(prefixLength, prefixLength);
                host_->ReplaceSel(EditText(1, c));
                host_->SetSel(start + 1, end + 1);
            }
            return;
        }
        // At the start with a sign already there the caret steps over it.
        if (hasSign && host_->AcceptsChar(c)) {
            host_->SetSel(start, start + 1);
            host_->ReplaceSel(EditText(1, c));
            return;
        }
        enter = true;
    } else if (c == chars_.decimalPoint && maxDecimals_ > 0) {
        // A second point only moves the caret to just after the existing one.
        if (point >= 0) {
            if (host_->AcceptsChar(c))
                host_->SetSel(point + 1, point + 1);
            return;
        }
        enter = true;
    } else if (!isDigit) {
        if (IsPrintable(c)) {
            host_->Refuse(); // a letter, a sign not allowed, a point in a whole number
            return;
        }
        // Control characters such as Backspace go to the plain entry, and the text is then
        // reformatted.
        reformat = true;
        enter = true;
    }

    if (!enter) {
        // The refused position is the end of a full whole part: with no prefix, 4 whole digits and
        // "1,234", a caret at 5 refuses the digit.
        if (point < 0 || start <= point) {
            const int separators = CountSeparators(text);
            if (start == prefixLength + maxWhole_ + separators + (hasSign ? 1 : 0)) {
                host_->Refuse();
                return;
            }
            const std::size_t reducedPoint = reduced.find(chars_.decimalPoint);
            const EditText wholePart = reduced.substr(0, reducedPoint);
            int wholeDigits = 0;
            for (EditChar w : wholePart)
                wholeDigits += IsDecimal(w) ? 1 : 0;
            // Full whole part elsewhere: a Delete then the digit overwrite the next character.
            if (wholeDigits >= maxWhole_) {
                if (host_->AcceptsChar(c)) {
                    // A full whole part: the digit overwrites the one under the caret.
                    host_->SendKeyDown(kEditKeyDelete);
                    host_->ReplaceSel(EditText(1, c));
                }
                return;
            }
            reformat = true;
        } else {
            const std::size_t reducedPoint = reduced.find(chars_.decimalPoint);
            const int decimals =
                reducedPoint == EditText::npos ? 0 : Len(reduced) - static_cast<int>(reducedPoint) - 1;
            // With 2 decimals and "1.25", a caret at 2 overwrites the '2', while a caret at 4 is
            // past the last decimal place and the digit is refused.
            if (decimals >= maxDecimals_) {
                if (start > point + maxDecimals_) {
                    host_->Refuse();
                    return;
                }
                if (!host_->AcceptsChar(c))
                    return;
                host_->SetSel(start, start + 1);
                host_->ReplaceSel(EditText(1, c));
                return;
            }
        }
    }

    const std::size_t pointBefore = reduced.find(chars_.decimalPoint);
    const int separatorsBefore = CountSeparators(text);
    if (host_->AcceptsChar(c))
        host_->DefaultChar(c);
    // Reformatting also runs when the point moved in the reduced text, as when a point is typed.
    if (reformat || Reduce(host_->Text()).find(chars_.decimalPoint) != pointBefore)
        Reformat(separatorsBefore);
}

void NumericEditBehavior::OnKeyDown(unsigned key) {
    if (key != kEditKeyDelete) {
        host_->DefaultKeyDown(key);
        return;
    }
    const EditText text = host_->Text();
    int start = 0, end = 0;
    host_->GetSel(start, end);
    const int prefixLength = Len(prefix_);
    // Inside the number, or when the text is only the prefix, Delete is applied, the text
    // regrouped, and a selection that reached the end leaves the caret at its start.
    if (start >= prefixLength || text == prefix_) {
        const bool reachedEnd = end == Len(text);
        host_->DefaultKeyDown(key);
        Reformat(CountSeparators(text));
        if (reachedEnd)
            host_->SetSel(start, start);
    } else if (end == Len(text)) {
        // A deletion starting in the prefix is allowed only when it runs to the end of the text.
        host_->DefaultKeyDown(key);
    }
}

// ---- dispatch per kind

EditRules::EditRules(EditKind kind, EditHost* host, const std::string& mask, int maxWhole, int maxDecimals)
    : kind_(kind), host_(host) {
    // Hexadecimal and dotted fields share the masked behaviour with the hex_ flag told apart; the
    // integer field is numeric with no decimals; the plain field has no behaviour.
    switch (kind) {
    case EditKind::Hex:
    case EditKind::MaskedDot:
        behavior_ = std::make_unique<MaskedEditBehavior>(host, ToEditText(mask), kind == EditKind::Hex);
        break;
    case EditKind::Numeric:
        behavior_ = std::make_unique<NumericEditBehavior>(host, maxWhole, maxDecimals);
        break;
    case EditKind::Integer:
        behavior_ = std::make_unique<NumericEditBehavior>(host, maxWhole, 0);
        break;
    case EditKind::Plain:
        break;
    }
}

MaskedEditBehavior* EditRules::Masked() const {
    // Null when the field's behaviour is of another kind or missing.
    return dynamic_cast<MaskedEditBehavior*>(behavior_.get());
}
NumericEditBehavior* EditRules::Numeric() const {
    return dynamic_cast<NumericEditBehavior*>(behavior_.get());
}

EditText EditRules::GetValidText() const {
    // A plain field's text is valid as it stands.
    return behavior_ ? behavior_->GetValidText() : host_->Text();
}

void EditRules::Char(EditChar c) {
    if (behavior_)
        behavior_->OnChar(c);
    else
        host_->DefaultChar(c);
}

void EditRules::KeyDown(unsigned key) {
    // The integer field leaves keys to the plain edit.
    if (behavior_ && kind_ != EditKind::Integer)
        behavior_->OnKeyDown(key);
    else
        host_->DefaultKeyDown(key);
}

void EditRules::Cut() {
    int start = 0, end = 0;
    host_->GetSel(start, end);
    // With nothing selected, cut neither copies nor deletes.
    if (start == end)
        return;
    host_->CopySelection();
    // The selection is removed with a Delete key down, as Clear does.
    host_->SendKeyDown(kEditKeyDelete);
}

void EditRules::Clear() {
    int start = 0, end = 0;
    host_->GetSel(start, end);
    if (start != end)
        host_->SendKeyDown(kEditKeyDelete);
}

void EditRules::Paste() {
    // The behaviours validate after the default paste; a plain field takes the default paste
    // alone.
    if (behavior_) {
        behavior_->OnPaste();
        return;
    }
    host_->DefaultPaste();
}

void EditRules::SetText(const EditText& text) {
    host_->DefaultSetText(text);
    // The hexadecimal field shows what the program sets as it is: its values carry letters.
    if (kind_ == EditKind::Hex)
        return;
    const EditText valid = GetValidText();
    // Corrected text replaces what was set only when the rules changed it.
    if (valid != text)
        host_->SetWindowText(valid);
}

void EditRules::Redisplay() {
    // Rewrites the text only when it no longer meets the rules.
    const EditText valid = GetValidText();
    if (valid != host_->Text())
        host_->SetWindowText(valid);
}
