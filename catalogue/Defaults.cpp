// The document's default table and limit tables: constants per group and the rules that depend on
// the series, the control mode, the motor and what the drive reports.
#include "catalogue/DocumentGlobals.h"
#include "catalogue/KeloServoDoc.h"
#include "catalogue/ParamAttributes.h"
#include "catalogue/ParamLimits.h"
#include "catalogue/RegisterMap.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// One default for a single number or an inclusive run of numbers in a group; InitSeriesDefaults
// expands each run, so {2, 6, 1} in the Pn3 table gives Pn302 through Pn306 the value 1.
struct Entry {
    int first; // number, or first number of a run
    // Because 0 means "same as first", a run can never end at number 0; no group here starts at 0,
    // since the loops count from 1.
    int last;  // last number of the run (0: same as first)
    int value;
};

// Limit counterpart of Entry with the same run rule; min and max are inclusive, and an entry such
// as {42, 0, 0, 0} pins the parameter to exactly 0.
struct LimitEntry {
    int first;
    int last;
    int min;
    int max;
};

// Constant defaults; numbers not listed stay 0.
const Entry cnDefaults[] = {
    {4, 0, 1},    {6, 0, 2},     {13, 0, 5000}, {14, 0, 7},    {15, 0, 68},  {16, 0, 200},  {21, 0, 200},
    {25, 0, 10},  {26, 0, 9},    {32, 0, 500},  {33, 0, 500},  {36, 0, 1},   {37, 0, 257},  {43, 0, 100},
    {44, 0, 100}, {46, 0, 6},    {52, 0, 4},    {60, 0, 30},   {62, 0, 50},  {64, 0, 50},   {66, 0, 5000},
    {67, 0, 7},   {69, 0, 5000}, {70, 0, 7},    {72, 0, 5000}, {73, 0, 7},   {75, 0, 5000}, {76, 0, 7},
    {78, 0, 256}, {79, 0, 1},    {84, 0, 4096}, {85, 0, 30},   {86, 0, 200}, {87, 0, 1},    {95, 0, 130},
    {96, 0, 100}, {97, 0, 1},    {98, 0, 3000}};
// Goes to the DocTn group (Tn1xx codes); the lower-case Doctn group takes tnGroupDefaults below,
// so the two tables must not be swapped.
const Entry tnDefaults[] = {{2, 0, 1},  {3, 0, 300},  {5, 0, 100},   {6, 0, 200}, {7, 0, 300},
                            {10, 0, 1}, {14, 0, 100}, {15, 0, -100}, {17, 0, 1}};
const Entry snDefaults[] = {{1, 0, 100}, {2, 0, 200},  {3, 0, 300}, {6, 0, 1},     {7, 0, 1},   {8, 0, 1},
                            {9, 0, 200}, {10, 0, 200}, {11, 0, 40}, {12, 0, 2000}, {13, 0, 40}, {14, 0, 2000},
                            {15, 0, 50}, {19, 0, 2},   {20, 0, 10}, {28, 0, 50}};
// {2, 6, 1} covers five numbers, and numbers absent here, such as 12, keep the 0 that memset gave
// them.
const Entry pn3Defaults[] = {{1, 0, 4096},  {2, 6, 1},     {8, 0, 5000},  {9, 0, 5000},  {10, 0, 40},
                             {11, 0, 40},   {14, 0, 1},    {18, 0, 100},  {19, 0, 50},   {23, 0, 1},
                             {24, 0, 12},   {26, 0, 1},    {27, 0, 100},  {33, 0, 1},    {35, 0, 100},
                             {37, 0, 100},  {38, 0, 100},  {39, 0, 1000}, {41, 0, 1000}, {43, 0, 1000},
                             {47, 0, 5000}, {48, 0, 1250}, {51, 0, 10},   {56, 0, 40},   {61, 0, 30},
                             {62, 0, 1500}, {78, 0, 300},  {79, 0, 100},  {80, 0, 300}};
const Entry qnDefaults[] = {{1, 0, 40}, {2, 0, 2000}, {3, 0, 40}, {4, 0, 2000}, {5, 0, 40}, {6, 0, 40}};
// {1, 6, 1} sets En numbers 1 to 6 to 1 in one run.
const Entry enDefaults[] = {{1, 6, 1},    {10, 0, 1},  {11, 0, 1},  {14, 0, 37},
                            {15, 0, 100}, {16, 0, 50}, {24, 0, 100}};
const Entry tnGroupDefaults[] = {
    {27, 0, 30},  {29, 0, 15},   {30, 0, 8210}, {31, 0, 1},   {33, 0, 2500}, {34, 0, 250}, {35, 0, 100},
    {36, 0, 30},  {37, 0, 1040}, {39, 0, 1},    {40, 0, 100}, {42, 0, 50},   {43, 0, 100}, {46, 0, 30},
    {48, 0, 500}, {49, 0, 100},  {51, 0, 50},   {52, 0, 100}, {53, 0, 100},  {54, 0, 500}, {55, 0, 10},
    {56, 0, 500}, {58, 0, 40},   {59, 0, 2000}, {60, 0, 40},  {61, 0, 2000}, {62, 0, 40},  {63, 0, 40}};
