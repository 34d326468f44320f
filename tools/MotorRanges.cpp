/*
 * Collects the labels of out-of-range fields for the three self-built motor pages. Each
 * RangeFailures overload runs a fresh Checks through its page's fields. Range adds the label when
 * a value is missing or outside [min, max], and Selected adds it when a combo index is outside [0,
 * count). Take hands over the labels in the order they were added, and OverRangeMessage turns that
 * list into one message.
 */
#include "tools/MotorRanges.h"

#include "framework/core/ResourceModule.h"

namespace {

class Checks {
public:
    void Range(const std::optional<int>& value, int min, int max, const std::string& label) {
        // An empty optional (text that was no number) fails just like an out-of-range value.
        if (!value || *value < min || *value > max)
            labels_.push_back(label);
    }
    void Selected(int index, int count, const std::string& label) {
        // An index of -1 (nothing chosen) fails, as does an index past the end of the list.
        if (index < 0 || index >= count)
            labels_.push_back(label);
    }
    // The six constants share one range; only the sixth label differs between Jm and mover mass.
    void Constants(const MotorConstants& c, const std::string& massLabel) {
        Range(c[0], 1, MotorConstantMax, "Rated Current");
        Range(c[1], 1, MotorConstantMax, "Motor Rated Resistance");
        Range(c[2], 1, MotorConstantMax, "Motor Rated Inductance");
        Range(c[3], 1, MotorConstantMax, "Constant of Ke");
        Range(c[4], 1, MotorConstantMax, "Constant of Kt");
        Range(c[5], 1, MotorConstantMax, massLabel);
    }
    // Moves the labels out instead of copying them.
    std::vector<std::string> Take() { return std::move(labels_); }

private:
    std::vector<std::string> labels_;
};

} // namespace

std::vector<std::string> RangeFailures(const RotaryFields& f) {
    Checks checks;
    checks.Range(f.motorId, 0, 4, "Motor ID");
    checks.Range(f.ratedSpeed, 1000, 6000, "Rated Speed");
    checks.Range(f.polePairs, 1, 16, "Motor Pole Pairs Number");
    checks.Constants(f.constants, "Mover Mass");
    checks.Range(f.maxCurrent, 1, 700, "The Value of Limit Torque");
    checks.Range(f.maxSpeed, 100, 200, LoadResString(IDS_MOTOR_MAX_SPEED));
    // Seven encoder models are valid on the rotary page; the record page allows five.
    checks.Selected(f.encoderIndex, 7, LoadResString(IDS_MOTOR_ENCODER_MODEL));
    return checks.Take();
}

std::vector<std::string> RangeFailures(const LinearFields& f) {
    Checks checks;
    checks.Range(f.motorId, 0, 4, "Motor ID");
    checks.Range(f.ratedSpeed, 1000, 6000, "Rated Speed");
    checks.Constants(f.constants, "Mover Mass");
    checks.Range(f.maxCurrent, 1, 700, "The Value of Limit Torque");
    checks.Range(f.polePitch, 1, PolePitchMax, "Pole Pitch of Linear Motor");
    checks.Range(f.resolution, 1, ResolutionMax, "Resolution of Linear Motor");
    return checks.Take();
}

std::vector<std::string> RangeFailures(const RecordFields& f) {
    Checks checks;
    // The record page allows a 16-bit motor ID, where the rotary and linear pages allow only 0 to
    // 4.
    checks.Range(f.motorId, 0, 65535, "Motor ID");
    checks.Range(f.ratedSpeed, 1000, 6000, LoadResString(IDS_MOTOR_RATED_SPEED));
    checks.Range(f.polePairs, 1, 16, "Motor Pole Pairs Number");
    checks.Constants(f.constants, LoadResString(IDS_MOTOR_JM));
    checks.Range(f.maxCurrent, 1, 700, LoadResString(IDS_MOTOR_MAX_CURRENT));
    checks.Range(f.maxSpeed, 100, 200, LoadResString(IDS_MOTOR_MAX_SPEED));
    checks.Range(f.manufacturer, 0, 255, LoadResString(IDS_MOTOR_MANUFACTURER));
    checks.Range(f.productSeries, 0, 65535, LoadResString(IDS_MOTOR_PRODUCT_SERIES));
    // Year and week share one label, so a failure in both adds that label twice.
    const std::string yearWeek = LoadResString(IDS_MOTOR_YEAR_WEEK);
    checks.Range(f.year, 0, 255, yearWeek);
    checks.Range(f.week, 1, 52, yearWeek);
    checks.Range(f.version, 0, 65535, LoadResString(IDS_MOTOR_VERSION));
    checks.Selected(f.voltageIndex, 2, LoadResString(IDS_MOTOR_VOLTAGE_LEVEL));
    checks.Selected(f.encoderIndex, 5, LoadResString(IDS_MOTOR_ENCODER_MODEL));
    return checks.Take();
}

std::string OverRangeMessage(const std::vector<std::string>& labels) {
    std::string message;
    for (const std::string& label : labels)
        message += label + "\n";
    // With the labels "Motor ID" and "Rated Speed", the message is "Motor ID\nRated Speed\nOver
    // Range!!\n\n\n".
    return message + "Over Range!!\n\n" + "\n";
}
