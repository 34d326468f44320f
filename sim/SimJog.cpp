/*
 * Couples a jog and auto-tuning model to a simulated drive and machine. The constructor registers
 * Sync as a memory model's beforeRequest and installs register rules: the tuning-step register
 * hands out a scripted list of steps, the tuning-mode register takes the operator's answer, and
 * the notch, low-frequency and 0x0F07 registers start detections or count offset adjustments. Rule
 * callbacks run under the drive's lock and touch only mutex_-guarded members. Sync runs before
 * each request, settles the shared state under mutex_, then releases it before writing tuned,
 * restored or detected values and alarms to the drive and a speed command to the machine, so the
 * lock order is always drive first, mutex_ second.
 */
#include "sim/SimJog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint16_t RegJogSpeed = 0x0201;
constexpr uint16_t RegJogMode = 0x1801;
constexpr uint16_t RegJogServo = 0x1803;
constexpr uint16_t RegRunModeA = 0x1704;
constexpr uint16_t RegRunModeB = 0x1705;
constexpr uint16_t RegRunCommand = 0x170E;
constexpr uint16_t RegJogModeWord = 0x0C25;
constexpr uint16_t RegStopTime = 0x0C26;
constexpr uint16_t RegSpeed = 0x0C28;
constexpr uint16_t RegDistance = 0x0C29;
constexpr uint16_t RegUn45 = 0x0635;
constexpr uint16_t RegTuningEnable = 0x003E;
constexpr uint16_t RegTuningDistance = 0x003F; // Cn060, 0.1 rev
constexpr uint16_t RegTuningSpeed = 0x0040;    // Cn061, rpm
constexpr uint16_t RegTuningStopTime = 0x0C0B; // x 100 ms
constexpr uint16_t RegTuningStep = 0x1710;
constexpr uint16_t RegAlarmCode = 0x1711;
constexpr uint16_t RegAlarmPresent = 0x1712;
constexpr uint16_t RegTuningMode = 0x171A;
constexpr uint16_t RegNotchDetect = 0x0042; // Cn063
constexpr uint16_t RegLowDetect = 0x032D;   // Pn336
constexpr uint16_t NotchFrequencies[] = {0x000E, 0x0045, 0x0048, 0x004B, 0x004E};
constexpr uint16_t LowFrequencies[] = {0x0330, 0x0332, 0x0334};

} // namespace

CSimJog::CSimJog(CSimDrive& drive, CSimMachine& machine, SimMechanismParams mechanism)
    : drive_(drive), machine_(machine), mechanism_(mechanism) {
    // No blockWord is given, so block reads see the plain registers; Sync only keeps them current.
    drive_.AddMemoryModel({[this] { Sync(); }, {}});
    SimRegisterRule step;
    step.readOnly = true;
    // Each read returns the next scripted step and stays on the last entry once the list runs out.
    // With steps {1, 2, 0}, reads give 1, 2, 0, 0...; the 2 marks step 1 tuned, and the first 0
    // read at the end finishes the run. A 0 earlier in the list does not.
    step.onRead = [this](uint16_t) -> uint16_t {
        std::lock_guard lock(mutex_);
        if (!tuning_ || tuningSteps_.empty())
            return 0;
        const int value = tuningSteps_[std::min(tuningIndex_, tuningSteps_.size() - 1)];
        if (tuningIndex_ < tuningSteps_.size())
            ++tuningIndex_;
        // The alarm itself is raised by the next Sync, outside this lock.
        if (alarmStep_ > 0 && value == alarmStep_)
            alarmPending_ = true;
        // A step reported means the steps before it are tuned; the end means all of them are.
        if (value > 0)
            stepsTuned_ = std::max(stepsTuned_, value - 1);
        if (value == 0 && tuningIndex_ >= tuningSteps_.size() && !tuningFinished_) {
            tuningFinished_ = true;
            stepsTuned_ = TunedSteps;
            awaitingAnswer_ = true;
        }
        return static_cast<uint16_t>(value);
    };
    drive_.SetRule(RegTuningStep, step);
    SimRegisterRule mode;
    mode.onWrite = [this](uint16_t, uint16_t value) {
        std::lock_guard lock(mutex_);
        // Only a low nibble of 1 or 2 counts as an answer; other writes are stored but leave
        // answer_ unchanged.
        if ((value & 0xF) == 1 || (value & 0xF) == 2) {
            answer_ = value & 0xF;
            // Only a finished run waits for an answer; the nibble left from an earlier one is none.
            if (std::exchange(awaitingAnswer_, false) && answer_ == 2)
                restorePending_ = true;
        }
    };
    drive_.SetRule(RegTuningMode, mode);
    SimRegisterRule notch;
    notch.onWrite = [this](uint16_t, uint16_t value) {
        std::lock_guard lock(mutex_);
        // Values 1..5 pick the notch whose frequency register is written; the result appears after
        // 10 Syncs, that is 10 requests. Other values start nothing.
        if (value >= 1 && value <= 5) {
            notchDetect_ = value;
            detectCountdown_ = 10;
        }
    };
    drive_.SetRule(RegNotchDetect, notch);
    SimRegisterRule low;
    low.onWrite = [this](uint16_t, uint16_t value) {
        std::lock_guard lock(mutex_);
        if (value >= 1 && value <= 3) {
            lowDetect_ = value;
            detectCountdown_ = 10;
        }
    };
    drive_.SetRule(RegLowDetect, low);
    // "W10" F07 reaches the offset adjustment through register 0x0F07, which reads back as dn-07.
    SimRegisterRule offset;
    offset.onWrite = [this](uint16_t, uint16_t) {
        std::lock_guard lock(mutex_);
        ++offsetAdjustments_;
    };
    // Every accepted write counts, whatever the value.
    drive_.SetRule(0x0F07, offset);
}

