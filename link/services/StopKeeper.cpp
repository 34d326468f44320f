#include "link/services/StopKeeper.h"

#include "framework/core/MessageSeam.h"
#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/RegisterServices.h"
#include "link/services/TransferPass.h"

#include <algorithm>
#include <utility>

namespace {

// "the jog stop", "the jog and homing stops", "the jog, homing and analysis excitation stops".
std::string StopsNamed(const std::vector<std::string>& motions) {
    std::string names;
    for (size_t i = 0; i < motions.size(); ++i) {
        if (i > 0)
            names += i + 1 == motions.size() ? " and " : ", ";
        names += motions[i];
    }
    return "the " + names + (motions.size() > 1 ? " stops" : " stop");
}

std::string Capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

constexpr const char* kMayStillTurn = "The motor may still turn: switch the servo off or the power off.";

std::string PortOf(const std::string& device) {
    return device.substr(device.find_last_of('/') + 1);
}

bool Among(const std::vector<StopId>& stops, const StopId& stop) {
    return std::find(stops.begin(), stops.end(), stop) != stops.end();
}

// Each stop once, in the order first met.
std::vector<StopId> Once(const std::vector<StopId>& stops) {
    std::vector<StopId> once;
    for (const StopId& stop : stops)
        if (!Among(once, stop))
            once.push_back(stop);
    return once;
}

} // namespace

std::vector<std::string> Motions(const std::vector<StopId>& stops) {
    std::vector<std::string> motions;
    for (const StopId& stop : stops)
        motions.push_back(stop.motion);
    return motions;
}

const char* CStopKeeper::Caption() {
    return "Communication Message";
}

namespace {
constexpr const char* kNotTakenTag = "stops not taken:";
constexpr char kTagDevice = '\t'; // between a tag line's motion and its device
} // namespace

std::string CStopKeeper::NotTakenTag(const std::vector<StopId>& stops) {
    std::string tag = kNotTakenTag;
    for (const StopId& stop : stops)
        tag += "\n" + stop.motion + kTagDevice + stop.device;
    return tag;
}

bool CStopKeeper::NoLongerTrue(const std::string& tag) const {
    if (tag.rfind(kNotTakenTag, 0) != 0)
        return false;
    std::lock_guard lock(mutex_);
    size_t start = tag.find('\n');
    while (start != std::string::npos) {
        const size_t end = tag.find('\n', start + 1);
        const std::string line = tag.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        const size_t split = line.find(kTagDevice);
        if (split != std::string::npos && IsKept({line.substr(0, split), line.substr(split + 1)}))
            return false;
        start = end;
    }
    return true;
}

std::string CStopKeeper::NoLinkText(const std::string& motion) {
    return "No link to the drive: " + StopsNamed({motion}) +
           " was not sent with the link.\nIt is sent to the drive on its own until the drive takes it.";
}

std::string CStopKeeper::NoAnswerText(const std::string& motion) {
    return "The drive did not answer " + StopsNamed({motion}) + ": the link is closed.\n" + kMayStillTurn +
           "\nThe stop is sent first when the link comes back.";
}

std::vector<std::string> CStopKeeper::Named(const std::vector<StopId>& stops,
                                            const std::vector<StopId>& alongside) {
    std::vector<std::string> names;
    for (const StopId& stop : stops) {
        const auto otherDrive = [&](const StopId& other) {
            return other.motion == stop.motion && other.device != stop.device;
        };
        const bool twoDrives = std::any_of(stops.begin(), stops.end(), otherDrive) ||
                               std::any_of(alongside.begin(), alongside.end(), otherDrive);
        names.push_back(twoDrives && !stop.device.empty() ? stop.motion + " (" + PortOf(stop.device) + ")"
                                                          : stop.motion);
    }
    return names;
}

std::string CStopKeeper::DeliveryText(const Delivery& delivery) {
    std::string text;
    // One message: a stop taken on one drive and not on another are named apart.
    const std::vector<std::string> taken = Named(delivery.taken, delivery.notTaken);
    const std::vector<std::string> notTaken = Named(delivery.notTaken, delivery.taken);
    if (!taken.empty())
        text = Capitalized(StopsNamed(taken)) + " that had not reached the drive " +
               (taken.size() > 1 ? "were" : "was") + " sent now: the drive took " +
               (taken.size() > 1 ? "them." : "it.");
    if (!notTaken.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += "The drive did not take " + StopsNamed(notTaken) + " that had not reached it before.\n" +
                kMayStillTurn;
    }
    return text;
}

