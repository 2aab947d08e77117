#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include "player.h"
#include "stopkey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every field of the two records, the whole name buffer included.
::testing::AssertionResult SameRecord(const Player &actual, const Player &expected);
::testing::AssertionResult SameKeys(const StopKey &actual, const StopKey &expected);

// A record with a distinct, unlikely value in every field, so that a field an
// operation should leave alone shows up when it does not.
Player ScrambledRecord();

// The occupancy of the screen pixel (x, y).
int &CellAt(int x, int y);

// Keys up, clock at 0, no round in progress and an empty playfield.
class GameStateTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// As above, with a 640x480 screen under the desktop palette, cleared to black, as
// the game sets it up before its first round.
class ScreenTest : public GameStateTest {
protected:
    void SetUp() override;
    static std::vector<int> ScreenPixels();
    static int PixelIndex(int x, int y) { return y * 640 + x; }
};

#endif
