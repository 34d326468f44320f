#include "link/services/LineOwner.h"

#include "link/LinkState.h"

#include <algorithm>
#include <utility>

namespace {

// How the drive port is opened for a link, and how a port is opened only to send kept stops.
constexpr int kLinkOpenBaud = 9600;
constexpr int kLinkTurnaroundMs = 500;
constexpr int kLinkQueue = 20000;
constexpr int kReplyTurnaroundMs = 177;
constexpr int kStopOpenBaud = 19200;
constexpr int kStopQueue = 2048;
// The register the re-check's probe reads (dn-03).
constexpr int kRegDn03 = 0x0F03;

void SetUpPort(CSerialExt& port, const LineSettings& line) {
    port.Setup(line.baud, line.dataBits, line.parity, line.stopBits);
    port.SetupReadTimeouts(ReadEndsAtGap);
    port.SetupHandshaking(HandshakeOff);
    port.SetupReadTimer(line.baud, kReplyTurnaroundMs);
}

} // namespace

CLineOwner::CLineOwner() {
    ProgramEnding = false; // a program starts
    stopServices_.UsePort(stopPort_);
    // The window that sent a stop the drive did not answer tells the user; the link goes quietly.
    Stops().OnUnanswered = [this] { Lost(true); };
    Stops().OnKept = [this] { Wake(); };
    SetLinkLostNotice([this] { Lost(); });
}

CLineOwner::~CLineOwner() {
    Stop();
}

CStopKeeper::Delivery CLineOwner::LastRound() {
    Stops().KeepOwed();
    const uint64_t stamp = Stops().Stamp();
    std::unique_lock lock(mutex_);
    if (stop_)
        return {};
    keepRefused_ = true;
    // The round the program's end started is the last one, unless a stop was owed or kept since: a
    // silent drive costs one round, never two.
    if (endRoundStamp_ != stamp) {
        // The worker sends it, as every round: no two rounds share a port, and a round out ends first.
        // That round may have left out a stop owed or kept since it began: this one waits for a round
        // begun after it was asked for, never for the end of the round out.
        ++lastRoundsAsked_;
        lastRoundDue_ = true;
        EnsureWorker();
        changed_.notify_all();
    }
    const unsigned asked = lastRoundsAsked_;
    changed_.wait(lock, [&] { return lastRoundsMade_ >= asked || stop_; });
    lastRoundStamp_ = stamp;
    CStopKeeper::Delivery found = std::exchange(lastRound_, {});
    lock.unlock();
    return WithRefusedAtEnds(std::move(found));
}

CStopKeeper::Delivery CLineOwner::WithRefusedAtEnds(CStopKeeper::Delivery found) const {
    if (!windowsGo_)
        return found;
    const auto among = [](const std::vector<StopId>& stops, const StopId& stop) {
        return std::find(stops.begin(), stops.end(), stop) != stops.end();
    };
    // A window's end that the drive refused settles nothing: its stop was not taken, whether or not
    // a round sent it again, unless that round had it taken.
    for (const StopId& stop : windowsGo_->RefusedStops())
        if (!among(found.taken, stop) && !among(found.notTaken, stop))
            found.AddNotTaken(stop, true);
    return found;
}

void CLineOwner::EndCancelled() {
    std::lock_guard lock(mutex_);
    keepRefused_ = false;
}

CStopKeeper::Delivery CLineOwner::AwaitEndRound(unsigned timeoutMs) {
    ProgramEnds(); // nothing when the end began already
    CStopKeeper::Delivery found;
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return stop_ || (!lastRoundDue_ && !roundOut_); });
        found = endFound_;
    }
    return WithRefusedAtEnds(std::move(found));
}

void CLineOwner::ProgramEnds() {
    ProgramEnding = true;
    // Nobody is there to close a window again: a window's end the drive refuses lets the window go,
    // and the refusal is told with the last round's.
    std::call_once(windowsGoOnce_, [this] { windowsGo_.emplace(Stops()); });
    // The window's thread may stay in a wait or a transfer for a while yet: the motor is not left
    // turning meanwhile. This is the program's last round, started now and not waited for; the port
    // lock keeps its exchanges apart from the transfer's.
    Stops().KeepOwed();
    const uint64_t stamp = Stops().Stamp();
    std::lock_guard lock(mutex_);
    if (stop_ || endRoundStamp_)
        return;
    keepRefused_ = true;
    endRoundStamp_ = stamp;
    ++lastRoundsAsked_;
    lastRoundDue_ = true;
    EnsureWorker();
    changed_.notify_all();
}

