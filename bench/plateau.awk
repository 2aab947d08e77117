# Reads "pause ideal_tick/s measured_tick/s" lines in pause order (summary.awk's data);
# prints the longest run of consecutive pauses with one measured speed (within 2 %),
# the longest with one ideal speed (the retrace quantum over these pauses), both in ms,
# and the pauses of the measured run.
function near(a, b) { return a > b * 0.98 && a < b * 1.02 }
{
    consecutive = NR > 1 && $1 == last + 1
    if (consecutive && near($3, measured_start)) {
        measured_run++
    } else {
        measured_run = 1
        measured_start = $3
        measured_from = $1
    }
    if (consecutive && near($2, ideal_start)) {
        ideal_run++
    } else {
        ideal_run = 1
        ideal_start = $2
    }
    if (measured_run > measured_best) {
        measured_best = measured_run
        span = measured_from "-" $1 " ms"
    }
    if (ideal_run > ideal_best)
        ideal_best = ideal_run
    last = $1
}
END { print measured_best + 0, ideal_best + 0, span }
