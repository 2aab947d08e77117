# gnuplot -e "out='DIR'" bench/plot.gp: DIR/pace.png from DIR/pace.dat and, when it
# exists, DIR/no-heartbeat.dat (columns: pause, ideal tick/s, measured tick/s).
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
comparison = out . '/no-heartbeat.dat'
has_comparison = system('test -s ' . comparison . ' && echo 1 || echo 0') + 0
if (has_comparison) {
    plot [1:30] ideal(x) with lines lw 2 lc rgb '#888888' title 'ideal', \
         out . '/pace.dat' using 1:3 with linespoints pt 7 lc rgb '#0050c0' title 'measured', \
         comparison using 1:3 with linespoints pt 5 lc rgb '#c04000' title 'measured, no 1 ms heartbeat (comparison)'
} else {
    plot [1:30] ideal(x) with lines lw 2 lc rgb '#888888' title 'ideal', \
         out . '/pace.dat' using 1:3 with linespoints pt 7 lc rgb '#0050c0' title 'measured'
}
