#include "link/LinkState.h"

#include "link/SerialExt.h"

#include <mutex>

std::atomic<int> ConnectedFlag{0};
std::atomic<unsigned> LinkEpoch{0};
std::atomic<bool> ProgramEnding{false};
int ModbusMode = 0;
int ModbusAsciiFlag = 0;
int StationNumber = 1;

namespace {

std::mutex& NoticeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& Notice() {
    static std::function<void()> notice;
    return notice;
}

// 0: no stop round on this thread; 1: a round whose line is up; -1: a round whose line was lost.
thread_local int StopRoundState = 0;
// The port the round is sent on, and its unanswered exchanges when the round began: one more and the line is
// silent, so the round's writes after it go no further than this test (each would wait as long for nothing).
thread_local unsigned StopRoundUnfinished = 0;
thread_local const CSerialExt* StopRoundPort = nullptr;

} // namespace

bool LinkUp() {
    if (StopRoundState == 0)
        return ConnectedFlag != 0;
    return StopRoundState > 0 && StopRoundPort->UnfinishedExchanges() == StopRoundUnfinished;
}

CStopRoundLine::CStopRoundLine(const CSerialExt& port) {
    StopRoundState = 1;
    StopRoundPort = &port;
    StopRoundUnfinished = port.UnfinishedExchanges();
}

CStopRoundLine::~CStopRoundLine() {
    StopRoundState = 0;
    StopRoundPort = nullptr;
}

void LinkLost() {
    if (StopRoundState != 0) {
        StopRoundState = -1;
        return;
    }
    ConnectedFlag = 0;
    // Held while the notice runs, so its owner cannot go away under it.
    std::lock_guard lock(NoticeMutex());
    if (Notice())
        Notice()();
}

void SetLinkLostNotice(std::function<void()> notice) {
    std::lock_guard lock(NoticeMutex());
    Notice() = std::move(notice);
}
