/*
 * Implements the monitor readers as steps in two halves. Each step factory reads the view's
 * request flags, and for the status list the window's rows, when the step is made. Its read half
 * checks ConnectedFlag, asks the register services for the values and collects them in local
 * arrays. It then returns a CycleRead whose show stores the values and passes texts to whichever
 * window sink is open by then. RunStepHere runs both halves at once and turns good into the 1 or 0
 * of the older refresh calls. Request flags are cleared only in a show, so a failed read leaves
 * them set and the next cycle asks again.
 */
#include "link/services/MonitorReaders.h"

#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamCode.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/Format.h"
#include "link/LinkState.h"
#include "link/services/MonitorTexts.h"

#include <optional>

namespace {

// Diagnostics item n is read at kDnBase + n, so dn01 is the register just past it.
constexpr int kDnBase = 0x0F00;
// Life item i (0-based) is read at kLifeBase + i, four registers in a row.
constexpr int kLifeBase = 0x0647;

// The document's slot of a status item, or nullptr for an index it keeps no value for.
int* DocumentSlot(CKeloServoDoc* doc, int index) {
    if (!doc)
        return nullptr;
    // The index splits into a group and a number: 1005 gives group 10 and number 5. That maps to
    // m_Un[4] when group 10 is GroupUn and 5 <= DocUnCount. Index 0, a row without a code, gives
    // number 0 and no slot.
    const int number = index % 100;
    if (number < 1)
        return nullptr;
    if (index / 100 == GroupUn && number <= DocUnCount)
        return &doc->m_Un[number - 1];
    if (index / 100 == GrouponU && number <= DocOnUCount)
        return &doc->m_OnU[number - 1];
    return nullptr;
}

// A failed read shows nothing, so every stored value and window stays as it was.
CycleRead Failed() {
    return {false, [] {}};
}

} // namespace

// The show runs even after a failed read, which is harmless because Failed's show does nothing.
int RunStepHere(const CycleStep& step) {
    const CycleRead read = step();
    read.show();
    return read.good ? 1 : 0;
}

void CMonitorReaders::NewLink() {
    // Both on-demand reads are asked for again, so the next alarm and diagnostics steps read them
    // from the new drive.
    AlarmReadRequest = 1;
    ContactReadRequest = 1;
}

void CMonitorReaders::FollowCurrentAlarm(int code) {
    // AlarmHistory[0] is A01 as last read. Without an open alarm window nothing is requested, even
    // when the code differs.
    if (AlarmWindow && code != AlarmHistory[0])
        AlarmReadRequest = 1;
}

int CMonitorReaders::ReadAlarmHistory() {
    return RunStepHere(AlarmHistoryStep(false));
}

int CMonitorReaders::RefreshDiagnosticsDisplay() {
    return RunStepHere(DiagnosticsStep(false));
}

int CMonitorReaders::RefreshLifeData() {
    return RunStepHere(LifeDataStep());
}

int CMonitorReaders::RefreshMonitorDisplay() {
    return RunStepHere(MonitorDisplayStep());
}

CycleStep CMonitorReaders::AlarmHistoryStep(bool offThread) {
    const bool requested = AlarmReadRequest != 0;
    // A step built for another thread gets no progress window, so its read calls no window code.
    ITransferProgress* progress = offThread ? nullptr : services_.Progress;
    return [this, requested, progress]() -> CycleRead {
        if (!ConnectedFlag)
            return Failed();
        // Nothing was asked: a good read with an empty show, so RunStepHere returns 1 and nothing
        // changes.
        if (!requested)
            return {};
        if (progress)
            progress->Open(ProgressDialogResource, AlarmHistoryCount, std::string());
        std::array<int, AlarmHistoryCount> codes{};
        for (int i = 0; i < AlarmHistoryCount; ++i) {
            const int n = i + 1;
            if (progress)
                progress->SetStepText(AlarmStepText + (i == 0 ? std::string("AL") : Format("A%d", i)));
            // A01..A10 come through the register map. A code without a register fails the whole
            // history like a failed exchange.
            const std::optional<uint16_t> address = ParameterRegisterAddress('A', n, GroupAL * 100 + n);
            const std::optional<int> code = address ? services_.ReadDriveRegister(*address) : std::nullopt;
            if (!code) {
                if (progress)
                    progress->Close();
                return Failed(); // the request stays set: the next cycle starts again from A01
            }
            codes[i] = *code;
            if (progress)
                progress->SetPosition(i + 1, true); // a few steps: each one shown
        }
        if (progress)
            progress->Close();
        // The history, and the request's clearing, happen only on the show's thread. A read that
        // stopped halfway keeps the old ten codes.
        return {true, [this, codes] {
                    AlarmHistory = codes;
                    if (AlarmWindow) {
                        std::array<std::string, AlarmHistoryCount> texts;
                        for (int i = 0; i < AlarmHistoryCount; ++i)
                            texts[i] = AlarmNumberText(codes[i]);
                        AlarmWindow->ShowAlarmHistory(codes, texts);
                    }
                    AlarmReadRequest = 0;
                }};
    };
}

