/*
 * Runs the parameter comparison command. The selection dialog picks one of four modes, the chosen
 * run builds a CompareResult, and the outcome appears as a message or in the compare dialog. The
 * drive run walks DriveComparison's slots in order, reads each read slot through the register
 * services inside a CTransferPass that drives the progress bar, and hands every outcome to the
 * walk, which decides whether the run goes on. The file runs load the document files and pass them
 * to the pure comparison functions.
 */
#include "paramedit/CompareRuns.h"

#include "catalogue/KeloServoDoc.h"
#include "catalogue/RegisterMap.h"
#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"
#include "paramedit/CompareDlg.h"
#include "paramedit/CompareSelDialog.h"
#include "paramedit/DialogText.h"
#include "paramedit/ParamPassRules.h"
#include "paramedit/TransferProgress.h"
#include "resources/ids/paradialogs.h"
#include "resources/ids/paramedit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kCommunicationCaptionId = 61679;
constexpr int kCommunicateErrorId = 61681;

std::string CommunicationCaption() {
    return DialogText(kCommunicationCaptionId, "Communication Message");
}

// One slot's value from the drive; nothing when a read failed. A parameter without a register in
// the present link mode cannot be compared: *unreadable is set and no request is sent.
std::optional<int> ReadSlot(CRegisterServices& services, const DriveCompareSlot& slot, CTransferPass& pass,
                            bool& sixteenBitPath, bool& unreadable) {
    // Both outputs are reset on each call because the caller reads them after every one;
    // sixteenBitPath becomes false only on the 32-bit register path.
    unreadable = false;
    sixteenBitPath = true;
    // In Modbus mode this function advances the bar by two steps, one before the request and one
    // after it or after the refusal. With the caller's step that makes three per read slot.
    if (ModbusMode) {
        pass.Step();
        // Only a parameter with a Modbus register of its own is read: the 400 range of Pn would read
        // the registers of the 300 range, and a 32-bit value would lose its high word.
        if (!ModbusParameterAddress(slot.code)) {
            unreadable = true;
            pass.Step();
            return std::nullopt;
        }
        const std::optional<int> read =
            services.ReadParameterModbus(slot.letter, slot.number, ModbusAsciiFlag);
        pass.Step();
        if (!read)
            return std::nullopt;
        // The services convert by the group alone; the word is converted again with the index.
        const auto raw = static_cast<std::int16_t>(*read & 0xFFFF);
        return ConvertRawParameterValue(slot.letter, slot.number, raw, slot.index);
    }
    // The register map counts the newer-model groups by the number within the group (the index tells
    // the group); the walk's running count over those groups would address other parameters.
    const int number = slot.group >= CompareClassicGroupCount ? slot.element + 1 : slot.number;
    // Example: the fifth element of a newer-model group is looked up as number 5, whatever its
    // running count over those groups.
    const std::optional<std::uint16_t> address = ParameterRegisterAddress(slot.letter, number, slot.index);
    // There is no register for this parameter in the link's mode, so no request is sent.
    if (!address) {
        unreadable = true;
        return std::nullopt;
    }
    if (!IsDoubleWordParameter(slot.letter, number, slot.index)) {
        const std::optional<int> word = services.ReadDriveRegister16(*address);
        if (!word)
            return std::nullopt;
        return ConvertRawParameterValue(slot.letter, number, static_cast<std::int16_t>(*word), slot.index);
    }
    // This is set before both reads, so a failed 32-bit read still reports the 32-bit path.
    sixteenBitPath = false;
    const std::optional<int> lowWord = services.ReadDriveRegister16(*address);
    if (!lowWord)
        return std::nullopt;
    // The high word is in the register after the low word, and a failure of either read fails the
    // slot.
    const std::optional<int> highWord = services.ReadDriveRegister16(*address + 1);
    if (!highWord)
        return std::nullopt;
    // Example: low 0x0001 and high 0xFFFF join to 0xFFFF0001, which is returned as -65535.
    const auto low = static_cast<std::uint32_t>(*lowWord) & 0xFFFFu;
    const auto high = static_cast<std::uint32_t>(*highWord) & 0xFFFFu;
    // The whole 32-bit value: a 16-bit conversion would cut it.
    return static_cast<std::int32_t>((high << 16) | low);
}

} // namespace

