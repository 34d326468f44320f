#pragma once
// CStopKeeper: the one way the motion windows (jog, stroke jog, program jog, auto gain, inertia
// estimation, position and multi-position runs, homing, the analysis excitation, pole alignment) send
// their stop. A stop that did not reach the drive (no link, or no answer) is kept and goes out first
// when the link comes back, before any read; the view then tells the user once whether the drive
// took it. A window may be gone by then, so a kept stop is a list of register writes bound to
// values, never a call into the window.
//
// A motion that runs owes its stop: its window names the stop when the run starts (Owe) and the stop
// that was taken, or Settle for a run that ended by itself, clears it. When the link is dropped the
// owed stops are kept (LinkDropped), so they go out on the line at once and again until the drive
// takes them, without waiting for the user to connect: a damaged reply or a drive that froze a
// while leaves a line on which a stop still arrives.
//
// A stop's writes were taken only when none of them went unanswered: a write lost on a line that
// answers the writes after it (putting back what the run changed) leaves the stop kept and sent again,
// whatever the writes returned.
//
// A stop is owed to the device its motion ran on (the link's device when it was owed or kept): it
// goes out there and nowhere else, whichever port the user links to meanwhile. A stop is one motion
// on one drive: the same motion run on two drives owes two stops, and whatever replaces, settles or
// forgets the one leaves the other as it was. The keeper is shared
// by the window's thread and the line owner's worker (LineOwner.h), so every call takes its lock;
// the lock is never held while a stop is on the line or a box is open.
//
// The keeper tells the user itself when a stop could not be sent (no link) or got no answer; a stop
// the drive refused is left to the window, whose own words say what that means for its run. A stop
// the window sends while the drop still keeps that motion's stop replaces it and says nothing: the
// lost link had its message. Once the drop's stop was taken, the run's own stop has nothing left to do
// (SendRunStop), but a newer stop of the motion (the window's end puts back more than its run's stop)
// is kept and told as any other, never dropped.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Sent by the view to each of its open tool windows when the drive took the taking-back of motions
// (a lost link's round sent it while the window stayed open). LPARAM points to their names (a
// const std::vector<std::string>); a window shows the states it started among them as off.
inline constexpr unsigned WM_MOTIONS_TAKEN_BACK = 0x8000 + 0x118; // WM_APP + 0x118
// Whether `motion` is among the names a WM_MOTIONS_TAKEN_BACK carries.
bool MotionTakenBack(std::intptr_t names, const char* motion);

class CRegisterServices;

// Which stop: a motion on a device (the device it ran on).
struct StopId {
    std::string motion;
    std::string device;
    bool operator==(const StopId&) const = default;
};

// The motions of `stops`, in order.
std::vector<std::string> Motions(const std::vector<StopId>& stops);

enum class StopResult {
    Taken,    // the drive accepted every write of the stop, none went unanswered
    Refused,  // the drive answered and refused: the link is up, nothing is kept
    NoLink,   // not sent: there is no link; kept (or already sent after the link was dropped)
    NoAnswer, // sent, but the drive did not answer: kept, and the link is given up
};

class CStopKeeper {
public:
    // Writes to the drive, true when the drive took every one of them.
    using Writes = std::function<bool(CRegisterServices&)>;

    explicit CStopKeeper(CRegisterServices& services) : services_(services) {}

    // Sends the stop of `motion` (a short name the user reads: "jog", "multi-position run") now,
    // with the busy flag held. `keptWrites` are what goes out when the link comes back (the same
    // writes when empty); they may add what the window would do after a stop that was taken. A
    // newer stop of the same motion on the same device replaces a kept one, and a stop that was taken
    // forgets it. The stop goes to `device`, the one the motion ran on (empty: see RanOn): when the
    // link is on another device now, nothing is written on it, and
    // the stop is kept for its own drive (NoLink, told as owed elsewhere). A stop the drive refused
    // stays owed, also one that was kept (the program's end keeps every owed stop for its last round):
    // the run may go on, and the end tells it.
    StopResult Send(const std::string& motion, const Writes& writes, Writes keptWrites = {},
                    const std::string& device = {});
    // The window's own stop of its run, the very writes it owed (a button released): when a lost
    // link's round delivered that stop already and the link is still down, or the drop keeps sending
    // it and `keptWrites` adds nothing to it, there is nothing left to do (NoLink, without a word).
    // Any other stop goes through Send: a newer stop of the motion is never dropped. `device` as Send's.
    StopResult SendRunStop(const std::string& motion, const Writes& writes, Writes keptWrites = {},
                           const std::string& device = {});

