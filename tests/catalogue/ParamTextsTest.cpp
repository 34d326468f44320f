/*
 * Checks the text helpers of ParamTexts.h against fixed expectations. It covers value and range
 * formatting by parameter code, the integer filler for string-table formats, and title and
 * explanation text ids. It also covers unit texts, digital input and output function names and
 * ids, and encoder pulse counts. Helpers that return final texts take a StringLoader, and Table
 * supplies one backed by a small id-to-text map, so composed titles and explanations can be
 * compared as whole strings. Rotary and Linear build two CatalogueContext values that differ only
 * in model code, and every unit case runs under both.
 */
#include "catalogue/ParamTexts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Series 4 with model code 0x1157; the unit expectations below treat this context as the rotary
// case, giving rev and rpm units.
CatalogueContext Rotary() {
    CatalogueContext c;
    c.seriesCode = 4;
    c.modelCode = 0x1157;
    return c;
}

// Copies Rotary and changes only the model code's leading hex digit to 3, which the unit
// expectations treat as a linear motor with pitch and mm/s units.
CatalogueContext Linear() {
    CatalogueContext c = Rotary();
    c.modelCode = 0x3157;
    return c;
}

// A string table with the texts the rules below compose.
StringLoader Table() {
    // A function-local static, so the lambda returned below can use it without capturing anything,
    // and it lives for the whole test run.
    static const std::map<int, std::string> texts{
        {61964, "Control Mode Selection"},
        {62034, "Position Pulse Command Type and Logic Selection"},
        {62111, "Internal Position Command %d-Rotation Number"},
        {62112, "Internal Position Command %d-Pulse Number"},
        {62113, "Internal Position Command %d-Move Speed"},
        {1017, "Internal position point automatic operation delay time 1"},
        {61620, "Internal Speed Command 1"},
        {61612, "Speed Loop Gain 1"},
        {61526, "DI-1 Pin Function Planning"},
        {61852, "Hn6%02d.1 && Hn6%02d.0"},
        {61556, "DI-%d Pin Function Operation Potential"},
        {61557, "01: SON - Servo On"},
        {62193, "00: NULL - Not Used"},
        {61591, "01: RDY - Servo Ready\n"},
        {6075, "21: IPBUSY - Internal position operating signal"},
        {62909, "Rated Speed"},
        {63396, "pole-pair"},
        {63863, "Mapping Parameter Address Setting"},
    };
    // Ids missing from the map load as an empty string, the same answer the default-constructed
    // loader is expected to give in TitlesAndExplanations.
    return [](int id) {
        auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    };
}

// The format is chosen by the parameter code, not by the value: Cn001 prints 4-digit hex, MAb05
// 8-digit hex, Cn003 signed decimal, and dn-04 a lettered, dotted form.
TEST(ParamTexts, ValuesInTheirFormats) {
    const struct {
        const char* code;
        int value;
        const char* text;
    } cases[] = {
        {"dn-04", 246, "A02.46"},
        {"Cn001", 0x1234, "1234"},
        {"Cn001", 0xA, "000A"},
        {"MAb05", 0x1234, "00001234"},
        {"Cn003", -5, "-5"},
        {"Cn003", 12, "12"},
        {"tn805", 7, "7"},
        {"Cn042", 0x1F, "31"},
        // A one-word register's word held signed shows its 16 bits; a two-word one all 32.
        {"Cn001", -1, "FFFF"},
        {"Cn001", -32768, "8000"},
        {"MAb05", -1, "FFFFFFFF"},
    };
    // Streaming the code after each check names the failing row in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(FormatParamValue(c.code, c.value, Rotary()), c.text) << c.code;

    // A hidden parameter has no attributes and falls back to plain decimal.
    CatalogueContext old = Rotary();
    // With driveSoftwareVersion 10, Cn080 counts as hidden here, so 17 prints as plain "17".
    old.driveSoftwareVersion = 10;
    EXPECT_EQ(FormatParamValue("Cn080", 17, old), "17");
}

// Both ends use the parameter's value format joined by '~', so the hex Cn001 gives 0000~FFFF. A
// range whose minimum equals its maximum gives an empty text.
TEST(ParamTexts, RangeTexts) {
    EXPECT_EQ(ParamRangeText("Cn003", 0, 2, Rotary()), "0~2");
    EXPECT_EQ(ParamRangeText("Cn001", 0, 0xFFFF, Rotary()), "0000~FFFF");
    EXPECT_EQ(ParamRangeText("Cn003", -100, 100, Rotary()), "-100~100");
    EXPECT_EQ(ParamRangeText("Cn003", 5, 5, Rotary()), "");
}

