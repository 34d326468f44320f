/*
 * Tests for the simulated drive's fault injection, freeze, request log and fault-spec parser. Each
 * test sends framed requests through CSimDrive::Handle, which returns the reply string, or
 * Respond, which returns the full SimReply. It then checks the reply, the registers and the log
 * entries. Faults are added with AddFault, by hand or from ParseFaultSpec output, before the
 * requests they should hit, and they match by request kind, address, skip and count. The freeze
 * tests drive a CSimMachine on real time to show the motor keeps turning while the drive answers
 * nothing.
 */
#include "sim/FaultSpec.h"
#include "sim/SimDrive.h"
#include "sim/SimJog.h"
#include "sim/SimMachine.h"

#include "SimTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <thread>

using namespace simtest;
using namespace std::chrono_literals;

namespace {
// The tests bear out that this request reads register 0x0F04: a fault at that address hits it, and
// its answer is "%" and the four hex digits of that register.
const std::string kReadVersion = Maker("R10F04");
// Addresses 0x0F03, so a fault placed on 0x0F04 lets it through.
const std::string kReadOther = Maker("R10F03");
} // namespace

// The reference answer comes from a drive with no faults, and each case gets its own fresh drive
// so no fault's skip or count carries into the next case. Truncate with no keep leaves 3
// characters. Delay and Slow both keep the bytes but fill different SimReply fields.
TEST(SimFault, EachKindChangesTheAnswerAsNamed) {
    CSimDrive plain(4);
    const std::string good = plain.Handle(kReadVersion);
    ASSERT_EQ(good.size(), 7u);

    struct Case {
        SimFault fault;
        std::function<void(const SimReply&)> check;
    } const cases[] = {
        {{.kind = SimFaultKind::Refuse}, [](const SimReply& r) { EXPECT_EQ(r.bytes, "!"); }},
        {{.kind = SimFaultKind::Silent}, [](const SimReply& r) { EXPECT_EQ(r.bytes, ""); }},
        {{.kind = SimFaultKind::BadChecksum},
         [&](const SimReply& r) {
             // The first five characters, "%" and four hex digits, survive; only the check fails.
             EXPECT_EQ(r.bytes.substr(0, 5), good.substr(0, 5));
             EXPECT_FALSE(sim::HasValidMakerChecksum(r.bytes));
         }},
        {{.kind = SimFaultKind::Truncate}, [&](const SimReply& r) { EXPECT_EQ(r.bytes, good.substr(0, 3)); }},
        {{.kind = SimFaultKind::Truncate, .keep = 5},
         [&](const SimReply& r) { EXPECT_EQ(r.bytes, good.substr(0, 5)); }},
        {{.kind = SimFaultKind::Garbage},
         [&](const SimReply& r) {
             // Garbage keeps the length but starts with neither the success mark nor the refusal
             // mark.
             ASSERT_EQ(r.bytes.size(), good.size());
             EXPECT_NE(r.bytes[0], '%');
             EXPECT_NE(r.bytes[0], '!');
         }},
        {{.kind = SimFaultKind::DropLink},
         [](const SimReply& r) {
             // DropLink is reported through the flag, with no bytes.
             EXPECT_TRUE(r.dropLink);
             EXPECT_EQ(r.bytes, "");
         }},
        {{.kind = SimFaultKind::Delay, .delay = 250ms},
         [&](const SimReply& r) {
             EXPECT_EQ(r.bytes, good);
             EXPECT_EQ(r.delay, 250ms);
             EXPECT_EQ(r.slow, 0ms);
         }},
        {{.kind = SimFaultKind::Slow, .delay = 250ms},
         [&](const SimReply& r) {
             EXPECT_EQ(r.bytes, good);
             EXPECT_EQ(r.slow, 250ms);
             EXPECT_EQ(r.delay, 0ms);
         }},
        {{.kind = SimFaultKind::Corrupt},
         [&](const SimReply& r) {
             // Unlike BadChecksum and Garbage, Corrupt keeps the leading '%' and the length, so
             // only the check reveals the damage.
             ASSERT_EQ(r.bytes.size(), good.size());
             EXPECT_EQ(r.bytes[0], '%');
             EXPECT_FALSE(sim::HasValidMakerChecksum(r.bytes));
         }},
    };
    for (const Case& c : cases) {
        CSimDrive drive(4);
        drive.AddFault(c.fault);
        SCOPED_TRACE(static_cast<int>(c.fault.kind));
        // Respond is used instead of Handle because the delay, slow and dropLink fields are only
        // on SimReply.
        c.check(drive.Respond(kReadVersion));
        // The last log entry belongs to this one request and must be marked as faulted.
        EXPECT_TRUE(drive.Log().back().faulted);
    }
}

