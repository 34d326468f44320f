// The stop keeper with two drives: a stop is one motion on one drive, so whatever a window does with
// the motion's stop on the drive linked now leaves the same motion's stop owed to another drive as it
// was, and what the user is told names each stop once.
#include "link/services/StopKeeper.h"
#include "tests/link/services/ServicesFixture.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string DriveA = "/dev/ttyA";
const std::string DriveB = "/dev/ttyB";
const std::string Motion = "jog servo";

// A's stop writes 0x0201, B's 0x1801: the drive's log tells whose writes went out.
CStopKeeper::Writes WriteZero(int address) {
    return [address](CRegisterServices& s) { return s.WriteDriveRegister(address, 0) != 0; };
}

} // namespace

void PrintTo(const StopId& stop, std::ostream* out) {
    *out << stop.motion << " on " << stop.device;
}

namespace {

std::vector<StopId> Sorted(std::vector<StopId> stops) {
    std::sort(stops.begin(), stops.end(),
              [](const StopId& x, const StopId& y) { return x.motion + x.device < y.motion + y.device; });
    return stops;
}

struct StopKeeper : ServicesFixture {
    void TearDown() override {
        ConnectedFlag = 1;
        ServicesFixture::TearDown();
    }
    // The writes that reached the drive since `before` of its log's lines.
    std::vector<std::string> SentSince(size_t before) const {
        const std::vector<std::string> log = Requests();
        return {log.begin() + static_cast<long>(std::min(before, log.size())), log.end()};
    }
};

struct Start {
    const char* name;
    bool keptByALoss; // else owed across a Disconnect (the run may go on)
};
struct Operation {
    const char* name;
    std::function<void(CStopKeeper&, CSimDrive&)> onB; // with the link up on B, B's run owed
    bool bStillToTake;
};

// The motion run on A, its stop kept for A by a loss (or owed to A across a Disconnect); the user
// links to B and runs the same motion there (the simulated drive is B, and A when A's stop goes out).
// Whatever becomes of B's stop, A's stays to take, with A's own writes.
TEST_F(StopKeeper, WhatBecomesOfOneDrivesStopLeavesTheOtherDrivesStopOfTheMotion) {
    const Start starts[] = {{"kept by a loss", true}, {"owed across a Disconnect", false}};
    const Operation operations[] = {
        {"B's stop taken",
         [](CStopKeeper& k, CSimDrive&) { EXPECT_EQ(k.Send(Motion, WriteZero(0x1801)), StopResult::Taken); },
         false},
        {"B's stop taken, sent to B by name",
         [](CStopKeeper& k, CSimDrive&) {
             EXPECT_EQ(k.Send(Motion, WriteZero(0x1801), {}, DriveB), StopResult::Taken);
         },
         false},
        {"B's run stopped by its release",
         [](CStopKeeper& k, CSimDrive&) {
             EXPECT_EQ(k.SendRunStop(Motion, WriteZero(0x1801)), StopResult::Taken);
         },
         false},
        {"B's run ended by itself", [](CStopKeeper& k, CSimDrive&) { k.Settle(Motion); }, false},
        {"B's stop refused",
         [](CStopKeeper& k, CSimDrive& drive) {
             drive.RefuseAddress(0x1801);
             EXPECT_EQ(k.Send(Motion, WriteZero(0x1801)), StopResult::Refused);
             drive.RefuseAddress(0x1801, false);
         },
         true},
        {"B's stop without a link",
         [](CStopKeeper& k, CSimDrive&) {
             ConnectedFlag = 0;
             EXPECT_EQ(k.Send(Motion, WriteZero(0x1801)), StopResult::NoLink);
             ConnectedFlag = 1;
         },
         true},
        {"B's link dropped", [](CStopKeeper& k, CSimDrive&) { k.LinkDropped(); }, true},
        {"B's run owed anew", [](CStopKeeper& k, CSimDrive&) { k.Owe(Motion, WriteZero(0x1801)); }, true},
    };
    for (const Start& setup : starts)
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(setup.name) + ", " + op.name);
            CRegisterServices fresh;
            CStopKeeper& k = fresh.Stops;
            // The run on A.
            ConnectedFlag = 1;
            k.SetLinkDevice(DriveA);
            k.Owe(Motion, WriteZero(0x0201));
            if (setup.keptByALoss)
                k.LinkDropped();
            // The same motion on B.
            k.SetLinkDevice(DriveB);
            k.Owe(Motion, WriteZero(0x1801));
            op.onB(k, drive);

