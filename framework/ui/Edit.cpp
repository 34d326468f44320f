/*
 * Puts the platform's edit control on Qt: a multi-line style builds a QPlainTextEdit, any other a
 * QLineEdit that carries a LimitValidator. One EditState per control is shared by the validator,
 * the signal handlers and the bridge's setText. Its suppress count marks changes the program
 * makes, so each change sends EN_CHANGE to the parent once. The bridge's procedure answers
 * EM_SETSEL and EM_LIMITTEXT, and the CEdit methods pick the widget kind through Line and Multi,
 * so CreateWidget must have run before any of them. The text limit and the case and digit styles
 * act on single-line edits only.
 */
#include "framework/ui/Edit.h"

#include "framework/core/MessageSeam.h"
#include "framework/ui/WndInternal.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QValidator>

#include <climits>

namespace {

// Stands for "no limit": it is used when a limit of 0 or a larger one is asked for, and as the
// QLineEdit's own maximum length.
constexpr int kLargestLimit = 0x7FFFFFFE;

// A function-local static, so the hook exists on first use; while it is empty, RefusedInputSound
// beeps.
std::function<void(unsigned)>& SoundHook() {
    static std::function<void(unsigned)> hook;
    return hook;
}

// Programmatic changes notify once, after the text is in place, whatever Qt signals on the way.
struct EditState : QObject {
    // Nonzero while the program itself sets the text. Each increment is paired with a decrement
    // around one setText.
    int suppress = 0;
    // Only the single-line edit's textChanged handler keeps this, so the multi-line edit leaves it
    // empty.
    QString shown; // the text before the change being validated
};

// The text limit binds what the user types, pastes or drops, as the platform's edit does: text the
// program puts in stays whole however long it is, so a drive value is never cut on its way to the
// screen (and back). An insertion is trimmed to the room left, and what it loses is told by the
// refusal sound; deleting is always allowed.
class LimitValidator : public QValidator {
public:
    LimitValidator(EditState* state, QObject* parent) : QValidator(parent), state_(state) {}
    void SetLimit(int limit) { limit_ = limit; }
    int Limit() const { return limit_; }

    // Only an edit that makes the text longer and also puts it over the limit is trimmed. For
    // example, with limit 5 and "abcd", pasting "XYZ" at 2 gives "abXYZcd": prefix 2 and suffix 2,
    // so room is 1. The input becomes "abX" + "cd" = "abXcd", with the caret at 3.
    State validate(QString& input, int& pos) const override {
        const QString& before = state_->shown;
        if (state_->suppress || input.size() <= limit_ || input.size() < before.size() || input == before)
            return Acceptable;
        const qsizetype common = std::min(input.size(), before.size());
        qsizetype prefix = 0;
        while (prefix < common && input[prefix] == before[prefix])
            ++prefix;
        qsizetype suffix = 0;
        // The bound common - prefix keeps the suffix from overlapping the prefix when the same
        // characters repeat.
        while (suffix < common - prefix &&
               input[input.size() - 1 - suffix] == before[before.size() - 1 - suffix])
            ++suffix;
        const qsizetype room = limit_ - (prefix + suffix);
        // Sounds whenever anything is cut, even when part of the insertion fits.
        RefusedInputSound(MB_ICONEXCLAMATION);
        // With no room at all, Qt refuses the edit and the earlier text stays.
        if (room <= 0)
            return Invalid;
        input = input.left(prefix + room) + input.right(suffix);
        pos = static_cast<int>(prefix + room);
        return Acceptable;
    }

private:
    EditState* state_;
    int limit_ = kLargestLimit;
};

// Yields null for a multi-line edit, so limit calls do nothing there. The const_cast is needed
// because validator() hands back a const pointer.
LimitValidator* LimitOf(QLineEdit* line) {
    return line ? const_cast<LimitValidator*>(dynamic_cast<const LimitValidator*>(line->validator()))
                : nullptr;
}

// For example, 10 sets 10, while 0 or anything above kLargestLimit sets kLargestLimit. Text
// already in the control is left as it is, since only later edits are validated.
void ApplyLimit(QLineEdit* line, WPARAM maxChars) {
    if (LimitValidator* limit = LimitOf(line))
        limit->SetLimit(maxChars == 0 || maxChars > static_cast<WPARAM>(kLargestLimit)
                            ? kLargestLimit
                            : static_cast<int>(maxChars));
}

void Notify(QWidget* widget) {
    if (CWnd* w = CWnd::FromWidget(widget))
        w->NotifyParent(EN_CHANGE);
}

} // namespace