int CSimJog::OffsetAdjustments() const {
    std::lock_guard lock(mutex_);
    return offsetAdjustments_;
}

// Rounded sqrt(k (Jm + Jl) / (Jm Jl)) / 2π from the mechanism's stiffness and inertias.
int CSimJog::ResonanceHz() const {
    const double jm = mechanism_.motorInertia, jl = mechanism_.loadInertia;
    return static_cast<int>(
        std::lround(std::sqrt(mechanism_.stiffness * (jm + jl) / (jm * jl)) / (2 * M_PI)));
}

// Order matters: TunedValuesOfStep slices this table by index, and Sync saves and restores
// heldBeforeRun_ by the same index.
const std::vector<std::pair<uint16_t, uint16_t>>& CSimJog::TunedValues() {
    // Every value within its parameter's range: one resonance found, so the second notch (Cn066)
    // stays off at its highest frequency.
    static const std::vector<std::pair<uint16_t, uint16_t>> values = {
        {0x001C, 30},  {0x0401, 120},  {0x0402, 800}, {0x0405, 60}, {0x0025, 480},
        {0x000E, 410}, {0x0045, 5000}, {0x0A06, 1},   {0x0A07, 1},  {0x0330, 1000},
        {0x0331, 50},  {0x0A08, 0},    {0x0A09, 100}, {0x0A0A, 50},
    };
    return values;
}

std::pair<size_t, size_t> CSimJog::TunedValuesOfStep(int step) {
    // Step 1 the inertia ratio, 2 the gains and filters, 3 the control model, 4 the friction words.
    static constexpr size_t ends[TunedSteps + 1] = {0, 1, 7, 11, 14};
    const auto k = static_cast<size_t>(std::clamp(step, 1, TunedSteps));
    return {ends[k - 1], ends[k]};
}

// The new list takes effect from the current index; only the start of a tuning run rewinds it to
// 0.
void CSimJog::SetTuningSteps(std::vector<int> steps) {
    std::lock_guard lock(mutex_);
    tuningSteps_ = std::move(steps);
}

void CSimJog::SetTuningAlarmAtStep(int step) {
    std::lock_guard lock(mutex_);
    alarmStep_ = step;
}

bool CSimJog::TuningRunning() const {
    std::lock_guard lock(mutex_);
    return tuning_;
}

int CSimJog::TuningAnswer() const {
    std::lock_guard lock(mutex_);
    return answer_;
}

uint16_t CSimJog::Un45Register() {
    return RegUn45;
}

// Load over motor inertia, ten times and rounded: motor 1.0, load 2.5 gives 25.
int CSimJog::InertiaRatioTimesTen() const {
    return static_cast<int>(std::lround(mechanism_.loadInertia / mechanism_.motorInertia * 10.0));
}

