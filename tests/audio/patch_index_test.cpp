#include "patch_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const std::string fixture = AUDIO_FIXTURES "/timidity";

patches::PatchSet read_fixture()
{
    std::ifstream in(fixture + "/timidity.cfg");
    EXPECT_TRUE(in) << fixture;
    return patches::read_timidity_index(in, fixture);
}

std::string digmid_text(const patches::PatchSet& set)
{
    std::ostringstream out;
    patches::write_digmid_index(out, set);
    return out.str();
}

// Programs move up by one, drums keep their keys inside the 129 block, every
// file is found through the "dir" lines (the later one first) and named by
// absolute path, options and comments go, and other banks and drum sets are
// left out.
TEST(PatchIndex, ConvertsTheFixtureToDigmidForm)
{
    const std::string expected =
        "# Patch index for Allegro's DIGMID driver, converted from a TiMidity index.\n"
        "# Programs count from one; the drum kit is keyed by MIDI note.\n"
        "1 " + fixture + "/patches/Tone/000_Piano.pat\n"
        "25 " + fixture + "/patches/Tone/024_Guitar.pat\n"
        "34 " + fixture + "/patches/Tone/033_Bass.pat\n"
        "57 " + fixture + "/older/Tone/056_Trumpet.pat\n"
        "58 " + fixture + "/patches/Tone/057_Trombone.pat\n"
        "129 begin_multipatch\n"
        "35 " + fixture + "/patches/Drum/035_Kick.pat\n"
        "42 " + fixture + "/patches/Drum/042_Hat.pat\n"
        "end_multipatch\n";
    EXPECT_EQ(digmid_text(read_fixture()), expected);
}

TEST(PatchIndex, WarnsOfWhatItLeavesOut)
{
    const std::vector<std::string> expected = {
        "line 4: 'source' is not supported, ignored",
        "line 10: patch file Drum/044_Pedal.pat not found, left out",
        "line 19: patch file Tone/070_Bassoon.pat not found, left out",
        "line 20: not a patch line, ignored",
    };
    EXPECT_EQ(read_fixture().warnings, expected);
}

TEST(PatchIndex, WithoutDirLinesLooksBesideTheIndex)
{
    std::istringstream index("bank 0\n 0 patches/Tone/000_Piano\n");
    patches::PatchSet set = patches::read_timidity_index(index, fixture);
    EXPECT_EQ(set.programs, (std::map<int, std::string>{{0, fixture + "/patches/Tone/000_Piano.pat"}}));
}

TEST(PatchIndex, WritesNoDrumBlockWithoutDrums)
{
    patches::PatchSet set;
    set.programs[0] = "/p/piano.pat";
    EXPECT_EQ(digmid_text(set).find("multipatch"), std::string::npos);
}

}  // namespace