    // A run started on the link's device: `writes` stop it, should the link be dropped before the run
    // ends. A newer one of the same motion on that device replaces it. A `quiet` stop (one that moves
    // nothing, as a recorder's disarm) is sent as the others but left out of what the user is told.
    void Owe(const std::string& motion, Writes writes, bool quiet = false);
    // The run ended without a stop of ours (it finished, or the window stopped it another way): the
    // owed stop of `motion` on `device` (empty: see RanOn) is cleared, any other drive's stays.
    void Settle(const std::string& motion, const std::string& device = {});
    // The device a call that names no device means for `motion`: the link's when the motion holds a
    // stop there (owed or kept) or none at all, else the device where its stop is owed or kept.
    std::string RanOn(const std::string& motion) const;
    // Whether this stop is owed or kept: its drive has not taken it.
    bool Holds(const StopId& stop) const;
    std::vector<std::string> OwedMotions() const;
    // The owed stops, each with the device it is owed to.
    std::vector<StopId> OwedStops() const;
    // The link was dropped: every owed stop is kept, to go out on the line now (SendKept).
    void LinkDropped();
    // The program ends: every owed stop is kept, to go out in its last round.
    void KeepOwed();
    // Moves whenever a stop is owed or kept anew: what a round took care of is known by it.
    uint64_t Stamp() const;

    bool HasKept() const;
    std::vector<std::string> KeptMotions() const;
    // The kept stops the user is told of (a quiet one moves nothing).
    std::vector<StopId> KeptStopsToTell() const;
    // The stops the user is told of that the drive has not taken yet, kept or owed: what the
    // program's end asks about, named as told (Named).
    std::vector<std::string> StillToTake() const;
    std::vector<StopId> StillToTakeStops() const;
    // The device the stops of the link's motions are owed to from now on (the link's own device).
    void SetLinkDevice(const std::string& device);
    std::string LinkDevice() const;
    // The device an owed stop is owed to (where its motion ran; the link's first when it owes one
    // there); empty when the motion owes none.
    std::string OwedDevice(const std::string& motion) const;

    // While the view ends its windows (New, Open, the program's end) a window cannot stay open for a
    // stop the drive refused: it goes, its stop stays owed, and the one who ended the windows tells
    // the user (Refused()). Held on the window's thread around those ends.
    class WindowsEnding {
    public:
        explicit WindowsEnding(CStopKeeper& keeper);
        ~WindowsEnding();
        WindowsEnding(const WindowsEnding&) = delete;
        WindowsEnding& operator=(const WindowsEnding&) = delete;
        // The stops the drive refused at these ends, in order, each once.
        std::vector<std::string> Refused() const;
        std::vector<StopId> RefusedStops() const;

    private:
        CStopKeeper& keeper_;
    };
    // Whether a window's end now is one it must not refuse (see WindowsEnding).
    bool WindowsMustGo() const;
    // The devices kept stops are owed to, oldest stop first; the told motions owed to one of them.
    std::vector<std::string> KeptDevices() const;
    std::vector<std::string> KeptMotionsToTellOn(const std::string& device) const;

    // What became of the kept stops when they were sent again.
    struct Delivery {
        std::vector<StopId> taken;
        std::vector<StopId> notTaken; // refused, or no answer (those stay kept)
        std::vector<StopId> refused;  // of notTaken, those the drive refused: no longer kept, owed
        bool Empty() const { return taken.empty() && notTaken.empty(); }
        // Adds the stops of `more`, each stop once: the same stop found by two rounds is one stop.
        void Add(const Delivery& more);
        void AddTaken(const StopId& stop);
        void AddNotTaken(const StopId& stop, bool refusedToo);
    };
    // The delivery as it stands now: a stop reported not taken that the drive has taken since (or
    // that was replaced or settled) is left out, so no message tells an older truth.
    Delivery Latest(Delivery delivery) const;
    // Sends the kept stops, oldest first, on the port as it is now (the caller has just opened it);
    // it sends whatever ConnectedFlag says. The caller reports the delivery once the link is known to
    // be up (DeliveryText). Once one stop got no answer the line is silent: the stops after it are not
    // tried this round (each would wait as long) and stay kept, counted as not taken.
    Delivery SendKept();

