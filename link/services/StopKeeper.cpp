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

} // namespace

const char* CStopKeeper::Caption() {
    return "Communication Message";
}

namespace {
constexpr const char* kNotTakenTag = "stops not taken:";
} // namespace

std::string CStopKeeper::NotTakenTag(const std::vector<std::string>& motions) {
    std::string tag = kNotTakenTag;
    for (const std::string& motion : motions)
        tag += "\n" + motion;
    return tag;
}

bool CStopKeeper::NoLongerTrue(const std::string& tag) const {
    if (tag.rfind(kNotTakenTag, 0) != 0)
        return false;
    std::lock_guard lock(mutex_);
    size_t start = tag.find('\n');
    while (start != std::string::npos) {
        const size_t end = tag.find('\n', start + 1);
        const std::string motion = tag.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (std::any_of(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.motion == motion; }))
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

std::string CStopKeeper::DeliveryText(const Delivery& delivery) {
    std::string text;
    if (!delivery.taken.empty())
        text = Capitalized(StopsNamed(delivery.taken)) + " that had not reached the drive " +
               (delivery.taken.size() > 1 ? "were" : "was") + " sent now: the drive took " +
               (delivery.taken.size() > 1 ? "them." : "it.");
    if (!delivery.notTaken.empty()) {
        if (!text.empty())
            text += "\n\n";
        text += "The drive did not take " + StopsNamed(delivery.notTaken) +
                " that had not reached it before.\n" + kMayStillTurn;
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
    taken.insert(taken.end(), more.taken.begin(), more.taken.end());
    notTaken.insert(notTaken.end(), more.notTaken.begin(), more.notTaken.end());
    refused.insert(refused.end(), more.refused.begin(), more.refused.end());
}

CStopKeeper::Delivery CStopKeeper::Latest(Delivery delivery) const {
    std::lock_guard lock(mutex_);
    // A stop that was not taken is still kept unless the drive took (or refused) it since.
    std::erase_if(delivery.notTaken, [&](const std::string& motion) {
        const bool refused =
            std::find(delivery.refused.begin(), delivery.refused.end(), motion) != delivery.refused.end();
        const bool kept =
            std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.motion == motion; });
        return !refused && !kept;
    });
    std::erase_if(delivery.taken, [&](const std::string& motion) {
        return std::find(delivery.notTaken.begin(), delivery.notTaken.end(), motion) !=
               delivery.notTaken.end();
    });
    return delivery;
}

std::vector<std::string> CStopKeeper::KeptMotionsToTell() const {
    return MotionsOf(kept_, [](const Kept& kept) { return !kept.quiet; });
}

std::vector<std::string> CStopKeeper::StillToTake() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> motions = MotionsOf(kept_, [](const Kept& kept) { return !kept.quiet; });
    for (const std::string& motion : MotionsOf(owed_, [](const Kept& owed) { return !owed.quiet; }))
        if (std::find(motions.begin(), motions.end(), motion) == motions.end())
            motions.push_back(motion);
    return motions;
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
    for (const Kept& owed : owed_)
        if (owed.motion == motion)
            return owed.device;
    return {};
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

std::vector<std::string> CStopKeeper::MotionsOf(const std::vector<Kept>& list,
                                                const std::function<bool(const Kept&)>& pick) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> motions;
    for (const Kept& entry : list)
        if (!pick || pick(entry))
            motions.push_back(entry.motion);
    return motions;
}

void CStopKeeper::Erase(std::vector<Kept>& list, const std::string& motion) {
    std::erase_if(list, [&](const Kept& kept) { return kept.motion == motion; });
}

CStopKeeper::Kept* CStopKeeper::FindKept(const std::string& motion) {
    const auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.motion == motion; });
    return found == kept_.end() ? nullptr : &*found;
}

bool CStopKeeper::IsOwed(const std::string& motion) const {
    return std::any_of(owed_.begin(), owed_.end(), [&](const Kept& owed) { return owed.motion == motion; });
}

std::string CStopKeeper::HeldDevice(const std::string& motion) const {
    for (const std::vector<Kept>* list : {&owed_, &kept_})
        for (const Kept& held : *list)
            if (held.motion == motion)
                return held.device;
    return {};
}

void CStopKeeper::Keep(Kept kept) {
    Forget(kept.motion);
    kept.id = nextId_++;
    if (kept.device.empty())
        kept.device = linkDevice_;
    kept_.push_back(std::move(kept));
    silentRounds_ = 0;
}

void CStopKeeper::Forget(const std::string& motion) {
    Erase(kept_, motion);
}

