/*
 * Paces the polls that wait for an analysis measurement to complete, checks for an alarm, and
 * restores and ends the run through register writes. Also derives the sample time and the torque
 * and speed scale factors from drive reads.
 */
#include "tuning/AnalysisRun.h"

#include "link/LinkState.h"

#include <algorithm>

std::chrono::milliseconds CompletionPollPause(std::chrono::steady_clock::duration elapsed) {
    using std::chrono::milliseconds;
    const auto remaining = std::chrono::duration_cast<milliseconds>(ExpectedMeasurementTime - elapsed);
    // With 102.4 ms expected: at 40 ms elapsed, 62 ms remain and the pause is 15 ms; at 202 ms
    // elapsed, the run is 99 ms late and the pause is 24 ms.
    const milliseconds quarter = (remaining < milliseconds::zero() ? -remaining : remaining) / 4;
    return std::clamp(quarter, milliseconds(1), CompletionPollPauseCap);
}

std::optional<bool> IsAlarmActive(CRegisterServices& services) {
    // With no document or no link it reports no alarm instead of failing.
    if (!services.Document || !ConnectedFlag)
        return false;
    const std::optional<int> alarm = services.ReadDriveRegister(0x1712);
    if (!alarm)
        return std::nullopt;
    return *alarm != 0;
}

bool RestoreAfterCompletion(CRegisterServices& services, int savedJogSpeed) {
    // The && chain short-circuits, so a refused write skips the writes after it.
    return services.WriteDriveRegister(0x170E, 0) && services.WriteDriveRegister(0x1803, 0) &&
           services.WriteDriveRegister(0x0201, savedJogSpeed);
}

bool EndMeasurement(CRegisterServices& services) {
    return services.WriteDriveRegister(0x1602, 0) != 0;
}

float AnalysisSampleTime(std::optional<int> sampleFrequency) {
    if (!sampleFrequency || *sampleFrequency == 0)
        return 0.0001f;
    return static_cast<float>(1.0 / *sampleFrequency);
}

std::optional<TorqueScales> ReadTorqueScales(CRegisterServices& services) {
    const std::optional<int> torque = services.ReadDriveParameter("onU03");
    if (!torque)
        return std::nullopt;
    const std::optional<int> speed = services.ReadDriveParameter("onU07");
    if (!speed)
        return std::nullopt;
    return TorqueScales{*torque / 1000.0, *speed / 1000.0};
}