const Entry ecDefaults[] = {{4, 0, 1},      {5, 0, 30},   {7, 0, 2500}, {8, 0, 2500},
                            {9, 12, 100},   {13, 0, 1},   {14, 0, 10},  {16, 0, 100},
                            {17, 0, 10000}, {18, 0, 100}, {19, 0, 3},   {23, 0, 10000},
                            {25, 0, 10},    {27, 0, 6},   {33, 0, 100}, {34, 0, 100}};
const Entry onTDefaults[] = {{1, 0, 2000}, {2, 0, 1896},  {6, 0, 5000}, {9, 0, 5},    {10, 0, 16},
                             {11, 0, 40},  {12, 0, 70},   {13, 0, 500}, {14, 0, 273}, {16, 0, 100},
                             {17, 0, 1},   {18, 0, 5000}, {19, 0, 90},  {20, 0, 1},   {21, 0, 150},
                             {22, 0, 20},  {23, 0, 100},  {24, 0, 50}};
const Entry onSDefaults[] = {{1, 0, 175}, {2, 0, 16},   {6, 0, 1},     {7, 0, 100},
                             {9, 0, 50},  {10, 0, 100}, {12, 0, 1600}, {13, 0, 100},
                             {15, 0, 50}, {16, 0, 100}, {17, 0, 100},  {18, 0, 500}};
const Entry onCDefaults[] = {
    {3, 0, 2},     {4, 0, 20},    {6, 0, 100}, {7, 0, 43439}, {8, 0, 10859}, {9, 0, 1},    {11, 0, 15},
    {12, 0, 1040}, {13, 0, 3},    {15, 0, 4},  {16, 0, 2000}, {22, 0, 3},    {23, 0, 120}, {24, 0, 300},
    {29, 0, 1012}, {32, 0, 30},   {35, 0, 4},  {36, 0, 2},    {38, 0, 2500}, {39, 0, 250}, {40, 0, 100},
    {41, 0, 30},   {42, 0, 8210}, {43, 0, 1},  {44, 0, 10},   {45, 0, 2048}, {47, 0, 200}, {48, 0, 1},
    {49, 0, 1000}, {55, 0, 10},   {56, 0, 12}, {58, 0, 700},  {62, 0, 20},   {68, 0, 30},  {69, 0, 5}};
const Entry onoDefaults[] = {{1, 0, 752},  {3, 0, 32},     {5, 0, 968},  {7, 0, 32},  {9, 0, 12456},
                             {11, 0, 128}, {13, 0, 12356}, {15, 0, 128}, {20, 0, 40}, {25, 0, 10}};
// {4, 11, 1} sets eight onE numbers, 4 through 11, to 1.
const Entry onEDefaults[] = {{1, 0, 4096}, {3, 0, 1000}, {4, 11, 1}, {14, 0, 1}, {15, 0, 1}, {17, 0, 100}};

// Constant limits.
const LimitEntry cnLimits[] = {
    {2, 0, 0, 4113},      {3, 0, -3000, 3000},  {4, 0, 0, 1},         {5, 0, 16, 2097152},
    {6, 0, 0, 187},       {8, 0, 0, 5},         {12, 0, 0, 10000},    {13, 0, 50, 5000},
    {14, 0, 1, 100},      {15, 0, 0, 68},       {16, 0, 0, 399},      {18, 0, 0, 18750},
    {19, 0, 0, 41943040}, {20, 0, 0, 10000},    {21, 0, 0, 399},      {23, 0, 0, 18750},
    {24, 0, 0, 41943040}, {25, 0, 0, 2000},     {26, 0, 1, 21},       {27, 0, -250, 250},
    {28, 0, -250, 250},   {29, 0, 0, 1},        {30, 0, 0, 65535},    {31, 0, 0, 275},
    {32, 0, 0, 2500},     {33, 0, 0, 1000},     {34, 0, 0, 5000},     {35, 0, 0, 97},
    {36, 0, 1, 254},      {38, 0, 0, 8},        {39, 0, 0, 20},       {40, 0, 0, 255},
    {42, 0, 0, 0},        {43, 0, -1000, 1000}, {44, 0, -1000, 1000}, {45, 47, 0, 0},
    {48, 50, 0, 10000},   {52, 0, 0, 100},      {53, 0, 0, 1},        {54, 0, 0, 65535},
    {55, 0, 0, 300},      {58, 0, 0, 32767},    {59, 0, 0, 2},        {60, 0, 5, 2000},
    {62, 0, 50, 300},     {63, 0, 0, 7},        {64, 0, 1, 1000},     {65, 0, 0, 1000},
    {66, 0, 50, 5000},    {67, 0, 1, 100},      {68, 0, 0, 1000},     {69, 0, 50, 5000},
    {70, 0, 1, 100},      {71, 0, 0, 1000},     {72, 0, 50, 5000},    {73, 0, 1, 100},
    {74, 0, 0, 1000},     {75, 0, 50, 5000},    {76, 0, 1, 100},      {77, 0, 0, 1000},
    {79, 0, 1, 127},      {80, 0, 0, 32000},    {81, 0, 0, 100},      {82, 0, 0, 65535},
    {83, 0, 0, 32},       {84, 0, 0, 4096},     {85, 0, 0, 100},      {86, 0, 1, 1000},
    {87, 0, 1, 50000},    {88, 0, 0, 4097},     {89, 0, 0, 10000},    {90, 0, 0, 4096},
    {91, 0, 0, 8192},     {92, 0, 0, 0},        {93, 0, 0, 0},        {94, 0, 0, 1000},
    {95, 0, 128, 256},    {96, 0, 0, 127},      {98, 0, 1000, 10000}, {99, 0, 0, 120}};
