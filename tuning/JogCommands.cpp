#include "tuning/JogCommands.h"

#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "link/services/StopHeld.h"
#include "link/services/TransferPass.h"

#include <utility>

bool WriteJogSpeed(CRegisterServices& services, int speed) {
    return services.WriteParameterByGroup(jogcmd::SpeedGroup, jogcmd::SpeedNumber, speed, 0) != 0;
}

CStopKeeper::Writes JogRunStopWrites() {
    return [](CRegisterServices& services) { return WriteJogSpeed(services, 0); };
}

CStopKeeper::Writes JogServoOffWrites(std::optional<int> speed) {
    // A refused write ends the sequence, as the view's own servo release does.
    return [speed](CRegisterServices& services) {
        return services.WriteDriveRegister(jogcmd::ModeRegister, 0) != 0 &&
               (!speed || WriteJogSpeed(services, *speed)) &&
               services.WriteDriveRegister(jogcmd::ServoRegister, 0) != 0;
    };
}

bool WriteJogServoOn(CRegisterServices& services) {
    if (!services.WriteDriveRegister(jogcmd::ServoRegister, 1))
        return false;
    if (WriteJogSpeed(services, 0))
        services.WriteDriveRegister(jogcmd::ModeRegister, 1);
    return true;
}

void CJogMotions::Begin(int speedBefore, bool servoOn) {
    speedBefore_ = speedBefore;
    servoOn_ = servoOn;
    device_ = services_.Stops.LinkDevice();
    speedFrom_ = device_;
    if (servoOn_)
        services_.Stops.Owe(JogServoMotion, TakingBack());
}

JogStart CJogMotions::Run(int speed) {
    const std::string device = services_.Stops.LinkDevice();
    CStopKeeper::Writes stop = JogRunStopWrites();
    if (device != device_) {
        std::optional<int> own, mode;
        {
            CBusyHold busy(services_);
            own = services_.ReadDriveRegister(jogcmd::SpeedRegister);
            if (own)
                mode = services_.ReadDriveRegister(jogcmd::ModeRegister);
        }
        if (!own)
            return JogStart::Unread;
        if (mode == 0)
            stop = [own = *own](CRegisterServices& services) {
                return WriteJogSpeed(services, 0) && WriteJogSpeed(services, own);
            };
    }
    runOn_ = device;
    runStop_ = stop;
    services_.Stops.Owe(JogRunMotion, stop);
    // The servo's taking-back stays owed to the drive the servo went on.
    if (servoOn_ && device_ == device)
        services_.Stops.Owe(JogServoMotion, TakingBack());
    bool taken;
    {
        CBusyHold busy(services_);
        taken = WriteJogSpeed(services_, speed);
    }
    // Refused: the motor did not start, and the speed is as it was.
    if (!taken && ConnectedFlag) {
        services_.Stops.Settle(JogRunMotion, device);
        return JogStart::Refused;
    }
    return JogStart::Done;
}

StopResult CJogMotions::StopRun() {
    // Kept on its own, the run's stop would leave the speed 0 after a servo taking-back already
    // delivered or not owed: it puts the servo's speed back itself.
    const CStopKeeper::Writes stop = runStop_ ? runStop_ : JogRunStopWrites();
    CStopKeeper::Writes kept;
    if (servoOn_ && runOn_ == device_ && !services_.Stops.Holds({JogServoMotion, device_}))
        kept = [stop, servo = TakingBack()](CRegisterServices& services) {
            const bool stopped = stop(services);
            return servo(services) && stopped;
        };
    // The release is the run's own stop, on the drive the run went to: when the loss's round
    // delivered it or sends it, nothing is left to do.
    return services_.Stops.SendRunStop(JogRunMotion, stop, kept, runOn_);
}

JogStart CJogMotions::ServoOnNow() {
    const std::string device = services_.Stops.LinkDevice();
    if (speedFrom_ != device) {
        std::optional<int> speed;
        {
            CBusyHold busy(services_);
            speed = services_.ReadDriveRegister(jogcmd::SpeedRegister);
        }
        if (!speed)
            return JogStart::Unread;
        speedBefore_ = *speed;
        speedFrom_ = device;
    }
    device_ = device;
    servoOn_ = true;
    refusedBack_ = StopResult::Taken;
    // Each write is owed back before it goes out; the servo first, the speed 0 before the jog mode,
    // each only after the one before was taken.
    servoWrites_.Reset(device);
    servoWrites_.OnChange = [this](const CStopKeeper::Writes& writes) {
        services_.Stops.Owe(JogServoMotion, writes);
    };
    bool taken;
    {
        CBusyHold busy(services_);
        taken = servoWrites_.Write(services_, jogcmd::ServoRegister, 1, 0) &&
                servoWrites_.Write(services_, jogcmd::SpeedRegister, 0, speedBefore_, WriteJogSpeed) &&
                servoWrites_.Write(services_, jogcmd::ModeRegister, 1, 0);
    }
    servoWrites_.OnChange = nullptr;
    if (taken || !ConnectedFlag)
        return JogStart::Done;
    // The drive refused one: the servo is not on as asked, what it took goes back now.
    servoOn_ = false;
    if (servoWrites_.Empty())
        services_.Stops.Settle(JogServoMotion, device);
    else
        refusedBack_ = services_.Stops.Send(JogServoMotion, servoWrites_.Stop(), {}, device);
    // Taken back, the window's end puts back the whole of it again (a run since writes the speed).
    if (refusedBack_ == StopResult::Taken)
        servoWrites_.Reset(device);
    return JogStart::Refused;
}

StopResult CJogMotions::ServoOff() {
    const bool wasOn = std::exchange(servoOn_, false);
    const bool held = StopHeld(services_.Stops, JogServoMotion);
    if (device_ != services_.Stops.LinkDevice() && !held)
        return StopResult::Taken;
    if (!ConnectedFlag) {
        // Without a link a servo that was never on owes nothing: kept, its taking-back would be named
        // as a stop the drive did not take.
        if (!wasOn && !held)
            return StopResult::Taken;
        // The drop keeps sending this very taking-back, or its round delivered it already: sent anew
        // it would go out, and be told, twice.
        return services_.Stops.SendRunStop(JogServoMotion, TakingBack());
    }
    const StopResult result = services_.Stops.Send(JogServoMotion, TakingBack(), {}, device_);
    // Out of jog mode with the servo off the motor cannot run: a run's stop still owed there (the
    // drive refused it) would only write the speed 0 over the one just put back.
    if (result == StopResult::Taken && runOn_ == device_)
        services_.Stops.Settle(JogRunMotion, device_);
    return result;
}