CStopKeeper::Delivery CLineOwner::Shutdown() {
    CStopKeeper::Delivery delivery;
    const uint64_t stamp = Stops().Stamp();
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        due = !stop_ && lastRoundStamp_ != stamp;
    }
    if (due && (Stops().HasKept() || !Stops().OwedMotions().empty()))
        delivery = LastRound();
    Stop();
    return delivery;
}

bool CLineOwner::Ended() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

void CLineOwner::Stop() {
    SetLinkLostNotice({});
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    if (worker_.joinable())
        worker_.join();
    Stops().OnUnanswered = nullptr;
    Stops().OnKept = nullptr;
    stopPort_.Close();
    PortObject.Close();
    ConnectedFlag = 0;
    std::lock_guard lock(mutex_);
    state_ = State::Closed;
    newsNotice_ = nullptr;
    lossNotice_ = nullptr;
    probeNotice_ = nullptr;
    probeOut_ = false;
    probe_.reset();
}

// ---- The link -----------------------------------------------------------------------------------

int CLineOwner::OpenLink(const std::string& device, const LineSettings& line) {
    {
        std::unique_lock lock(mutex_);
        heldDevice_ = device;
        // A round out on this device has its port: it ends after its stops' exchanges.
        changed_.wait(lock, [&] { return !roundOut_ || roundDevice_ != device; });
        lines_[device] = line;
    }
    const int opened =
        PortObject.Open(device.c_str(), kLinkOpenBaud, kLinkTurnaroundMs, kLinkQueue, kLinkQueue);
    if (opened == ErrNone)
        SetUpPort(PortObject, line);
    if (opened == ErrNone || opened == ErrAlreadyOpen) {
        // The device stays held until the link is up there (its rounds then go on this port) or
        // closed again.
        std::lock_guard lock(mutex_);
        device_ = device;
        Stops().SetLinkDevice(device);
        return opened;
    }
    {
        std::lock_guard lock(mutex_);
        heldDevice_.clear();
    }
    Wake();
    return opened;
}

void CLineOwner::LinkOpened() {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Up;
        ++generation_;
        heldDevice_.clear();
        quietLoss_ = false;
        ConnectedFlag = 1;
        ++LinkEpoch;
    }
    Wake();
}

void CLineOwner::Close() {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Closed;
        ++generation_;
        heldDevice_.clear();
        ConnectedFlag = 0;
    }
    // Outside the owner's lock: an exchange under way holds the port and may report a loss meanwhile.
    // The runs' stops stay owed: a stop the user presses now is kept, and sent by the worker.
    PortObject.Close();
    Wake();
}

void CLineOwner::Lost(bool quiet) {
    std::function<void()> notice;
    {
        std::lock_guard lock(mutex_);
        ConnectedFlag = 0;
        if (quiet)
            quietLoss_ = true;
        if (state_ == State::Up) {
            state_ = State::Lost;
            ++generation_;
        }
        notice = lossNotice_;
    }
    PortObject.Close();
    Stops().LinkDropped();
    Wake();
    if (notice)
        notice();
}

bool CLineOwner::TakeQuietLoss() {
    std::lock_guard lock(mutex_);
    return std::exchange(quietLoss_, false);
}

CStopKeeper::Delivery CLineOwner::SendKeptOnLink() {
    const CStopKeeper::Round round = Stops().KeptRound(Device());
    if (round.Empty())
        return {};
    // The kept stops are this port's first exchanges, link or none; a loss found by them is theirs.
    std::vector<CStopKeeper::Sent> sent;
    {
        CStopRoundLine up(PortObject);
        sent = CStopKeeper::SendRound(lineServices_, round);
    }
    return Stops().TakeRound(round, sent);
}

std::vector<std::string> CLineOwner::OwedElsewhereToTell(std::string& device) {
    const std::string linked = Device();
    for (const std::string& owedTo : Stops().KeptDevices()) {
        if (owedTo == linked)
            continue;
        std::vector<std::string> motions = Stops().KeptMotionsToTellOn(owedTo);
        std::lock_guard lock(mutex_);
        std::erase_if(motions, [&](const std::string& motion) {
            return std::find(toldElsewhere_.begin(), toldElsewhere_.end(), StopId{motion, owedTo}) !=
                   toldElsewhere_.end();
        });
        if (motions.empty())
            continue;
        for (const std::string& motion : motions)
            toldElsewhere_.push_back({motion, owedTo});
        device = owedTo;
        return motions;
    }
    return {};
}