// {11, 12, 0, 0} pins Tn111 and Tn112 to 0, since the run covers both numbers.
const LimitEntry tnLimits[] = {{2, 0, 1, 50000},  {3, 0, 0, 600},       {4, 0, -2500, 2500},
                               {8, 0, 0, 300},    {9, 0, 100, 10000},   {10, 0, 1, 10000},
                               {11, 12, 0, 0},    {13, 0, -3000, 3000}, {16, 0, 0, 5000},
                               {17, 0, 1, 50000}, {18, 0, 0, 5000}};
const LimitEntry snLimits[] = {
    {4, 0, 0, 1},       {6, 7, 1, 50000}, {8, 0, 0, 10000},   {9, 10, 1, 20000},   {11, 0, 2, 3200},
    {12, 0, 40, 50000}, {13, 0, 2, 3200}, {14, 0, 40, 50000}, {16, 0, 100, 10000}, {17, 0, -2500, 2500},
    {19, 0, 0, 4},      {20, 0, 0, 1000}, {21, 0, 0, 100},    {22, 25, 0, 0},      {26, 0, 0, 2500},
    {27, 0, 0, 5000},   {28, 0, 1, 50000}};
// Besides bounding onC values, the entries for 27 (0..700) and 28 (-700..0) are what
// InitDependentDefaults checks the drive's torque limit sources against.
const LimitEntry onCLimits[] = {{1, 0, 100, 300},
                                {2, 0, 0, 0x30FF},
                                {3, 4, 0, 0xFFFF},
                                {5, 0, 50, 2000},
                                {6, 0, 1, 0xFFFF},
                                {7, 8, 0, 0xFFFF},
                                {9, 0, 0, 1},
                                {10, 0, 0, 6},
                                {11, 0, 15, 50},
                                {12, 0, 0, 0x721},
                                {13, 0, 0, 0xA4},
                                {15, 0, 1, 50},
                                {16, 0, 0, 10000},
                                {17, 0, 0, 2},
                                {18, 0, 0, 26},
                                {19, 0, 0, 0x1100},
                                {22, 0, 1, 20},
                                {23, 24, 50, 700},
                                {25, 26, -10000, 10000},
                                {27, 0, 0, 700},
                                {28, 0, -700, 0},
                                {29, 0, 0, 2000},
                                {30, 0, 0, 0x310},
                                {31, 0, 0, 3000},
                                {32, 0, 0, 1000},
                                {33, 0, 0, 100},
                                {34, 0, 0, 32767},
                                {35, 36, 0, 10},
                                {37, 0, 0, 0x31},
                                {38, 39, 5, 25000},
                                {41, 0, 1, 2000},
                                {42, 0, 0x1000, 0x5113},
                                {43, 0, 0, 1},
                                {44, 45, 0, 0x1000},
                                {46, 0, 0, 100},
                                {47, 0, 20, 0x1FF},
                                {48, 0, 1, 10},
                                {49, 0, 0, 5000},
                                {50, 0, 0, 1},
                                {51, 0, 1, 100},
                                {52, 0, 0, 0xFFFF},
                                {53, 0, 0, 1},
                                {54, 0, 0, 0x11},
                                {55, 0, 0, 32767},
                                {56, 0, 11, 0x49},
                                {57, 58, 0, 5000},
                                {59, 0, 0, 1},
                                {60, 0, 0, 0x10},
                                {61, 0, 0, 0x1115},
                                {62, 0, 0, 1000},
                                {63, 67, 0, 0},
                                {68, 0, 10, 200},
                                {69, 0, 1, 100}};

// Pn302..Pn306 the electronic gear, Pn307 the in-position width (pulses), Pn308/Pn309 the position
// error limits (0.001 rev, unsigned words).
const LimitEntry pn3Limits[] = {{2, 6, GearRatioMinimum, GearRatioMaximum},
                                {7, 0, 0, 41943040},
                                {8, 9, 0, 50000},
                                {20, 0, -30000, 30000},
                                {38, 0, 1, 1000},
                                {39, 0, 10, 1000},
                                {41, 0, 10, 1000},
                                {43, 0, 10, 1000},
                                {55, 0, 0, 37},
                                {56, 0, 1, 1000}};