// Refuse, Silent and DropLink act as if the request never arrived, so the write of 1 to register
// 0x0010 must not land.
TEST(SimFault, RequestsThatNeverArrivedAreNotCarriedOut) {
    for (SimFaultKind kind : {SimFaultKind::Refuse, SimFaultKind::Silent, SimFaultKind::DropLink}) {
        CSimDrive drive(4);
        drive.SetRegister(0x0010, 0);
        drive.AddFault({.kind = kind});
        drive.Handle(Maker("W100100001"));
        EXPECT_EQ(drive.GetRegister(0x0010), 0) << static_cast<int>(kind);
    }
    // A write whose answer is damaged on the way back was done.
    CSimDrive drive(4);
    drive.AddFault({.kind = SimFaultKind::Garbage});
    // Garbage damages only the way back: the write's one-character answer comes back as "?" while
    // the register still changes.
    EXPECT_EQ(drive.Handle(Maker("W100100001")), "?");
    EXPECT_EQ(drive.GetRegister(0x0010), 1);
}

// The Refuse fault on 0x0F04 with skip 1 and count 2 lets read 0 pass, refuses reads 1 and 2, and
// is spent by read 3. The Silent fault filters by kind alone, so it hits any write.
TEST(SimFault, MatchesByAddressKindSkipAndCount) {
    CSimDrive drive(4);
    drive.AddFault({.kind = SimFaultKind::Refuse, .address = 0x0F04, .skip = 1, .count = 2});
    drive.AddFault({.kind = SimFaultKind::Silent, .requestKind = SimRequestKind::MakerWrite});
    std::vector<std::string> replies;
    for (int i = 0; i < 4; ++i)
        replies.push_back(drive.Handle(kReadVersion));
    EXPECT_NE(replies[0], "!");
    EXPECT_EQ(replies[1], "!");
    EXPECT_EQ(replies[2], "!");
    EXPECT_NE(replies[3], "!");
    EXPECT_NE(drive.Handle(kReadOther), "!") << "another address passes";
    // Silenced by the write-kind fault, whatever address it writes.
    EXPECT_EQ(drive.Handle(Maker("W100100001")), "");
    // "R2" touches every address it lists.
    drive.AddFault({.kind = SimFaultKind::Refuse, .address = 0x0F03});
    // The new fault on 0x0F03 is enough: the 0x0F04 fault is spent, yet one listed address
    // matching refuses the whole request.
    EXPECT_EQ(drive.Handle(Maker("R20F040F03")), "!");
    // With every fault removed, the same two-address read is answered normally.
    drive.ClearFaults();
    EXPECT_NE(drive.Handle(Maker("R20F040F03")), "!");
}

// The block reply is 64 records of 39 characters (64 × 39 = 2496). An address fault breaks only
// the record holding that register, while a kind-wide fault breaks every record.
TEST(SimFault, BadChecksumMarksBlockRecordsByAddress) {
    CSimDrive drive(4);
    const std::string request = Maker("R9500010001200140016004000420044004600");
    // Records 3 and 40 hold register 0x5003 and 0x1228 (0x1200 + 40).
    drive.AddFault({.kind = SimFaultKind::BadChecksum, .address = 0x5003});
    drive.AddFault({.kind = SimFaultKind::BadChecksum, .address = 0x1228});
    std::string reply = drive.Handle(request);
    ASSERT_EQ(reply.size(), 2496u);
    std::vector<int> bad;
    // Record r occupies characters 39·r to 39·r+38; for example, record 3 starts at character 117.
    for (int r = 0; r < 64; ++r)
        if (!sim::HasValidMakerChecksum(reply.substr(39 * static_cast<size_t>(r), 39)))
            bad.push_back(r);
    EXPECT_EQ(bad, (std::vector<int>{3, 40}));

    CSimDrive all(4);
    all.AddFault({.kind = SimFaultKind::BadChecksum, .requestKind = SimRequestKind::MakerBlockRead});
    reply = all.Handle(request);
    for (int r = 0; r < 64; ++r)
        EXPECT_FALSE(sim::HasValidMakerChecksum(reply.substr(39 * static_cast<size_t>(r), 39))) << r;
    // The block-read fault must leave a plain read's checksum intact.
    EXPECT_TRUE(sim::HasValidMakerChecksum(all.Handle(kReadVersion))) << "other kinds untouched";
}

