# gnuplot -e "out='DIR'" bench/plot.gp: DIR/pace.png from the runs' data in DIR (columns:
# pause, ideal tick/s, measured tick/s); a run whose file is missing is left out.
set terminal pngcairo size 900,540
set output out . '/pace.png'
set title 'Ticks per second over the tick pause (70 Hz retrace)'
set xlabel 'TheRest (ms)'
set ylabel 'ticks per second'
set xrange [0:31]
set yrange [0:80]
set xtics 1,1,30
set grid
set key bottom left
set samples 3001
ideal(r) = 70.0 / ceil(r * 0.07 - 1e-9)
runs = 'pace-music pace-no-music pace-no-sound no-heartbeat'
labels = 'with|music without|music sound|absent no|1|ms|heartbeat|(comparison)'
colours = '#0050c0 #00a040 #8040c0 #c04000'
points = '7 9 11 5'
has_data(f) = system('test -s ' . f . ' && echo 1 || echo 0') + 0
label(i) = system('echo "' . word(labels, i) . '" | tr "|" " "')
command = "plot [1:30] ideal(x) with lines lw 2 lc rgb '#888888' title 'ideal'"
do for [i = 1:words(runs)] {
    file = out . '/' . word(runs, i) . '.dat'
    if (has_data(file)) {
        command = command . sprintf(", '%s' using 1:3 with linespoints pt %s lc rgb '%s' title '%s'", \
                                    file, word(points, i), word(colours, i), label(i))
    }
}
eval command