// Digital input defaults of Hn601..Hn616 per control mode; 260 and 261 are the limit inputs with the
// contact-B bit.
const int dioByMode[14][16] = {
    /* 0 */ {1, 2, 3, 260, 261, 27, 28, 26, 9, 10, 11, 12, 1, 2, 8, 5},
    /* 1 */ {1, 2, 3, 260, 261, 6, 14, 8, 9, 10, 11, 12, 1, 2, 3, 5},
    /* 2 */ {1, 2, 3, 260, 261, 6, 7, 13, 9, 20, 21, 12, 1, 2, 7, 6},
    /* 3 */ {1, 2, 3, 260, 261, 6, 14, 8, 9, 10, 11, 12, 1, 2, 3, 6},
    /* 4 */ {1, 2, 3, 260, 261, 27, 28, 26, 9, 10, 11, 12, 1, 2, 8, 5},
    /* 5 */ {1, 2, 3, 260, 261, 27, 28, 26, 9, 10, 11, 12, 1, 2, 8, 6},
    /* 6 */ {1, 2, 22, 23, 24, 25, 30, 18, 9, 20, 21, 19, 1, 2, 7, 6},
    /* 7 */ {1, 2, 22, 23, 24, 25, 30, 18, 9, 10, 11, 12, 1, 2, 3, 6},
    /* 8 */ {1, 2, 22, 23, 24, 25, 30, 18, 9, 11, 12, 12, 1, 2, 8, 6},
    /* 9 */ {1, 2, 22, 23, 24, 25, 30, 31, 9, 18, 29, 12, 6, 2, 14, 13},
    /* 10 */ {1, 2, 3, 260, 261, 27, 28, 26, 9, 10, 11, 12, 1, 2, 8, 5},
    /* 11 */ {0, 2, 3, 260, 261, 21, 9, 0, 0, 0, 0, 0, 1, 2, 7, 6},
    /* 12 */ {0, 2, 3, 260, 261, 21, 9, 0, 0, 0, 0, 0, 1, 2, 7, 6},
    /* 13 */ {0, 0, 3, 260, 261, 21, 9, 0, 0, 0, 0, 0, 1, 2, 7, 6}};

// Pairs a group with a [first, last) span of one constant limit array, so FixedParamLimits can
// walk arrays of different lengths in one loop.
struct LimitTable {
    DocGroup group;
    const LimitEntry* first;
    const LimitEntry* last;
};
// N comes from the array reference, so the end pointer is exactly one past the array's last entry.
template <std::size_t N> LimitTable TableOf(DocGroup group, const LimitEntry (&entries)[N]) {
    return {group, entries, entries + N};
}

// Adds 0.5 and truncates toward zero; with rated speed 2000, 2000 * 2 / 3 = 1333.33 gives 1333,
// and 1000 / 3 = 333.33 gives 333.
int RoundHalfUp(double value) {
    return static_cast<int>(value + 0.5);
}

// The full range a parameter's display format and register width can show, for limits no rule sets.
void FormatRange(DocGroup group, int number, const CatalogueContext& context, int& min, int& max) {
    // Any parameter of any group is turned into its text code, because the attribute lookups below
    // work on codes and letters, not on DocGroup numbers.
    const std::string code = DocParamCode(group, number);
    const int index = ParamIndexOf(DocGroupToParamGroup(group), number);
    // A double-word parameter widens the hexadecimal and signed ranges below to the 32-bit int
    // range.
    const bool wide = IsDoubleWordParameter(ParamGroupLetter(code), number, index);
    // The format bits of the flags choose the range: a fixed digit count caps the value at what
    // those digits can show, so FormatHex3 gives 0..0xFFF and FormatDecimal3 gives 0..999.
    switch (ParamTableFlags(code, context) & AttrFormatMask) {
    case FormatDecimal2:
        min = 0, max = 99;
        return;
    case FormatDecimal3:
        min = 0, max = 999;
        return;
    case FormatDecimal4:
    // A version shares the four-decimal-digit range 0..9999.
    case FormatVersion:
        min = 0, max = 9999;
        return;
    case FormatHex2:
        min = 0, max = 0xFF;
        return;
    case FormatHex3:
        min = 0, max = 0xFFF;
        return;
    case FormatHex:
    case FormatHex4:
        // Only the plain and four-digit hexadecimal formats depend on width; a double word gets
        // 0..INT_MAX, not a negative range.
        min = 0, max = wide ? INT_MAX : 0xFFFF;
        return;
    default:
        // An unsigned word reads 0..65535 (the register map's signedness, as every read takes it).
        if (!wide && IsUnsignedParameter(ParamGroupLetter(code), number, index)) {
            min = 0, max = 0xFFFF;
            return;
        }
        // Signed fallback: a word gives -32768..32767 and a double word the full int range.
        min = wide ? INT_MIN : -32768;
        max = wide ? INT_MAX : 32767;
        return;
    }
}