// A one-register RTU read answer is 7 bytes: unit, function, byte count, two data bytes and a
// two-byte CRC. The ASCII form is 15 characters: a colon, 12 hex digits including the LRC, and CR
// LF.
TEST(SimFault, DamagesModbusChecks) {
    CSimDrive drive(4);
    drive.AddFault({.kind = SimFaultKind::BadChecksum, .requestKind = SimRequestKind::ModbusRead});
    std::string rtu = drive.Handle(Rtu(1, 0x03, 0, 1));
    ASSERT_EQ(rtu.size(), 7u);
    EXPECT_FALSE(sim::HasValidCrc16(rtu));
    std::string ascii = drive.Handle(Ascii(1, 0x03, 0, 1));
    std::string bytes;
    ASSERT_EQ(ascii.size(), 15u);
    EXPECT_FALSE(sim::FromModbusAscii(ascii, bytes));
    drive.AddFault({.kind = SimFaultKind::Refuse, .requestKind = SimRequestKind::ModbusWrite});
    // A refused Modbus write comes back as an exception frame: function 0x06 with its high bit set
    // (0x86) and exception code 2, under a valid CRC.
    EXPECT_EQ(drive.Handle(Rtu(1, 0x06, 0x0010, 1)), sim::WithCrc16(Bytes({1, 0x86, 0x02})));
}

// A read answered with one register more than it asked, the frame sound: what a client that reads only
// the length it expects leaves behind on the line.
TEST(SimFault, SurplusAddsTheNextRegisterToAModbusReadInASoundFrame) {
    std::vector<SimFault> faults;
    // The spec names the kind, the Modbus-read filter, address 0x0003 and a count of 2.
    ASSERT_TRUE(sim::ParseFaultSpec("surplus:mbread@0003#2", faults));
    CSimDrive drive(4);
    drive.SetRegister(0x0003, 0x1234);
    drive.SetRegister(0x0004, 0xABCD);
    drive.AddFault(faults.front());
    // The byte count goes from 2 to 4 and register 0x0004's value follows 0x1234, all under a
    // freshly computed CRC.
    EXPECT_EQ(drive.Handle(Rtu(1, 0x03, 0x0003, 1)),
              sim::WithCrc16(Bytes({1, 0x03, 4, 0x12, 0x34, 0xAB, 0xCD})));
    EXPECT_EQ(drive.Handle(Ascii(1, 0x03, 0x0003, 1)),
              sim::ToModbusAscii(Bytes({1, 0x03, 4, 0x12, 0x34, 0xAB, 0xCD})));
    EXPECT_TRUE(drive.Log().back().faulted);
    EXPECT_EQ(drive.Handle(Rtu(1, 0x03, 0x0003, 1)), sim::WithCrc16(Bytes({1, 0x03, 2, 0x12, 0x34})))
        << "the count is spent";
    // The fault has no filter, yet neither a write echo nor a maker read is changed.
    CSimDrive writes(4);
    writes.AddFault({.kind = SimFaultKind::Surplus});
    EXPECT_EQ(writes.Handle(Rtu(1, 0x06, 0x0010, 1)), Rtu(1, 0x06, 0x0010, 1))
        << "a write echo stays as it is";
    EXPECT_EQ(writes.Handle(kReadVersion), Maker("%" + sim::Hex4(writes.GetRegister(0x0F04))));
}

