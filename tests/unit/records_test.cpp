/*
 * Checks the functions that fill in a player's record, for the first round and for later ones,
 * against records built here by hand. Each is described by a row in one table: a start part that
 * applies to all and an identity part for the first round only. Expected() applies those parts to
 * a copy of the input, so a field that neither part sets must come back as it went in.
 */
#include "test_support.h"

#include "player.h"
#include "stopkey.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

TEST(StartKeys, StoresTheKeysWithNoRequestAndBothLatchesSet)
{
    struct Case {
        int left, right;
    };
    // Swapped, equal and zero keys show that the two are stored as given, without sorting or
    // checking.
    for (const Case &c : {Case{82, 83}, Case{1, 4}, Case{0, 0}, Case{83, 82}, Case{KEY_MAX - 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.left) + "/" + std::to_string(c.right));
        EXPECT_TRUE(SameKeys(StartKeys(c.left, c.right), StopKey{0, 0, c.left, c.right, 1, 1}));
    }
}

void Player1Start(Player &p)
{
    p.PosX = 200;
    p.PosY = 200;
    p.LastMove = 'R';
    p.NextMove = 'R';
    p.theKeys = StopKey{0, 0, 1, 4, 1, 1};
}

void Player2Start(Player &p)
{
    p.PosX = 400;
    p.PosY = 400;
    p.LastMove = 'L';
    p.NextMove = 'L';
    p.theKeys = StopKey{0, 0, 82, 83, 1, 1};
}

// The name is written with its terminator and nothing beyond.
void Player1Identity(Player &p)
{
    p.Colour[0] = 0;
    p.Colour[1] = 0;
    p.Colour[2] = 255;
    p.Score = 0;
    p.ScorePos = 5;
    std::memcpy(p.name, "Player1", 8);
}

void Player2Identity(Player &p)
{
    p.Colour[0] = 0;
    p.Colour[1] = 255;
    p.Colour[2] = 0;
    p.Score = 0;
    p.ScorePos = 305;
    std::memcpy(p.name, "Player2", 8);
}

struct SetUpCase {
    const char *name;
    Player (*operation)(Player);
    void (*start)(Player &);
    void (*identity)(Player &);  // null: a round reset keeps who the player is
};

// A function added here is run through every SetUpTest case.
const SetUpCase set_ups[] = {
    {"initialize_player1", initialize_player1, Player1Start, Player1Identity},
    {"initialize_player2", initialize_player2, Player2Start, Player2Identity},
    {"reinitialize_player1", reinitialize_player1, Player1Start, nullptr},
    {"reinitialize_player2", reinitialize_player2, Player2Start, nullptr},
};

// Works on its own copy, so the caller can still pass the untouched record to the function under
// test.
Player Expected(const SetUpCase &c, Player before)
{
    c.start(before);
    if (c.identity)
        c.identity(before);
    return before;
}

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes.
void PrintTo(const SetUpCase &c, std::ostream *out)
{
    *out << c.name;
}

class SetUpTest : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(SetUpTest, SetsItsFieldsAndLeavesEveryOtherAsItCame)
{
    const Player before = ScrambledRecord();
    EXPECT_TRUE(SameRecord(GetParam().operation(before), Expected(GetParam(), before)));
}

// A second background besides the scrambled one: a stray write that happened to match one of them
// would show against the other.
TEST_P(SetUpTest, AZeroedRecordKeepsZerosWhereNothingIsSet)
{
    const Player before{};
    EXPECT_TRUE(SameRecord(GetParam().operation(before), Expected(GetParam(), before)));
}

TEST_P(SetUpTest, HeadingAndLastHeadingAgree)
{
    const Player after = GetParam().operation(ScrambledRecord());
    EXPECT_EQ(after.LastMove, after.NextMove);
}

TEST_P(SetUpTest, TheNameFieldBeyondItsTerminatorIsLeftAlone)
{
    Player before = ScrambledRecord();
    std::memset(before.name, 'x', sizeof before.name);
    const Player after = GetParam().operation(before);

    const Player expected = Expected(GetParam(), before);
    // Built with an explicit length so that the bytes after the terminator are compared too. After
    // a round reset the field is still all x with no terminator, so it cannot be read as a C
    // string.
    EXPECT_EQ(std::string(after.name, sizeof after.name), std::string(expected.name, sizeof expected.name));
}

// The function's name becomes the end of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Records, SetUpTest, ::testing::ValuesIn(set_ups),
                         [](const ::testing::TestParamInfo<SetUpCase> &info) { return std::string(info.param.name); });

}  // namespace
