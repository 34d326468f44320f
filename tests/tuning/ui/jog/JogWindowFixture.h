#pragma once
// A jog or tuning window opened by a stand-in view, against the simulated drive (with its machine and
// jog functions) over a pseudo-terminal, with scripted message boxes and a private home.
#include "catalogue/KeloServoDoc.h"
#include "framework/core/Format.h"
#include "framework/core/MessageSeam.h"
#include "framework/ui/Wnd.h"
#include "link/LinkState.h"
#include "link/services/RegisterServices.h"
#include "resources/ids/tuningwindows.h"
#include "sim/SimJog.h"
#include "sim/SimMachine.h"
#include "sim/SimProtocol.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LinkedWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "tuning/JogRun.h"
#include "tuning/ui/TuningViewLink.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Answers a window's link calls from its own services and document, and records editor openings
// and analysis runs for tests to check.
struct TuningStandInView : ITuningViewLink {
    CRegisterServices& Services() override { return services; }
    CKeloServoDoc* Document() override { return document; }
    int RefreshStatus() override {
        // On a reply, bit 0 of register 0x1703 sets ServoOnFlag (0x0003 gives 1) and the result is
        // 1. With no reply it returns 0 and leaves the flag as it was.
        const std::optional<int> status = services.ReadDriveRegister(0x1703);
        if (status)
            ServoOnFlag = *status & 1;
        return status ? 1 : 0;
    }
    // Owners are kept in call order, with repeats.
    void OpenOnlineEditor(CWnd* owner) override { editorOwners.push_back(owner); }
    bool CanRunAnalysis() const override { return true; }
    void RunAnalysis() override { ++analysisRuns; }

    CRegisterServices services;
    CKeloServoDoc* document = nullptr;
    std::vector<CWnd*> editorOwners;
    int analysisRuns = 0;
};

class JogWindowFixture : public LinkedWindowFixture {
protected:
    // On a fatal failure it returns before machine and jog are made, so they stay null. The jog is
    // built after the machine because it takes both the drive and the machine.
    void OpenJogWorld(const std::string& prefix) {
        OpenWorld(prefix, 4, "ttyTUN");
        if (HasFatalFailure())
            return;
        machine = std::make_unique<CSimMachine>(*drive);
        jog = std::make_unique<CSimJog>(*drive, *machine);
        view.document = doc.get();
        view.services.Document = doc.get();
        RatedSpeed = 3000;
        ServoOnFlag = 0;
    }
    // Clears the modal hook first, so later dialogs are not routed to a stale script.
    void CloseJogWorld() {
        CDialog::SetModalHookForTest(nullptr);
        CloseWorld();
        jog.reset();
        machine.reset();
    }
    static std::string R1(int address) { return sim::WithMakerChecksum(Format("R1%04X", address)); }
    // Masking keeps negatives to four hex digits: -1 is sent as FFFF.
    static std::string W1(int address, int value) {
        return sim::WithMakerChecksum(Format("W1%04X%04X", address, value & 0xFFFF));
    }
    std::vector<std::string> Requests() const { return drive->RequestLog(); }
    // rfind at position 0 is a starts-with test, so a write of any value to the address matches.
    bool AnyWriteTo(int address) const {
        const std::string prefix = Format("W1%04X", address);
        const auto log = Requests();
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    }
    std::string LastMessage() const {
        return messages->Shown().empty() ? std::string("<none>") : messages->Shown().back().text;
    }
    // A stroke window (opened by `open`, closed here) with one stroke register at a time at a value
    // wider than its field: the field shows it whole, and Parameter Write, after a valid speed is
    // typed, refuses it by its label and writes nothing (a value cut to the field would pass).
    void ExpectWideStrokeShownWholeAndRefused(const std::function<CDialog*()>& open) {
        struct Case {
            int address;
            uint16_t raw;
            int edit;
            const char* shown;
            const char* label;
        };
        const Case cases[] = {
            {jogreg::CurrentStopTime, 0xFFFF, IDC_JOG_STOP_TIME, "65535", "Program Jog Stroke Stop Time"},
            {jogreg::CurrentAccelerationTime, 0xFFFF, IDC_JOG_ACCEL_TIME, "65535",
             "Program Jog Stroke Acceleration and Deceleration Time"},
            {jogreg::CurrentMovingSpeed, 0xFFFF, IDC_JOG_SPEED, "65535", "Program Jog Stroke Moving Speed"},
            {jogreg::CurrentMovingSpeed, 0x9C40, IDC_JOG_SPEED, "40000", "Program Jog Stroke Moving Speed"},
            {jogreg::CurrentMovingDistance, 0xFFFF, IDC_JOG_DISTANCE, "65535",
             "Program Jog Stroke Moving Distance"},
            {jogreg::CurrentMovingDistance, 12000, IDC_JOG_DISTANCE, "12000",
             "Program Jog Stroke Moving Distance"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.shown);
            // The old value is kept and restored at the end, so each case starts from the drive's
            // own registers.
            const int before = drive->GetRegister(static_cast<uint16_t>(c.address));
            drive->SetRegister(static_cast<uint16_t>(c.address), c.raw);
            CDialog* stroke = open();
            EXPECT_EQ(ui::Text(*stroke, c.edit), c.shown);
            if (c.raw == 12000)
                ui::Screenshot(*stroke, "stroke-wide-distance");
            // A valid speed is typed unless speed is the case under test, so only the wide
            // register can be refused.
            if (c.edit != IDC_JOG_SPEED)
                ui::Type(*stroke, IDC_JOG_SPEED, "300");
            // The log and messages are cleared here, so the checks below see only what Parameter
            // Write sent and showed.
            drive->ClearLog();
            messages->Clear();
            ui::Press(*stroke, IDC_JOG_PARAMETER_WRITE);
            EXPECT_EQ(LastMessage(), std::string(c.label) + "\nOver Range!!\n\n");
            for (int address :
                 {jogreg::StopTime, jogreg::AccelerationTime, jogreg::MovingSpeed, jogreg::MovingDistance})
                EXPECT_FALSE(AnyWriteTo(address)) << "nothing written, no value cut";
            stroke->DestroyWindow();
            drive->SetRegister(static_cast<uint16_t>(c.address), static_cast<uint16_t>(before));
        }
    }

    std::unique_ptr<CSimMachine> machine;
    std::unique_ptr<CSimJog> jog;
    TuningStandInView view;
};
