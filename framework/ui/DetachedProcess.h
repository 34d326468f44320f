#pragma once
// Programs started apart from this one (the desktop's opener of a file, say).
#include <string>
#include <vector>

// Starts `program` (looked up on PATH) with its arguments, without a shell, as a process that is not
// this program's child: it is never waited for and leaves nothing behind when it ends. False when it
// could not be started.
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);
