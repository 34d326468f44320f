/*
 * Attaches the machine to the drive by installing register rules: read-only monitor words computed
 * from the mechanism at the moment of the read, trace and recorder registers whose writes reach
 * those memories, analysis registers, and a memory model whose first hook catches the clock up
 * before a request. Catching up copies the servo state, the terminals and the identity words from
 * the drive, then advances the mechanism, stopping at each due trace record and recorder sample.
 * With real time on, a thread repeats the catching up every 10 ms between requests. The mechanism
 * and memories are guarded by mutex_; drive words are read before it is taken.
 */
#include "sim/SimMachine.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit 0 of this word is overwritten with the servo state whenever TakeDriveWords runs with
// mirroring.
constexpr uint16_t RegInputTerminals = 0x0F03; // dn-03

// The monitor words that follow the mechanism (the contract in SimMachine.h).
struct MonitorWord {
    uint16_t address;
    SimSignal signal;
    // For example Un07 is 0x0607 (low, false) and 0x0608 (high, true), both reading the same
    // FeedbackPulses value.
    bool highWord; // the high word of a 32-bit value, whose low word is at address - 1
};
// A 32-bit signal takes two entries, so several signals appear twice; Un96 reads FeedbackPulses
// again at 0x066C/0x066D.
constexpr MonitorWord kMonitorWords[] = {
    {0x0601, SimSignal::SpeedFeedback, false},                                                 // Un01
    {0x0602, SimSignal::TorqueFeedback, false},                                                // Un02
    {0x0603, SimSignal::RegenerativeLoad, false},                                              // Un03
    {0x0604, SimSignal::EffectiveLoad, false},                                                 // Un04
    {0x0606, SimSignal::SpeedCommand, false},                                                  // Un06
    {0x0607, SimSignal::FeedbackPulses, false},                                                // Un07
    {0x0608, SimSignal::FeedbackPulses, true},    {0x0609, SimSignal::CommandPulses, false},   // Un08
    {0x060A, SimSignal::CommandPulses, true},     {0x0610, SimSignal::PositionError, false},   // Un14
    {0x0611, SimSignal::PositionError, true},     {0x061F, SimSignal::MultiTurn, false},       // Un24
    {0x0620, SimSignal::EncoderAbsolute, false},                                               // Un25
    {0x0621, SimSignal::EncoderAbsolute, true},   {0x0633, SimSignal::ElectricalAngle, false}, // Un43
    {0x0639, SimSignal::DriveTemperature, false},                                              // Un49
    {0x066C, SimSignal::FeedbackPulses, false},                                                // Un96
    {0x066D, SimSignal::FeedbackPulses, true},
};

} // namespace

