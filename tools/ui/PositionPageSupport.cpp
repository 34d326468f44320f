/*
 * Gathers the register and Hn618 helpers the position pages share. Servo on and off use registers
 * 0x1703 and 0x170E, and the virtual inputs are read, changed and written back as the Hn618 word.
 * A write that switches on a motion input first owes its stop to services.Stops, so the stop stays
 * owed even if the reply is lost.
 */
#include "tools/ui/PositionPageSupport.h"

#include "framework/core/MessageSeam.h"
#include "framework/core/ResourceModule.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/StopHeld.h"
#include "link/services/TransferPass.h"
#include "resources/ids/tools.h"
#include "tools/VirtualInputs.h"

#include <chrono>
#include <thread>

namespace {
constexpr int RegServoStatus = 0x1703;
constexpr int RegServoCommand = 0x170E;
} // namespace

std::optional<int> ReadServoOnState(CRegisterServices& services) {
    return services.ReadDriveRegister(RegServoStatus);
}

bool WriteServoOnCommand(CRegisterServices& services, int state) {
    // Only a return of exactly 1 counts as accepted.
    return services.WriteDriveRegister(RegServoCommand, state) == 1;
}

bool WritePathRunInputsOff(CRegisterServices& services) {
    // A failed read leaves word empty through both WithBit calls, so nothing is written.
    const std::optional<int> word =
        WithBit(WithBit(services.ReadDriveParameter("Hn618"), BitServoOn, false), BitPtrg, false);
    return word && services.WriteDriveParameter("Hn618", *word) == 1;
}

CStopKeeper::Writes ServoOffWrites() {
    return [](CRegisterServices& services) { return WriteServoOnCommand(services, 0); };
}

bool WriteMotionInputsOff(CRegisterServices& services) {
    const std::optional<int> word = services.ReadDriveParameter("Hn618");
    return word && services.WriteDriveParameter("Hn618", *word & ~MotionInputBits) == 1;
}

InputWordResult WriteVirtualInputWord(CRegisterServices& services, int word) {
    CStopKeeper& keeper = services.Stops;
    const auto write = [word](CRegisterServices& s) { return s.WriteDriveParameter("Hn618", word) == 1; };
    // A word with no motion bit while their stop is held is that stop: it goes through the keeper,
    // with WriteMotionInputsOff as the writes owed.
    if ((word & MotionInputBits) == 0 && StopHeld(keeper, VirtualInputMotion)) {
        const StopResult result = keeper.Send(VirtualInputMotion, write, WriteMotionInputsOff);
        // told is true for NoLink and NoAnswer, the results the keeper reports to the user itself.
        return {result, result == StopResult::NoLink || result == StopResult::NoAnswer};
    }
    // Owed before the input goes on: one whose reply was damaged may well be on.
    if (word & MotionInputBits)
        keeper.Owe(VirtualInputMotion, WriteMotionInputsOff);
    bool accepted;
    {
        // The busy hold covers only the write.
        CBusyHold busy(services);
        accepted = write(services);
    }
    if (accepted)
        return {};
    // A refusal while linked is Refused; with the link gone it is NoLink, and nobody has been
    // told.
    return {ConnectedFlag ? StopResult::Refused : StopResult::NoLink, false};
}

void PaintStateButton(CMFCButton& button, std::optional<bool> on) {
    // A button that has no window yet is skipped.
    if (!button.GetSafeHwnd())
        return;
    button.SetFaceColor(!on ? StateUnknownColour : *on ? StateOnColour : StateOffColour);
    button.SetWindowText(!on ? "----" : *on ? "ON" : "OFF");
}

void PauseMs(int ms) {
    // Blocks the calling thread for the whole pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string ToolText(int id) {
    return LoadResString(id);
}

void ShowLinkLost() {
    ShowMessage("Communicate Error!", "Communication Message", MB_OK | MB_ICONSTOP);
}

void ShowStopRefused() {
    ShowMessage(ToolText(IDS_POS_STOP_REFUSED), CStopKeeper::Caption(), MB_OK | MB_ICONSTOP);
}

void ShowWritesRefused(const std::string& codes) {
    ShowMessage(codes + "\n" + ToolText(IDS_POS_WRITE_FAILED), std::string(), MB_OK | MB_ICONEXCLAMATION);
}