// One digit of a word or of a checksum becomes another digit: the frame keeps its form, only its
// check can tell. The seed makes the choice repeatable; only damaged answers count.
TEST(SimFault, CorruptChangesOneDigitOfAShareOfTheAnswers) {
    const std::string block = Maker("R9500010001200140016004000420044004600");
    // The reference block answer comes from an unfaulted drive.
    const std::string clean = CSimDrive(4).Handle(block);
    // Each run uses a fresh drive, so the same spec replays the same sequence. It sends 400 block
    // reads and checks that the log marks exactly the answers that differ from the clean one.
    auto run = [&](const char* spec) {
        std::vector<SimFault> faults;
        EXPECT_TRUE(sim::ParseFaultSpec(spec, faults)) << spec;
        CSimDrive drive(4);
        for (const SimFault& fault : faults)
            drive.AddFault(fault);
        std::vector<std::string> replies;
        for (int i = 0; i < 400; ++i)
            replies.push_back(drive.Handle(block));
        EXPECT_EQ(drive.Handle(kReadVersion), Maker("%" + sim::Hex4(drive.GetRegister(0x0F04))))
            << "other kinds pass";
        const std::vector<SimLogEntry> log = drive.Log();
        for (size_t i = 0; i < replies.size(); ++i)
            EXPECT_EQ(log[i].faulted, replies[i] != clean) << i;
        return replies;
    };
    // Corrupts 10 percent of block answers, with seed 7.
    const std::vector<std::string> replies = run("corrupt=10:block~7");
    int damaged = 0;
    for (const std::string& reply : replies) {
        ASSERT_EQ(reply.size(), clean.size());
        std::vector<size_t> changed;
        for (size_t i = 0; i < reply.size(); ++i)
            if (reply[i] != clean[i])
                changed.push_back(i);
        if (changed.empty())
            continue;
        ++damaged;
        ASSERT_EQ(changed.size(), 1u);
        const char c = reply[changed[0]];
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
        // The changed character's record is its index divided by 39. For example, index 100 falls
        // in record 2 (characters 78–116), and that record's own checksum must fail.
        const size_t record = changed[0] / 39;
        EXPECT_FALSE(sim::HasValidMakerChecksum(reply.substr(39 * record, 39)));
    }
    // With a 10 percent share of 400 answers, the damaged count must fall strictly between 20 and
    // 60.
    EXPECT_GT(damaged, 400 * 5 / 100);
    EXPECT_LT(damaged, 400 * 15 / 100);
    EXPECT_EQ(run("corrupt=10:block~7"), replies) << "the same seed, the same answers";
    EXPECT_NE(run("corrupt=10:block~8"), replies);
    // With no share given, every matched answer is corrupted; count 2 and skip 1 spare answer 0,
    // damage answers 1 and 2, and leave answer 3 clean.
    const std::vector<std::string> twice = run("corrupt:block#2+1");
    EXPECT_EQ(twice[0], clean);
    EXPECT_NE(twice[1], clean);
    EXPECT_NE(twice[2], clean);
    EXPECT_EQ(twice[3], clean);

    // Modbus: the CRC of an RTU answer and the LRC of an ASCII one break.
    CSimDrive modbus(4);
    // This fault is built by hand with no percent, and all 20 answers of each framing are expected
    // to fail their check.
    modbus.AddFault({.kind = SimFaultKind::Corrupt, .requestKind = SimRequestKind::ModbusRead});
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(sim::HasValidCrc16(modbus.Handle(Rtu(1, 0x03, 0, 1))));
        std::string bytes;
        EXPECT_FALSE(sim::FromModbusAscii(modbus.Handle(Ascii(1, 0x03, 0, 1)), bytes));
    }
}

// Wire time stays zero until a baud rate is set.
TEST(SimFault, WireTimeIsTenBitTimesPerCharacter) {
    CSimDrive drive(4);
    EXPECT_EQ(drive.Respond(kReadVersion).wireTime, 0us);
    drive.SetWireBaud(9600);
    // 8 characters out, 7 back.
    EXPECT_EQ(drive.Respond(kReadVersion).wireTime, std::chrono::microseconds(15 * 10 * 1000000LL / 9600));
    // 40 is the block read's request length and 2496 its answer: 2536 × 10 × 10⁶ / 9600 truncates
    // to 2641666 µs.
    EXPECT_EQ(drive.WireTime(2496 + 40), std::chrono::microseconds(2536LL * 10 * 1000000 / 9600));
}

