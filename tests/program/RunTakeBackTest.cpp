// What a run wrote is what goes back, whichever way it ends: a run's stop kept over a lost line puts
// back all it armed, and a start the drive refuses part-way takes back the writes before the refusal.
#include "resources/ids/tuningwindows.h"
#include "tests/program/DriveWrites.h"
#include "tests/program/OwnerScenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace program;

namespace {

using program::PrintTo;

struct RunTakeBack : OwnerScenario {
    // A stroke window (the Adjust menu's `item`, titled `title`) opened on a drive set up for it and
    // its settings written: the drive took the last of them.
    std::optional<Window> WriteStrokeIn(const std::string& item, const std::string& title) {
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20", "set 003E 0"})
            EXPECT_TRUE(drive->Tell(set));
        EXPECT_TRUE(session.ChooseMenu("Adjust", item));
        const std::optional<Window> stroke = session.WaitForWindow(title);
        EXPECT_TRUE(stroke);
        if (!stroke || !session.Press(*stroke, "Parameter Write"))
            return std::nullopt;
        EXPECT_TRUE(session.Answer("^Write Message$", "OK"));
        return session.WaitForWindow(title, [](const Window& w) { return !w.modal; });
    }
    // The window titled `title` once no box stands over it, Start and Stop as it shows them.
    std::optional<Window> Settled(const std::string& title) {
        return session.WaitForWindow(title, [](const Window& w) { return !w.modal && w.Find("Start"); });
    }
};

// What a stroke window armed on the drive (Program Jog's Parameter Write its program jog, 0x0C25's low
// digit; the inertia estimation's the tuning mode Cn059 = 2, 0x003E; a start the run registers) goes
// back once a line lost on the way answers again, whether or not the run had started.
struct LostAfterArming {
    const char* name;
    const char* item;
    const char* title;
    const char* fault;                        // the drive goes silent at it (after Parameter Write)
    bool start;                               // Start is pressed
    std::vector<std::pair<int, int>> putBack; // register and the value it gets back
};
const LostAfterArming LostAfterArmingCases[] = {
    {"ProgramJogWritten", "Program Jog...", "^Program Jog$", "silent", false, {{0x0C25, 0x0020}}},
    {"InertiaEstimationWritten",
     "Inertia Estimation...",
     "^Inertia estimation",
     "silent",
     false,
     {{0x003E, 0}}},
    // The start's second run register write falls into the silence: the first went out.
    {"ProgramJogStartedIntoTheSilence",
     "Program Jog...",
     "^Program Jog$",
     "fault freeze=600000:write@1705",
     true,
     {{0x1704, 5}, {0x0C25, 0x0020}}},
};
struct StrokeArmedThenLost : RunTakeBack, testing::WithParamInterface<LostAfterArming> {};

TEST_P(StrokeArmedThenLost, WhatTheWindowArmedGoesBackOnceTheDriveAnswers) {
    const LostAfterArming& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_TRUE(WriteStrokeIn(c.item, c.title));
    ASSERT_TRUE(drive->Tell(c.fault));
    if (c.start) {
        const std::optional<Window> stroke = WhenEnabled(c.title, IDC_JOG_START);
        ASSERT_TRUE(stroke) << "Start stayed disabled";
        ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
    }
    ASSERT_TRUE(WaitForBox(Says.lostLink));
    ReadTheBoxes();
    if (const std::optional<Window> stroke = Settled(c.title))
        session.CloseBox(*stroke); // the inertia estimation stays after the loss
    ReadTheBoxes(1000);
    ASSERT_TRUE(session.WaitForNoWindow(c.title, 5000));
    ASSERT_TRUE(drive->Tell("clear"));
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    for (const auto& [address, value] : c.putBack) {
        char write[16];
        std::snprintf(write, sizeof write, "W1%04X%04X", address, value);
        EXPECT_TRUE(drive->WaitFor(Request(Maker(write), "answered", *answering), 20000))
            << write << " did not reach the drive once it answered";
    }
    ReadTheBoxes();
}
INSTANTIATE_TEST_SUITE_P(Windows, StrokeArmedThenLost, testing::ValuesIn(LostAfterArmingCases), ByName());

// A jog mode word (0x0C25) the drive refuses to read or set at Parameter Write leaves the run
// unarmed: the user reads it, and Start stays disabled.
TEST_F(RunTakeBack, AJogModeTheDriveDidNotTakeAtParameterWriteIsTold) {
    struct Case {
        const char* item;
        const char* title;
        const char* fault; // the stroke's own write and read-back of 0x0C25 come first
    };
    const Case cases[] = {
        {"Program Jog...", "^Program Jog$", "fault refuse:write@0C25+1#1"},
        {"Program Jog...", "^Program Jog$", "fault refuse:read@0C25+2#1"},
        {"Inertia Estimation...", "^Inertia estimation", "fault refuse:write@0C25+1#1"},
    };
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ", " + c.fault);
        for (const char* set : {"set 1704 5", "set 1705 7", "set 1321 100", "set 1322 200", "set 1323 300",
                                "set 1324 100", "set 1719 0x20"})
            ASSERT_TRUE(drive->Tell(set));
        ASSERT_TRUE(drive->Tell(c.fault));
        ASSERT_TRUE(session.ChooseMenu("Adjust", c.item));
        std::optional<Window> stroke = session.WaitForWindow(c.title);
        ASSERT_TRUE(stroke);
        ASSERT_TRUE(session.Press(*stroke, "Parameter Write"));
        ASSERT_TRUE(session.Answer("^Write Message$", "OK"));
        EXPECT_TRUE(WaitForBox("did not take the jog mode", 5000));
        session.Screenshot("jog-mode-not-set");
        ReadTheBoxes();
        stroke = Settled(c.title);
        ASSERT_TRUE(stroke);
        const Control* start = stroke->Find("Start");
        ASSERT_TRUE(start);
        EXPECT_FALSE(start->enabled) << "Start offered a run the drive was not armed for";
        ASSERT_TRUE(drive->Tell("clear"));
        session.CloseBox(*stroke);
        ReadTheBoxes(1000);
        ASSERT_TRUE(session.WaitForNoWindow(c.title, 5000));
    }
}