// ---- State --------------------------------------------------------------------------------------

CLineOwner::State CLineOwner::LinkState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

unsigned CLineOwner::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::string CLineOwner::Device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

bool CLineOwner::RoundOut() const {
    std::lock_guard lock(mutex_);
    return roundOut_;
}

unsigned CLineOwner::RoundsDone() const {
    std::lock_guard lock(mutex_);
    return roundsDone_;
}

bool CLineOwner::WaitRoundsIdle(unsigned timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return !roundOut_ && !wake_; });
}

CStopKeeper::Delivery CLineOwner::TakeNews() {
    std::lock_guard lock(mutex_);
    return std::exchange(news_, {});
}

void CLineOwner::SetNewsNotice(std::function<void()> notice) {
    std::lock_guard lock(mutex_);
    newsNotice_ = std::move(notice);
}

void CLineOwner::SetLossNotice(std::function<void()> notice) {
    std::lock_guard lock(mutex_);
    lossNotice_ = std::move(notice);
}

// ---- The worker ---------------------------------------------------------------------------------

void CLineOwner::EnsureWorker() {
    if (!worker_.joinable() && !stop_)
        worker_ = std::thread([this] { WorkerMain(); });
}

void CLineOwner::Wake() {
    if (!Stops().HasKept())
        return;
    std::lock_guard lock(mutex_);
    wake_ = true;
    EnsureWorker();
    changed_.notify_all();
}

bool CLineOwner::StartProbe() {
    std::lock_guard lock(mutex_);
    if (state_ != State::Up || probeOut_ || stop_)
        return false;
    probeOut_ = true;
    probeDue_ = true;
    probe_.reset();
    EnsureWorker();
    changed_.notify_all();
    return true;
}

bool CLineOwner::ProbeOut() const {
    std::lock_guard lock(mutex_);
    return probeOut_;
}

std::optional<CLineOwner::Probe> CLineOwner::TakeProbe() {
    std::lock_guard lock(mutex_);
    if (!probe_)
        return std::nullopt;
    probeOut_ = false;
    return std::exchange(probe_, std::nullopt);
}

bool CLineOwner::WaitProbe(unsigned timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return !probeOut_ || probe_.has_value(); });
}

void CLineOwner::SetProbeNotice(std::function<void()> notice) {
    std::lock_guard lock(mutex_);
    probeNotice_ = std::move(notice);
}

void CLineOwner::RunProbe(std::unique_lock<std::mutex>& lock) {
    probeDue_ = false;
    Probe probe;
    probe.generation = generation_;
    lock.unlock();
    // One exchange on the link's port, between its other exchanges; a loss it finds is reported as
    // any exchange reports one.
    if (ModbusMode) {
        uint16_t word = 0;
        probe.good = lineServices_.ReadHoldingRegisters(StationNumber, kRegDn03, 1, ModbusAsciiFlag, &word) ==
                     ModbusGood;
        probe.dn03 = word;
    } else if (const std::optional<int> word = lineServices_.ReadDriveRegister(kRegDn03)) {
        probe.good = true;
        probe.dn03 = *word;
    }
    lock.lock();
    probe_ = probe;
    changed_.notify_all();
    if (probeNotice_)
        probeNotice_();
}

std::vector<std::string> CLineOwner::DueDevices() {
    std::vector<std::string> due;
    for (const std::string& device : Stops().KeptDevices()) {
        std::lock_guard lock(mutex_);
        // A device a link is being opened on is the Connect's: its kept stops go first on it.
        if (!device.empty() && device != heldDevice_)
            due.push_back(device);
    }
    return due;
}