std::string CStopKeeper::ExitText(const std::vector<std::string>& motions) {
    const bool many = motions.size() > 1;
    // Said alike of a stop the drive never answered and one it refused: neither has been taken.
    return "The drive has not taken " + StopsNamed(motions) + ": " + (many ? "they are" : "it is") +
           " still being sent.\n" + kMayStillTurn + "\n\nYes: wait until the drive takes " +
           (many ? "them" : "it") + ", then exit.\nNo: exit now.";
}

std::string CStopKeeper::EndText(const std::vector<std::string>& motions) {
    return "The program ended, and the drive did not take " + StopsNamed(motions) + ".\n" + kMayStillTurn;
}

std::string CStopKeeper::RefusedText(const std::vector<std::string>& motions) {
    return "The drive refused " + StopsNamed(motions) + ".\n" + kMayStillTurn;
}

std::string CStopKeeper::StillOwedText(const std::vector<std::string>& motions) {
    return Capitalized(StopsNamed(motions)) +
           " did not reach the drive: " + (motions.size() > 1 ? "they are" : "it is") +
           " sent again until the drive takes " + (motions.size() > 1 ? "them.\n" : "it.\n") + kMayStillTurn;
}

std::string CStopKeeper::OwedElsewhereText(const std::vector<std::string>& motions, const std::string& port) {
    const bool many = motions.size() > 1;
    return Capitalized(StopsNamed(motions)) + " did not reach the drive on " + port + ": " +
           (many ? "they go" : "it goes") + " on being sent to that drive until it takes " +
           (many ? "them" : "it") + ", not to the drive linked now.\n" + kMayStillTurn;
}

void CStopKeeper::Delivery::Add(const Delivery& more) {
    // Two rounds that found the same stop (the end's round and the one after the windows' ends)
    // found one stop: told twice, it would read as two.
    const auto join = [](std::vector<StopId>& stops, const std::vector<StopId>& added) {
        stops.insert(stops.end(), added.begin(), added.end());
        stops = Once(stops);
    };
    join(taken, more.taken);
    join(notTaken, more.notTaken);
    join(refused, more.refused);
}

void CStopKeeper::Delivery::AddTaken(const StopId& stop) {
    Add({{stop}, {}, {}});
}

void CStopKeeper::Delivery::AddNotTaken(const StopId& stop, bool refusedToo) {
    Add({{}, {stop}, refusedToo ? std::vector<StopId>{stop} : std::vector<StopId>{}});
}

CStopKeeper::Delivery CStopKeeper::Latest(Delivery delivery) const {
    std::lock_guard lock(mutex_);
    delivery.refused = Once(delivery.refused);
    // A stop that was not taken is still kept unless the drive took (or refused) it since.
    delivery.notTaken = Once(delivery.notTaken);
    std::erase_if(delivery.notTaken,
                  [&](const StopId& stop) { return !Among(delivery.refused, stop) && !IsKept(stop); });
    delivery.taken = Once(delivery.taken);
    std::erase_if(delivery.taken, [&](const StopId& stop) { return Among(delivery.notTaken, stop); });
    return delivery;
}

std::vector<StopId> CStopKeeper::KeptStopsToTell() const {
    return StopsOf(kept_, [](const Kept& kept) { return !kept.quiet; });
}

std::vector<std::string> CStopKeeper::StillToTake() const {
    return Named(StillToTakeStops());
}

std::vector<StopId> CStopKeeper::StillToTakeStops() const {
    std::lock_guard lock(mutex_);
    std::vector<StopId> stops = StopsOf(kept_, [](const Kept& kept) { return !kept.quiet; });
    for (const StopId& stop : StopsOf(owed_, [](const Kept& owed) { return !owed.quiet; }))
        stops.push_back(stop);
    return Once(stops);
}

std::vector<std::string> CStopKeeper::KeptMotionsToTellOn(const std::string& device) const {
    return MotionsOf(kept_, [&](const Kept& kept) { return !kept.quiet && kept.device == device; });
}

std::vector<std::string> CStopKeeper::KeptDevices() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> devices;
    for (const Kept& kept : kept_)
        if (std::find(devices.begin(), devices.end(), kept.device) == devices.end())
            devices.push_back(kept.device);
    return devices;
}

void CStopKeeper::SetLinkDevice(const std::string& device) {
    std::lock_guard lock(mutex_);
    linkDevice_ = device;
}

std::string CStopKeeper::LinkDevice() const {
    std::lock_guard lock(mutex_);
    return linkDevice_;
}

std::string CStopKeeper::OwedDevice(const std::string& motion) const {
    std::lock_guard lock(mutex_);
    if (IsOwed({motion, linkDevice_}))
        return linkDevice_;
    for (const Kept& owed : owed_)
        if (owed.motion == motion)
            return owed.device;
    return {};
}

