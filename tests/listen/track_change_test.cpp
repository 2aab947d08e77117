// The music as heard across track changes: the title music from start-up, track 1 from
// the first round's first tick, and the tracks that digits choose.
#include "heard_game.h"
#include "spectrum.h"

#include <X11/keysym.h>
#include <sstream>

namespace listen {
namespace {

constexpr double kStretchSeconds = 4.0;
// Skips what a change leaves of the old music and the new one's loading.
constexpr double kSettleSeconds = 0.5;

// Distances between octave profiles. Stretches of one track far apart can differ as
// much as two tracks do, but each change starts a track from its beginning, so a
// track heard again is the same passage heard twice: that lies closer than
// kSamePassageDb, and the openings of two tracks further apart than kOtherTrackDb.
constexpr double kSamePassageDb = 1.5;
constexpr double kOtherTrackDb = 2.0;

struct Stretch {
    const char *name;
    long begin_byte;
};

std::vector<double> profile_of(const Recording &recording, const Stretch &stretch)
{
    long begin = recording.frame_at_byte(stretch.begin_byte);
    return octave_profile(recording, begin, begin + static_cast<long>(kStretchSeconds * kRate));
}

std::string describe(const std::vector<double> &profile)
{
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << "[";
    for (double level : profile)
        text << " " << level;
    return text.str() + " ] dB";
}

class TrackChange : public HeardGame {
protected:
    bool wait_for_stretch(const Stretch &stretch)
    {
        return wait_for_capture(stretch.begin_byte + bytes_of(kStretchSeconds));
    }
};

// The music heard from the moment `byte` was captured, once a change there has settled.
Stretch heard_from(const char *name, long byte)
{
    return {name, byte + bytes_of(kSettleSeconds)};
}

TEST_F(TrackChange, NineBringsBackTheTitleMusicAndOneTrackOneEachFromItsStart)
{
    for (const char *name : {"title.pcx", "title.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid", "6.mid",
                             "7.mid", "8.mid"})
        give_media(name);
    start_game();

    Stretch title = heard_from("title_from_start_up", 0);
    ASSERT_TRUE(wait_for_stretch(title)) << describe_game();
    ASSERT_TRUE(start_first_round()) << describe_game();
    ASSERT_TRUE(wait_for_trail(e2e::kPlayer1Start, 5)) << describe_game();
    Stretch track1 = heard_from("track_1_from_first_tick", captured());
    ASSERT_TRUE(wait_for_stretch(track1)) << describe_game();

    // A digit counts only during a round.
    ASSERT_TRUE(wait_for_crash() && start_next_round()) << describe_game();
    Stretch after_nine = heard_from("after_9", captured());
    x_->tap_key(XK_9);
    ASSERT_TRUE(wait_for_stretch(after_nine)) << describe_game();

    ASSERT_TRUE(wait_for_crash() && start_next_round()) << describe_game();
    Stretch after_one = heard_from("after_1", captured());
    x_->tap_key(XK_1);
    ASSERT_TRUE(wait_for_stretch(after_one)) << describe_game();

    Recording recording;
    ASSERT_TRUE(quit_and_read(recording));

    struct Pair {
        const Stretch &a, &b;
        bool same_track;
    };
    const Pair pairs[] = {
        {title, after_nine, true},
        {track1, after_one, true},
        {title, track1, false},
        {after_nine, after_one, false},
    };
    for (const Pair &pair : pairs) {
        std::vector<double> a = profile_of(recording, pair.a), b = profile_of(recording, pair.b);
        double distance = profile_distance(a, b);
        RecordProperty(std::string(pair.a.name) + ":" + pair.b.name, std::to_string(distance));
        std::string shown = std::string(pair.a.name) + " " + describe(a) + "\n" + pair.b.name + " " + describe(b);
        if (pair.same_track)
            EXPECT_LT(distance, kSamePassageDb) << shown;
        else
            EXPECT_GT(distance, kOtherTrackDb) << shown;
    }
}

}  // namespace
}  // namespace listen
