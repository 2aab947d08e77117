/*
 * Runs trails_main on the fakes until fake::ScriptEnd is thrown, pressing space beforehand and
 * again at install_keyboard, then expects over 100 retraces and a set stop flag.
 */
#include "fake_allegro.h"
#include "game.h"

#include <allegro.h>
#include <gtest/gtest.h>

int trails_main(int argc, char *argv[]);

TEST(Smoke, OneRoundRunsToACrash)
{
    fake::reset();
    fake::press_key(KEY_SPACE);
    int vsyncs = 0;
    fake::on_call = [&](const fake::Call &c) {
        if (c.name == "vsync")
            vsyncs++;
        if (c.name == "install_keyboard")
            fake::press_key(KEY_SPACE);
    };
    EXPECT_THROW(trails_main(0, nullptr), fake::ScriptEnd);
    EXPECT_GT(vsyncs, 100);
    EXPECT_EQ(stop, 1);
}