// Only integer conversions are filled from the list, in order. "%%" becomes "%". A "%s", a
// conversion left without an argument, a lone trailing '%' and the oversized width 999999999 are
// all copied as written.
TEST(ParamTexts, FormatsFromTheStringTableAreFilledSafely) {
    EXPECT_EQ(FormatIntText("Hn6%02d.1 && Hn6%02d.0", {5, 5}), "Hn605.1 && Hn605.0");
    EXPECT_EQ(FormatIntText("100%% at %d", {3}), "100% at 3");
    EXPECT_EQ(FormatIntText("%s and %d", {3}), "%s and 3");
    EXPECT_EQ(FormatIntText("%d %d", {3}), "3 %d");
    EXPECT_EQ(FormatIntText("%04X", {255}), "00FF");
    EXPECT_EQ(FormatIntText("tail %", {1}), "tail %");
    EXPECT_EQ(FormatIntText("%999999999d", {1}), "%999999999d");
}

// ParamTitleId returns a string-table id plus format arguments, with id 0 meaning no title.
// Repeating blocks share ids: Pn401..Pn403 take 62111..62113 with argument 1, and Pn404 starts
// again at 62111 with argument 2. Pn496 is offset 95 from Pn401, so it is block 95/3+1 = 32 and
// third in its block, giving 62113. Codes past a group's end, unknown prefixes, the empty code and
// the four-character AL01 give 0.
TEST(ParamTexts, TitleIds) {
    const struct {
        const char* code;
        int id;
        std::vector<int> args;
    } cases[] = {
        {"Cn001", 61964, {}},  {"Cn040", 62003, {}},  {"Cn041", 62114, {}},  {"Cn042", 62124, {}},
        {"Cn048", 62140, {}},  {"Cn056", 62198, {}},  {"Cn099", 62241, {}},  {"Pn301", 62034, {}},
        {"Pn317", 62097, {}},  {"Pn324", 62106, {}},  {"Pn329", 62120, {}},  {"Pn331", 62158, {}},
        {"Pn333", 62649, {}},  {"Pn353", 62669, {}},  {"Pn377", 62693, {}},  {"Pn350", 63401, {}},
        {"Pn352", 63403, {}},  {"Pn354", 62741, {}},  {"Pn361", 63879, {}},  {"Pn380", 63902, {}},
        {"Pn381", 159, {}},    {"Pn385", 189, {}},    {"Pn401", 62111, {1}}, {"Pn402", 62112, {1}},
        {"Pn403", 62113, {1}}, {"Pn404", 62111, {2}}, {"Pn406", 62113, {2}}, {"Pn496", 62113, {32}},
        {"Pn497", 1017, {}},   {"Pn499", 1019, {}},   {"Sn201", 61620, {}},  {"Sn219", 62643, {}},
        {"Sn229", 63964, {}},  {"Tn108", 61742, {}},  {"Tn109", 62131, {}},  {"Tn110", 62156, {}},
        {"Tn118", 63778, {}},  {"qn501", 61612, {}},  {"Hn618", 61543, {}},  {"Hn619", 63464, {}},
        {"Hn624", 63671, {}},  {"MAb09", 63863, {}},  {"dn-04", 61959, {}},  {"dn-05", 0, {}},
        {"En706", 62779, {}},  {"En707", 0, {}},      {"EC932", 63724, {}},  {"EC933", 0, {}},
        {"Un-13", 61931, {}},  {"Un-14", 61938, {}},  {"Un-27", 61951, {}},  {"Un-28", 0, {}},
        {"onC34", 62946, {}},  {"onA34", 63096, {}},  {"onT15", 62821, {}},  {"onS18", 63649, {}},
        {"onE17", 152, {}},    {"ond02", 62910, {}},  {"ono25", 63394, {}},  {"ono26", 231, {}},
        {"onU12", 63381, {}},  {"tn825", 0, {}},      {"tn863", 63515, {}},  {"Cn000", 0, {}},
        {"Pn400", 0, {}},      {"Xx101", 0, {}},      {"", 0, {}},           {"AL01", 0, {}},
    };
    for (const auto& c : cases) {
        const TextPiece title = ParamTitleId(c.code);
        EXPECT_EQ(title.id, c.id) << c.code;
        EXPECT_EQ(title.args, c.args) << c.code;
    }
}

