#pragma once
// The JOG mode's drive traffic, shared by the JOG window and the view's WM_JOG_COMMAND. The jog speed
// travels as parameter 1 of group '2' (register 0x0201): written while the jog servo is on it turns
// the motor, 0 stops it. Two things a jog starts are owed to the stop keeper from their start, as
// writes bound to values: the run (its stop writes the speed 0) and the jog servo (its taking-back
// writes 0x1801 = 0, the speed the drive had before, 0x1803 = 0, in this order).
#include "link/services/RunTakeBack.h"
#include "link/services/StopKeeper.h"

#include <optional>
#include <string>

namespace jogcmd {
inline constexpr char SpeedGroup = '2';
inline constexpr int SpeedNumber = 1;
inline constexpr int SpeedRegister = 0x0201;
inline constexpr int ModeRegister = 0x1801;  // 1 while the drive is in jog mode
inline constexpr int ServoRegister = 0x1803; // 1 while the jog servo is on
} // namespace jogcmd

// The names the user reads in the keeper's messages.
inline constexpr const char* JogRunMotion = "jog";
inline constexpr const char* JogServoMotion = "jog servo";

bool WriteJogSpeed(CRegisterServices& services, int speed);
// The run's stop: speed 0.
CStopKeeper::Writes JogRunStopWrites();
// The jog servo's taking-back; without a known speed the speed is left as it is.
CStopKeeper::Writes JogServoOffWrites(std::optional<int> speed);
// 0x1803 = 1, speed 0, 0x1801 = 1, each only after the one before was accepted. False when the first
// write was not accepted (nothing changed on the drive).
bool WriteJogServoOn(CRegisterServices& services);

// What became of a jog write the window asked for.
enum class JogStart {
    Done,
    Refused, // the drive refused a write: what went before is taken back, the user is to be told
    Unread,  // nothing written: the speed of a drive linked since could not be read
};

// What one JOG window has started: its run and its jog servo, and the speed the drive had before the
// window opened (put back with the servo, never a speed a stop of the window wrote). The servo's
// taking-back goes to the drive the window opened on (or turned the servo on on), never to a drive
// linked since: that one has a speed of its own, and nothing of this window to take back. The servo
// turned on on a drive linked since puts back that drive's own speed, read before the servo goes on.
class CJogMotions {
public:
    explicit CJogMotions(CRegisterServices& services) : services_(services) {}

    // The window opened on a drive with this speed and jog servo state; a servo already on is owed.
    void Begin(int speedBefore, bool servoOn);
    int SpeedBefore() const { return speedBefore_; }
    bool ServoOn() const { return servoOn_; }

    // The run's stop is owed before the speed goes out: a run whose reply was damaged may well have
    // started. The servo's taking-back is owed again after it, so that a lost link sends the run's
    // stop first and the servo's speed last. On a drive linked since, where this window's servo is
    // not on, the speed is that drive's own: read first (unread, nothing runs: false), the run's stop
    // puts it back after the 0 unless that drive is in jog mode (put back, it would turn the motor).
    // Refused: the drive did not take the speed, nothing runs and no stop is owed for it.
    JogStart Run(int speed);
    StopResult StopRun();
    // Unread, with nothing written, when the link is on another drive than the speed was read from
    // and its speed cannot be read: its taking-back would have no speed of its own to put back.
    // Refused when the drive did not take one of the servo's writes: the servo is off, and what
    // was written before the refusal is taken back (a refused taking-back stays owed).
    JogStart ServoOnNow();
    // What the servo-on's refusal left: the taking-back of its earlier writes, when refused too.
    StopResult RefusedServoTakenBack() const { return refusedBack_; }
    // The servo's taking-back through the keeper, to the window's drive; the servo counts as off
    // whatever became of it (a refused one stays owed, an unsent one is kept). With the link on
    // another drive and nothing of the servo owed or kept, nothing is left to take back (Taken).
    StopResult ServoOff();
    // The keeper had the drive take the servo's taking-back (a lost link's round): it is off.
    void ServoTakenBack() { servoOn_ = false; }

private:
    // What the servo's writes put back: exactly what this window wrote, or the whole taking-back for
    // a servo that was on when the window opened.
    CStopKeeper::Writes TakingBack() const {
        return servoWrites_.Empty() ? JogServoOffWrites(speedBefore_) : servoWrites_.Stop();
    }

    CRegisterServices& services_;
    int speedBefore_ = 0;
    bool servoOn_ = false;
    std::string device_;    // the drive the servo went on
    std::string speedFrom_; // the drive the speed before was read from
    std::string runOn_;     // the drive the last run went to
    CStopKeeper::Writes runStop_;
    // The servo-on's writes, each taken back in the taking-back's order.
    CRunTakeBack servoWrites_{{jogcmd::ModeRegister, jogcmd::SpeedRegister, jogcmd::ServoRegister}};
    StopResult refusedBack_ = StopResult::Taken;
};
