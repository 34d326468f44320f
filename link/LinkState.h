#pragma once
// State of the drive link that the whole program shares.
#include <atomic>
#include <functional>

// 1 while a drive is connected. Every transfer tests it first; the link clears it when an exchange
// shows the link is lost, the connect code sets it. Sampling threads read it, hence atomic.
extern std::atomic<int> ConnectedFlag;

// Modbus framing of parameter transfers: whether they use Modbus functions 0x03/0x06 at all, with
// ASCII (1) or RTU (0) framing, and the drive's station (0..255 on the wire).
extern int ModbusMode;
extern int ModbusAsciiFlag;
extern int StationNumber;

// Steps each time a drive link is opened, so a window can tell a value it read on this link from one
// read on an earlier link (another drive, or the same one after a lost link).
extern std::atomic<unsigned> LinkEpoch;

// Set once the program is ending with nobody there to answer (a termination signal, the session's
// end): a wait or a transfer that only reads ends at its next request instead of holding the close.
extern std::atomic<bool> ProgramEnding;

// The one way an exchange gives the link up (a reply that is no reply of the drive, a block read
// that failed, a drive that stopped answering a thread): ConnectedFlag is cleared and the owner of
// the link is told through the notice, on the thread whose exchange found it. Clearing the flag
// alone would leave the rest of the program showing a link that is gone: the owner closes the port
// and shows the link as down everywhere.
void LinkLost();
// Whether this thread may use the line: ConnectedFlag, or on a thread that sends kept stops while the
// link is down, the port opened for them (CStopRoundLine).
bool LinkUp();

// Held by a thread that sends kept stops on a port opened for them while the link is down: on that
// thread the services take the line as up until an exchange goes unanswered, and a loss found there
// ends only the round (LinkUp turns false on that thread; ConnectedFlag and the notice are left alone:
// the link is down already, and its one message was given). One per thread at a time.
class CSerialExt;
class CStopRoundLine {
public:
    explicit CStopRoundLine(const CSerialExt& port);
    ~CStopRoundLine();
    CStopRoundLine(const CStopRoundLine&) = delete;
    CStopRoundLine& operator=(const CStopRoundLine&) = delete;
};

// Installs the notice (an empty function removes it). It runs on any thread, so it only hands the
// news on (the view posts itself a message). Returns once no call of the old notice is running.
void SetLinkLostNotice(std::function<void()> notice);