// Program Jog written and started (which arms the drive's program jog, 0x0C25's low digit), then the
// line goes silent and the window ends with its box. Once the drive answers, the kept stop stops the
// run, disarms the program jog and puts the run registers back.
TEST_F(RunTakeBack, ProgramJogsKeptStopDisarmsWhatTheRunArmed) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(StartStrokeIn("Program Jog...", "^Program Jog$"));
    ASSERT_TRUE(drive->Tell("silent"));
    ASSERT_TRUE(WaitForBox(Says.mayStillTurn));
    EXPECT_TRUE(session.WaitForNoWindow("^Program Jog$", 5000)) << "the window stayed after the loss";
    ReadTheBoxes();
    const std::optional<double> answering = drive->Tell("answer");
    ASSERT_TRUE(answering);
    ASSERT_NO_FATAL_FAILURE(
        ExpectStopWithin(*drive, {StrokeStop, Maker("W117040005"), Maker("W117050007")}, *answering));
    const std::optional<int> armed = LastWritten(*drive, 0x0C25, *answering);
    ASSERT_TRUE(armed) << "the program jog was left armed (0x0C25 not written)";
    EXPECT_EQ(*armed & 0xF, 0) << "0x0C25 was written " << std::hex << *armed;
    ReadTheBoxes();
}