bool CStopKeeper::Holds(const StopId& stop) const {
    std::lock_guard lock(mutex_);
    return IsOwed(stop) || IsKept(stop);
}

std::string CStopKeeper::RanOn(const std::string& motion) const {
    std::lock_guard lock(mutex_);
    return DeviceFor(motion, {});
}

std::string CStopKeeper::DeviceFor(const std::string& motion, const std::string& device) const {
    if (!device.empty())
        return device;
    // A window names the motion only: the run it means is the one on the drive linked now, unless
    // the motion holds no stop there (a window that ran it before the user linked elsewhere).
    if (IsOwed({motion, linkDevice_}) || IsKept({motion, linkDevice_}))
        return linkDevice_;
    for (const std::vector<Kept>* list : {&owed_, &kept_})
        for (const Kept& held : *list)
            if (held.motion == motion)
                return held.device;
    return linkDevice_;
}

CStopKeeper::WindowsEnding::WindowsEnding(CStopKeeper& keeper) : keeper_(keeper) {
    std::lock_guard lock(keeper_.mutex_);
    if (keeper_.windowsEnding_++ == 0)
        keeper_.refusedAtEnds_.clear();
}

CStopKeeper::WindowsEnding::~WindowsEnding() {
    std::lock_guard lock(keeper_.mutex_);
    --keeper_.windowsEnding_;
}

std::vector<std::string> CStopKeeper::WindowsEnding::Refused() const {
    return Named(RefusedStops());
}

std::vector<StopId> CStopKeeper::WindowsEnding::RefusedStops() const {
    std::lock_guard lock(keeper_.mutex_);
    return keeper_.refusedAtEnds_;
}

bool CStopKeeper::WindowsMustGo() const {
    std::lock_guard lock(mutex_);
    return windowsEnding_ > 0;
}

bool CStopKeeper::HasKept() const {
    std::lock_guard lock(mutex_);
    return !kept_.empty();
}

int CStopKeeper::SilentRounds() const {
    std::lock_guard lock(mutex_);
    return silentRounds_;
}

std::vector<std::string> CStopKeeper::KeptMotions() const {
    return MotionsOf(kept_);
}

std::vector<std::string> CStopKeeper::OwedMotions() const {
    return MotionsOf(owed_);
}

std::vector<StopId> CStopKeeper::OwedStops() const {
    return StopsOf(owed_, [](const Kept&) { return true; });
}

std::vector<std::string> CStopKeeper::MotionsOf(const std::vector<Kept>& list,
                                                const std::function<bool(const Kept&)>& pick) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> motions;
    for (const Kept& entry : list)
        if (!pick || pick(entry))
            motions.push_back(entry.motion);
    return motions;
}

std::vector<StopId> CStopKeeper::StopsOf(const std::vector<Kept>& list,
                                         const std::function<bool(const Kept&)>& pick) const {
    std::lock_guard lock(mutex_);
    std::vector<StopId> stops;
    for (const Kept& entry : list)
        if (pick(entry))
            stops.push_back(entry.Id());
    return stops;
}

void CStopKeeper::Erase(std::vector<Kept>& list, const StopId& stop) {
    std::erase_if(list, [&](const Kept& kept) { return kept.Id() == stop; });
}

CStopKeeper::Kept* CStopKeeper::FindKept(const StopId& stop) {
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.Id() == stop; });
    return found == kept_.end() ? nullptr : &*found;
}

bool CStopKeeper::IsOwed(const StopId& stop) const {
    return std::any_of(owed_.begin(), owed_.end(), [&](const Kept& owed) { return owed.Id() == stop; });
}

bool CStopKeeper::IsKept(const StopId& stop) const {
    return std::any_of(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.Id() == stop; });
}

void CStopKeeper::Keep(Kept kept) {
    if (kept.device.empty())
        kept.device = linkDevice_;
    Forget(kept.Id());
    kept.id = nextId_++;
    kept_.push_back(std::move(kept));
    silentRounds_ = 0;
}

void CStopKeeper::Forget(const StopId& stop) {
    Erase(kept_, stop);
}

void CStopKeeper::Owe(const std::string& motion, Writes writes, bool quiet) {
    std::lock_guard lock(mutex_);
    const StopId stop{motion, linkDevice_};
    Erase(owed_, stop);
    std::erase(stoppedAfterDrop_, stop);
    owed_.push_back({motion, std::move(writes), false, quiet, nextId_++, linkDevice_});
}