// Rest is 0x0C26 taken as milliseconds (×1000 µs); the pattern is bits 4..7 of the jog mode word.
CSimJog::StrokeShape CSimJog::JogStroke() const {
    return {static_cast<double>(drive_.GetRegister(RegSpeed)), drive_.GetRegister(RegDistance) / 10.0,
            drive_.GetRegister(RegStopTime) * 1000.0, (drive_.GetRegister(RegJogModeWord) >> 4) & 0xF};
}

// The stop-time register counts 100 ms (×100000 µs); pattern 0 alternates forward and back.
CSimJog::StrokeShape CSimJog::TuningStroke() const {
    // Forward then back over the set range, resting the stop time between strokes.
    return {static_cast<double>(drive_.GetRegister(RegTuningSpeed)),
            drive_.GetRegister(RegTuningDistance) / 10.0, drive_.GetRegister(RegTuningStopTime) * 100000.0,
            0};
}

// Example: 600 rpm over 1 rev moves 100000 µs; with 50000 µs rest the cycle is 150000. At t =
// 170000, stroke 1, 20000 µs in, still moving; pattern 0 on an odd stroke gives -600. During rest
// the command is 0.
double CSimJog::StrokeCommand(int64_t nowUs, const StrokeShape& shape) const {
    if (shape.rpm <= 0 || shape.distanceRev <= 0)
        return 0;
    const double moveUs = shape.distanceRev / shape.rpm * 60e6;
    const double cycle = moveUs + shape.restUs;
    const double t = static_cast<double>(nowUs - strokeStartUs_);
    const auto stroke = static_cast<int64_t>(t / cycle);
    // Pattern 0 starts forward and alternates, 1 starts back, 3 always runs back, any other always
    // forward.
    if (std::fmod(t, cycle) >= moveUs)
        return 0;
    const bool firstStroke = stroke % 2 == 0;
    bool forward = true;
    switch (shape.pattern) {
    case 0:
        forward = firstStroke;
        break;
    case 1:
        forward = !firstStroke;
        break;
    case 3:
        forward = false;
        break;
    default:
        break;
    }
    return forward ? shape.rpm : -shape.rpm;
}

