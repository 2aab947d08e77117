# Reads "pause period_ms" lines sorted by pause, then by period; prints a row for each
# pause (only those in the list -v pauses="...", when given) beside the ideal for a
# 70 Hz retrace: after a retrace the tick rests its pause, then waits for the next
# retrace, so it lasts ceil(pause / (1000/70)) retraces. -v data=FILE also writes
# "pause ideal_tick/s measured_tick/s" lines for the plot.
function ideal_retraces(pause) { return int((pause * 70 + 999) / 1000) }
function row(    median, p99, tps, ideal_tps) {
    if (n == 0 || (pauses != "" && !(current in wanted))) {
        n = 0
        sum = 0
        return
    }
    median = n % 2 ? period[(n + 1) / 2] : (period[n / 2] + period[n / 2 + 1]) / 2
    p99 = period[int((99 * n + 99) / 100)]
    tps = 1000 * n / sum
    ideal_tps = 70 / ideal_retraces(current)
    printf "%8d %8d %9.2f %6.2f %9.2f %9.2f %9.2f %9.2f %7.3f\n", current, n,
           1000 / ideal_tps, ideal_tps, tps, median, p99, period[n], tps / ideal_tps
    if (data != "")
        printf "%d %.4f %.4f\n", current, ideal_tps, tps > data
    n = 0
    sum = 0
}
BEGIN {
    count = split(pauses, list, " ")
    for (i = 1; i <= count; i++)
        wanted[list[i]] = 1
    printf "%8s %8s %9s %6s %9s %9s %9s %9s %7s\n", "TheRest", "ticks", "ideal",
           "ideal", "measured", "median", "p99", "max", "ratio"
    printf "%8s %8s %9s %6s %9s %9s %9s %9s %7s\n", "ms", "measured", "period ms",
           "tick/s", "tick/s", "ms", "ms", "ms", "tick/s"
}
$1 != current { row(); current = $1 }
{ period[++n] = $2; sum += $2 }
END { row() }