// Returns nothing in these cases: without a link (after telling the user), when the pass refuses
// to start, after a read the walk will not accept, or when the pump reports that the editor has
// closed.
std::optional<CompareResult> CompareWithDrive(const CompareRunEnvironment& env) {
    if (!ConnectedFlag) {
        ShowMessage(DialogText(kCommunicateErrorId, "Communicate Error!"), CommunicationCaption(),
                    MB_OK | MB_ICONSTOP);
        return std::nullopt;
    }
    CRegisterServices& services = env.services;
    DriveComparison walk(env.document, env.document.Context(), env.projectMode);
    const int slotCount = walk.SlotCount();
    CTransferProgress progress(env.owner);
    CTransferPass pass(services, PassOwner(env.owner, &progress));
    if (pass.Refused())
        return std::nullopt;
    // The bar is sized for three steps per slot. A slot that is not read, and a register read
    // outside Modbus mode, each advance it by only one.
    pass.OpenProgress(IDD_PROGRESS_PARAEDIT, 3 * slotCount, DialogText(IDS_PD_COMPARE_CAPTION, "Compare"));
    const std::string comparing = DialogText(IDS_PD_COMPARING, "Comparing parameters...");
    pass.SetText(comparing);
    std::vector<std::string> notCompared; // parameters the link cannot ask for
    for (int s = 0; s < slotCount; ++s) {
        if (!walk.IsRead(s)) {
            pass.Step();
            continue;
        }
        pass.Step();
        const DriveCompareSlot slot = DriveCompareSlotAt(s);
        bool sixteenBitPath = true;
        bool unreadable = false;
        std::optional<int> value = ReadSlot(services, slot, pass, sixteenBitPath, unreadable);
        if (unreadable) {
            // Nothing to compare it with: shown as not read, and named once the walk is done.
            walk.TakeUnaddressable(s);
            // Only Modbus runs name unaddressable parameters, and only in groups a run may flag.
            // Outside Modbus mode such a slot is only shown as not read.
            if (ModbusMode && CompareGroupFlaggable(slot.group, env.projectMode))
                notCompared.push_back(slot.code);
            continue;
        }
        // A failed read outside the newer-model groups makes Take return false, and the pass is
        // failed with the comparing text.
        if (!walk.Take(s, value, sixteenBitPath)) {
            pass.Fail(comparing);
            return std::nullopt;
        }
        if (!pass.Pump())
            return std::nullopt; // the editor was closed meanwhile
    }
    pass.End();
    if (!notCompared.empty())
        ShowMessage(CodesLeftText({{DialogText(IDS_PD_NOT_COMPARED_MODBUS,
                                               "Not compared: these parameters have no Modbus address:"),
                                    notCompared}}),
                    DialogText(IDS_PD_COMPARE_CAPTION, "Compare"), MB_OK | MB_ICONEXCLAMATION);
    return walk.Finish();
}

std::optional<CompareResult> CompareWithFileRun(const CompareRunEnvironment& env,
                                                const CompareChoices& choices) {
    DocumentValueSet file;
    if (!LoadComparisonDocument(choices.filePath, file))
        return std::nullopt;
    return CompareWithFile(env.document, file, choices.fileName, env.document.Context(), env.projectMode);
}

std::optional<CompareResult> CompareFilesRun(const CompareRunEnvironment& env,
                                             const CompareChoices& choices) {
    DocumentValueSet first;
    DocumentValueSet second;
    // The second file is loaded only after the first one has loaded.
    if (!LoadComparisonDocument(choices.file1Path, first) ||
        !LoadComparisonDocument(choices.file2Path, second))
        return std::nullopt;
    return CompareFiles(first, choices.file1Name, second, choices.file2Name, env.document.Context(),
                        env.projectMode);
}

void ShowCompareOutcome(const CompareRunEnvironment& env, const CompareResult& result) {
    // When no element is flagged, the user gets a message and the compare dialog is not opened.
    if (result.DifferenceCount() == 0) {
        ShowMessage(DialogText(IDS_PD_NO_DIFFERENCE, "Parameter compare finished!No difference!"),
                    DialogText(IDS_PD_COMPARE_CAPTION, "Compare"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CCompareDlg dialog(env.owner);
    dialog.m_result = result;
    dialog.m_context = env.document.Context();
    dialog.m_document = &env.document;
    dialog.m_projectMode = env.projectMode;
    dialog.DoModal();
}

// The selection dialog starts from the previous choices. On OK, the picked ones go through
// AcceptCompareChoices into choices, which the run then reads and which seed the next command.
// Cancelling leaves choices untouched.
void RunCompareCommand(const CompareRunEnvironment& env, CompareChoices& choices) {
    CCompareSelDialog selection(env.owner);
    selection.m_mode = choices.mode;
    selection.m_filePath = choices.filePath;
    selection.m_fileName = choices.fileName;
    selection.m_file1Path = choices.file1Path;
    selection.m_file1Name = choices.file1Name;
    selection.m_file2Path = choices.file2Path;
    selection.m_file2Name = choices.file2Name;
    selection.m_context = env.document.Context();
    selection.m_document = &env.document;
    selection.m_projectMode = env.projectMode;
    if (selection.DoModal() != IDOK)
        return;
    const CompareChoices picked{selection.m_mode,      selection.m_filePath,  selection.m_fileName,
                                selection.m_file1Path, selection.m_file1Name, selection.m_file2Path,
                                selection.m_file2Name};
    AcceptCompareChoices(choices, picked);
    std::optional<CompareResult> result;
    switch (choices.mode) {
    case CompareDrive:
        result = CompareWithDrive(env);
        break;
    case CompareDefaults:
        result = CompareWithDefaults(env.document, env.document.Context(), env.projectMode);
        break;
    case CompareFile:
        result = CompareWithFileRun(env, choices);
        break;
    case CompareTwoFiles:
        result = CompareFilesRun(env, choices);
        break;
    // An unknown mode leaves the result empty, so nothing is shown.
    default:
        break;
    }
    if (result)
        ShowCompareOutcome(env, *result);
}