// The spec has no count, so the 3000 ms slowdown applies to every block read and no other kind.
TEST(SimFault, SlowDriveSlowsEveryBlockAnswerAndNothingElse) {
    std::vector<SimFault> faults;
    ASSERT_TRUE(sim::ParseFaultSpec("slow=3000:block", faults));
    CSimDrive drive(4);
    drive.AddFault(faults.at(0));
    const std::string block = Maker("R9500010001200140016004000420044004600");
    for (int i = 0; i < 3; ++i) {
        SimReply reply = drive.Respond(block);
        EXPECT_EQ(reply.bytes.size(), 2496u);
        EXPECT_EQ(reply.slow, 3000ms) << "block read " << i;
    }
    EXPECT_EQ(drive.Respond(kReadVersion).slow, 0us);
    EXPECT_EQ(drive.Respond(Maker("W100100001")).slow, 0us);
}

namespace {

// A drive whose jog turns the motor at 100 rpm on a clock that follows real time.
struct JoggingDrive {
    // Members are built in declaration order, and each takes the one above by reference, so this
    // order must stay.
    CSimDrive drive{4};
    CSimMachine machine{drive};
    CSimJog jog{drive, machine};

    JoggingDrive() {
        machine.SetRealTime(true);
        // Each write must be accepted; the first puts 100 (0x64) into register 0x0201, as later
        // checks rely on.
        for (const char* write : {"W102010064", "W118030001", "W118010001"})
            EXPECT_EQ(drive.Handle(Maker(write)), "%") << write;
        jog.Sync(); // the last write commands the machine from now, not from the next request
    }
};

// 100 rpm × 2π / 60 ≈ 10.47 rad/s.
constexpr double kRadPerSecondAt100Rpm = 100.0 * 2 * std::numbers::pi / 60;

} // namespace

// Freezing for 400 ms must drop every answer and leave registers as they were. The simulated
// machine keeps integrating the motor angle on real time throughout.
TEST(SimFreeze, AnswersNothingCarriesOutNothingWhileTheMachineRunsOn) {
    JoggingDrive d;
    // Up to speed first, so the turning below is the jog's pace.
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(d.drive.Handle(kReadVersion).size(), 7u);
    ASSERT_NEAR(d.machine.MotorSpeedRpm(), 100, 5);
    const double angleBefore = d.machine.MotorAngle();
    // The log is cleared right after freezing so it holds only the requests made during the freeze
    // and the first one after it.
    d.drive.Freeze(400ms);
    d.drive.ClearLog();

    // The jog stop and a read during the freeze: no answer, nothing written.
    const std::string stop = Maker("W102010000");
    EXPECT_EQ(d.drive.Handle(stop), "");
    EXPECT_EQ(d.drive.Handle(kReadVersion), "");
    EXPECT_TRUE(d.drive.IsFrozen());
    // The stop write was not carried out, so register 0x0201 still holds 100.
    EXPECT_EQ(d.drive.GetRegister(0x0201), 100);

    ASSERT_TRUE(d.drive.WaitUntilThawed(5s));
    // The first answer after it: the drive as it was, the motor turned the whole time.
    EXPECT_EQ(d.drive.Handle(Maker("R10201")), Maker("%0064"));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR(d.machine.MotorSpeedRpm(), 100, 5);
    // At least 90 percent of 0.4 s at full pace (≈ 3.77 rad) must have turned. The upper bound
    // allows 10 percent over the whole elapsed time.
    EXPECT_GT(d.machine.MotorAngle() - angleBefore, 0.9 * kRadPerSecondAt100Rpm * 0.4);
    EXPECT_LT(d.machine.MotorAngle() - angleBefore, 1.1 * kRadPerSecondAt100Rpm * seconds);

    const std::vector<SimLogEntry> log = d.drive.Log();
    // Three entries: the stop, the frozen read and the read after the thaw.
    ASSERT_EQ(log.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(log[i].reply, "") << i;
        EXPECT_TRUE(log[i].frozen) << i;
    }
    EXPECT_EQ(log[0].request, stop);
    EXPECT_EQ(log[0].kind, SimRequestKind::MakerWrite);
    EXPECT_FALSE(log[2].frozen);
}

