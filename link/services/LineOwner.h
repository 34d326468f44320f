#pragma once
// CLineOwner: the one owner of the drive line, made with the application and outliving its documents
// and views. It alone opens, sets up and closes the drive port; it keeps the link's state (closed, up,
// lost), the device and line settings the link is for, and a generation that steps at every link
// opened and every loss, so a result read on an earlier link never counts for a later one.
//
// It owns the stop keeper. A stop is owed to the device its motion ran on. While a stop is kept and
// the link is not up on its device, the owner's worker thread sends it there, on a port of its own,
// at a steady pace (at once after a loss or a newly kept stop, then every RetryFastMs, and every
// RetrySlowMs once the drive has let SilentRoundsBeforeSlow rounds pass unanswered). The worker
// never waits for the window's thread: what its rounds found is handed over through the news
// notice (it only posts) and taken on the window's thread with TakeNews.
//
// Threads: OpenLink, LinkOpened, Close, SendKeptOnLink and TakeNews are the window's thread's; Lost,
// State, Generation, Device and the keeper may be called from any thread. The window's thread never
// waits for the worker longer than one stop's exchanges (OpenLink on the device a round is out on).
#include "link/SerialExt.h"
#include "link/services/RegisterServices.h"
#include "link/services/StopKeeper.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The character format and speed of a link.
struct LineSettings {
    int baud = 9600;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;
};

class CLineOwner {
public:
    enum class State { Closed, Up, Lost };

    CLineOwner();
    ~CLineOwner();
    // The program's last round: every stop owed or kept is sent now, oldest first, on the link's port
    // where the link is up on its device and on a port of its own elsewhere, and its answer awaited
    // (the window's thread waits for it): stops not begun within LastRoundMs on a drive that answers
    // are left, and a silent drive gets one stop's exchanges. What the drive made of them; the stops it
    // did not take stay kept and go on being sent until Shutdown, those it refused too: from the last
    // round on a refusal keeps a stop (the user who waits for the stops waits for these as well),
    // until the end is called off (EndCancelled). The result counts the stops refused at the windows'
    // ends since the program's end began (ProgramEnds) unless this round had them taken.
    CStopKeeper::Delivery LastRound();
    // The program ends: the last round first, unless one was made and nothing was owed or kept since
    // (the user chose to end with what it left), then the worker ends (a round under way after its
    // exchange), both ports close, and nothing is sent any more. The last round's result.
    CStopKeeper::Delivery Shutdown();
    // Shutdown has run: nothing goes to the drive any more.
    bool Ended() const;
    // The program is ending with nobody there (a termination signal, the session's end), whatever
    // loop or transfer holds the window's thread: ProgramEnding is set and the last round starts at
    // once on the worker, between the exchanges of a transfer under way, without waiting for it.
    // LastRound then waits for this round and makes no other, unless a stop was owed or kept since
    // (then it waits for a round begun after it asked, not for the end of this one); the worker makes
    // no retry rounds besides.
    //
    // From then on a window's end does not stay open for a stop the drive refused (the keeper's
    // WindowsEnding is held until the owner goes); the refusals are told by the last round's result.
    void ProgramEnds();
    // The program's end was called off (the save question's Cancel after the last round): a stop the
    // drive refused is no longer kept for the end (see LastRound).
    void EndCancelled();
    // For a thread of its own when the end is overdue (a second termination signal): the end's last
    // round started (ProgramEnds), waited for at most timeoutMs; what the last rounds since the end
    // began found, and the stops refused at the windows' ends.
    CStopKeeper::Delivery AwaitEndRound(unsigned timeoutMs);
    CLineOwner(const CLineOwner&) = delete;
    CLineOwner& operator=(const CLineOwner&) = delete;

    CStopKeeper& Stops() { return lineServices_.Stops; }

    // --- The link (window's thread) --------------------------------------------------------------
    // Opens the drive port on `device` for a link with these settings: the port library's result
    // (ErrAlreadyOpen when the port is open already). A stop round out on that device ends first.
    int OpenLink(const std::string& device, const LineSettings& line);
    // The drive answered the link's probe: the link is up (ConnectedFlag, LinkEpoch, a generation).
    void LinkOpened();
    // The user ends the link (Disconnect, a drive refused): the port is closed. The runs' stops stay
    // owed (the user closed the link on purpose); a stop sent without a link is kept and goes out by
    // the worker.
    void Close();
    // The stops kept for the device the port is open on, sent on it now, before anything else: what
    // the drive made of them.
    CStopKeeper::Delivery SendKeptOnLink();
    // The motions whose stops are owed to another device than the link's, each told only once.
    std::vector<std::string> OwedElsewhereToTell(std::string& device);

