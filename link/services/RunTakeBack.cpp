/*
 * Keeps, for each drive register a run writes, the value that puts it back, and builds from these
 * a stop routine that writes them back in the order given to the constructor. Every write goes
 * through Send, which files its step before the write goes out and drops it only when the drive
 * plainly refused it. OnChange receives a fresh stop each time the list changes. Reset starts a
 * new run for a device, and Forget drops addresses no longer owed.
 */
#include "link/services/RunTakeBack.h"

#include "link/LinkState.h"
#include "link/SerialExt.h"
#include "link/services/RegisterServices.h"

#include <algorithm>

namespace {

constexpr int WholeWord = 0xFFFF;

bool WriteMasked(CRegisterServices& services, int address, int mask, int value) {
    // A whole-word mask writes the value as it is. Any other mask reads the word first and changes
    // only the masked bits: word 0x1234, mask 0x00F0, value 0x0050 gives 0x1254. A failed read
    // writes nothing and returns false.
    if (mask == WholeWord)
        return services.WriteDriveRegister(address, value) != 0;
    const std::optional<int> word = services.ReadDriveRegister(address);
    return word && services.WriteDriveRegister(address, (*word & ~mask & WholeWord) | (value & mask)) != 0;
}

} // namespace

CRunTakeBack::CRunTakeBack(std::vector<int> order) : order_(std::move(order)) {}

void CRunTakeBack::Reset(const std::string& device) {
    steps_.clear();
    device_ = device;
}

void CRunTakeBack::Forget(const std::vector<int>& addresses) {
    std::erase_if(steps_, [&](const Step& step) {
        return std::find(addresses.begin(), addresses.end(), step.address) != addresses.end();
    });
}

bool CRunTakeBack::Wrote(int address) const {
    return std::any_of(steps_.begin(), steps_.end(),
                       [&](const Step& step) { return step.address == address; });
}

void CRunTakeBack::Changed() const {
    if (OnChange)
        OnChange(Stop());
}

bool CRunTakeBack::Send(CRegisterServices& services, const Step& step, const std::function<bool()>& write) {
    // The first step of a run notes the device the stop keeper's link names now.
    if (steps_.empty())
        device_ = services.Stops.LinkDevice();
    // A later write to an address already held keeps the first step, so its back value stays the
    // one from before the first write.
    const bool before = Wrote(step.address);
    if (!before) {
        // Owed before the write goes out: one whose reply is lost may well have been carried out.
        const auto rank = [&](int address) {
            // An address missing from order_ ranks after every listed one.
            return std::find(order_.begin(), order_.end(), address) - order_.begin();
        };
        // The new step goes before the first held step of higher rank, so steps of equal rank keep
        // the order they were written in.
        const auto at = std::find_if(steps_.begin(), steps_.end(), [&](const Step& held) {
            return rank(held.address) > rank(step.address);
        });
        steps_.insert(at, step);
        Changed();
    }
    const CSerialExt& port = services.Port();
    const unsigned unfinished = port.UnfinishedExchanges();
    const bool taken = write();
    // Only when no exchange was left unfinished, the link is up and no late reply can still come
    // is a false result a real refusal rather than a lost reply.
    const bool answered = port.UnfinishedExchanges() == unfinished && LinkUp() && !port.LateReplyPossible();
    // Refused ("!"): the drive changed nothing, so nothing is owed for it (unless an earlier write was).
    if (!taken && answered && !before) {
        std::erase_if(steps_, [&](const Step& held) { return held.address == step.address; });
        Changed();
    }
    return taken;
}

bool CRunTakeBack::Write(CRegisterServices& services, int address, int value, int back) {
    return Send(services, {address, WholeWord, back, {}},
                [&] { return services.WriteDriveRegister(address, value) != 0; });
}

bool CRunTakeBack::Write(CRegisterServices& services, int address, int value, int back,
                         const WordWrite& write) {
    return Send(services, {address, WholeWord, back, write}, [&] { return write(services, value); });
}

bool CRunTakeBack::WriteBits(CRegisterServices& services, int address, int mask, int value, int back) {
    // The word is read before Send, so a failed read files no step and sends nothing.
    const std::optional<int> word = services.ReadDriveRegister(address);
    if (!word)
        return false;
    return Send(services, {address, mask, back, {}}, [&] {
        return services.WriteDriveRegister(address, (*word & ~mask & WholeWord) | (value & mask)) != 0;
    });
}

CStopKeeper::Writes CRunTakeBack::Stop() const {
    // In order, up to the first write the drive did not take: what follows a stop that was refused
    // (a speed put back) could turn the motor.
    return [steps = steps_](CRegisterServices& services) {
        return std::all_of(steps.begin(), steps.end(), [&](const Step& step) {
            return step.write ? step.write(services, step.back)
                              : WriteMasked(services, step.address, step.mask, step.back);
        });
    };
}