void CStopKeeper::Settle(const std::string& motion, const std::string& device) {
    std::lock_guard lock(mutex_);
    Erase(owed_, {motion, DeviceFor(motion, device)});
}

void CStopKeeper::LinkDropped() {
    std::lock_guard lock(mutex_);
    silentRounds_ = 0; // the drive answered until now
    KeepOwedLocked(true);
}

void CStopKeeper::KeepOwed() {
    std::lock_guard lock(mutex_);
    KeepOwedLocked(false);
}

void CStopKeeper::KeepOwedLocked(bool dropped) {
    for (Kept& owed : owed_) {
        owed.dropped = dropped;
        Keep(std::move(owed));
    }
    owed_.clear();
}

uint64_t CStopKeeper::Stamp() const {
    std::lock_guard lock(mutex_);
    return nextId_;
}

CStopKeeper::Sent CStopKeeper::SendOne(CRegisterServices& services, const Writes& writes) {
    const CSerialExt& port = services.Port();
    const unsigned unfinished = port.UnfinishedExchanges();
    const bool taken = writes(services);
    // One write left unanswered is a stop that may not have reached the drive, whatever the writes
    // after it did: a refusal ("!") is an answer, anything else is not.
    if (port.UnfinishedExchanges() != unfinished || !LinkUp() || port.LateReplyPossible())
        return Sent::Unanswered;
    return taken ? Sent::Taken : Sent::Refused;
}

StopResult CStopKeeper::SendRunStop(const std::string& motion, const Writes& writes, Writes keptWrites,
                                    const std::string& runOn) {
    std::string device;
    {
        std::lock_guard lock(mutex_);
        device = DeviceFor(motion, runOn);
        const StopId stop{motion, device};
        // The drop delivered this very stop: with the link still down there is nothing left to do,
        // and the lost link and the delivery had their messages.
        if (std::erase(stoppedAfterDrop_, stop) > 0 && !ConnectedFlag)
            return StopResult::NoLink;
        // The drop keeps sending this very stop (its round may be out with it now): replacing it
        // would only send it a second time.
        if (const Kept* kept = FindKept(stop); !keptWrites && kept && kept->dropped && !ConnectedFlag)
            return StopResult::NoLink;
    }
    return Send(motion, writes, std::move(keptWrites), device);
}

StopResult CStopKeeper::Send(const std::string& motion, const Writes& writes, Writes keptWrites,
                             const std::string& device) {
    if (!keptWrites)
        keptWrites = writes;
    std::unique_lock lock(mutex_);
    // A motor that turns is on the drive it was started on: the drive linked now never gets its stop,
    // whether the stop is owed there or kept for it (a drop kept it, the user linked elsewhere since).
    const std::string ranOn = DeviceFor(motion, device);
    const StopId stop{motion, ranOn};
    std::erase(stoppedAfterDrop_, stop);
    if (!ranOn.empty() && !linkDevice_.empty() && ranOn != linkDevice_) {
        Erase(owed_, stop);
        Keep({motion, std::move(keptWrites), false, false, 0, ranOn});
        lock.unlock();
        if (OnKept)
            OnKept();
        ShowMessage(OwedElsewhereText({motion}, PortOf(ranOn)), Caption(), MB_OK | MB_ICONSTOP,
                    NotTakenTag(std::vector<StopId>{stop}));
        return StopResult::NoLink;
    }
    if (!ConnectedFlag) {
        Erase(owed_, stop);
        // The drop keeps sending this motion's stop, or the stop went unanswered a moment ago: the
        // lost link, or the unanswered stop, was the one message (the window ending with the link
        // puts back more with no new word). A stop the drop already delivered is no such case: this
        // newer one (a window's end may put back more than the run's stop did) is kept and told as
        // any other.
        if (Kept* kept = FindKept(stop); kept && (kept->dropped || kept->unanswered)) {
            // A round out with the older writes does not settle these (a new id).
            kept->writes = std::move(keptWrites);
            kept->id = nextId_++;
            return StopResult::NoLink;
        }
        Keep({motion, std::move(keptWrites), false, false, 0, ranOn});
        lock.unlock();
        if (OnKept)
            OnKept();
        ShowMessage(NoLinkText(motion), Caption(), MB_OK | MB_ICONSTOP,
                    NotTakenTag(std::vector<StopId>{stop}));
        return StopResult::NoLink;
    }
    lock.unlock();
    Sent sent;
    {
        CBusyHold busy(services_);
        sent = SendOne(services_, writes);
    }
    lock.lock();
    if (sent == Sent::Taken) {
        Forget(stop);
        Erase(owed_, stop);
        return StopResult::Taken;
    }
    // A refusal is an answer ("!"): the line is clean and the link stays. The run may go on, so its
    // stop stays owed.
    if (sent == Sent::Refused) {
        // What the drive refused is still to take: a stop kept for the program's last round (or for
        // a lost link) and refused here stays owed, so the end sends it again and tells it. Dropped
        // here, the end would find nothing the drive did not take.
        if (const Kept* kept = FindKept(stop); kept && !IsOwed(stop))
            owed_.push_back({motion, std::move(keptWrites), false, kept->quiet, nextId_++, kept->device});
        Forget(stop);
        if (windowsEnding_ > 0 && !Among(refusedAtEnds_, stop))
            refusedAtEnds_.push_back(stop);
        return StopResult::Refused;
    }
    Erase(owed_, stop);
    Keep({motion, std::move(keptWrites), false, false, 0, ranOn, true});
    lock.unlock();
    if (OnUnanswered)
        OnUnanswered();
    if (OnKept)
        OnKept();
    ShowMessage(NoAnswerText(motion), Caption(), MB_OK | MB_ICONSTOP, NotTakenTag(std::vector<StopId>{stop}));
    return StopResult::NoAnswer;
}