    // --- Any thread -----------------------------------------------------------------------------
    // The link is lost (an exchange found it, or the view gave it up): ConnectedFlag is cleared, the
    // port closed, the owed stops kept and their first round sent at once; the loss notice runs.
    // `quiet`: the one who found it has told the user (TakeQuietLoss says so to the notice's taker).
    void Lost(bool quiet = false);
    bool TakeQuietLoss();
    State LinkState() const;
    bool Up() const { return LinkState() == State::Up; }
    unsigned Generation() const;
    // The device of the link (open now, or the last one).
    std::string Device() const;
    // A round of kept stops is on the line.
    bool RoundOut() const;
    // Rounds the worker has sent since the start.
    unsigned RoundsDone() const;
    // Waits until no round is out and none is due at once; false after timeoutMs (for tests).
    bool WaitRoundsIdle(unsigned timeoutMs) const;

    // What the worker's rounds found since the last call (the window's thread shows it).
    CStopKeeper::Delivery TakeNews();

    // --- The link re-check ------------------------------------------------------------------
    // Sends the re-check's probe (dn-03 on the link's port) from the worker, so a frozen drive holds
    // no window; false when the link is not up or a probe is out. What it found is announced by the
    // probe notice and taken with TakeProbe; until then the probe counts as out.
    bool StartProbe();
    bool ProbeOut() const;
    struct Probe {
        bool good = false;
        int dn03 = 0;
        unsigned generation = 0; // the link it was made on
    };
    std::optional<Probe> TakeProbe();
    // Waits until the probe out has its result; false after timeoutMs.
    bool WaitProbe(unsigned timeoutMs) const;

    // Run on the worker's or a loss's thread: they only post (an empty function removes them).
    void SetNewsNotice(std::function<void()> notice);
    void SetLossNotice(std::function<void()> notice);
    void SetProbeNotice(std::function<void()> notice);

    static constexpr unsigned LastRoundMs = 2000;
    static constexpr unsigned RetryFastMs = 500;
    static constexpr unsigned RetrySlowMs = 2000;
    static constexpr int SilentRoundsBeforeSlow = 20;

private:
    // The worker ends and both ports close, with no round.
    void Stop();
    void WorkerMain();
    void Wake();
    // Starts the worker thread if it is not running (the owner's lock held).
    void EnsureWorker();
    void RunProbe(std::unique_lock<std::mutex>& lock);
    // The devices whose kept stops are due, oldest stop first.
    std::vector<std::string> DueDevices();
    CStopKeeper::Delivery SendRoundTo(const std::string& device, const LineSettings& line,
                                      std::chrono::steady_clock::time_point deadline, bool keepRefused);
    // `found` with the stops refused at the windows' ends since the program's end began, unless
    // `found` had them taken.
    CStopKeeper::Delivery WithRefusedAtEnds(CStopKeeper::Delivery found) const;
    void StartWorker();

    // The stops go out on the drive port while the link is up on their device, on a port of their
    // own otherwise. lineServices_ carries the keeper every view shares.
    CSerialExt stopPort_;
    CRegisterServices lineServices_;
    CRegisterServices stopServices_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    State state_ = State::Closed;
    unsigned generation_ = 0;
    std::string device_;
    std::map<std::string, LineSettings> lines_; // the settings each device was linked with
    std::vector<StopId> toldElsewhere_;         // stops told to be owed to another device
    bool quietLoss_ = false;
    bool wake_ = false;
    bool stop_ = false;
    bool roundOut_ = false;
    bool lastRoundDue_ = false;    // LastRound waits for the worker's next round
    unsigned lastRoundsAsked_ = 0; // last rounds asked for (ProgramEnds, LastRound)
    unsigned lastRoundsMade_ = 0;  // ... and the number of the newest one made: lastRound_ holds
                                   // what they found
    CStopKeeper::Delivery lastRound_;
    CStopKeeper::Delivery endFound_;         // what every last round since the end began found
    bool keepRefused_ = false;               // the end began: a refused stop stays kept
    std::optional<uint64_t> lastRoundStamp_; // the keeper's stamp when the last round was made
    std::optional<uint64_t> endRoundStamp_;  // ... when the program's end started it (ProgramEnds)
    unsigned roundsDone_ = 0;
    std::string roundDevice_;
    std::string heldDevice_; // a link is being opened there: no round starts on it
    std::chrono::steady_clock::time_point nextRound_{};
    CStopKeeper::Delivery news_;
    bool probeDue_ = false;
    bool probeOut_ = false; // from StartProbe until TakeProbe
    std::optional<Probe> probe_;
    std::function<void()> probeNotice_;
    std::function<void()> newsNotice_;
    std::function<void()> lossNotice_;
    std::thread worker_;
    // Held from the program's end on (ProgramEnds): the windows go whatever the drive refuses.
    std::once_flag windowsGoOnce_;
    std::optional<CStopKeeper::WindowsEnding> windowsGo_;
};