CSimMachine::CSimMachine(CSimDrive& drive) : drive_(drive) {
    for (const MonitorWord& word : kMonitorWords) {
        SimRegisterRule rule;
        rule.readOnly = true;
        // The word is captured by value, so each rule knows its signal and half. Casting to
        // uint32_t splits negatives as two's complement: -1 reads 0xFFFF in both words, and 70000
        // reads 4464 low and 1 high.
        rule.onRead = [this, word](uint16_t) {
            std::lock_guard lock(mutex_);
            const auto value = static_cast<uint32_t>(mechanism_.Value(word.signal));
            return static_cast<uint16_t>(word.highWord ? value >> 16 : value & 0xFFFF);
        };
        drive_.SetRule(word.address, rule);
    }
    // Un09, the DC bus voltage, counts hundredths of a volt.
    SimRegisterRule busVoltage;
    busVoltage.readOnly = true;
    busVoltage.onRead = [this](uint16_t) {
        std::lock_guard lock(mutex_);
        // Rounds to the nearest hundredth: 311.004 V reads 31100.
        return static_cast<uint16_t>(std::lround(mechanism_.BusVolts() * 100.0));
    };
    drive_.SetRule(0x060B, busVoltage);
    // One handler shared by the trace and recorder ranges: every write in either range is handed
    // to both memories, stamped with the clock time.
    auto write = [this](uint16_t address, uint16_t value) {
        std::lock_guard lock(mutex_);
        trace_.OnWrite(address, value, nowUs_);
        recorder_.OnWrite(address, value, nowUs_);
    };
    for (uint16_t address = 0x1501; address <= 0x150E; ++address) {
        SimRegisterRule rule;
        rule.onWrite = write;
        // A read hook is installed only where the trace answers a read at construction; the other
        // addresses in the range keep only the write hook.
        if (trace_.Read(address))
            rule.onRead = [this](uint16_t a) {
                std::lock_guard lock(mutex_);
                return *trace_.Read(a);
            };
        drive_.SetRule(address, rule);
    }
    for (uint16_t address = 0x1521; address <= 0x1529; ++address) {
        SimRegisterRule rule;
        rule.onWrite = write;
        if (recorder_.Read(address))
            rule.onRead = [this](uint16_t a) {
                std::lock_guard lock(mutex_);
                return *recorder_.Read(a);
            };
        drive_.SetRule(address, rule);
    }
    for (uint16_t address : {uint16_t(0x1601), uint16_t(0x1602), uint16_t(0x1603), uint16_t(0x1604),
                             uint16_t(0x1605), uint16_t(0x1606), uint16_t(0x1607)}) {
        SimRegisterRule rule;
        rule.onWrite = [this](uint16_t a, uint16_t value) {
            std::lock_guard lock(mutex_);
            analysis_.OnWrite(a, value, mechanism_);
        };
        // Of these seven, only the state and sample frequency words get read hooks from the
        // analysis; the sample frequency also refuses writes.
        if (address == CSimAnalysis::SampleFrequencyRegister)
            rule.readOnly = true;
        if (address == CSimAnalysis::StateRegister || address == CSimAnalysis::SampleFrequencyRegister)
            rule.onRead = [this](uint16_t a) {
                std::lock_guard lock(mutex_);
                return *analysis_.Read(a);
            };
        drive_.SetRule(address, rule);
    }
    // Each scale is a 32-bit pair at its register and the next one, read-only and answered by the
    // analysis.
    for (uint16_t address :
         {CSimAnalysis::TorqueScaleRegister, uint16_t(CSimAnalysis::TorqueScaleRegister + 1),
          CSimAnalysis::SpeedScaleRegister, uint16_t(CSimAnalysis::SpeedScaleRegister + 1)}) {
        SimRegisterRule rule;
        rule.readOnly = true;
        rule.onRead = [this](uint16_t a) {
            std::lock_guard lock(mutex_);
            return *analysis_.Read(a);
        };
        drive_.SetRule(address, rule);
    }
    // The run command word sits among the read-only status words but takes the program's writes.
    drive_.SetRule(0x170E, SimRegisterRule{});
    // The analysis memory first: while a measurement holds data it is what a block read of
    // 0x1000..0x17FF reaches.
    drive_.AddMemoryModel({[this] { BeforeRequest(); },
                           [this](uint16_t address) -> std::optional<uint16_t> {
                               // Block reads try the analysis, then the trace, then the recorder;
                               // the first that holds the address answers, and none holding it
                               // yields nothing.
                               std::lock_guard lock(mutex_);
                               if (std::optional<uint16_t> word = analysis_.BlockWord(address))
                                   return word;
                               if (std::optional<uint16_t> word = trace_.BlockWord(address))
                                   return word;
                               return recorder_.BlockWord(address);
                           }});
}

void CSimMachine::TakeDriveWords(bool mirrorServo) {
    // The drive's words first, without our lock: the drive's rules take ours under its own.
    const int version = drive_.GetRegister(0x0F04);
    const int driveId = drive_.GetRegister(0x171E);
    const int series = drive_.Series();
    const bool servoOn = (drive_.GetRegister(0x1703) & 1) != 0;
    // dn-03 reports the input terminals as the recorder samples them: SON is the servo's state.
    const uint16_t terminals = drive_.GetRegister(RegInputTerminals) & 0x0FFE;
    if (mirrorServo)
        drive_.SetRegister(RegInputTerminals, static_cast<uint16_t>(terminals | (servoOn ? 1 : 0)));
    std::lock_guard lock(mutex_);
    trace_.SetDrive(version, driveId, series);
    mechanism_.SetServoOn(servoOn);
    mechanism_.SetInputTerminals(terminals);
}

void CSimMachine::BeforeRequest() {
    TakeDriveWords(true);
    std::lock_guard lock(mutex_);
    // The step per request always moves the clock; in real time the target becomes wall time when
    // that lies further ahead. Example: now 5000, step 1000, real 7400 gives 7400; real 5500 gives
    // 6000.
    int64_t target = nowUs_ + stepPerRequestUs_;
    if (realTime_)
        target = std::max(target, RealNowUs());
    AdvanceTo(target);
}

int64_t CSimMachine::RealNowUs() const {
    // Real time counts from the clock value at the moment real time was switched on, so switching
    // it on causes no jump.
    return realBaseUs_ + std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - realStart_)
                             .count();
}

void CSimMachine::KeepUpMain() {
    std::unique_lock wait(keepUpMutex_);
    // The wait returns true only once the destructor sets keepUpStop_, ending the loop; otherwise
    // it times out every kKeepUpInterval.
    while (!keepUpChanged_.wait_for(wait, kKeepUpInterval, [this] { return keepUpStop_; })) {
        // The keep-up lock is released during the work so the destructor can set the stop flag
        // without waiting for a catch-up.
        wait.unlock();
        TakeDriveWords(false);
        {
            std::lock_guard lock(mutex_);
            if (realTime_)
                AdvanceTo(RealNowUs());
        }
        wait.lock();
    }
}

