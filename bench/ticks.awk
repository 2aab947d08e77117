# Reads a tickmeter log; prints "pause period_ms" for each tick worth measuring: one
# whose only rest is its own tick pause (1 to 30 ms) and that follows another retrace
# wait. Speed-key pauses, the crash pause, the round's opening pause and the waits for
# a key (the library rests 1 ms at a time there) all add rests and drop the tick; so
# does a track change (bench/tracks.awk reports those ticks).
$1 == "r" {
    rests++
    if (rests == 1)
        pause = $2
}
$1 == "l" || $1 == "p" || $1 == "d" { music = 1 }
$1 == "v" {
    if (seen && rests == 1 && !music && pause >= 1 && pause <= 30)
        printf "%d %.6f\n", pause, ($2 - previous) / 1e6
    previous = $2
    seen = 1
    rests = 0
    music = 0
}
