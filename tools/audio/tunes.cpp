/*
 * Holds the nine songs as data and builds them on demand. Each builder sets up a Song without
 * voices, turns its chord text into timed spans, then appends the melody, the backing voices and
 * the drums. Tempo, metre and bar count have to be in place first, because the helpers take bar
 * lengths and the end tick from the Song. Tunes whose melody or chords do not fill the bars throw
 * std::logic_error while they are being built.
 */
#include "tunes.h"

#include "arrange.h"

#include <stdexcept>

namespace music {

namespace {

// General MIDI programs, counted from 0, that the freepats set provides.
enum Program {
    // An unscoped enum, so a name converts to the int that Instrument::program holds.
    electric_piano = 4, harpsichord = 6, clavinet = 7, drawbar_organ = 16, accordion = 21, nylon_guitar = 24,
    overdriven_guitar = 29, distortion_guitar = 30, acoustic_bass = 32,
    finger_bass = 33, pick_bass = 34, fretless_bass = 35, slap_bass = 36,
    synth_bass = 38, violin = 40, cello = 42, pizzicato = 45, harp = 46,
    timpani = 47, strings = 48, trumpet = 56, tuba = 58, brass = 61,
    alto_sax = 65, flute = 73, square_lead = 80, halo_pad = 94, steel_drums = 114,
};

// The values are MIDI keys. These names share one scope with those of Program and with the
// functions here, so a name can be used only once among them.
enum Drum {
    kick = 36, side_stick = 37, snare = 38, floor_tom = 41, closed_hat = 42,
    low_tom = 43, pedal_hat = 44, mid_tom = 45, open_hat = 46,
    high_tom = 48, crash = 49, ride = 51, tambourine = 54, splash = 55, cowbell = 56,
    crash_2 = 57, conga_mute = 62, conga_open = 63, conga_low = 64, timbale_high = 65,
    timbale_low = 66, claves = 75, triangle = 81, shaker = 82,
};

// The middle of the 0 to 127 pan range; lower values lie to the left and higher ones to the right.
constexpr int centre = 64;

// The songs fill this by position, so the order of the members matters: {"brass", 0, brass, 112,
// 60} is name, channel, program, volume, pan. Within a song each voice needs its own channel,
// since program, volume and pan are set for a whole channel, and channel 9 is left to the drums.
struct Instrument {
    const char* name;
    int channel;
    int program;
    int volume;
    int pan;
};

// Takes the notes by value and moves them on, so a temporary list is not copied.
Voice voice_for(const Instrument& instrument, std::vector<Note> notes)
{
    return {instrument.name, instrument.channel, instrument.program, instrument.volume, instrument.pan,
            std::move(notes)};
}

// One string a bar, so that a bar of the wrong length is found at once.
Voice melody(const Song& song, const Instrument& instrument, int velocity, const std::vector<std::string>& bars)
{
    if (static_cast<int>(bars.size()) != song.bars)
        throw std::logic_error(song.file + ": melody has the wrong number of bars");
    std::vector<Note> notes;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        // Each bar is parsed from its own start tick, so a mistake in one bar cannot shift the
        // bars after it.
        int start = static_cast<int>(bar) * song.bar_ticks();
        Line line = parse_melody(bars[bar], start, velocity);
        // The end tick includes rests, so "D5h. Rq" counts as 288 + 96 = 384 and fills a four-beat
        // bar, while "D5h." alone would throw.
        if (line.end_tick - start != song.bar_ticks())
            throw std::logic_error(song.file + ": bar " + std::to_string(bar + 1) + " has the wrong length");
        for (Note note : line.notes) {
            // A note on the first tick of a bar is accented, for example from 92 to 100. A bar
            // that opens with a rest gets no accent. The base velocity must leave room for the
            // extra 8 below the MIDI limit of 127; the highest used here is 92.
            if (note.tick == start)
                note.velocity += 8;
            notes.push_back(note);
        }
    }
    return voice_for(instrument, notes);
}

// Every backing voice of a song takes its bar length from the same Song, so the parts stay aligned
// with the melody.
Voice backing(const Song& song, const std::vector<ChordSpan>& progression, const Instrument& instrument,
              int low_key, int velocity, const std::vector<std::string>& patterns)
{
    return voice_for(instrument, play_pattern(progression, song.bar_ticks(), patterns, low_key, velocity));
}

Voice drums(const Song& song, int volume, const std::vector<Groove>& grooves, const std::string& plan)
{
    // no_program keeps the song renderer from writing a program change for the kit.
    Instrument kit{"drums", drum_channel, no_program, volume, centre};
    return voice_for(kit, play_drums(grooves, plan, song.bar_ticks()));
}

std::vector<ChordSpan> progression_of(const Song& song, const std::string& chords)
{
    std::vector<ChordSpan> progression = parse_progression(chords, song.bar_ticks());
    // Compares where the last chord ends with the end of the song: twelve bars of 384 ticks must
    // end at 4608. A missing or extra bar of chords would otherwise leave the backing out of step
    // with the tune.
    if (progression.back().tick + progression.back().length != song.end_tick())
        throw std::logic_error(song.file + ": progression has the wrong number of bars");
    return progression;
}

// Works on a copy, so the groove passed in stays unchanged and can stand in the same list without
// the extra lane.
Groove with_lane(Groove groove, DrumLane lane)
{
    groove.push_back(std::move(lane));
    return groove;
}

// A stately fanfare in D major: brass over strings, harp and timpani.
Song title_theme()
{
    // The values follow Song's members: file, title, beats a minute, beats a bar, bars and an
    // empty voice list. Here a bar is 4 * 96 = 384 ticks, and 48 beats at 96 a minute last 30
    // seconds.
    Song song{"title.mid", "Trails", 96, 4, 12, {}};
    // Twelve groups for twelve bars; the comma pair Em,A counts as one group, so the two chords
    // share the seventh bar.
    auto chords = progression_of(song, "D G Bm A D G Em,A D Bm G Em A7");
    // The braces give name, channel, program, volume and pan; the 92 after them is the velocity.
    // Every string must add up to 384 ticks: the first is 96 + 96 + 48 + 48 + 96.
    song.voices.push_back(melody(song, {"brass", 0, brass, 112, 60}, 92, {
        "A4q D5q E5e F#5e A5q", "B5q. A5e G5q F#5q", "F#5h D5q B4q", "C#5q. D5e E5h",
        "A4q D5q E5e F#5e A5q", "B5q. A5e G5q B5q", "G5q. F#5e E5q C#5q", "D5h. Rq",
        "F#5q F#5e G5e F#5q D5q", "B4q D5q G5h", "E5q G5q B5q. A5e", "A5h G5q E5q"}));
    song.voices.push_back(backing(song, chords, {"strings", 1, strings, 56, 50}, 55, 70, {"x---"}));
    song.voices.push_back(backing(song, chords, {"harp", 2, harp, 53, 84}, 62, 66, {"0123432101234321"}));
    song.voices.push_back(backing(song, chords, {"cello", 3, cello, 77, 56}, 38, 80, {"R-F-"}));
    song.voices.push_back(backing(song, chords, {"timpani", 4, timpani, 74, 70}, 38, 84, {"R.......F......."}));
    Groove march{{kick, "X.......X......."}, {snare, "....x.......x..o"}};
    // Written out in full instead of being built from march, so a change to march's kick has to be
    // made here as well.
    Groove fill{{kick, "X.......X......."}, {snare, "....x...x.xxXxXX"},
                {high_tom, "..........x....."}, {low_tom, "..............x."}};
    // march stands at position 0, its crash version at 1 and fill at 2, and the plan uses just
    // these digits, one for each of the twelve bars. Changing the bar count means changing the
    // chords, the melody and this plan together.
    song.voices.push_back(drums(song, 55, {march, with_lane(march, {crash, "X..............."}), fill},
                               "1000 1000 1002"));
    return song;
}

// A brisk A minor run: square lead, clavinet on the off-beats, synth bass.
Song track_1()
{
    Song song{"1.mid", "Run", 132, 4, 16, {}};
    // The fifteenth group holds F and G, and the tune's fifteenth bar follows the change: C6 A5
    // belong to F, D6 B5 to G. Moving one without the other would make them clash.
    auto chords = progression_of(song, "Am F C G Am F C E Dm Em F G Dm Em F,G E");
    song.voices.push_back(melody(song, {"lead", 0, square_lead, 84, 64}, 90, {
        "A4e C5e E5e A5e G5q E5q", "F5e E5e F5e A5e C6q A5q", "G5e E5e C5e E5e G5q. E5e", "D5e E5e D5e B4e G4h",
        "A4e C5e E5e A5e G5q E5q", "F5e E5e F5e A5e C6q D6q", "E6q. D6e C6q G5q", "G#5q B5q E5h",
        "F5q. E5e D5q A4q", "G5q. F5e E5q B4q", "A5e G5e F5e E5e F5q C5q", "D5e E5e F5e G5e B5h",
        "A5q. G5e F5q D5q", "B5q. A5e G5q E5q", "C6q A5q D6q B5q", "G#5e A5e B5e G#5e E5h"}));
    song.voices.push_back(backing(song, chords, {"clavinet", 1, clavinet, 65, 40}, 60, 72, {"..x...x...x...x."}));
    song.voices.push_back(backing(song, chords, {"bass", 2, synth_bass, 88, 64}, 33, 90, {"R.R.O.R.R.R.O.RF"}));
    Groove beat{{kick, "X.....x.X......."}, {snare, "....X.......X..."}, {closed_hat, "x.x.x.x.x.x.x.o."},
                {open_hat, "..............x."}};
    // The toms take the last four places in turn, high, mid, low, low, so no two of them sound
    // together. Both hi-hat lanes of the beat are left out.
    Groove fill{{kick, "X.....x.X......."}, {snare, "....X...x.xx...."}, {high_tom, "............X..."},
                {mid_tom, ".............X.."}, {low_tom, "..............XX"}};
    song.voices.push_back(drums(song, 56, {beat, with_lane(beat, {crash, "X..............."}), fill},
                               "1000 0002 1000 0002"));
    return song;
}

// A relaxed F major groove: alto sax over electric piano and a walking bass.
Song track_2()
{
    Song song{"2.mid", "Drift", 108, 4, 16, {}};
    // The two literals are joined into one string; the space at the end of the first keeps Fmaj7
    // and Bbmaj7 apart. Without it they would run together into a chord name that is not in the
    // table.
    auto chords = progression_of(song, "Fmaj7 Dm7 Gm7 C7 Fmaj7 Dm7 Gm7,C7 Fmaj7 "
                                       "Bbmaj7 Am7 Gm7 C7 Bbmaj7 Am7 Gm7 C7");
    // The eighth and twelfth bars end in "Rq". The saxophone is silent there, but the rest is
    // needed to bring 288 ticks up to the full 384.
    song.voices.push_back(melody(song, {"sax", 0, alto_sax, 88, 70}, 86, {
        "C5q. A4e E5q C5q", "D5e F5e A5e F5e D5h", "Bb4q. D5e F5q D5q", "E5e G5e Bb5e G5e E5q C5q",
        "C5q. A4e E5q G5q", "F5q. E5e D5q C5q", "Bb4q D5q E5q G5q", "F5h. Rq",
        "D5q F5q A5q. F5e", "G5q. E5e C5q A4q", "Bb4e C5e D5e F5e G5q F5q", "E5h. Rq",
        "D5q F5q A5q C6q", "C6q. A5e G5q E5q", "F5e G5e F5e D5e Bb4q D5q", "C5q E5q G5q Bb5q"}));
    song.voices.push_back(backing(song, chords, {"piano", 1, electric_piano, 70, 50}, 57, 68, {"x-----x---x-----"}));
    song.voices.push_back(backing(song, chords, {"bass", 2, finger_bass, 92, 64}, 29, 88, {"RTFA"}));
    Groove swing{{kick, "x.....x...o....."}, {side_stick, "....x.......x..."}, {ride, "x...x.xox...x.xo"},
                 {shaker, "o.o.o.o.o.o.o.o."}};
    // The bar before the repeat: the shaker drops out, the ride thins towards the end, and high,
    // mid and low tom fall on the eleventh, thirteenth and fifteenth places.
    Groove turn{{kick, "x.....x...o....."}, {side_stick, "....x.......x.x."}, {ride, "x...x.xox...x..."},
                {high_tom, "..........x....."}, {mid_tom, "............x..."}, {low_tom, "..............x."}};
    song.voices.push_back(drums(song, 56, {swing, with_lane(swing, {splash, "x..............."}), turn},
                               "1000 0002 1000 0002"));
    return song;
}

// A hard E minor rocker: power chords, an overdriven lead and pounding drums.
Song track_3()
{
    Song song{"3.mid", "Burn", 152, 4, 16, {}};
    // These are chord symbols, not keys: "E5" here is the root E with intervals 0, 7 and 12, while
    // "E5q" in the melody is key 76 for a quarter.
    auto chords = progression_of(song, "E5 E5 C5 D5 E5 E5 C5 B5 A5 C5 G5 D5 A5 C5 B5 B5");
    // The same roots bar for bar, but with major and minor thirds. The rhythm guitar plays from
    // the power chords above and the bass from this list, so a change of harmony has to be made in
    // both.
    auto tune = progression_of(song, "Em Em C D Em Em C B Am C G D Am C B B");
    // The sharps follow the full chords: D#5 in the eighth bar is the major third of B, which the
    // power chords leave open.
    song.voices.push_back(melody(song, {"lead", 0, overdriven_guitar, 86, 76}, 92, {
        "E5q G5q A5e G5e E5q", "D5e E5e G5e E5e D5q B4q", "E5q G5q C6q B5e G5e", "A5h F#5h",
        "E5q G5q A5e G5e E5q", "B5q A5e G5e A5q B5q", "C6q. B5e G5q E5q", "F#5h D#5h",
        "A5q. G5e E5q C5q", "E5q G5q C6h", "B5q. A5e G5q D5q", "F#5q A5q D6h",
        "C6q B5q A5q E5q", "G5q. E5e C5h", "B4e D#5e F#5e B5e A5q F#5q", "D#5h B4h"}));
    song.voices.push_back(backing(song, chords, {"rhythm", 1, distortion_guitar, 47, 44}, 40, 80, {"X-x.x.x-X-x.x-x."}));
    song.voices.push_back(backing(song, tune, {"bass", 2, pick_bass, 81, 64}, 28, 92, {"RRRRRRRO"}));
    Groove rock{{kick, "X.....x.X.x....."}, {snare, "....X.......X..."}, {closed_hat, "x.x.x.x.x.x.x.x."}};
    // The second half steps down in pairs without overlapping: snare, high tom, mid tom, floor
    // tom, two places each.
    Groove fill{{kick, "X.....x.X......."}, {snare, "....X...XX......"}, {high_tom, "..........XX...."},
                {mid_tom, "............XX.."}, {floor_tom, "..............XX"}};
    // Sixteen digits for sixteen bars; the fill's digit 2 closes each half, at bars 8 and 16.
    song.voices.push_back(drums(song, 47, {rock, with_lane(rock, {crash, "X..............."}), fill},
                               "1000 1002 1000 1002"));
    return song;
}

// A G major waltz: accordion with tuba and pizzicato strings.
Song track_4()
{
    // Three beats make a bar of 288 ticks, so the 24 bars end at 6912.
    Song song{"4.mid", "Carousel", 156, 3, 24, {}};
    auto chords = progression_of(song, "G G C G D7 D7 G D7 G G C Cm G D7 G G "
                                       "Em Em Am D7 G C D7 D7");
    // A dotted half such as "G4h." fills a whole bar here, 192 + 96 = 288. The sixteenth bar, "Rh
    // D5q", is silent for two beats and leads into the Em section; its D5 starts at tick 192 of
    // the bar and so gets no accent. Eb5 in the twelfth bar is the minor third of Cm, the chord of
    // that bar.
    song.voices.push_back(melody(song, {"accordion", 0, accordion, 96, 56}, 88, {
        "D5h B4q", "G4q B4q D5q", "E5h G5q", "D5h B4q", "C5h A4q", "F#4q A4q D5q", "B4h G4q", "A4h.",
        "D5h B4q", "G5h D5q", "E5q G5q E5q", "Eb5h C5q", "D5h B4q", "C5q A4q F#4q", "G4h.", "Rh D5q",
        "E5h G5q", "B5h G5q", "A5h E5q", "F#5h C5q", "B4h D5q", "E5q G5q C6q", "A5q F#5q D5q", "C5h A4q"}));
    // The one backing voice with two patterns, each three characters long for the three beats.
    song.voices.push_back(backing(song, chords, {"tuba", 1, tuba, 100, 64}, 36, 90, {"R..", "F.."}));
    song.voices.push_back(backing(song, chords, {"pizzicato", 2, pizzicato, 90, 80}, 55, 78, {".xx"}));
    // Six characters a lane, two for each of the three beats, against sixteen in the other tunes
    // with straight four-beat bars.
    Groove waltz{{kick, "x....."}, {tambourine, "..o.o."}};
    Groove fill{{kick, "x...x."}, {tambourine, "..x.xx"}, {triangle, "....x."}};
    // Twenty-four digits, one a bar, and the fill's digit 2 appears only at the very end.
    song.voices.push_back(drums(song, 70, {waltz, with_lane(waltz, {triangle, "x....."}), fill},
                               "100010001000 100010001002"));
    return song;
}

// A quiet C minor night piece: flute over harp, a warm pad and fretless bass.
Song track_5()
{
    Song song{"5.mid", "Nocturne", 88, 4, 12, {}};
    auto chords = progression_of(song, "Cm Ab Eb Bb Cm Ab Fm G Fm Bb Eb G7");
    // The eighth bar has B4 although the piece otherwise uses Bb, because its chord is G and B is
    // that chord's major third. The last bar ends on B4 over G7 for the same reason, which leads
    // back to C minor when the tune loops.
    song.voices.push_back(melody(song, {"flute", 0, flute, 92, 70}, 84, {
        "G5h. Eb5e F5e", "Eb5h C5h", "Bb5q. G5e Eb5h", "D5h. F5q",
        "G5h. Ab5e G5e", "C6h Ab5h", "Ab5q. G5e F5q C5q", "B4h D5h",
        "C5q F5q Ab5h", "Bb5q. Ab5e F5h", "G5q. F5e Eb5q G5q", "F5h D5q B4q"}));
    song.voices.push_back(backing(song, chords, {"harp", 1, harp, 69, 40}, 48, 70, {"01234321"}));
    song.voices.push_back(backing(song, chords, {"pad", 2, halo_pad, 56, 88}, 60, 60, {"x"}));
    song.voices.push_back(backing(song, chords, {"bass", 3, fretless_bass, 84, 64}, 36, 82, {"R-----F-"}));
    Groove soft{{kick, "x.......o......."}, {conga_open, "......x.....x.x."}, {conga_low, "..........x....."},
                {shaker, "o.o.o.o.o.o.o.o."}};
    // The kick repeats that of soft, the muted conga joins in and the shaker falls silent.
    Groove fill{{kick, "x.......o......."}, {conga_mute, "........x.x....."}, {conga_open, "......x.....x.x."},
                {conga_low, "..........x.x.xx"}};
    song.voices.push_back(drums(song, 60, {soft, with_lane(soft, {triangle, "x..............."}), fill},
                               "1000 1000 1002"));
    return song;
}

// A sunny B flat calypso: steel drums, nylon guitar and slap bass, with timbales.
Song track_6()
{
    Song song{"6.mid", "Harbour", 138, 4, 16, {}};
    auto chords = progression_of(song, "Bb Eb F Bb Bb Eb F7 Bb Gm Eb Cm7 F Gm Eb C7 F7");
    // The eighth rests make the syncopation and count towards the bar: six eighths of 48 and one
    // quarter of 96 give 384. The fifteenth bar turns from Eb to E5, the major third of C7.
    song.voices.push_back(melody(song, {"steel drums", 0, steel_drums, 114, 70}, 92, {
        "D5e F5e Re Bb5e Re A5e Bb5q", "G5e Eb5e Re G5e Bb5q G5q", "A5e C6e Re A5e F5q Eb5q", "D5q. F5e D5h",
        "D5e F5e Re Bb5e Re A5e Bb5q", "C6e Bb5e Re G5e Eb5q G5q", "F5e A5e C6e Eb6e D6q C6q", "Bb5h Rq F5q",
        "G5q. Bb5e D6q Bb5q", "G5q. Bb5e Eb6h", "Eb6e D6e C6e Bb5e G5q Eb5q", "F5q A5q C6h",
        "D6q. Bb5e G5q D5q", "Eb5q G5q Bb5q G5q", "E5q. G5e Bb5q G5q", "A5e C6e A5e F5e Eb5q C5q"}));
    song.voices.push_back(backing(song, chords, {"guitar", 1, nylon_guitar, 76, 44}, 55, 74, {"x..x..x...x..x.."}));
    song.voices.push_back(backing(song, chords, {"bass", 2, slap_bass, 90, 64}, 34, 88, {"R..R..O.R..F..O."}));
    Groove latin{{kick, "X..x....X..x...."}, {claves, "x..x..x...x.x..."}, {cowbell, "x...x...x...x..."},
                 {conga_open, "..x..x.x..x..x.x"}};
    // The claves go on as in latin, so the rhythm holds while the timbales take over from cowbell
    // and conga.
    Groove fill{{kick, "X..x....X..x...."}, {claves, "x..x..x...x.x..."}, {timbale_high, "........x.x.xx.."},
                {timbale_low, "..............xx"}};
    song.voices.push_back(drums(song, 54, {latin, with_lane(latin, {crash_2, "x..............."}), fill},
                               "1000 0002 1000 0002"));
    return song;
}

// A driving D minor chase: violin over harpsichord and cello.
Song track_7()
{
    // Twenty bars instead of sixteen, so the end tick is 7680, and chords, melody and drum plan
    // each need twenty entries.
    Song song{"7.mid", "Pursuit", 168, 4, 20, {}};
    auto chords = progression_of(song, "Dm Dm Gm A Dm Bb Gm A F C Dm A F C Bb A Gm Dm Gm,A A7");
    // The nineteenth bar changes harmony halfway, like its chord group Gm,A: Bb5 G5 belong to Gm,
    // A5 E5 to A. The bars before it run in eighths, eight of 48 ticks each.
    song.voices.push_back(melody(song, {"violin", 0, violin, 92, 72}, 92, {
        "A5e G5e F5e E5e D5q A4q", "F5e E5e D5e C#5e D5q A5q", "Bb5e A5e G5e F5e G5q D5q", "E5e F5e G5e E5e C#5q A4q",
        "A5e G5e F5e E5e D5q A5q", "D6e C6e Bb5e A5e Bb5q F5q", "G5e A5e Bb5e G5e D5q G5q", "A5h E5q C#5q",
        "A5q. C6e F5q A5q", "G5q. E5e C5q G5q", "F5e E5e F5e A5e D6q A5q", "C#6q. B5e A5h",
        "A5q. C6e F5q A5q", "G5e F5e E5e D5e C5q E5q", "D5e F5e Bb5e F5e D5q Bb4q", "C#5h E5h",
        "G5e Bb5e D6e Bb5e G5e Bb5e D6e Bb5e", "A5e F5e D5e F5e A5e D6e A5e F5e", "Bb5q G5q A5q E5q",
        "C#5e E5e G5e A5e C#6h"}));
    song.voices.push_back(backing(song, chords, {"harpsichord", 1, harpsichord, 74, 44}, 50, 74, {"02120212"}));
    song.voices.push_back(backing(song, chords, {"cello", 2, cello, 84, 60}, 38, 86, {"R.O.R.O."}));
    Groove drive{{kick, "X...x...X...x..."}, {snare, "....X.......X..."}, {closed_hat, "x.x.x.x.x.x.x.x."}};
    Groove fill{{kick, "X...x...X......."}, {snare, "....X.......x.x."}, {high_tom, "........xx......"},
                {mid_tom, "..........xx...."}, {floor_tom, "............x.xx"}};
    // The fifth group covers the four extra bars, so digit 2 stands at bars 8, 16 and 20.
    song.voices.push_back(drums(song, 53, {drive, with_lane(drive, {crash, "X..............."}), fill},
                               "1000 0002 1000 0002 1002"));
    return song;
}

// An A major shuffle: trumpet over organ and walking bass, swung on triplets.
Song track_8()
{
    Song song{"8.mid", "Shuffle", 120, 4, 16, {}};
    auto chords = progression_of(song, "A D A A7 D D A F#m Bm E A F#m Bm E A,D E7");
    // Swing is written as a long and a short triplet, T and t: 64 + 32 ticks fill one quarter. The
    // first bar is 64 + 32 + 96 + 64 + 32 + 96 = 384. Two plain eighths would fill the same
    // quarter but sound straight.
    song.voices.push_back(melody(song, {"trumpet", 0, trumpet, 85, 74}, 88, {
        "E5T C#5t A4q C#5T E5t A5q", "F#5T E5t D5q A4h", "C#5T E5t A5T E5t C#5q E5q", "G5h. E5q",
        "F#5T A5t F#5T D5t A4q D5q", "A5T F#5t D5q F#5h", "E5T C#5t E5q A5h", "C#6q A5q F#5h",
        "D5T F#5t B5q A5T F#5t D5q", "E5T G#5t B5q G#5h", "A5T E5t C#5q E5T C#5t A4q", "F#4h A4h",
        "B4T D5t F#5q A5T F#5t D5q", "G#5q B5q E5h", "A5q C#5q D5q F#5q", "G#5T B5t D6q B5T G#5t E5q"}));
    song.voices.push_back(backing(song, chords, {"organ", 1, drawbar_organ, 60, 48}, 57, 70, {"x-.x-.x-.x-."}));
    song.voices.push_back(backing(song, chords, {"bass", 2, acoustic_bass, 94, 64}, 33, 92, {"RTFA"}));
    // Twelve characters a lane, three to each beat, so the drums can fall on the same triplets as
    // the trumpet. A lane of sixteen would divide the beat into four and lose the swing.
    Groove shuffle{{kick, "X.....x....."}, {snare, "...x.....x.."}, {ride, "x.xx.xx.xx.x"},
                   {pedal_hat, "...x.....x.."}};
    // The ride stops after the seventh place, and high tom, low tom and snare carry the second
    // half in turn.
    Groove fill{{kick, "X.....x....."}, {snare, "...x.....xxx"}, {high_tom, "......xx...."},
                {low_tom, "........x..."}, {ride, "x.xx.x......"}};
    song.voices.push_back(drums(song, 54, {shuffle, with_lane(shuffle, {crash, "x..........."}), fill},
                               "1000 0002 1000 0002"));
    return song;
}

}  // namespace

std::vector<Song> all_songs()
{
    // The title theme comes first, then the tracks in number order. Every call builds all the
    // songs again, and an exception from one of them means that no list is returned.
    return {title_theme(), track_1(), track_2(), track_3(), track_4(),
            track_5(), track_6(), track_7(), track_8()};
}

}  // namespace music
