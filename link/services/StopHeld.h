#pragma once
// What the keeper still has of `motion`. A window that ends sends its taking-back when its run still
// owes it (a kept one goes out on its own); a newer stop asks whether an older one is still to go.
#include "link/services/StopKeeper.h"

#include <algorithm>
#include <string>
#include <vector>

inline bool StopOwed(const CStopKeeper& keeper, const std::string& motion) {
    const std::vector<std::string> owed = keeper.OwedMotions();
    return std::find(owed.begin(), owed.end(), motion) != owed.end();
}

// Owed by a run that goes on, or kept for a link that is down.
inline bool StopHeld(const CStopKeeper& keeper, const std::string& motion) {
    const std::vector<std::string> kept = keeper.KeptMotions();
    return StopOwed(keeper, motion) || std::find(kept.begin(), kept.end(), motion) != kept.end();
}