// Clears hexadecimal digit `digit` of a value.
int ClearDigit(int value, int digit) {
    // Digit 0 is the lowest nibble; ClearDigit(0x1102, 2) masks with ~0xF00 and gives 0x1002.
    return value & ~(0xF << (4 * digit));
}

} // namespace

// Builds the default of every parameter in three layers: zero everything, write the constant
// tables, then overwrite the entries that depend on series, drive control mode, rated speed,
// encoder resolution and motor code, ending with the torque and digital I/O helpers. Later steps
// overwrite earlier ones, so Cn010/Cn011 are first set to 300/-300 and then replaced by
// SetDriveDependentDefaults.
void CKeloServoDoc::InitSeriesDefaults() {
    // Zeroing first means any number no table or rule names defaults to 0.
    std::memset(defaults_, 0, sizeof defaults_);
    m_Pn347DefaultCopy = 0;

    // Expands each entry's inclusive run; a last of 0 writes the first number alone.
    const auto apply = [this](DocGroup group, std::initializer_list<Entry> entries) {
        for (const Entry& e : entries)
            for (int n = e.first; n <= (e.last ? e.last : e.first); ++n)
                Default(group, n) = e.value;
    };
    // Passes each table entry to apply as a one-entry list.
    const auto applyTable = [&apply](DocGroup group, const auto& table) {
        for (const Entry& e : table)
            apply(group, {e});
    };
    applyTable(DocCn, cnDefaults);
    applyTable(DocTn, tnDefaults);
    applyTable(DocSn, snDefaults);
    applyTable(DocPn3, pn3Defaults);
    applyTable(Docqn, qnDefaults);
    applyTable(DocEn, enDefaults);
    applyTable(Doctn, tnGroupDefaults);
    applyTable(DocEC, ecDefaults);
    applyTable(DoconT, onTDefaults);
    applyTable(DoconS, onSDefaults);
    applyTable(DoconC, onCDefaults);
    applyTable(Docono, onoDefaults);
    applyTable(DoconE, onEDefaults);

    // One context snapshot serves every feature and visibility test below, so they all see the
    // same series, mode and flags.
    const CatalogueContext context = Context();
    const bool shf = SeriesHasFeature(context);
    const bool connected = context.connected;
    const bool linear = IsLinearMotor();
    const int rated = RatedSpeed;
    const int enc = MotorEncoderResolution;

    // Fallback mode is 2, or 13 for series 3, 5, 6, 8 and 9; a non-zero drive control mode
    // replaces it, but offline a stored mode of 10 is also ignored. Offline, series 5 with mode 10
    // gives 13; connected with mode 10 gives 10.
    int mode = 2;
    if (SeriesCode == 3 || SeriesCode == 5 || SeriesCode == 6 || SeriesCode == 8 || SeriesCode == 9)
        mode = 13;
    if (connected ? DriveControlMode != 0 : DriveControlMode != 0 && DriveControlMode != 10)
        mode = DriveControlMode;
    Default(DocCn, 1) = mode;

    // With rated speed 3000, Cn007 becomes 1000 and Cn061 becomes 2000; onC14 and the Doctn number
    // 28 copy them, so each pair shares one default.
    Default(DocCn, 7) = RoundHalfUp(rated / 3.0);
    Default(DoconC, 14) = Default(DocCn, 7);
    Default(DocCn, 61) = RoundHalfUp(rated * 2.0 / 3.0);
    Default(Doctn, 28) = Default(DocCn, 61);
    Default(DocTn, 9) = rated;
    Default(DocSn, 16) = rated;
    // A rotary motor gets rated * 1.02 truncated (3000 gives 3060); a linear motor gets exactly
    // the rated speed.
    Default(DocSn, 18) = linear ? rated : static_cast<int>(rated * 1.02);
    Default(DocSn, 29) = linear ? 200 : 0;

    // Cn009 defaults to 0x10 only while option 1 of Cn009 is visible in this context.
    Default(DocCn, 9) = ParamVisible("Cn009", 1, context) ? 0x10 : 0;
    Default(DocCn, 10) = 300;
    Default(DocCn, 11) = -300;
    // Runs after the 300/-300 above so that it replaces them; offline it uses the program's torque
    // globals as they stand, for example as a loaded file left them.
    SetDriveDependentDefaults();

    // The motor code packs the family in bits 12..15 and the capacity class in bits 8..11; 0x3520
    // gives family 3, class 5 and Cn012 = 60. Families outside both lists leave Cn012 at 0.
    const int family = (ModelCode >> 12) & 0xF;
    const int capacity = (ModelCode >> 8) & 0xF;
    int cn012 = 0;
    if (family == 1 || family == 3 || family == 5 || family == 7 || family == 15) {
        static const int byClass[16] = {40, 40, 40, 40, 40, 60, 0, 60, 100, 100, 200, 0, 0, 0, 0, 0};
        cn012 = byClass[capacity];
    } else if (family == 2 || family == 4 || family == 6 || family == 8 || family == 14) {
        // Second family set: class up to 5 gives 100, class 6 gives 200, and any higher class
        // gives 0.
        cn012 = capacity <= 5 ? 100 : capacity == 6 ? 200 : 0;
    }
    Default(DocCn, 12) = cn012;

    Default(DocCn, 30) = ModelCode;
    // The lowest nibble of the motor code picks Cn031: kinds 5, 10 and 13 give 0, and every other
    // kind gives 256.
    const int encoderKind = ModelCode & 0xF;
    Default(DocCn, 31) = encoderKind == 5 || encoderKind == 10 || encoderKind == 13 ? 0 : 256;

    // Series 6 uses values about a tenth of the other series' values; the feature doubles each, as
    // 18 becomes 38 and 190 becomes 380.
    if (SeriesCode == 6)
        Default(DocCn, 51) = shf ? 38 : 18;
    else
        Default(DocCn, 51) = shf ? 380 : 190;

    // Cn030's default was just set to ModelCode, so this is the same capacity nibble; class 4
    // gives 300 with the feature and 250 without.
    const int cn030Class = (Default(DocCn, 30) >> 8) & 0xF;
    static const int cn089Feature[16] = {750, 750, 750, 500, 300, 200, 200, 64,
                                         64,  64,  64,  64,  64,  64,  64,  64};
    static const int cn089Plain[16] = {250, 250, 250, 250, 250, 200, 32, 125,
                                       100, 70,  50,  32,  32,  32,  32, 32};
    Default(DocCn, 89) = shf ? cn089Feature[cn030Class] : cn089Plain[cn030Class];

    // Integer division by 1000, so a resolution of 131072 gives 131 for both Pn307 and the En
    // number 12.
    Default(DocPn3, 7) = enc / 1000;
    Default(DocEn, 12) = enc / 1000;
    // Copies whatever default Pn312 holds at this point; neither the table nor an earlier rule has
    // set it.
    Default(Docqn, 7) = Default(DocPn3, 12);

    Default(DoconC, 5) = shf ? 1500 : 150;
    // Only the low nibble of the capacity index is kept.
    Default(DoconC, 18) = DriveCapacityIndex & 0xF;
    if (SeriesCode == 6) {
        Default(DoconC, 20) = shf ? 65 : 32;
        Default(DoconC, 21) = shf ? 70 : 35;
    } else {
        Default(DoconC, 20) = shf ? 750 : 375;
        Default(DoconC, 21) = shf ? 780 : 390;
    }
    // Option -1 asks about onC51 as a whole; visible gives 4, hidden gives 5.
    Default(DoconC, 51) = ParamVisible("onC51", -1, context) ? 4 : 5;

    // Must come last: offline it reads Cn001's current value, not the default set above.
    SetDioDefaultsByControlMode();
}

