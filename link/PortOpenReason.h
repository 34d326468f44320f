#pragma once
// Why a drive port could not be opened, in the words shown under "Can't open COM port!" and beside a
// port the launcher's probe skips: from the system's reason the port library kept (CSerial::OpenError).
#include <string>

// "" when the reason is not known (0).
std::string PortOpenReason(int error);
