/*
 * Window-free arithmetic and text rules for the plots: two parallel constant tables looked up by
 * index, float and wide-int conversions held within WholeLimit or the int range so later sums
 * cannot overflow, the time-base list and scroll limit worked out from record span and sample
 * step, scroll codes, the zoom rectangle and a few text helpers. No state is kept besides the two
 * constant tables; every function works only on its parameters.
 */
#include "trace/GraphPlotRules.h"

#include "framework/core/Format.h"
#include "trace/AcquisitionStore.h"
#include "trace/GraphServices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// ScaleTexts[k] labels ScaleSteps[k] ("100k" is 100000, "4000" sits at index 11), so the two
// tables must change together.
constexpr std::array<const char*, GraphScaleStepCount> ScaleTexts = {
    "1",    "2",    "5",    "10",   "20",    "50",   "100", "200", "500",
    "1000", "2000", "4000", "5000", "10000", "100k", "1M",  "10M", "100M"};
constexpr std::array<int, GraphScaleStepCount> ScaleSteps = {
    1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 4000, 5000, 10000, 100000, 1000000, 10000000, 100000000};

} // namespace

// Without this check NaN would pass through std::clamp unchanged, and casting NaN to int is
// undefined.
int SaturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    // The cast truncates toward zero (2.9 gives 2, -2.9 gives -2); infinities end at plus or minus
    // WholeLimit.
    return static_cast<int>(
        std::clamp(value, -static_cast<double>(WholeLimit), static_cast<double>(WholeLimit)));
}

// std::round takes halves away from zero, so a reading of 112.99999 lands on 113 rather than 112.
int NearestPixel(double value) {
    return SaturatedInt(std::round(value));
}

int ClampedInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

const char* GraphScaleText(int index) {
    return index >= 0 && index < GraphScaleStepCount ? ScaleTexts[static_cast<size_t>(index)] : "";
}

int GraphScaleStep(int index) {
    return index >= 0 && index < GraphScaleStepCount ? ScaleSteps[static_cast<size_t>(index)] : 1;
}

// The magnitudes are taken in 64 bits so INT32_MIN gives 2147483648 without overflow, then capped
// at INT32_MAX before narrowing.
int AutoScaleStep(int32_t lowest, int32_t highest) {
    const int64_t largest =
        std::max(std::llabs(static_cast<int64_t>(lowest)), std::llabs(static_cast<int64_t>(highest)));
    return std::max(1, SelectScaleStep(static_cast<int32_t>(std::min<int64_t>(largest, INT32_MAX))));
}

// With "AUTO" a selection of 5 becomes 1 and 0 stays "AUTO"; without it every selection becomes 0.
// A topLine of 0, a negative one or one of 11 or more recentres.
BitScaleChoice BitChannelScaleChoice(int selection, bool hasAuto, int64_t topLine) {
    return {hasAuto ? std::min(selection, 1) : 0, topLine > 10 || topLine <= 0};
}

bool UsableTimeBase(float timePerDivision, float timeStep) {
    return std::isfinite(timePerDivision) && std::isfinite(timeStep) && timePerDivision > 0.0f &&
           timeStep > 0.0f;
}

// Example with divisor 100, recordSpan 3000, timeStep 100: 300 gives "3.00", then 200 gives
// "2.00", then 100 gives "1.00" and the loop stops at one step.
std::vector<std::string> TimeBaseItems(float recordSpan, float timeStep, int divisor) {
    const float shownUnit = static_cast<float>(divisor);
    std::vector<std::string> items;
    float value = recordSpan / 10.0f;
    items.push_back(Format("%.2f", value / shownUnit));
    if (!(timeStep > 0.0f) || !std::isfinite(timeStep))
        return items;
    // The longest record (a Monitor record) at one sample a division needs a tenth of its samples and
    // one; a step too small to lower the value in single precision ends the list where it stalls.
    constexpr size_t mostItems = MonitorPointCount / 10 + 1;
    // Stops once the value is one step or less from zero, so no item goes below one step.
    while (value - timeStep > 0.0f && items.size() < mostItems) {
        // The max keeps the last item at exactly one step: value 150, step 100 gives 100, not 50.
        const float next = std::max(timeStep, value - timeStep);
        // A step below the value's float precision leaves value - timeStep equal to value;
        // stopping here ends the list instead of repeating an item.
        if (!(next < value))
            break;
        value = next;
        items.push_back(Format("%.2f", value / shownUnit));
        if (value <= timeStep)
            break;
    }
    return items;
}

// Worked in double so index times step carries no float rounding: span 3000, step 100, index 1
// gives 200; index 5 gives -200, raised to 100.
float TimePerDivisionAt(float recordSpan, float timeStep, int index) {
    const auto perDivision =
        static_cast<float>(static_cast<double>(recordSpan) / 10.0 - index * static_cast<double>(timeStep));
    return std::max(perDivision, timeStep);
}