// ParamTitle loads the id and fills its arguments. Pn494 is offset 93 from Pn401, giving block 32
// with remainder 0, so it takes the first text, 62111, with 32.
TEST(ParamTexts, TitlesAndExplanations) {
    const StringLoader load = Table();
    EXPECT_EQ(ParamTitle("Cn001", load), "Control Mode Selection");
    EXPECT_EQ(ParamTitle("Pn404", load), "Internal Position Command 2-Rotation Number");
    EXPECT_EQ(ParamTitle("Pn406", load), "Internal Position Command 2-Move Speed");
    EXPECT_EQ(ParamTitle("Pn494", load), "Internal Position Command 32-Rotation Number");
    // A parameter without a title id has no title, whatever its group.
    for (const char* untitled : {"En707", "EC933", "onC35", "onU52"})
        EXPECT_EQ(ParamTitle(untitled, load), "") << untitled;
    EXPECT_EQ(ParamTitle("dn-05", load), "");
    EXPECT_EQ(ParamTitle("En725", load), "");
    EXPECT_EQ(ParamTitle("Cn001", StringLoader()), "");

    EXPECT_EQ(ParamExplanation("qn501", load), "Speed Loop Gain 1");
    // An input pin's pieces are: the heading (61852 with the pin number twice), its planning line,
    // 28 function-name ids, then three closing pieces, the first being 61556 with the pin number.
    const std::vector<TextPiece> di = ParamExplanationPieces("Hn605");
    ASSERT_EQ(di.size(), 2u + 28u + 3u);
    EXPECT_EQ(di.front(), (TextPiece{61852, {5, 5}}));
    // The planning line's id moves with the pin: Hn601 uses 61526, so Hn605 uses 61530.
    EXPECT_EQ(di[1].id, 61530);
    // Function names run upward from 61557 to 61584 for the 28 entries at indexes 2..29.
    EXPECT_EQ(di[2].id, 61557);
    EXPECT_EQ(di[29].id, 61584);
    EXPECT_EQ(di[30], (TextPiece{61556, {5}}));
    // Pieces are joined with no separator, and pieces whose ids Table lacks add nothing. Only the
    // heading, planning line, first function and potential line show here.
    EXPECT_EQ(ParamExplanation("Hn601", load), "Hn601.1 && Hn601.0DI-1 Pin Function Planning01: SON - Servo "
                                               "OnDI-1 Pin Function Operation Potential");
    // Output pins carry 8 function pieces. Their planning and closing pieces take the output's
    // number as an argument (Hn614 is output 2) instead of a per-pin id.
    const std::vector<TextPiece> dout = ParamExplanationPieces("Hn614");
    ASSERT_EQ(dout.size(), 2u + 8u + 3u);
    EXPECT_EQ(dout[1], (TextPiece{61590, {2}}));
    EXPECT_EQ(dout[2].id, 61591);
    EXPECT_EQ(dout[10], (TextPiece{61605, {2}}));
    // Hn613 is the first output pin, Hn619 the fifth; Hn617 and Hn618 are no pins.
    EXPECT_EQ(ParamExplanationPieces("Hn613")[1], (TextPiece{61590, {1}}));
    EXPECT_EQ(ParamExplanationPieces("Hn619")[1], (TextPiece{61590, {5}}));
    // Hn617 is not a pin, so it yields a single piece.
    EXPECT_EQ(ParamExplanationPieces("Hn617").size(), 1u);
    // A parameter without a title id has no explanation pieces at all.
    EXPECT_TRUE(ParamExplanationPieces("En707").empty());
}