// Here delay is the freeze length. Skip 1 on the write kind means the first write passes and the
// second one starts the freeze.
TEST(SimFreeze, FaultFreezesFromTheRequestItHitsOnce) {
    CSimDrive drive(4);
    drive.AddFault(
        {.kind = SimFaultKind::Freeze, .requestKind = SimRequestKind::MakerWrite, .skip = 1, .delay = 200ms});
    EXPECT_EQ(drive.Handle(Maker("W100100001")), "%");
    EXPECT_EQ(drive.Handle(kReadVersion).size(), 7u) << "a read does not match";
    EXPECT_EQ(drive.Handle(Maker("W100100002")), "") << "the second write starts the freeze";
    EXPECT_TRUE(drive.IsFrozen());
    EXPECT_EQ(drive.Handle(kReadVersion), "") << "every request during it";
    // The write of 2 was swallowed by the freeze, so the register keeps the first write's 1.
    EXPECT_EQ(drive.GetRegister(0x0010), 1);
    EXPECT_TRUE(drive.Log().back().frozen);

    ASSERT_TRUE(drive.WaitUntilThawed(5s));
    // One freeze: the writes after it are answered and done.
    for (int value : {3, 4}) {
        EXPECT_EQ(drive.Handle(Maker("W10010000" + std::to_string(value))), "%");
        EXPECT_EQ(drive.GetRegister(0x0010), value);
    }
    EXPECT_FALSE(drive.IsFrozen());

    // A freeze in progress ends on Thaw; a shorter one does not cut a longer one.
    drive.Freeze(10s);
    drive.Freeze(1ms);
    EXPECT_FALSE(drive.WaitUntilThawed(20ms));
    drive.Thaw();
    // After Thaw, even a zero-length wait succeeds.
    EXPECT_TRUE(drive.WaitUntilThawed(0ms));
    EXPECT_EQ(drive.Handle(kReadVersion).size(), 7u);
}

// The log keeps every request in arrival order, even ones that are unparsable or sent to another
// unit. It classifies each by kind and flags the one hit by the Silent fault on 0x0F03.
TEST(SimLog, RecordsEveryRequestInOrder) {
    CSimDrive drive(4);
    drive.AddFault({.kind = SimFaultKind::Silent, .address = 0x0F03});
    drive.Handle(kReadVersion);
    drive.Handle(kReadOther);
    drive.Handle(Rtu(9, 0x03, 0, 1));
    drive.Handle("garbage");
    EXPECT_EQ(drive.RequestLog(),
              (std::vector<std::string>{kReadVersion, kReadOther, Rtu(9, 0x03, 0, 1), "garbage"}));
    std::vector<SimLogEntry> log = drive.Log();
    EXPECT_EQ(log[0].kind, SimRequestKind::MakerRead);
    EXPECT_FALSE(log[0].faulted);
    EXPECT_EQ(log[1].reply, "");
    EXPECT_TRUE(log[1].faulted);
    EXPECT_EQ(log[2].kind, SimRequestKind::ModbusRead);
    EXPECT_EQ(log[3].kind, SimRequestKind::Other);
    drive.ClearLog();
    // ClearLog also resets the request count.
    EXPECT_EQ(drive.RequestCount(), 0u);
}