void CStopKeeper::Owe(const std::string& motion, Writes writes, bool quiet) {
    std::lock_guard lock(mutex_);
    Erase(owed_, motion);
    std::erase(stoppedAfterDrop_, motion);
    owed_.push_back({motion, std::move(writes), false, quiet, nextId_++, linkDevice_});
}

void CStopKeeper::Settle(const std::string& motion) {
    std::lock_guard lock(mutex_);
    Erase(owed_, motion);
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

StopResult CStopKeeper::SendRunStop(const std::string& motion, const Writes& writes, Writes keptWrites) {
    {
        std::lock_guard lock(mutex_);
        // The drop delivered this very stop: with the link still down there is nothing left to do,
        // and the lost link and the delivery had their messages.
        if (std::erase(stoppedAfterDrop_, motion) > 0 && !ConnectedFlag)
            return StopResult::NoLink;
        // The drop keeps sending this very stop (its round may be out with it now): replacing it
        // would only send it a second time.
        if (const Kept* kept = FindKept(motion); !keptWrites && kept && kept->dropped && !ConnectedFlag)
            return StopResult::NoLink;
    }
    return Send(motion, writes, std::move(keptWrites));
}

StopResult CStopKeeper::Send(const std::string& motion, const Writes& writes, Writes keptWrites,
                             const std::string& device) {
    if (!keptWrites)
        keptWrites = writes;
    std::unique_lock lock(mutex_);
    std::erase(stoppedAfterDrop_, motion);
    // A motor that turns is on the drive it was started on: the drive linked now never gets its stop,
    // whether the stop is owed there or kept for it (a drop kept it, the user linked elsewhere since).
    std::string ranOn = device;
    if (ranOn.empty())
        ranOn = HeldDevice(motion);
    if (!ranOn.empty() && !linkDevice_.empty() && ranOn != linkDevice_) {
        Erase(owed_, motion);
        Keep({motion, std::move(keptWrites), false, false, 0, ranOn});
        lock.unlock();
        if (OnKept)
            OnKept();
        ShowMessage(OwedElsewhereText({motion}, ranOn.substr(ranOn.find_last_of('/') + 1)), Caption(),
                    MB_OK | MB_ICONSTOP, NotTakenTag({motion}));
        return StopResult::NoLink;
    }
    if (!ConnectedFlag) {
        Erase(owed_, motion);
        // The drop keeps sending this motion's stop: the lost link was the one message. A stop the
        // drop already delivered is no such case: this newer one (a window's end may put back more
        // than the run's stop did) is kept and told as any other.
        if (Kept* kept = FindKept(motion); kept && kept->dropped) {
            // A round out with the older writes does not settle these (a new id).
            kept->writes = std::move(keptWrites);
            kept->id = nextId_++;
            return StopResult::NoLink;
        }
        Keep({motion, std::move(keptWrites), false, false, 0, {}});
        lock.unlock();
        if (OnKept)
            OnKept();
        ShowMessage(NoLinkText(motion), Caption(), MB_OK | MB_ICONSTOP, NotTakenTag({motion}));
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
        Forget(motion);
        Erase(owed_, motion);
        return StopResult::Taken;
    }
    // A refusal is an answer ("!"): the line is clean and the link stays. The run may go on, so its
    // stop stays owed.
    if (sent == Sent::Refused) {
        // What the drive refused is still to take: a stop kept for the program's last round (or for
        // a lost link) and refused here stays owed, so the end sends it again and tells it. Dropped
        // here, the end would find nothing the drive did not take.
        if (const Kept* kept = FindKept(motion); kept && !IsOwed(motion))
            owed_.push_back({motion, std::move(keptWrites), false, kept->quiet, nextId_++, kept->device});
        Forget(motion);
        if (windowsEnding_ > 0)
            refusedAtEnds_.push_back(motion);
        return StopResult::Refused;
    }
    Erase(owed_, motion);
    Keep({motion, std::move(keptWrites), false, false, 0, {}});
    lock.unlock();
    if (OnUnanswered)
        OnUnanswered();
    if (OnKept)
        OnKept();
    ShowMessage(NoAnswerText(motion), Caption(), MB_OK | MB_ICONSTOP, NotTakenTag({motion}));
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
            (sent[i] == Sent::Taken ? delivery.taken : delivery.notTaken).push_back(found->motion);
            if (sent[i] == Sent::Refused)
                delivery.refused.push_back(found->motion);
        }
        if (sent[i] == Sent::Unanswered)
            continue;
        if (sent[i] == Sent::Taken && found->dropped &&
            std::find(stoppedAfterDrop_.begin(), stoppedAfterDrop_.end(), found->motion) ==
                stoppedAfterDrop_.end())
            stoppedAfterDrop_.push_back(found->motion);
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
