#pragma once
// What reached a drive and what a window shows of it, for the scenarios that follow a run's writes.
#include "resources/ids/tools.h"
#include "tests/program/ProgramSession.h"

#include <cstdio>
#include <optional>
#include <string>

namespace program {

// The value of the last write of `address` that `drive` took (answered) after `since`.
inline std::optional<int> LastWritten(const SimDrive& drive, int address, double since) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "W1%04X", address);
    std::optional<int> value;
    for (const DriveLogLine& line : drive.Log())
        if (line.time > since && line.fate == "answered" && line.request.rfind(prefix, 0) == 0)
            value = std::stoi(line.request.substr(6, 4), nullptr, 16);
    return value;
}

// Position Control's PC-SVON row shows `state` ("ON", "OFF").
inline bool PcServoShows(ProgramSession& session, const std::string& state) {
    return session
        .WaitForWindow("^Position Control",
                       [&](const Window& w) {
                           const Control* servo = w.Find(IDC_PS_PC_SVON);
                           return servo && Shown(servo->text) == state;
                       })
        .has_value();
}

} // namespace program