// Each code is formatted under both contexts. Codes with motor-dependent units switch from rev and
// rpm to pitch and mm/s, while time, pulse and unit-less codes stay the same. onS03 and onU02 end
// in texts that Table holds.
TEST(ParamTexts, UnitsFollowTheDrive) {
    const StringLoader load = Table();
    const struct {
        const char* code;
        const char* rotary;
        const char* linear;
    } cases[] = {
        {"Cn018", "rps/s", "mm/s^2"},
        {"Sn216", "rpm/10V", "mm/s/10V"},
        {"Cn060", "0.1rev", "0.1pitch"},
        {"Pn404", "rev", "pitch"},
        {"Pn405", "pulse", "pulse"},
        {"Pn406", "rpm", "mm/s"},
        {"Pn497", "ms", "ms"},
        {"Cn003", "ms", "ms"},
        {"Cn001", "", ""},
        {"Sn229", "rpm", "rpm"},
        {"Un-16", "rev", "pitch"},
        {"onS03", "0.1%Rated Speed", "0.1%Rated Speed"},
        {"onU02", "pole-pair", "pole-pair"},
        {"onU04", "", ""},
        {"onE06", "0.001\u03A9/2\u03C6", "0.001\u03A9/2\u03C6"},
        {"ond01", "rpm", "mm/s"},
        {"ono25", "4ms", "4ms"},
        {"Hn601", "", ""},
        {"MAb01", "", ""},
        {"", "", ""},
        {"Tn111", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParamUnitText(c.code, Rotary(), load), c.rotary) << c.code;
        EXPECT_EQ(ParamUnitText(c.code, Linear(), load), c.linear) << c.code;
    }
    // A model code whose leading hex digit is 4 also gives the linear speed unit for Cn007.
    CatalogueContext family4 = Rotary();
    family4.modelCode = 0x4000;
    EXPECT_EQ(ParamUnitText("Cn007", family4, load), "mm/s");
}

// PinFunctionNumber gives 0x101 the same function number as 1. Input numbers past 44, or negative,
// name NULL. Outputs have no name at 29, do have one at 263, give NON for -1 and an empty name for
// other negatives.
TEST(ParamTexts, DigitalInputAndOutputFunctions) {
    EXPECT_EQ(DiFunctionName(PinFunctionNumber(0x101)), "SON");
    EXPECT_EQ(DiFunctionName(PinFunctionNumber(1)), "SON");
    EXPECT_EQ(DiFunctionName(44), "KTI2");
    EXPECT_EQ(DiFunctionName(45), "NULL");
    EXPECT_EQ(DiFunctionName(-1), "NULL");
    EXPECT_EQ(DoFunctionName(0), "RDY");
    EXPECT_EQ(DoFunctionName(28), "SLIT");
    EXPECT_EQ(DoFunctionName(29), "");
    EXPECT_EQ(DoFunctionName(32), "IPBUSY");
    EXPECT_EQ(DoFunctionName(263), "BB/A3");
    EXPECT_EQ(DoFunctionName(-1), "NON");
    EXPECT_EQ(DoFunctionName(-2), "");

    const struct {
        int code;
        int di;
        int dout;
    } ids[] = {{0, 62193, 62193},
               {1, 61557, 61591},
               {14, 61570, 61604},
               {15, 61571, 62718},
               {31, 61587, 63931 - 32 + 31},
               {32, 62713, 63931},
               {33, 62714, 6075},
               {37, 63473, 0},
               {39, 63628, 0},
               {43, 63777, 0},
               {45, 63928, 0},
               {46, 0, 0},
               {0x101, 61557, 61591}};
    // Inputs 1..31 sit at 61556 plus the code and outputs 1..14 at 61590 plus the code. Both then
    // continue in other id blocks. Code 0 shares 62193 on both sides, codes past each side's table
    // give 0, and 0x101 maps like 1.
    for (const auto& c : ids) {
        EXPECT_EQ(CodeNameTextId(c.code), c.di) << c.code;
        EXPECT_EQ(TypeNameTextId(c.code), c.dout) << c.code;
    }
    const StringLoader load = Table();
    // The id-based texts go through the loader, so an id of 0 for code 46 ends as an empty string.
    EXPECT_EQ(CodeNameText(0, load), "00: NULL - Not Used");
    EXPECT_EQ(TypeNameText(33, load), "21: IPBUSY - Internal position operating signal");
    EXPECT_EQ(CodeNameText(46, load), "");
}

// Kind codes not listed, such as 0 and 3, give 131072 pulses.
TEST(ParamTexts, EncoderPulses) {
    EXPECT_EQ(EncoderPulses(0x11), 2500);
    EXPECT_EQ(EncoderPulses(0x2), 8192);
    EXPECT_EQ(EncoderPulses(0x15), 32768);
    EXPECT_EQ(EncoderPulses(0), 131072);
    EXPECT_EQ(EncoderPulses(3), 131072);
}

} // namespace