// A putting-back the drive refuses is told, and what it left goes back all the same: the jog mode
// word a start could not arm stops the run it had started; the tuning mode (Cn059) the inertia
// estimation's end could not clear keeps the window open until a Close takes it.
TEST_F(RunTakeBack, ARefusedPutBackOfAStrokeWindowIsToldAndDoneLater) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());

    // Program Jog: Parameter Write armed the mode word; the start's write of it is refused.
    std::optional<Window> stroke = WriteStrokeIn("Program Jog...", "^Program Jog$");
    ASSERT_TRUE(stroke);
    ASSERT_TRUE(drive->Tell("fault refuse:write@0C25#1"));
    stroke = WhenEnabled("^Program Jog$", IDC_JOG_START);
    ASSERT_TRUE(stroke);
    const double started = Now();
    ASSERT_TRUE(session.Press(*stroke, IDC_JOG_START));
    EXPECT_TRUE(WaitForBox("refused the run mode", 5000));
    ReadTheBoxes();
    EXPECT_TRUE(drive->WaitFor(Request(StrokeStop, "answered", started), 0)) << "the run was not stopped";
    EXPECT_EQ(LastWritten(*drive, 0x1704, started), 5);
    stroke = Settled("^Program Jog$");
    ASSERT_TRUE(stroke);
    const Control* stop = stroke->Find("Stop");
    EXPECT_TRUE(stop && !stop->enabled) << "Stop offered for a run that is not going";
    ASSERT_TRUE(drive->Tell("clear"));
    session.CloseBox(*stroke);
    ReadTheBoxes(1000);
    ASSERT_TRUE(session.WaitForNoWindow("^Program Jog$", 5000));

    // The inertia estimation: its end's Cn059 = 0 is refused.
    ASSERT_TRUE(WriteStrokeIn("Inertia Estimation...", "^Inertia estimation"));
    ASSERT_TRUE(drive->Tell("fault refuse:write@003E#1"));
    stroke = Settled("^Inertia estimation");
    ASSERT_TRUE(stroke);
    session.CloseBox(*stroke);
    EXPECT_TRUE(WaitForBox("could not be restored", 5000));
    ReadTheBoxes();
    stroke = Settled("^Inertia estimation");
    ASSERT_TRUE(stroke) << "the window went with Cn059 = 2 left on the drive";
    const double closed = Now();
    session.CloseBox(*stroke);
    ReadTheBoxes(1000);
    EXPECT_TRUE(session.WaitForNoWindow("^Inertia estimation", 5000));
    EXPECT_EQ(LastWritten(*drive, 0x003E, closed), 0) << "Cn059 was not put back";
}

// Mechanical Characteristic Analysis on a drive that refuses the measurement's start (0x1602 := 1)
// after the run command, the jog servo and the jog speed were written: those go back at once, and the
// user reads the failure.
TEST_F(RunTakeBack, AnAnalysisStartRefusedPartWayPutsBackWhatItWrote) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    ASSERT_NO_FATAL_FAILURE(CloseTheEditor());
    ASSERT_TRUE(drive->Tell("set 0201 500"));
    ASSERT_TRUE(drive->Tell("fault refuse:write@1602"));
    ASSERT_TRUE(session.ChooseMenu("Adjust", "Mechanical Characteristic Analysis..."));
    const std::optional<Window> analysis = session.WaitForWindow("^Mechanical Characteristic Analysis$");
    ASSERT_TRUE(analysis);
    const double pressed = Now();
    ASSERT_TRUE(session.Press(*analysis, "Start"));
    ASSERT_TRUE(drive->WaitFor(Request(Maker("W116020001"), "refused", pressed)))
        << "the start was not tried";
    ASSERT_TRUE(WaitForBox("Trace the setting data"));
    const std::vector<std::string> said = ReadTheBoxes();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].find(Says.mayStillTurn), std::string::npos) << said[0];
    for (const std::string& back : {StrokeStop, Maker("W118030000")})
        EXPECT_TRUE(drive->WaitFor(Request(back, "answered", pressed), 0)) << back << " was not put back";
    EXPECT_EQ(LastWritten(*drive, 0x0201, pressed), 500) << "the jog speed was not put back";
    session.Screenshot("analysis-start-refused");
}

} // namespace
