// A run's take-back against the simulated drive: it holds what the run wrote, no more, in the run's
// order, and stops at the first write of it the drive does not take.
#include "link/services/RunTakeBack.h"
#include "tests/link/services/ServicesFixture.h"

#include <optional>

namespace {

using RunTakeBack = ServicesFixture;

// The registers go back in this order: the run command first.
CRunTakeBack StrokeLikeRun() {
    return CRunTakeBack({0x170E, 0x0C25, 0x1704});
}

TEST_F(RunTakeBack, HoldsWhatTheDriveMayHaveCarriedOutAndNothingItRefused) {
    struct Case {
        const char* name;
        std::optional<SimFault> fault; // on the write of 0x170E
        std::vector<std::string> takeBack;
    };
    const std::vector<Case> cases = {
        {"taken", std::nullopt, {"W1170E0000", "W117040005"}},
        {"refused",
         SimFault{.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite},
         {"W117040005"}},
        // The reply was lost: the drive may have started, so the stop is owed.
        {"unanswered",
         SimFault{.kind = SimFaultKind::Silent,
                  .address = 0x170E,
                  .requestKind = SimRequestKind::MakerWrite,
                  .count = 1},
         {"W1170E0000", "W117040005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectedFlag = 1;
        drive.ClearFaults();
        drive.SetRegister(0x1704, 5);
        CRunTakeBack run = StrokeLikeRun();
        int changes = 0;
        run.OnChange = [&](const CStopKeeper::Writes&) { ++changes; };
        EXPECT_TRUE(run.Write(services, 0x1704, 2, 5));
        if (c.fault)
            drive.AddFault(*c.fault);
        run.Write(services, 0x170E, 1, 0);
        EXPECT_GE(changes, 2) << "a write was not owed before it went out";
        EXPECT_FALSE(run.Wrote(0x0C25));

        drive.ClearFaults();
        ConnectedFlag = 1;
        drive.ClearLog();
        EXPECT_TRUE(run.Stop()(services));
        std::vector<std::string> expected;
        for (const std::string& write : c.takeBack)
            expected.push_back(Maker(write));
        EXPECT_EQ(Requests(), expected);
        EXPECT_EQ(drive.GetRegister(0x1704), 5);
    }
}

TEST_F(RunTakeBack, PutsBackOnlyTheBitsItSetAndNothingAfterARefusedStop) {
    drive.SetRegister(0x0C25, 0x0020);
    CRunTakeBack run = StrokeLikeRun();
    ASSERT_TRUE(run.Write(services, 0x1704, 2, 5));
    ASSERT_TRUE(run.Write(services, 0x170E, 1, 0));
    ASSERT_TRUE(run.WriteBits(services, 0x0C25, 0x000F, 1, 0));
    EXPECT_EQ(drive.GetRegister(0x0C25), 0x0021);
    drive.SetRegister(0x0C25, 0x0031); // the user's direction pattern changed meanwhile

    drive.ClearLog();
    EXPECT_TRUE(run.Stop()(services));
    EXPECT_EQ(Requests(), (std::vector<std::string>{Maker("W1170E0000"), Maker("R10C25"), Maker("W10C250030"),
                                                    Maker("W117040005")}));

    drive.AddFault(
        {.kind = SimFaultKind::Refuse, .address = 0x170E, .requestKind = SimRequestKind::MakerWrite});
    drive.ClearLog();
    EXPECT_FALSE(run.Stop()(services));
    EXPECT_EQ(Requests(), std::vector<std::string>{Maker("W1170E0000")});
}

} // namespace