// The thread must be joined here, before the mechanism and mutex it uses are destroyed.
CSimMachine::~CSimMachine() {
    {
        std::lock_guard wait(keepUpMutex_);
        keepUpStop_ = true;
    }
    keepUpChanged_.notify_all();
    if (keepUp_.joinable())
        keepUp_.join();
}

void CSimMachine::AdvanceTo(int64_t us) {
    for (;;) {
        // Advances in pieces so each trace record and recorder sample sees the mechanism at
        // exactly its due time; when both fall on the same time, both are taken.
        const int64_t next = std::min(trace_.NextRecordUs(), recorder_.NextSampleUs());
        if (next > us)
            break;
        mechanism_.AdvanceTo(next);
        if (trace_.NextRecordUs() == next)
            trace_.Record(mechanism_);
        if (recorder_.NextSampleUs() == next)
            recorder_.Sample(mechanism_);
    }
    // The mechanism is advanced to the target even when it lies before nowUs_, but the clock
    // itself never moves backwards.
    mechanism_.AdvanceTo(us);
    nowUs_ = std::max(nowUs_, us);
}

void CSimMachine::Advance(int64_t us) {
    // A terminal wired or the servo switched since the last request counts from now on.
    TakeDriveWords(true);
    std::lock_guard lock(mutex_);
    // A negative advance is treated as zero.
    AdvanceTo(nowUs_ + std::max<int64_t>(us, 0));
}

void CSimMachine::SetStepPerRequest(int64_t us) {
    std::lock_guard lock(mutex_);
    stepPerRequestUs_ = std::max<int64_t>(us, 0);
}

void CSimMachine::SetRealTime(bool on) {
    {
        std::lock_guard lock(mutex_);
        realTime_ = on;
        // Rebasing on each call keeps the clock continuous when real time is switched off and on
        // again.
        realStart_ = std::chrono::steady_clock::now();
        realBaseUs_ = nowUs_;
    }
    // The thread is started once and runs until destruction; while real time is off it only
    // refreshes the drive words and does not advance the clock.
    if (on && !keepUp_.joinable())
        keepUp_ = std::thread([this] { KeepUpMain(); });
}

int64_t CSimMachine::NowUs() const {
    // Each accessor takes mutex_, so a test may call it while the keep-up thread advances the
    // clock.
    std::lock_guard lock(mutex_);
    return nowUs_;
}

void CSimMachine::SetSpeedCommand(std::optional<double> rpm) {
    std::lock_guard lock(mutex_);
    mechanism_.SetSpeedCommand(rpm);
}

void CSimMachine::SetDemonstrationProfile(bool on) {
    std::lock_guard lock(mutex_);
    mechanism_.SetDemonstrationProfile(on);
}

// Reads the mechanism at the current clock, the same value a read of the matching monitor word
// would give now.
int32_t CSimMachine::Signal(SimSignal signal) const {
    std::lock_guard lock(mutex_);
    return mechanism_.Value(signal);
}

void CSimMachine::SetPositionTarget(std::optional<double> targetRad, double rpm) {
    std::lock_guard lock(mutex_);
    mechanism_.SetPositionTarget(targetRad, rpm);
}

double CSimMachine::MotorAngle() const {
    std::lock_guard lock(mutex_);
    return mechanism_.MotorAngle();
}

double CSimMachine::CommandAngle() const {
    std::lock_guard lock(mutex_);
    return mechanism_.CommandAngle();
}

double CSimMachine::MotorSpeedRpm() const {
    std::lock_guard lock(mutex_);
    return mechanism_.MotorSpeedRpm();
}

// These counts come from the trace as of the last catch-up; a test wanting current figures should
// advance the clock first.
int CSimMachine::TraceDroppedRecords() const {
    std::lock_guard lock(mutex_);
    return trace_.DroppedRecords();
}

uint32_t CSimMachine::TraceRecords() const {
    std::lock_guard lock(mutex_);
    return trace_.Records();
}

void CSimMachine::SetAnalysisOptions(const SimAnalysisOptions& options) {
    std::lock_guard lock(mutex_);
    analysis_.SetOptions(options);
}

SimAnalysisOptions CSimMachine::AnalysisOptions() const {
    std::lock_guard lock(mutex_);
    return analysis_.Options();
}

uint32_t CSimMachine::AnalysisTorqueScale() const {
    std::lock_guard lock(mutex_);
    return analysis_.TorqueScale();
}

// Like the other analysis figures, these read the analysis state under mutex_, as the register
// rules that change it do.
int CSimMachine::AnalysisAcknowledged() const {
    std::lock_guard lock(mutex_);
    return analysis_.Acknowledged();
}

int CSimMachine::AnalysisMeasurements() const {
    std::lock_guard lock(mutex_);
    return analysis_.Measurements();
}
