/*
 * Defines the program-wide document words with their start values, and turns a drive's two-word
 * encoder report into a resolution.
 */
#include "catalogue/DocumentGlobals.h"

#include <cstdint>

int SeriesCode = -1;
int ModelCode = StartModelCode;
int RatedSpeed = StartRatedSpeed;
int MotorEncoderResolution = StartEncoderResolution;
int ForwardTorqueLimit = 300;
int ReverseTorqueLimit = -300;
int DriveCapacityIndex = StartDriveCapacityIndex;
int DriveControlMode = 0;
int FeatureStatusWord = 0;
bool ForeignSeriesLoadedFlag = false;

int EncoderResolutionFromWords(int high, int low, int current) {
    // Each word is masked to 16 bits and widened first, so high 2, low 0 gives 131072 without int
    // overflow.
    const std::int64_t resolution = std::int64_t{high & 0xFFFF} * 65536 + (low & 0xFFFF);
    if (resolution < EncoderResolutionMin || resolution > EncoderResolutionMax)
        return current;
    return static_cast<int>(resolution);
}
