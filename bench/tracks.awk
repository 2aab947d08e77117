# Reads a tickmeter log; prints a row for each tick in which the game loaded a MIDI file
# during play (one rest, its tick pause, since the retrace wait before): what freeing
# the old piece, loading the file and starting it took, and the tick's period.
BEGIN {
    printf "  %-10s %8s %13s %10s %10s %12s\n", "file", "TheRest", "destroy_midi", "load_midi", "play_midi", "tick period"
}
function ms(start, end) { return (end - start) / 1e6 }
$1 == "r" {
    rests++
    if (rests == 1)
        pause = $2
}
$1 == "d" { destroy = ms($2, $3) }
$1 == "l" { loaded = 1; file = $4 (($5 == 1) ? "" : " (failed)"); load = ms($2, $3); load_end = $3 }
$1 == "p" && loaded && $2 >= load_end { play = ms($2, $3) }
$1 == "v" {
    if (seen && loaded && rests == 1)
        printf "  %-10s %5d ms %10.2f ms %7.2f ms %7.2f ms %9.2f ms\n", file, pause, destroy, load, play,
               ($2 - previous) / 1e6
    previous = $2
    seen = 1
    rests = 0
    loaded = 0
    destroy = play = 0
}