// Reads the torque limit sources from the drive when a link is open and copies them into the
// Cn010/Cn011 defaults and their Cn056/Cn057 mirrors; also derives Cn005 from the encoder
// resolution.
void CKeloServoDoc::SetDriveDependentDefaults() {
    if (host_->IsConnected()) {
        int value = 0;
        // The word of onC27 is signed, as the parameter is: 0x8000 is -32768, not 32768.
        ForwardTorqueLimit = host_->ReadRegister(0x0C1B, value) ? static_cast<int16_t>(value) : 300;
        ReverseTorqueLimit = host_->ReadRegister(0x0C1C, value) ? value : -300;
    }
    Default(DocCn, 10) = ForwardTorqueLimit;
    Default(DocCn, 11) = ReverseTorqueLimit;
    // Cn056 and Cn057 always take the same defaults as Cn010 and Cn011.
    Default(DocCn, 56) = Default(DocCn, 10);
    Default(DocCn, 57) = Default(DocCn, 11);
    // Cn005 is a quarter of the resolution, capped at 0x8000: 8192 gives 2048, and 1048576
    // (quarter 262144) gives 32768.
    const int quarter = MotorEncoderResolution / 4;
    Default(DocCn, 5) = quarter > 0x8000 ? 0x8000 : quarter;
}

