/*
 * Checks that ParameterChangedFlags turns parameter codes into flat table indices and back, and
 * that its per-code edit and on-drive marks set, read and clear as the editor expects.
 */
#include "paramedit/ParameterChangedFlags.h"

#include <gtest/gtest.h>

// Each group lands on its own base; codes outside the table touch nothing.
TEST(ChangedFlags, CodesMapOntoTheTableBases) {
    const struct {
        const char* code;
        int index;
    } cases[] = {{"Cn001", 0},   {"Cn099", 98},  {"Tn101", 100}, {"Sn201", 200},  {"Pn301", 300},
                 {"qn501", 400}, {"Hn601", 500}, {"tn001", 900}, {"onS01", 1100}, {"onC69", 1368},
                 {"Cn000", -1},  {"Un-05", -1},  {"", -1},       {"xx", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParameterChangedFlags::IndexOf(c.code), c.index) << c.code;
        if (c.index >= 0) {
            EXPECT_EQ(ParameterChangedFlags::IndexOf(ParameterChangedFlags::CodeOf(c.index)), c.index)
                << c.code;
        }
    }
    EXPECT_EQ(ParameterChangedFlags::CodeOf(0), "Cn001");
    EXPECT_EQ(ParameterChangedFlags::CodeOf(501), "Hn602");
    // Indices in a gap between groups (99, 600) and outside the table (-1, Size) name no code and
    // come back as the empty string.
    for (int unnamed : {-1, 99, 600, ParameterChangedFlags::Size})
        EXPECT_EQ(ParameterChangedFlags::CodeOf(unnamed), "") << unnamed;
    ParameterChangedFlags flags;
    flags.Set("Un-05");
    flags.SetIndex(ParameterChangedFlags::Size);
    EXPECT_FALSE(flags.Any());
    flags.Set("Hn601");
    EXPECT_TRUE(flags.IsSet("Hn601"));
    EXPECT_TRUE(flags.IsSetIndex(500));
    // After SetOnDrive the code no longer counts as an edit, yet Any stays true, so Any also sees
    // on-drive marks.
    flags.SetOnDrive("Hn601");
    EXPECT_FALSE(flags.IsSet("Hn601")) << "a value the drive holds is no edit";
    EXPECT_TRUE(flags.IsOnDrive("Hn601"));
    EXPECT_TRUE(flags.Any());
    flags.ClearAll();
    EXPECT_FALSE(flags.Any());
}
