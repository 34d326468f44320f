#pragma once
// The drive's side of one analysis measurement around the register services' own part of it (the
// excitation start and the read of the recorded words, StartAnalysisMeasurement and
// ReadAnalysisData): the restore once the drive reports completion, the sample time and the scale factors.
//
// Bounds of our own: the wait for completion ends after CompletionWaitLimit (the window offers
// Cancel meanwhile), and a refused acknowledgement (0x1604 := 0) re-reads the data at most
// AcknowledgeAttempts times before the run fails.
#include "link/services/RegisterServices.h"
#include "tuning/AnalysisRecords.h"

#include <chrono>
#include <optional>

constexpr std::chrono::seconds CompletionWaitLimit{30};
// The least a measurement takes: the drive records AnalysisPoints samples, at its usual 10 kHz.
constexpr std::chrono::microseconds ExpectedMeasurementTime{AnalysisPoints * 100};
constexpr std::chrono::milliseconds CompletionPollPauseCap{100};
constexpr int AcknowledgeAttempts = 3;
constexpr int ExcitationSetting = 100;

// The pause after a poll of 0x1602 that found the drive still measuring, `elapsed` after the start:
// a quarter of the time the measurement is still expected to take, and once it is late a quarter of
// how late it is (a drive that is slow is asked less and less often); at least 1 ms, at most
// CompletionPollPauseCap, so the completion is seen soon and the link is not kept busy meanwhile.
std::chrono::milliseconds CompletionPollPause(std::chrono::steady_clock::duration elapsed);

// True when the services have a document, the link is up, 0x1712 reads and is not 0; nothing when the
// link is up and 0x1712 could not be read (a start must not go blind).
std::optional<bool> IsAlarmActive(CRegisterServices& services);

// 0x170E = 0, 0x1803 = 0, 0x0201 = saved jog speed, in this order; false at the first refusal.
bool RestoreAfterCompletion(CRegisterServices& services, int savedJogSpeed);

// 0x1602 = 0: the measurement ends and the drive lets its record go.
bool EndMeasurement(CRegisterServices& services);

// Ts from the sampling frequency read from 0x1607: 1 / value, 0.0001 s when the read failed or the
// drive says 0.
float AnalysisSampleTime(std::optional<int> sampleFrequency);

// onU03 / 1000 and onU07 / 1000, or nothing when a read failed.
struct TorqueScales {
    double torque = 0;
    double speed = 0;
};
std::optional<TorqueScales> ReadTorqueScales(CRegisterServices& services);