// Four threads each send 200 writes, 800 requests in all. Each thread writes only its own register
// 0x2000+t, with values 0 to 199, so the last value is 199. SetRegister calls go to separate
// registers and are not counted as requests.
TEST(SimLog, IsSafeUnderConcurrentRequests) {
    CSimDrive drive(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&drive, t] {
            for (int i = 0; i < 200; ++i) {
                drive.Handle(Maker("W1" + sim::Hex4(0x2000 + t) + sim::Hex4(i)));
                drive.SetRegister(static_cast<uint16_t>(0x3000 + t), static_cast<uint16_t>(i));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(drive.RequestCount(), 800u);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(drive.GetRegister(static_cast<uint16_t>(0x2000 + t)), 199);
}

TEST(SimLog, RequestHookAnswersFirstAndIsLogged) {
    CSimDrive drive(4);
    // The hook sees the request as sent and claims those starting with "R11602". Returning nullopt
    // leaves every other request to normal handling.
    drive.SetRequestHook([&drive](const std::string& request) -> std::optional<std::string> {
        if (request.rfind("R11602", 0) == 0)
            return Maker("%" + sim::Hex4(drive.GetRegister(0x0F04) + 1)); // may use the drive
        return std::nullopt;
    });
    EXPECT_EQ(drive.Handle(Maker("R11602")), Maker("%" + sim::Hex4(drive.GetRegister(0x0F04) + 1)));
    EXPECT_EQ(drive.Handle(kReadVersion), Maker("%" + sim::Hex4(drive.GetRegister(0x0F04))));
    // A request answered by the hook is still logged and counted, with its parsed kind.
    EXPECT_EQ(drive.RequestCount(), 2u);
    EXPECT_EQ(drive.Log()[0].kind, SimRequestKind::MakerRead);
}

// Comma-separated entries of the form kind[=value][:kind filter][@hex
// address][#count][+skip][~seed]. The value is the delay, the freeze or slow length in ms, the
// truncate length or the percent. With no count given, the count is -1.
TEST(SimFaultSpec, ParsesTheCommandLineForm) {
    std::vector<SimFault> faults;
    ASSERT_TRUE(sim::ParseFaultSpec("refuse@0F04,delay=200:read#3+1,truncate=4@0x0201,drop:write,"
                                    "freeze=7000:write+3,slow=2500:block,corrupt=2:block~7,corrupt",
                                    faults));
    ASSERT_EQ(faults.size(), 8u);
    EXPECT_EQ(faults[0].kind, SimFaultKind::Refuse);
    EXPECT_EQ(faults[0].address, 0x0F04);
    EXPECT_EQ(faults[0].count, -1);
    EXPECT_EQ(faults[1].kind, SimFaultKind::Delay);
    EXPECT_EQ(faults[1].delay, 200ms);
    EXPECT_EQ(faults[1].requestKind, SimRequestKind::MakerRead);
    EXPECT_EQ(faults[1].count, 3);
    EXPECT_EQ(faults[1].skip, 1);
    EXPECT_EQ(faults[2].keep, 4u);
    EXPECT_EQ(faults[2].address, 0x0201);
    EXPECT_EQ(faults[3].kind, SimFaultKind::DropLink);
    EXPECT_EQ(faults[3].requestKind, SimRequestKind::MakerWrite);
    EXPECT_EQ(faults[4].kind, SimFaultKind::Freeze);
    EXPECT_EQ(faults[4].delay, 7000ms);
    EXPECT_EQ(faults[4].requestKind, SimRequestKind::MakerWrite);
    EXPECT_EQ(faults[4].skip, 3);
    EXPECT_EQ(faults[5].kind, SimFaultKind::Slow);
    EXPECT_EQ(faults[5].delay, 2500ms);
    EXPECT_EQ(faults[5].requestKind, SimRequestKind::MakerBlockRead);
    EXPECT_EQ(faults[6].kind, SimFaultKind::Corrupt);
    EXPECT_EQ(faults[6].percent, 2);
    EXPECT_EQ(faults[6].seed, 7u);
    EXPECT_EQ(faults[6].requestKind, SimRequestKind::MakerBlockRead);
    EXPECT_EQ(faults[7].percent, 100) << "every answer unless a share is given";
    EXPECT_EQ(faults[7].seed, 1u);

    // Rejected inputs include: an empty spec, an unknown kind, a missing or extra value, an
    // address above 16 bits or not hex, an unknown filter, a negative or empty count, a trailing
    // comma, a negative length, a percent over 100, and a bad or misplaced seed.
    for (const char* bad :
         {"", "boom", "delay", "refuse=3", "silent@10000", "silent@xyz", "silent:nothing", "silent#-1",
          "refuse,", "garbage#", "freeze", "freeze=-5", "slow", "corrupt=101", "corrupt~x", "refuse~3"}) {
        std::string error;
        std::vector<SimFault> none;
        EXPECT_FALSE(sim::ParseFaultSpec(bad, none, &error)) << bad;
        // A failed parse leaves the output empty and always fills the error text.
        EXPECT_TRUE(none.empty());
        EXPECT_FALSE(error.empty()) << bad;
    }
}