void RefusedInputSound(unsigned type) {
    if (SoundHook())
        SoundHook()(type);
    else
        QApplication::beep();
}

// Hands back the previous hook so the caller can restore it; passing an empty function brings back
// the beep.
std::function<void(unsigned)> SetRefusedInputSoundHook(std::function<void(unsigned)> hook) {
    std::function<void(unsigned)> old = std::move(SoundHook());
    SoundHook() = std::move(hook);
    return old;
}

void CEdit::CreateWidget(CWnd* wrapper, DWORD style, DWORD exStyle, const CRect& rect, CWnd* parent, int id) {
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    QWidget* widget = nullptr;
    // Created without a parent and later parented to the widget, so it is deleted with it. The
    // lambdas hold a raw pointer that lives exactly as long as the widget.
    auto* state = new EditState;
    if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parentWidget);
        edit->setReadOnly(style & ES_READONLY);
        edit->setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                                               : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, state] {
            if (!state->suppress)
                Notify(edit);
        });
        widget = edit;
    } else {
        auto* edit = new QLineEdit(parentWidget);
        edit->setReadOnly(style & ES_READONLY);
        // Qt's own length cap is pushed out of the way, so text the program sets is never cut; the
        // validator enforces the real limit.
        edit->setMaxLength(kLargestLimit);
        edit->setValidator(new LimitValidator(state, edit));
        if (style & ES_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        const DWORD align = style & ES_ALIGNMASK;
        edit->setAlignment(align == ES_CENTER  ? Qt::AlignHCenter | Qt::AlignVCenter
                           : align == ES_RIGHT ? Qt::AlignRight | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignVCenter);
        if (!(exStyle & WS_EX_CLIENTEDGE) && !(style & WS_BORDER))
            edit->setFrame(false);
        // Updated even while suppressed, so the validator compares against the text as it stands,
        // program-set text included.
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, state](const QString& text) {
            state->shown = text;
            if (state->suppress)
                return;
            // Letter case and digits-only styles apply to typed text as the platform's edit does.
            if (CWnd* w = CWnd::FromWidget(edit)) {
                // The style is read on each change, so later ModifyStyle calls for case take
                // effect, while ES_NUMBER is fixed when the control is created.
                const DWORD s = w->GetStyle();
                QString fixed = text;
                if (s & ES_UPPERCASE)
                    fixed = fixed.toUpper();
                else if (s & ES_LOWERCASE)
                    fixed = fixed.toLower();
                if (fixed != text) {
                    // setText moves the caret to the end, so the caret is put back. The suppress
                    // count keeps the nested textChanged from recasing or notifying again.
                    const int caret = edit->cursorPosition();
                    ++state->suppress;
                    edit->setText(fixed);
                    edit->setCursorPosition(caret);
                    --state->suppress;
                }
            }
            Notify(edit);
        });
        if (style & ES_NUMBER)
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, state](const QString& text) {
                QString digits;
                for (QChar c : text)
                    if (c.isDigit())
                        digits += c;
                if (digits != text) {
                    ++state->suppress;
                    edit->setText(digits);
                    --state->suppress;
                }
            });
        widget = edit;
    }
    state->setParent(widget);
    // A rectangle with negative width or height gives an empty widget rather than a negative size.
    widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    wrapper->AttachWidget(widget, id, style, exStyle, true);
    WndBridge* bridge = WndBridge::Of(widget);
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget))
        bridge->WatchViewport(multi->viewport());
    // Read-only edits ask for static colours; SetReadOnly keeps this in step.
    bridge->ctlColorKind = (style & ES_READONLY) ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    bridge->notifiesFocus = true;
    bridge->setFocusCode = EN_SETFOCUS;
    bridge->killFocusCode = EN_KILLFOCUS;
    // Signals raised during the set notify nothing, and the validator lets the whole text through.
    // Exactly one EN_CHANGE follows, even when the text is unchanged.
    bridge->setText = [widget, state](const std::string& text) {
        ++state->suppress;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->setText(QString::fromStdString(text));
        else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget))
            multi->setPlainText(QString::fromStdString(text));
        --state->suppress;
        Notify(widget);
    };
    bridge->getText = [widget]() -> std::string {
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text().toStdString();
        if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
            // Lines end in CR LF, as the platform's multi-line edit gives them.
            return multi->toPlainText().replace("\n", "\r\n").toStdString();
        }
        return {};
    };
    // Returning true marks the message as handled with *result set. A multi-line edit still takes
    // EM_SETSEL, but its selection is left alone.
    bridge->procedure = [widget](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        auto* line = qobject_cast<QLineEdit*>(widget);
        switch (message) {
        case EM_SETSEL:
            if (line) {
                const int length = static_cast<int>(line->text().size());
                const int start = static_cast<int>(wParam);
                // wParam is the start and lParam the end. For example, with length 5, (2, -1)
                // selects 2 to 5, and a negative start removes the selection.
                const int end = lParam < 0 || lParam > length ? length : static_cast<int>(lParam);
                if (start < 0)
                    line->deselect();
                else
                    line->setSelection(std::min(start, length), end - std::min(start, length));
            }
            *result = 0;
            return true;
        case EM_LIMITTEXT:
            ApplyLimit(line, wParam);
            *result = 0;
            return true;
        default:
            return false;
        }
    };
    ApplyInitialState(widget, style);
}