CycleStep CMonitorReaders::DiagnosticsStep(bool offThread) {
    const bool contactRead = ContactReadRequest != 0;
    // contactRead is taken when the step is made. A window opened after that gets its contact
    // group on a later cycle.
    return [this, contactRead, offThread]() -> CycleRead {
        if (!ConnectedFlag)
            return Failed();
        // Off the window's thread the group's reads keep nothing: the show stores them.
        std::optional<std::array<int, CRegisterServices::DioContactCount>> contacts;
        // Off the thread the contact words go into a local array for the show to store. On the
        // thread ReadDioContactParameters writes the document itself, with its progress window.
        if (contactRead && offThread) {
            contacts.emplace();
            for (int n = 1; n <= CRegisterServices::DioContactCount; ++n) {
                const std::optional<int> value = services_.ReadDioContactWord(n, false);
                if (!value)
                    return Failed();
                (*contacts)[static_cast<size_t>(n - 1)] = *value;
            }
        } else if (contactRead && !services_.ReadDioContactParameters()) {
            return Failed();
        }
        std::array<int, DiagnosticsItemCount> values{};
        for (int i = 0; i < DiagnosticsItemCount; ++i) {
            const int n = i + 1;
            const std::optional<int> word = services_.ReadDriveRegister16(kDnBase + n);
            if (!word)
                return Failed();
            // The word is sign-extended before conversion, so 0xFFFF reaches the converter as -1.
            values[i] = ConvertRawParameterValue('d', n, static_cast<int16_t>(*word), Groupdn * 100 + n);
        }
        return {true, [this, values, contactRead, contacts] {
                    if (contacts && services_.Document)
                        for (int n = 1; n <= CRegisterServices::DioContactCount; ++n)
                            services_.Document->Value(DocHn, n) = (*contacts)[static_cast<size_t>(n - 1)];
                    DnValues = values;
                    if (DiagnosticsWindow) {
                        DiagnosticsFrame frame;
                        for (int i = 0; i < DiagnosticsItemCount; ++i)
                            frame.texts[i] = DiagnosticsText(i + 1, values[i]);
                        // dn02 (values[1]) drives the output terminals and dn03 (values[2]) the
                        // input terminals.
                        frame.outputRow = OutputBitRow(values[1]);
                        frame.inputRow = InputBitRow(values[2]);
                        for (int k = 0; k < DiagnosticsOutputCount; ++k)
                            frame.outputStates[k] = OutputTerminalOn(values[1], k) ? 1 : 0;
                        for (int k = 0; k < DiagnosticsInputCount; ++k)
                            frame.inputStates[k] = InputTerminalOn(values[2], k) ? 1 : 0;
                        DiagnosticsWindow->SetDiagnostics(frame);
                        // A link lost between read and show still updates the frame, but it
                        // neither relabels nor redraws the terminal states.
                        if (ConnectedFlag) {
                            if (contactRead)
                                DiagnosticsWindow->ShowIoLabels();
                            DiagnosticsWindow->ShowIoStates();
                        }
                    }
                    if (contactRead)
                        ContactReadRequest = 0;
                }};
    };
}

CycleStep CMonitorReaders::LifeDataStep() {
    // The life data have no request flag: every run reads all four registers.
    return [this]() -> CycleRead {
        if (!ConnectedFlag)
            return Failed();
        std::array<int, LifeItemCount> values{};
        for (int i = 0; i < LifeItemCount; ++i) {
            const std::optional<int> value = services_.ReadDriveRegister(kLifeBase + i);
            if (!value)
                return Failed();
            values[i] = *value;
        }
        return {true, [this, values] {
                    // The counter restarts only after a good read, so a failed one leaves it
                    // counting.
                    LifeCycleCounter = 0;
                    if (LifeWindow)
                        LifeWindow->SetLifeValues(values);
                }};
    };
}

CycleStep CMonitorReaders::MonitorDisplayStep() {
    // The rows to read as the window lists them now: an enabled row whose item the document keeps.
    std::array<int, MonitorRowCount> items{};
    if (MonitorListWindow) {
        for (int row = 0; row < MonitorRowCount; ++row) {
            const int index = MonitorListWindow->RowItemIndex(row);
            if (DocumentSlot(services_.Document, index) && MonitorListWindow->RowEnabled(row))
                items[row] = index;
        }
    }
    // Without a window when the step is made, the read reports success and reads nothing, even if
    // a window opens before it runs.
    const bool window = MonitorListWindow != nullptr;
    return [this, items, window]() -> CycleRead {
        if (!ConnectedFlag)
            return Failed();
        if (!window)
            return {};
        std::array<std::optional<int>, MonitorRowCount> values;
        // A row's failed read leaves its value empty without failing the step. Only a loss of the
        // link, checked after all rows, fails it.
        for (int row = 0; row < MonitorRowCount; ++row)
            if (items[row])
                values[row] = services_.ReadDriveParameter(ParamCodeFromIndex(items[row]));
        if (!ConnectedFlag)
            return Failed(); // the link was lost meanwhile
        return {true, [this, items, values] {
                    // A window closed before the show stores nothing, not even the document
                    // values.
                    if (!MonitorListWindow)
                        return;
                    std::array<std::string, MonitorRowCount> texts;
                    for (int row = 0; row < MonitorRowCount; ++row) {
                        // A row given another item meanwhile waits for its own read.
                        int* value = DocumentSlot(services_.Document, items[row]);
                        if (!items[row] || !value || MonitorListWindow->RowItemIndex(row) != items[row])
                            continue;
                        // A read the drive refused or left unanswered shows as not read: the value
                        // the row had may be of an earlier read, or of another drive.
                        if (!values[row]) {
                            texts[row] = MonitorNotReadText;
                            continue;
                        }
                        *value = *values[row];
                        texts[row] = MonitorRowText(items[row], *value);
                    }
                    // The values were already stored above. Only the texts wait for an up link.
                    if (ConnectedFlag)
                        MonitorListWindow->SetRowTexts(texts);
                }};
    };
}