    // SendKept in three steps, for a round sent on another thread while this one goes on: the kept
    // stops as they are now (a copy), the round sent (the only step that touches the line, and
    // nothing of the keeper), and what the drive did taken back here. A stop kept anew or replaced
    // meanwhile is not touched by a round that sent the older one.
    enum class Sent { Taken, Refused, Unanswered };
    struct Round {
        struct Entry {
            uint64_t id;
            Writes writes;
        };
        std::vector<Entry> stops;
        bool Empty() const { return stops.empty(); }
    };
    Round KeptRound() const;
    // The kept stops owed to one device.
    Round KeptRound(const std::string& device) const;
    // Oldest first; after the first stop that got no answer the rest are not tried (each would wait as
    // long) and count as unanswered, as do the stops not begun by `deadline`.
    static std::vector<Sent>
    SendRound(CRegisterServices& services, const Round& round,
              std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // A stop the drive refused is no longer sent by the rounds but stays owed to its drive (the run
    // may go on): the ends ask for it and the program's last round sends it again.
    Delivery TakeRound(const Round& round, const std::vector<Sent>& sent);
    // Sends one stop's writes: what the drive did with them.
    static Sent SendOne(CRegisterServices& services, const Writes& writes);

    // Rounds in a row in which the drive answered none of the kept stops (a newly kept stop or a new
    // loss starts the count again): the line owner sends less often to a drive silent for long.
    int SilentRounds() const;

    // The names the user reads for `stops`: each motion, and where two of them (or one of them and
    // one of `alongside`, told in the same message) are the same motion on two drives, each with its
    // port ("jog servo (ttyUSB0)").
    static std::vector<std::string> Named(const std::vector<StopId>& stops,
                                          const std::vector<StopId>& alongside = {});
    // The one message after a delivery.
    static std::string DeliveryText(const Delivery& delivery);
    static std::string NoLinkText(const std::string& motion);
    static std::string NoAnswerText(const std::string& motion);
    // Added to the lost-link message when a stop owed at the loss has not reached the drive yet.
    static std::string StillOwedText(const std::vector<std::string>& motions);
    // Told once when the user links to another port while stops are owed to the drive on `port`.
    static std::string OwedElsewhereText(const std::vector<std::string>& motions, const std::string& port);
    // Asked when the user exits while the drive has not taken stops (unanswered or refused): Yes waits
    // for them, No exits.
    static std::string ExitText(const std::vector<std::string>& motions);
    // Written on standard error when the program ends with nobody there (a termination signal, the
    // session's end) and the drive did not take these stops.
    static std::string EndText(const std::vector<std::string>& motions);
    // Told when the drive refused these stops in the program's last round.
    static std::string RefusedText(const std::vector<std::string>& motions);
    static const char* Caption();
    // The tag of a box that says these stops have not reached the drive; such a box is no longer
    // true once none of them is kept (the drive took them, or they were settled).
    static std::string NotTakenTag(const std::vector<StopId>& stops);
    bool NoLongerTrue(const std::string& tag) const;

    // Called after a stop got no answer and before the user is told: the link is given up without a
    // message of its own (one message says what happened). Set once, by the line owner.
    std::function<void()> OnUnanswered;
    // Called (without the keeper's lock) when a stop is newly kept: the line owner sends it.
    std::function<void()> OnKept;

private:
    struct Kept {
        std::string motion;
        Writes writes;
        bool dropped = false; // kept because the link was dropped while the run went on
        bool quiet = false;
        uint64_t id = 0;    // a new one each time the stop is kept or replaced
        std::string device; // where the motion ran
        // kept because the drive did not answer it with the link up: the user was told so, and the
        // link was given up
        bool unanswered = false;
        StopId Id() const { return {motion, device}; }
    };
    void Keep(Kept kept);
    void KeepOwedLocked(bool dropped);
    void Forget(const StopId& stop);
    static void Erase(std::vector<Kept>& list, const StopId& stop);
    // The motions of `list` that `pick` takes, in order, under the lock.
    std::vector<std::string> MotionsOf(const std::vector<Kept>& list,
                                       const std::function<bool(const Kept&)>& pick = {}) const;
    std::vector<StopId> StopsOf(const std::vector<Kept>& list,
                                const std::function<bool(const Kept&)>& pick) const;
    Kept* FindKept(const StopId& stop);
    bool IsOwed(const StopId& stop) const;
    bool IsKept(const StopId& stop) const;
    // RanOn under the lock, with `device` when one is given.
    std::string DeviceFor(const std::string& motion, const std::string& device) const;

    CRegisterServices& services_;
    mutable std::recursive_mutex mutex_;
    std::string linkDevice_;
    std::vector<Kept> kept_;
    std::vector<Kept> owed_;
    int silentRounds_ = 0; // rounds in a row in which the drive answered nothing
    uint64_t nextId_ = 1;
    // Runs whose owed stop the drive took after a drop (SendRunStop has nothing left to do).
    std::vector<StopId> stoppedAfterDrop_;
    int windowsEnding_ = 0;
    std::vector<StopId> refusedAtEnds_;
};