// Fills Hn601..Hn616 from the row of dioByMode for the control mode, and Hn619..Hn622 from the
// output sets. A mode outside 0..13 leaves these entries as they were. Mode 9, for example, gives
// Hn613 = 6 and outputs 12, 11, 10, 9.
void CKeloServoDoc::SetDioDefaultsByControlMode() {
    // Connected, the drive's own mode decides; otherwise Cn001's current value does.
    const int mode = host_->IsConnected() ? DriveControlMode : Value(DocCn, 1);
    if (mode >= 0 && mode <= 13) {
        for (int n = 1; n <= 16; ++n)
            Default(DocHn, n) = dioByMode[mode][n - 1];
        // Series 3 replaces Hn615's table value with 4 for every valid mode.
        if (SeriesCode == 3)
            Default(DocHn, 15) = 4;
        // Outputs go to Hn619..Hn622; only mode 9 uses its own set.
        static const int outputs[4] = {21, 22, 17, 23};
        static const int outputsMode9[4] = {12, 11, 10, 9};
        for (int i = 0; i < 4; ++i)
            Default(DocHn, 19 + i) = mode == 9 ? outputsMode9[i] : outputs[i];
    }
    // Runs even for a mode outside the table, so series 3 always gets Hn617 = 4032 and Hn618 = 0.
    if (SeriesCode == 3) {
        Default(DocHn, 17) = 4032;
        Default(DocHn, 18) = 0;
    }
}

// Computes every parameter's minimum and maximum in layers: the full range of its display format,
// then the constant limit tables, then rules over series, motor, rated speed and option
// visibility, with each later layer overwriting the earlier one. speedMax is the rated speed for a
// linear motor and rated * 1.5 truncated otherwise, so 3000 gives 4500.
void CKeloServoDoc::InitDependentDefaults() {
    const CatalogueContext context = Context();
    const bool shf = SeriesHasFeature(context);
    const bool linear = IsLinearMotor();
    const int rated = RatedSpeed;
    const int rated15 = static_cast<int>(rated * 1.5);
    const int speedMax = linear ? rated : rated15;
    // True when the given option of a code is not shown in this context; the hex masks below drop
    // such digits.
    const auto hidden = [&context](const char* code, int option) {
        return !ParamVisible(code, option, context);
    };

    // Everything starts at the full range of its format; the tables and rules below narrow it.
    for (int g = 0; g < DocGroupCount; ++g)
        for (int n = 1; n <= DocGroupSize(static_cast<DocGroup>(g)); ++n)
            FormatRange(static_cast<DocGroup>(g), n, context, Minimum(static_cast<DocGroup>(g), n),
                        Maximum(static_cast<DocGroup>(g), n));

    // Writes min and max for every number of each entry's run, with the same run rule as the
    // defaults.
    const auto setLimits = [this](DocGroup group, const auto& table) {
        for (const LimitEntry& e : table)
            for (int n = e.first; n <= (e.last ? e.last : e.first); ++n) {
                Minimum(group, n) = e.min;
                Maximum(group, n) = e.max;
            }
    };
    // Sets the limits of a single number; the rules call it after the tables so that they take
    // precedence.
    const auto set = [this](DocGroup group, int number, int min, int max) {
        Minimum(group, number) = min;
        Maximum(group, number) = max;
    };
    // The onC table must be in place before the torque rules below read Minimum/Maximum of onC27
    // and onC28.
    setLimits(DocCn, cnLimits);
    setLimits(DocTn, tnLimits);
    setLimits(DocSn, snLimits);
    setLimits(DoconC, onCLimits);

    // Cn rules.
    if (SeriesCode == 3)
        set(DocCn, 1, 6, 13);
    else if (SeriesCode == 5 || SeriesCode == 6 || SeriesCode == 8 || SeriesCode == 9)
        set(DocCn, 1, 13, 13);
    else
        set(DocCn, 1, 0, 14);
    // Cn007, Cn017 and Cn022 share the upper bound speedMax.
    for (int n : {7, 17, 22})
        set(DocCn, n, 0, speedMax);
    // Each hidden digit is cleared from the mask; outside series 3, hidden digit 3 turns 0x2412
    // into 0x0412.
    int cn009 = SeriesCode == 3 ? 0x0012 : 0x2412;
    for (int digit = 1; digit <= 3; ++digit)
        if (hidden("Cn009", digit))
            cn009 = ClearDigit(cn009, digit);
    set(DocCn, 9, 0, cn009);
    // The torque limits reach as far as the drive's limit sources (onC27, onC28); a source outside
    // its own parameter's range bounds nothing, and the limit takes that range's end (a default
    // outside it stays as the drive gave it).
    const auto within = [this](int source, int number) {
        // Tests a source against onC's own range, set from onCLimits above.
        return source >= Minimum(DoconC, number) && source <= Maximum(DoconC, number);
    };
    // Forward 300 stays 300; forward 800 lies outside onC27's 0..700 and gives 700.
    const int forward = within(ForwardTorqueLimit, 27) ? ForwardTorqueLimit : Maximum(DoconC, 27);
    // A reverse source outside onC28's -700..0, such as 100, gives -700.
    const int reverse = within(ReverseTorqueLimit, 28) ? ReverseTorqueLimit : Minimum(DoconC, 28);
    set(DocCn, 10, 0, forward);
    set(DocCn, 56, 0, forward);
    set(DocCn, 11, reverse, 0);
    set(DocCn, 57, reverse, 0);
    set(DocCn, 37, 0, hidden("Cn037", 1) ? 0x105 : 0x135);
    // Hidden digits 2 and 3 are cleared one by one; both hidden turns 0x1102 into 0x0002.
    int cn041 = 0x1102;
    if (hidden("Cn041", 2))
        cn041 = ClearDigit(cn041, 2);
    if (hidden("Cn041", 3))
        cn041 = ClearDigit(cn041, 3);
    set(DocCn, 41, 0, cn041);
    // Each range contains the matching default from InitSeriesDefaults, for example 36..38 around
    // 38 for series 6 with the feature.
    if (SeriesCode == 6)
        set(DocCn, 51, shf ? 36 : 17, shf ? 38 : 18);
    else
        set(DocCn, 51, shf ? 340 : 170, shf ? 380 : 190);
    set(DocCn, 61, 300, static_cast<int>(rated * 2.0 / 3.0 + 0.5));
    set(DocCn, 78, 0, hidden("Cn078", 0) ? 0x500 : 0x501);
    // A visible option 1 adds the 0x10 digit: 0x1101 becomes 0x1111, and hiding option 2 then
    // gives 0x1011.
    int cn097 = 0x1101;
    if (!hidden("Cn097", 1))
        cn097 += 0x10;
    if (hidden("Cn097", 2))
        cn097 = ClearDigit(cn097, 2);
    if (hidden("Cn097", 3))
        cn097 = ClearDigit(cn097, 3);
    set(DocCn, 97, 0, cn097);

    // Tn rules.
    int tn101 = 0x103;
    // A visible option 1 turns 0x103 into 0x113; hiding option 2 clears the 0x100 digit.
    if (!hidden("Tn101", 1))
        tn101 += 0x10;
    if (hidden("Tn101", 2))
        tn101 = ClearDigit(tn101, 2);
    set(DocTn, 1, 0, tn101);
    // Tn105..Tn107 share the upper bound speedMax.
    for (int n : {5, 6, 7})
        set(DocTn, n, 0, speedMax);
    set(DocTn, 14, 0, rated15);
    set(DocTn, 15, static_cast<int>(rated * -1.5), 0);

    // Sn rules.
    for (int n : {1, 2, 3})
        set(DocSn, n, linear ? -rated : static_cast<int>(rated * -1.5), speedMax);
    set(DocSn, 5, 0, hidden("Sn205", 1) ? 0x03 : 0x13);
    set(DocSn, 15, 0, speedMax);
    set(DocSn, 18, 100, speedMax);
    set(DocSn, 29, 0, linear ? 200 : 0);

    // onC rules of the same kind as their defaults.
    set(DoconC, 14, 0, speedMax);
    set(DoconC, 40, 0, speedMax);
    set(DoconC, 20, 0, Default(DoconC, 21));
    set(DoconC, 21, 0, Default(DoconC, 21));

    // Pn3 ranges the tool and wizard windows check against.
    setLimits(DocPn3, pn3Limits);
    set(DocPn3, 18, 1, rated);
    set(DocPn3, 19, 1, rated);
    set(DocPn3, 21, -(MotorEncoderResolution - 1), MotorEncoderResolution - 1);
    set(DocPn3, 54, 0, MotorEncoderResolution);
}