// Reads and decides first, updates state under mutex_, and only then writes to the drive and
// machine, never holding mutex_ during a drive call.
void CSimJog::Sync() {
    // The drive's words are read and written without our lock: the drive calls us under its own.
    const bool jogServo = drive_.GetRegister(RegJogServo) == 1;
    const bool jogEnabled = drive_.GetRegister(RegJogMode) == 1;
    const bool tuning = drive_.GetRegister(RegRunCommand) == 1 && drive_.GetRegister(RegTuningEnable) == 1;
    // A tuning run takes precedence; a stroke also needs jog mode nibble 1 and both run modes at
    // 2.
    const bool stroke = !tuning && drive_.GetRegister(RegRunCommand) == 1 &&
                        (drive_.GetRegister(RegJogModeWord) & 0xF) == 1 &&
                        drive_.GetRegister(RegRunModeA) == 2 && drive_.GetRegister(RegRunModeB) == 2;
    const int64_t now = machine_.NowUs();
    double command = 0;
    double runSeconds;
    bool servoChange = false;
    bool strokeServo = false;
    int fromStep = 0, toStep = 0;
    bool remember = false;
    bool restore = false;
    bool raiseAlarm = false;
    int notchDone = 0;
    int lowDone = 0;
    {
        std::lock_guard lock(mutex_);
        // A starting stroke resets the time origin and the accumulated run time; the time keeps
        // growing only while consecutive Syncs both see a stroke.
        if (stroke && !stroke_) {
            strokeStartUs_ = now;
            runSeconds_ = 0;
        }
        if (tuning && !tuning_)
            strokeStartUs_ = now;
        if (stroke_ && stroke)
            runSeconds_ += static_cast<double>(now - lastUs_) / 1e6;
        stroke_ = stroke;
        lastUs_ = now;
        servoChange = jogServo != jogServo_;
        strokeServo = strokeServo_;
        jogServo_ = jogServo;
        runSeconds = runSeconds_;
        // A new tuning run resets its progress and saves the current values of every tuned
        // parameter for a later restore.
        if (tuning && !tuning_) {
            tuningIndex_ = 0;
            tuningFinished_ = false;
            stepsTuned_ = 0;
            stepsWritten_ = 0;
            awaitingAnswer_ = false;
            remember = true;
        }
        tuning_ = tuning;
        fromStep = stepsWritten_;
        // Steps are written once each and in order, even when reads jumped ahead: written 1, tuned
        // 3 writes steps 2 and 3.
        toStep = stepsWritten_ = std::max(stepsWritten_, stepsTuned_);
        restore = std::exchange(restorePending_, false);
        // One tick per Sync; when it reaches 0, any pending notch and low-frequency detections
        // complete together.
        if (detectCountdown_ > 0 && --detectCountdown_ == 0) {
            notchDone = std::exchange(notchDetect_, 0);
            lowDone = std::exchange(lowDetect_, 0);
        }
        raiseAlarm = std::exchange(alarmPending_, false);
    }
    if (remember) {
        std::vector<uint16_t> held;
        for (const auto& [address, value] : TunedValues())
            held.push_back(drive_.GetRegister(address));
        std::lock_guard lock(mutex_);
        heldBeforeRun_ = std::move(held);
    }
    for (int step = fromStep + 1; step <= toStep; ++step) {
        const auto [first, last] = TunedValuesOfStep(step);
        for (size_t i = first; i < last; ++i)
            drive_.SetRegister(TunedValues()[i].first, TunedValues()[i].second);
    }
    if (restore) {
        std::vector<uint16_t> held;
        {
            std::lock_guard lock(mutex_);
            held = heldBeforeRun_;
        }
        // Restores by table index; nothing happens if no run saved values.
        for (size_t i = 0; i < held.size() && i < TunedValues().size(); ++i)
            drive_.SetRegister(TunedValues()[i].first, held[i]);
    }
    if (notchDone) {
        // Writing 0 back to the trigger register marks the detection done.
        drive_.SetRegister(NotchFrequencies[notchDone - 1], static_cast<uint16_t>(ResonanceHz()));
        drive_.SetRegister(RegNotchDetect, 0);
    }
    if (lowDone) {
        // The chosen frequency register gets the fixed frequency, and the register after it the
        // fixed parameter.
        drive_.SetRegister(LowFrequencies[lowDone - 1], LowFrequencyTenthsHz);
        drive_.SetRegister(static_cast<uint16_t>(LowFrequencies[lowDone - 1] + 1), LowFrequencyParameter);
        drive_.SetRegister(RegLowDetect, 0);
    }
    if (raiseAlarm) {
        drive_.SetRegister(RegAlarmPresent, 1);
        drive_.SetRegister(RegAlarmCode, 35);
    }
    // Priority: stroke, then tuning, then a plain jog at the signed speed in 0x0201.
    if (stroke)
        command = StrokeCommand(now, JogStroke());
    else if (tuning)
        command = StrokeCommand(now, TuningStroke());
    else if (jogServo && jogEnabled)
        command = drive_.GetRegisterSigned(RegJogSpeed);
    {
        std::lock_guard lock(mutex_);
        command_ = command;
    }
    if (servoChange)
        drive_.SetServoOn(jogServo);
    // A stroke run, and the tuning run, excite the motor for their duration.
    const bool running = stroke || tuning;
    // Stroke and tuning runs switch the servo on and off themselves unless the jog servo already
    // holds it.
    if (running != strokeServo && !jogServo) {
        drive_.SetServoOn(running);
        std::lock_guard lock(mutex_);
        strokeServo_ = running;
    }
    // Outside the jog functions the machine keeps whatever command it has (the demonstration profile,
    // or another function's): the jog hands it back only once, when it ends.
    const bool commanding = running || jogServo;
    bool wasCommanding;
    {
        std::lock_guard lock(mutex_);
        wasCommanding = std::exchange(commanding_, commanding);
    }
    // Releasing with nullopt happens once, on the Sync where commanding ends, so other commands
    // are not overwritten.
    if (commanding)
        machine_.SetSpeedCommand(command);
    else if (wasCommanding)
        machine_.SetSpeedCommand(std::nullopt);
    // Rises towards the ratio as 1 - e^-t: ratio 25 after 1 s of stroke gives 15.8, written as 16.
    // It holds that value after the stroke until the next one starts.
    const double estimate = InertiaRatioTimesTen() * (1.0 - std::exp(-runSeconds));
    drive_.SetRegister(RegUn45, static_cast<uint16_t>(std::lround(estimate)));
}

double CSimJog::SpeedCommand() const {
    std::lock_guard lock(mutex_);
    return command_;
}

bool CSimJog::StrokeRunning() const {
    std::lock_guard lock(mutex_);
    return stroke_;
}