// Creates the widget with no extended style, so a single-line edit shows a frame only with
// WS_BORDER.
BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    if (!CanCreateWindow(this, parent))
        return FALSE;
    CreateWidget(this, style, 0, rect, parent, static_cast<int>(id));
    return TRUE;
}

namespace {
QLineEdit* Line(const CWnd* w) {
    return qobject_cast<QLineEdit*>(w->GetWidget());
}
QPlainTextEdit* Multi(const CWnd* w) {
    return qobject_cast<QPlainTextEdit*>(w->GetWidget());
}
} // namespace

void CEdit::SetLimitText(UINT maxChars) {
    ApplyLimit(Line(this), maxChars);
}

// Reports kLargestLimit for a multi-line edit, which has no validator.
UINT CEdit::GetLimitText() const {
    const LimitValidator* limit = LimitOf(Line(this));
    return static_cast<UINT>(limit ? limit->Limit() : kLargestLimit);
}

// The third argument is ignored. For "hello", SetSel(1, -1) selects 1 to 5, and SetSel(4, 2)
// selects 2 to 4 with the caret at 2.
void CEdit::SetSel(int start, int end, BOOL) {
    if (QLineEdit* line = Line(this)) {
        const int length = static_cast<int>(line->text().size());
        if (start < 0) {
            line->deselect();
            return;
        }
        if (end < 0 || end > length)
            end = length;
        start = std::min(start, length);
        if (start == end) {
            line->deselect();
            line->setCursorPosition(start);
        } else if (end > start) {
            line->setSelection(start, end - start);
        } else {
            line->setSelection(start, end - start); // a negative length selects backwards
        }
    } else if (QPlainTextEdit* multi = Multi(this)) {
        QTextCursor cursor = multi->textCursor();
        // characterCount counts the document's closing paragraph separator, which is taken off
        // here.
        const int length = multi->document()->characterCount() - 1;
        if (start < 0) {
            cursor.clearSelection();
        } else {
            if (end < 0 || end > length)
                end = length;
            cursor.setPosition(std::min(start, length));
            cursor.setPosition(end, QTextCursor::KeepAnchor);
        }
        multi->setTextCursor(cursor);
    }
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (QLineEdit* line = Line(this)) {
        if (line->hasSelectedText()) {
            start = line->selectionStart();
            end = line->selectionEnd();
        } else {
            // With no selection, both ends are the caret position.
            start = end = line->cursorPosition();
        }
    } else if (QPlainTextEdit* multi = Multi(this)) {
        const QTextCursor cursor = multi->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

DWORD CEdit::GetSel() const {
    int start = 0, end = 0;
    GetSel(start, end);
    // Start goes in the low word and end in the high word.
    return static_cast<DWORD>(MAKELPARAM(static_cast<unsigned>(start), static_cast<unsigned>(end)));
}

void CEdit::ReplaceSel(const std::string& text, BOOL) {
    if (QLineEdit* line = Line(this))
        line->insert(QString::fromStdString(text));
    else if (QPlainTextEdit* multi = Multi(this))
        multi->insertPlainText(QString::fromStdString(text));
}

// With no selection, QLineEdit::del removes the character right of the caret, while the multi-line
// path removes only selected text.
void CEdit::Clear() {
    if (QLineEdit* line = Line(this))
        line->del();
    else if (QPlainTextEdit* multi = Multi(this))
        multi->textCursor().removeSelectedText();
}

void CEdit::Copy() {
    if (QLineEdit* line = Line(this))
        line->copy();
    else if (QPlainTextEdit* multi = Multi(this))
        multi->copy();
}

void CEdit::Cut() {
    if (QLineEdit* line = Line(this))
        line->cut();
    else if (QPlainTextEdit* multi = Multi(this))
        multi->cut();
}

void CEdit::Paste() {
    if (QLineEdit* line = Line(this))
        line->paste();
    else if (QPlainTextEdit* multi = Multi(this))
        multi->paste();
}

BOOL CEdit::Undo() {
    if (QLineEdit* line = Line(this)) {
        // Reports whether an undo was possible before it ran; the multi-line path always reports
        // TRUE.
        const bool can = line->isUndoAvailable();
        line->undo();
        return can;
    }
    if (QPlainTextEdit* multi = Multi(this)) {
        multi->undo();
        return TRUE;
    }
    return FALSE;
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    if (QLineEdit* line = Line(this))
        line->setReadOnly(readOnly);
    else if (QPlainTextEdit* multi = Multi(this))
        multi->setReadOnly(readOnly);
    else
        return FALSE;
    // The style bits follow the widget, so GetStyle and the colour kind agree with what Qt shows.
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    if (WndBridge* bridge = WndBridge::Of(GetWidget()))
        bridge->ctlColorKind = readOnly ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
    return TRUE;
}

BOOL CEdit::GetModify() const {
    if (QLineEdit* line = Line(this))
        return line->isModified();
    if (QPlainTextEdit* multi = Multi(this))
        return multi->document()->isModified();
    return FALSE;
}

void CEdit::SetModify(BOOL modified) {
    if (QLineEdit* line = Line(this))
        line->setModified(modified);
    else if (QPlainTextEdit* multi = Multi(this))
        multi->document()->setModified(modified);
}

int CEdit::GetLineCount() const {
    // Counts paragraphs, not wrapped screen lines; a single-line edit always has one.
    if (QPlainTextEdit* multi = Multi(this))
        return multi->document()->blockCount();
    return 1;
}

void CEdit::SetPasswordChar(char ch) {
    // Only switches masking on or off; the character itself is not used.
    if (QLineEdit* line = Line(this))
        line->setEchoMode(ch ? QLineEdit::Password : QLineEdit::Normal);
}

int CEdit::GetCaretIndex() const {
    if (QLineEdit* line = Line(this))
        return line->cursorPosition();
    if (QPlainTextEdit* multi = Multi(this))
        return multi->textCursor().position();
    return 0;
}

void CEdit::SetCaretIndex(int index) {
    if (QLineEdit* line = Line(this))
        line->setCursorPosition(index);
    else if (QPlainTextEdit* multi = Multi(this)) {
        QTextCursor cursor = multi->textCursor();
        // Clamped to the text length for a multi-line edit; the line edit hands the index to Qt as
        // it is.
        cursor.setPosition(std::clamp(index, 0, multi->document()->characterCount() - 1));
        multi->setTextCursor(cursor);
    }
}