void CLineOwner::WorkerMain() {
    std::unique_lock lock(mutex_);
    const auto due = [this] { return stop_ || wake_ || probeDue_ || lastRoundDue_; };
    while (!stop_) {
        if (probeDue_) {
            RunProbe(lock);
            continue;
        }
        // Read before the devices: the stops the last round is for were kept before it was due. A
        // last round asked for after this is the next one's.
        const bool last = lastRoundDue_;
        const unsigned asked = lastRoundsAsked_;
        lock.unlock();
        const std::vector<std::string> devices = DueDevices();
        lock.lock();
        if (stop_)
            break;
        if (devices.empty()) {
            wake_ = false;
            if (last) {
                if (lastRoundsAsked_ == asked)
                    lastRoundDue_ = false;
                lastRoundsMade_ = asked;
            }
            changed_.notify_all();
            changed_.wait(lock, due);
            continue;
        }
        if (!last && ProgramEnding) {
            // The program's end makes its one last round: no retries besides it.
            wake_ = false;
            changed_.notify_all();
            changed_.wait(lock, [this] { return stop_ || probeDue_ || lastRoundDue_; });
            continue;
        }
        if (!last && !wake_ && std::chrono::steady_clock::now() < nextRound_) {
            changed_.wait_until(lock, nextRound_, due);
            continue;
        }
        wake_ = false;
        if (last && lastRoundsAsked_ == asked)
            lastRoundDue_ = false;
        const auto deadline = last ? std::chrono::steady_clock::now() + std::chrono::milliseconds(LastRoundMs)
                                   : std::chrono::steady_clock::time_point::max();
        const bool keepRefused = keepRefused_;
        // Every device with stops owed gets its round at this pace, however many there are and
        // however long one of them stays silent.
        bool news = false;
        for (const std::string& device : devices) {
            if (stop_ || device == heldDevice_)
                continue;
            roundOut_ = true;
            roundDevice_ = device;
            const LineSettings line = lines_.count(device) ? lines_[device] : LineSettings{};
            lock.unlock();
            const CStopKeeper::Delivery delivery = SendRoundTo(device, line, deadline, keepRefused);
            lock.lock();
            roundOut_ = false;
            roundDevice_.clear();
            if (last) {
                // The one who asked for the last round tells what it found.
                lastRound_.Add(delivery);
                endFound_.Add(delivery);
            } else if (!delivery.taken.empty() || (!keepRefused && !delivery.refused.empty())) {
                // A refusal kept for the end is told when the end is: not again at every round.
                const std::vector<StopId> refused = keepRefused ? std::vector<StopId>{} : delivery.refused;
                news_.Add({delivery.taken, refused, refused});
                news = true;
            }
            changed_.notify_all(); // a Connect waiting for this device's round
        }
        if (last)
            lastRoundsMade_ = asked;
        ++roundsDone_;
        lock.unlock();
        const int silent = Stops().SilentRounds();
        lock.lock();
        nextRound_ = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(silent >= SilentRoundsBeforeSlow ? RetrySlowMs : RetryFastMs);
        changed_.notify_all();
        if (news && newsNotice_)
            newsNotice_();
    }
}

CStopKeeper::Delivery CLineOwner::SendRoundTo(const std::string& device, const LineSettings& line,
                                              std::chrono::steady_clock::time_point deadline,
                                              bool keepRefused) {
    const CStopKeeper::Round round = Stops().KeptRound(device);
    if (round.Empty())
        return {};
    std::vector<CStopKeeper::Sent> sent;
    if (Up() && Device() == device) {
        // The link is up there: the stops go out on its port, between its other exchanges.
        sent = CStopKeeper::SendRound(lineServices_, round, deadline);
    } else if (stopPort_.Open(device.c_str(), kStopOpenBaud, kStopQueue, kStopQueue) == ErrNone) {
        SetUpPort(stopPort_, line);
        {
            CStopRoundLine up(stopPort_);
            sent = CStopKeeper::SendRound(stopServices_, round, deadline);
        }
        stopPort_.Close();
    }
    if (sent.empty())
        return {}; // the port could not be opened (it may be gone): nothing was sent
    if (!keepRefused)
        return Stops().TakeRound(round, sent);
    // At the program's end a refused stop stays kept, as one that got no answer does: the user who
    // waits for the stops waits for it, and it goes on being sent until the drive takes it. Each
    // stop is taken back on its own, so that the refused ones are known by name.
    CStopKeeper::Delivery delivery;
    for (size_t i = 0; i < round.stops.size() && i < sent.size(); ++i) {
        const bool refused = sent[i] == CStopKeeper::Sent::Refused;
        CStopKeeper::Round one;
        one.stops.push_back(round.stops[i]);
        CStopKeeper::Delivery found =
            Stops().TakeRound(one, {refused ? CStopKeeper::Sent::Unanswered : sent[i]});
        if (refused)
            found.refused = found.notTaken;
        delivery.Add(found);
    }
    return delivery;
}
