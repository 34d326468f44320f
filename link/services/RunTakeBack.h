#pragma once
// CRunTakeBack: what a run puts back on the drive, built from what it wrote. Every write a run makes
// through it adds the write that takes it back before the write goes out (a write whose reply was
// lost may well have taken effect), and drops it again when the drive refused the write ("!": it
// changed nothing). The stop a run owes is then exactly what it changed, from its first write on:
// a start the drive refuses part-way takes back the writes before the refusal, and a run that armed
// more than its motion takes that back too.
//
// The run names the order in which its registers go back (its motion's stop first); what it never
// wrote is never written by its take-back.
#include "link/services/StopKeeper.h"

#include <functional>
#include <string>
#include <vector>

class CRegisterServices;

class CRunTakeBack {
public:
    // `order`: the registers in the order the take-back writes them.
    explicit CRunTakeBack(std::vector<int> order = {});

    // Writes `value` to `address` for the run; its take-back writes `back` there. True when the drive
    // took the write.
    bool Write(CRegisterServices& services, int address, int value, int back);
    // The word written by the run's own request (a register that travels as a parameter of its
    // group): `write` sends a value to `address`, for the write and its take-back alike.
    using WordWrite = std::function<bool(CRegisterServices&, int value)>;
    bool Write(CRegisterServices& services, int address, int value, int back, const WordWrite& write);
    // Sets the bits of `mask` in `address` to `value`, keeping the others as this exchange reads them
    // (no write after a failed read); its take-back sets those bits to `back` the same way.
    bool WriteBits(CRegisterServices& services, int address, int mask, int value, int back);

    // The writes that put back what was written so far; true when the drive took every one.
    CStopKeeper::Writes Stop() const;
    bool Empty() const { return steps_.empty(); }
    bool Wrote(int address) const;
    // The device the run writes to (the keeper's link device when its first write went out).
    const std::string& Device() const { return device_; }
    // Starts again, for a run on `device`: nothing written yet.
    void Reset(const std::string& device);
    // The drive took the put-back of these registers: nothing of them is owed any more.
    void Forget(const std::vector<int>& addresses);

    // Called with Stop() each time it changes (the run owes it from then on).
    std::function<void(const CStopKeeper::Writes&)> OnChange;

private:
    struct Step {
        int address;
        int mask; // 0xFFFF: the whole word
        int back;
        WordWrite write; // empty: a register write
    };
    bool Send(CRegisterServices& services, const Step& step, const std::function<bool()>& write);
    void Changed() const;

    std::vector<int> order_;
    std::vector<Step> steps_; // in order_'s order
    std::string device_;
};
