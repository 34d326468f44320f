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

bool CJogMotions::Run(int speed) {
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
            return false;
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
    CBusyHold busy(services_);
    WriteJogSpeed(services_, speed);
    return true;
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

bool CJogMotions::ServoOnNow() {
    const std::string device = services_.Stops.LinkDevice();
    if (speedFrom_ != device) {
        std::optional<int> speed;
        {
            CBusyHold busy(services_);
            speed = services_.ReadDriveRegister(jogcmd::SpeedRegister);
        }
        if (!speed)
            return false;
        speedBefore_ = *speed;
        speedFrom_ = device;
    }
    device_ = device;
    services_.Stops.Owe(JogServoMotion, TakingBack());
    servoOn_ = true;
    bool changed;
    {
        CBusyHold busy(services_);
        changed = WriteJogServoOn(services_);
    }
    // The drive refused the first write: nothing is on, nothing is owed.
    if (!changed && ConnectedFlag)
        services_.Stops.Settle(JogServoMotion);
    return true;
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
    return services_.Stops.Send(JogServoMotion, TakingBack(), {}, device_);
}