// Example: span 1050, 100 per division gives 10.5 divisions, limit 0, and 1050 > 1000 raises it to
// 1; span 1000 stays 0.
int TimeScrollLimit(float recordSpan, float timePerDivision) {
    if (!(timePerDivision > 0.0f))
        return 0;
    // A time per division of almost nothing makes more divisions than an int counts: held.
    const float divisions = recordSpan / timePerDivision;
    int limit = SaturatedInt(divisions - 10.0f);
    // The WholeLimit check keeps the increment inside the held range; a record shorter than ten
    // divisions (span 500 gives -5) ends at 0.
    if (limit < WholeLimit && recordSpan > static_cast<float>(10 + limit) * timePerDivision)
        ++limit;
    return std::max(limit, 0);
}

// Line steps move one, page steps ten, both held to 0 .. limit; a thumb position is capped at the
// limit, a negative limit counting as 0. GraphTop, GraphBottom and GraphEndTrack give nothing.
std::optional<int> ScrolledPosition(int code, unsigned thumb, int position, int limit) {
    switch (code) {
    case GraphLineUp:
        return std::max(0, position - 1);
    case GraphLineDown:
        return std::min(limit, position + 1);
    case GraphPageUp:
        return std::max(0, position - 10);
    case GraphPageDown:
        return std::min(limit, position + 10);
    case GraphThumbPosition:
    case GraphThumbTrack:
        return static_cast<int>(std::min(thumb, static_cast<unsigned>(std::max(limit, 0))));
    default:
        return std::nullopt;
    }
}

bool CanZoomFurther(float timePerDivision, float timeStep, std::span<const int> scales) {
    return timePerDivision > timeStep ||
           std::any_of(scales.begin(), scales.end(), [](int s) { return s > 1; });
}

// division is pixels per division and the truncation picks the division holding each pixel.
// Example with 40: points (10,10) and (100,50) give left 0, top 0, width 3, height 2; the +1
// counts both end divisions.
std::optional<ZoomBox> ZoomBoxOf(CPoint start, CPoint end, float division) {
    if (std::abs(end.x - start.x) < 4 || std::abs(end.y - start.y) < 4 || !(division > 0.0f))
        return std::nullopt;
    const auto divisionOf = [division](int pixels) {
        return static_cast<int>(static_cast<float>(pixels) / division);
    };
    const int left = divisionOf(std::min(start.x, end.x));
    const int top = divisionOf(std::min(start.y, end.y));
    const ZoomBox box{left, top, divisionOf(std::max(start.x, end.x)) - left + 1,
                      divisionOf(std::max(start.y, end.y)) - top + 1};
    if (box.width >= 10 && box.height >= 10)
        return std::nullopt; // the whole plot: nothing to zoom
    return box;
}

bool ZoomBandDropped(CPoint at, int plotWidth) {
    return at.x < -91 || at.x > plotWidth + 36 || at.y < -15 || at.y > plotWidth + 75;
}

// Example: gapX 300, initial 200, margin 100 gives 2.0; gapY 250, initial 200, margin 50 gives
// 1.33; the result is 1.33.
std::optional<float> PlotScaleForGaps(int gapX, int initialGapX, int marginX, int gapY, int initialGapY,
                                      int marginY) {
    if (initialGapX <= marginX || initialGapY <= marginY)
        return std::nullopt;
    return std::min(static_cast<float>(gapX - marginX) / static_cast<float>(initialGapX - marginX),
                    static_cast<float>(gapY - marginY) / static_cast<float>(initialGapY - marginY));
}

// Example: 12345 over divisor 100 reads "123.45"; an infinite quotient reads "0.00".
std::string TimeLabelText(double time, int divisor) {
    const double shown = time / divisor;
    return Format("%.2f", std::isfinite(shown) ? shown : 0.0);
}

std::string CaptureClockText(std::time_t when) {
    // Zero-initialised, so the text reads "00:00:00" if localtime_r fills nothing.
    std::tm local{};
    localtime_r(&when, &local);
    return Format("%.2d:%.2d:%.2d", local.tm_hour, local.tm_min, local.tm_sec);
}

// Only the last three characters count and no dot is required, so "xtrd" also passes.
bool HasRecordingExtension(const std::string& path) {
    if (path.size() < 3)
        return false;
    std::string extension = path.substr(path.size() - 3);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == "trd";
}

// std::rotate shifts everything after the first match forward one place and puts the match last:
// {2,0,1,3} with channel 0 becomes {2,1,3,0}. An absent channel leaves the order as it is.
void MoveChannelToFront(std::span<int> drawOrder, int channel) {
    const auto at = std::find(drawOrder.begin(), drawOrder.end(), channel);
    if (at != drawOrder.end())
        std::rotate(at, at + 1, drawOrder.end());
}
