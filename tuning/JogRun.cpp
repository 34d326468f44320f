/*
 * Starts and stops the drive's jog run through the register services, keeping the two run-mode
 * registers so they can be put back. The saved values are tied to the link device they were read
 * from. StartJogRun saves them before it writes anything, and the restore helpers compare that
 * device before writing back. Every write of a start goes through the state's take-back, so what
 * the start changed can be undone.
 */
#include "tuning/JogRun.h"

bool SaveRunRegisters(CRegisterServices& services, JogRunState& state) {
    const std::optional<int> a = services.ReadDriveRegister(jogreg::RunModeA);
    const std::optional<int> b = services.ReadDriveRegister(jogreg::RunModeB);
    // Both reads must succeed; otherwise the state is left as it was, including an earlier save.
    if (!a || !b)
        return false;
    state.savedRunModeA = *a;
    state.savedRunModeB = *b;
    state.registersSaved = true;
    state.savedOn = services.Stops.LinkDevice();
    return true;
}

bool RunRegistersSavedHere(const CRegisterServices& services, const JogRunState& state) {
    return state.registersSaved && state.savedOn == services.Stops.LinkDevice();
}

bool RestoreRunRegisters(CRegisterServices& services, const JogRunState& state) {
    // When nothing was saved from the drive linked now, this counts as restored and nothing is
    // written.
    return !RunRegistersSavedHere(services, state) || WriteSavedRunRegisters(services, state);
}

bool WriteSavedRunRegisters(CRegisterServices& services, const JogRunState& state) {
    if (!state.registersSaved)
        return true;
    // Both writes are sent even when the first is refused.
    const bool a = services.WriteDriveRegister(jogreg::RunModeA, state.savedRunModeA) != 0;
    const bool b = services.WriteDriveRegister(jogreg::RunModeB, state.savedRunModeB) != 0;
    return a && b;
}

bool SetJogModeDigit(CRegisterServices& services, int digit) {
    const std::optional<int> word = services.ReadDriveRegister(jogreg::JogModeWord);
    if (!word)
        return false;
    // Example: word 0x1A37 with digit 1 becomes 0x1A31; only the low four bits of the digit are
    // used.
    return services.WriteDriveRegister(jogreg::JogModeWord, (*word & 0xFFF0) | (digit & 0x000F)) != 0;
}

JogStartResult StartJogRun(CRegisterServices& services, JogRunState& state,
                           const std::function<void()>& owe) {
    const std::optional<int> alarm = services.ReadDriveRegister(jogreg::AlarmPresent);
    if (!alarm)
        return JogStartResult::AlarmUnknown;
    if (*alarm != 0)
        return JogStartResult::AlarmActive;
    // Values already saved from this drive are kept and not read again.
    if (!RunRegistersSavedHere(services, state) && !SaveRunRegisters(services, state))
        return JogStartResult::NotSaved;
    if (owe)
        owe();
    CRunTakeBack& takeBack = state.takeBack;
    // A take-back kept for another drive is started anew for this one.
    if (takeBack.Device() != services.Stops.LinkDevice())
        takeBack.Reset(services.Stops.LinkDevice());
    // RunModeB is not written when RunModeA is refused.
    if (!takeBack.Write(services, jogreg::RunModeA, 2, state.savedRunModeA) ||
        !takeBack.Write(services, jogreg::RunModeB, 2, state.savedRunModeB)) {
        RestoreRunRegisters(services, state);
        return JogStartResult::ModeRefused;
    }
    if (!takeBack.Write(services, jogreg::RunCommand, 1, 0)) {
        RestoreRunRegisters(services, state);
        return JogStartResult::CommandRefused;
    }
    // A run the jog mode word does not arm is not the run the user set: it is stopped and put back
    // at once.
    if (!takeBack.WriteBits(services, jogreg::JogModeWord, 0x000F, 1, 0)) {
        // Runs the take-back's stop writes on the drive.
        takeBack.Stop()(services);
        return JogStartResult::ModeRefused;
    }
    state.running = true;
    return JogStartResult::Started;
}

JogStopResult StopJogRunOnDrive(CRegisterServices& services, JogRunState& state) {
    JogStopResult result;
    result.stopped = services.WriteDriveRegister(jogreg::RunCommand, 0) != 0;
    // Digit 0 is cleared only after the stop was accepted.
    if (result.stopped)
        SetJogModeDigit(services, 0);
    result.registersRestored = RestoreRunRegisters(services, state);
    return result;
}