            std::vector<StopId> expected = {{Motion, DriveA}};
            if (op.bStillToTake)
                expected.push_back({Motion, DriveB});
            EXPECT_EQ(Sorted(k.StillToTakeStops()), Sorted(expected));

            // A's stop goes out as A's: its own writes, not B's.
            k.KeepOwed();
            const size_t before = Requests().size();
            const CStopKeeper::Round round = k.KeptRound(DriveA);
            ASSERT_EQ(round.stops.size(), 1u);
            const CStopKeeper::Delivery delivery = k.TakeRound(round, CStopKeeper::SendRound(fresh, round));
            EXPECT_EQ(delivery.taken, (std::vector<StopId>{{Motion, DriveA}}));
            EXPECT_EQ(SentSince(before), std::vector<std::string>{Maker("W102010000")});
        }
    EXPECT_FALSE(messages.Shown().empty()) << "the stops kept without a link were told";
}

// A's stop taken leaves B's: the box that names A's stop is no longer true, one that names B's
// still is, the news tells A's as taken, and a window's release on B after A's drop was delivered
// still stops B.
TEST_F(StopKeeper, OneDrivesStopTakenTellsNothingOfTheOthers) {
    CRegisterServices fresh;
    CStopKeeper& k = fresh.Stops;
    k.SetLinkDevice(DriveA);
    k.Owe(Motion, WriteZero(0x0201));
    k.LinkDropped(); // A's kept, as a drop keeps it
    k.SetLinkDevice(DriveB);
    k.Owe(Motion, WriteZero(0x1801));
    k.LinkDropped(); // and B's
    const std::string boxOfA = CStopKeeper::NotTakenTag(std::vector<StopId>{{Motion, DriveA}});
    const std::string boxOfB = CStopKeeper::NotTakenTag(std::vector<StopId>{{Motion, DriveB}});

    const CStopKeeper::Round round = k.KeptRound(DriveA);
    const CStopKeeper::Delivery delivery = k.TakeRound(round, CStopKeeper::SendRound(fresh, round));
    EXPECT_TRUE(k.NoLongerTrue(boxOfA));
    EXPECT_FALSE(k.NoLongerTrue(boxOfB)) << "B's stop is still kept";
    EXPECT_EQ(k.Latest(delivery).taken, (std::vector<StopId>{{Motion, DriveA}}));
    EXPECT_EQ(k.StillToTakeStops(), (std::vector<StopId>{{Motion, DriveB}}));

    // B's link is down; its release is B's own stop, which A's delivery did not send.
    ConnectedFlag = 0;
    EXPECT_EQ(k.SendRunStop(Motion, WriteZero(0x1801)), StopResult::NoLink);
    EXPECT_EQ(k.StillToTakeStops(), (std::vector<StopId>{{Motion, DriveB}}));
    EXPECT_FALSE(k.NoLongerTrue(boxOfB));
}

// What the user reads: each stop once however many rounds found it, and two drives' stops of one
// motion named apart.
TEST_F(StopKeeper, TheWordsNameEachStopOnceAndTwoDrivesStopsApart) {
    CStopKeeper::Delivery endRound, afterTheWindowsEnd;
    endRound.AddNotTaken({Motion, DriveA}, true);
    afterTheWindowsEnd.AddNotTaken({Motion, DriveA}, true);
    CStopKeeper::Delivery found;
    found.Add(endRound);
    found.Add(afterTheWindowsEnd);
    EXPECT_EQ(Motions(found.notTaken), std::vector<std::string>{Motion});
    EXPECT_EQ(Motions(found.refused), std::vector<std::string>{Motion});
    EXPECT_EQ(CStopKeeper::EndText(CStopKeeper::Named(services.Stops.Latest(found).notTaken)),
              "The program ended, and the drive did not take the jog servo stop.\n"
              "The motor may still turn: switch the servo off or the power off.");

    // Lists joined as they are, without Add, are told once too.
    CStopKeeper::Delivery joined = endRound;
    joined.notTaken.push_back({Motion, DriveA});
    EXPECT_EQ(Motions(services.Stops.Latest(joined).notTaken), std::vector<std::string>{Motion});

    CStopKeeper::Delivery two;
    two.AddTaken({Motion, DriveA});
    two.AddTaken({Motion, DriveB});
    two.AddTaken({"jog", DriveB});
    EXPECT_EQ(CStopKeeper::Named(two.taken),
              (std::vector<std::string>{"jog servo (ttyA)", "jog servo (ttyB)", "jog"}));
    EXPECT_EQ(CStopKeeper::DeliveryText(two),
              "The jog servo (ttyA), jog servo (ttyB) and jog stops that had not reached the drive were sent "
              "now: the drive took them.");
}

} // namespace
