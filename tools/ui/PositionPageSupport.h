#pragma once
// What the position pages share: the PC servo-on command and its state, the ON/OFF colour buttons,
// the short waits between a command and its read-back, and the run messages.
#include "framework/ui/MFCButton.h"
#include "link/services/StopKeeper.h"

#include <optional>
#include <string>

class CRegisterServices;

// Register 0x1703 (non-zero while the servo is on); nothing when the read fails.
std::optional<int> ReadServoOnState(CRegisterServices& services);
// Register 0x170E = state; true when the drive accepted it.
bool WriteServoOnCommand(CRegisterServices& services, int state);

// What the pages owe the stop keeper, by the name the user reads: the PC servo-on command of the
// system page, and the virtual inputs that start motion (MotionInputBits).
inline constexpr const char* PcServoMotion = "PC-SVON";
inline constexpr const char* VirtualInputMotion = "virtual input";
// 0x170E = 0.
CStopKeeper::Writes ServoOffWrites();
// Hn618 read now, the inputs that start motion cleared, written back; the others keep their states.
// False when the read or the write failed.
bool WriteMotionInputsOff(CRegisterServices& services);
// Hn618 = word, from a page's button. A word that switches on an input that starts motion owes their
// stop first; a word that switches the last of them off while their stop is owed is that stop, sent
// through the keeper (which tells the user when it could not be sent). Taken when the drive took the
// word; NoLink for a start without a link (nobody told yet).
struct InputWordResult {
    StopResult result = StopResult::Taken;
    bool told = false; // the keeper told the user already
};
InputWordResult WriteVirtualInputWord(CRegisterServices& services, int word);
// The path-program run's stop: Hn618 read now, DI1 (servo on) and DI3 (PTRG) cleared, written back;
// the other virtual inputs keep their states. False when the read or the write failed.
bool WritePathRunInputsOff(CRegisterServices& services);

inline constexpr unsigned long StateOnColour = 0x0000FF00;      // RGB(0, 255, 0)
inline constexpr unsigned long StateOffColour = 0x000000FF;     // RGB(255, 0, 0)
inline constexpr unsigned long StateUnknownColour = 0x00C0C0C0; // RGB(192, 192, 192)
// "ON" on green, "OFF" on red; a state that could not be read "----" on grey.
void PaintStateButton(CMFCButton& button, std::optional<bool> on);

// The drive needs a moment between a command and the state that follows from it.
void PauseMs(int ms);

std::string ToolText(int id);
// "Communicate Error!" captioned "Communication Message", stop icon.
void ShowLinkLost();
// The drive refused the servo-off a window's end sent: the window stays open, and what the user can do.
void ShowStopRefused();
// The codes of the refused writes, then "Write Failed!".
void ShowWritesRefused(const std::string& codes);
