/*
 * Turns the system error number kept from a failed port open into text for the user: 0 gives an
 * empty text, access, busy, missing-device and not-a-terminal codes get fixed advice, and any
 * other code gets the system's own wording.
 */
#include "link/PortOpenReason.h"

#include <cerrno>
#include <cstring>

std::string PortOpenReason(int error) {
    switch (error) {
    case 0:
        return {};
    case EACCES:
    case EPERM:
        // Serial devices belong to this group on the systems the program runs on.
        return "No permission to use the port: your user must be in the dialout group.\n"
               "Join it with: sudo usermod -aG dialout $USER, then log in again.";
    case EBUSY:
        return "The port is busy: another program has it open.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "No such device: the port is not there (is the cable plugged in?).";
    case ENOTTY:
        return "The device is not a serial port.";
    default:
        return std::string("The system says: ") + std::strerror(error) + ".";
    }
}