CStopKeeper::Round CStopKeeper::KeptRound() const {
    std::lock_guard lock(mutex_);
    Round round;
    for (const Kept& kept : kept_)
        round.stops.push_back({kept.id, kept.writes});
    return round;
}

CStopKeeper::Round CStopKeeper::KeptRound(const std::string& device) const {
    std::lock_guard lock(mutex_);
    Round round;
    for (const Kept& kept : kept_)
        if (kept.device == device)
            round.stops.push_back({kept.id, kept.writes});
    return round;
}

std::vector<CStopKeeper::Sent> CStopKeeper::SendRound(CRegisterServices& services, const Round& round,
                                                      std::chrono::steady_clock::time_point deadline) {
    std::vector<Sent> sent;
    bool silent = false;
    for (const Round::Entry& entry : round.stops) {
        if (!silent && std::chrono::steady_clock::now() >= deadline)
            silent = true;
        sent.push_back(silent ? Sent::Unanswered : SendOne(services, entry.writes));
        silent = sent.back() == Sent::Unanswered;
    }
    return sent;
}

CStopKeeper::Delivery CStopKeeper::TakeRound(const Round& round, const std::vector<Sent>& sent) {
    std::lock_guard lock(mutex_);
    Delivery delivery;
    bool answered = false;
    bool silent = false;
    for (size_t i = 0; i < round.stops.size() && i < sent.size(); ++i) {
        const auto found = std::find_if(kept_.begin(), kept_.end(),
                                        [&](const Kept& kept) { return kept.id == round.stops[i].id; });
        if (sent[i] == Sent::Unanswered)
            silent = true;
        else
            answered = true; // refused: an answer, and sending it again changes nothing
        if (found == kept_.end())
            continue; // replaced or settled meanwhile: the newer stop goes on its own round
        if (!found->quiet) {
            if (sent[i] == Sent::Taken)
                delivery.AddTaken(found->Id());
            else
                delivery.AddNotTaken(found->Id(), sent[i] == Sent::Refused);
        }
        if (sent[i] == Sent::Unanswered)
            continue;
        // Delivered while the window may still be ending with the link down: its own stop of the
        // run, when it comes, has nothing left to do.
        if (sent[i] == Sent::Taken && (found->dropped || found->unanswered) &&
            !Among(stoppedAfterDrop_, found->Id()))
            stoppedAfterDrop_.push_back(found->Id());
        // A refusal is an answer, so the rounds stop sending it; but the run may go on, so the stop
        // stays owed to its drive: the ends ask for it and a signal's last round writes it again.
        if (sent[i] == Sent::Refused && !IsOwed(found->Id()))
            owed_.push_back({found->motion, found->writes, false, found->quiet, nextId_++, found->device});
        kept_.erase(found);
    }
    silentRounds_ = silent && !answered ? silentRounds_ + 1 : 0;
    return delivery;
}

CStopKeeper::Delivery CStopKeeper::SendKept() {
    const Round round = KeptRound();
    std::vector<Sent> sent;
    {
        CBusyHold busy(services_);
        sent = SendRound(services_, round);
    }
    return TakeRound(round, sent);
}

bool MotionTakenBack(std::intptr_t names, const char* motion) {
    const auto* motions = reinterpret_cast<const std::vector<std::string>*>(names);
    return motions && std::find(motions->begin(), motions->end(), motion) != motions->end();
}