// Lists every parameter whose rules left a minimum above its maximum, with its code and both
// bounds. A rated speed of 0, for instance, leaves Pn318 at 1..0.
std::vector<std::pair<std::string, ParamLimits>> CKeloServoDoc::EmptyRanges() const {
    std::vector<std::pair<std::string, ParamLimits>> empty;
    for (int g = 0; g < DocGroupCount; ++g) {
        const auto group = static_cast<DocGroup>(g);
        for (int n = 1; n <= DocGroupSize(group); ++n)
            if (Minimum(group, n) > Maximum(group, n))
                empty.emplace_back(DocParamCode(group, n), ParamLimits{Minimum(group, n), Maximum(group, n)});
    }
    // Empty when every parameter has at least one allowed value.
    return empty;
}

// Looks up only the constant limit tables, in the order listed, and returns the first entry whose
// run contains the code. Rule-based limits from InitDependentDefaults are not reflected: "Cn013"
// gives 50..5000, and a code in no table gives nullopt.
std::optional<ParamLimits> FixedParamLimits(std::string_view code) {
    const LimitTable tables[] = {TableOf(DocCn, cnLimits), TableOf(DocTn, tnLimits), TableOf(DocSn, snLimits),
                                 TableOf(DoconC, onCLimits), TableOf(DocPn3, pn3Limits)};
    // Builds a code for each number in each run and compares it as text, stopping at the first
    // match.
    for (const LimitTable& table : tables)
        for (const LimitEntry* e = table.first; e != table.last; ++e)
            for (int n = e->first; n <= (e->last ? e->last : e->first); ++n)
                if (DocParamCode(table.group, n) == code)
                    return ParamLimits{e->min, e->max};
    // No constant table covers the code.
    return std::nullopt;
}
