#!/usr/bin/env bash
# Benchmark of the real game: builds it, runs the real binary under an Xvfb display of
# its own with bench/tickmeter.cpp preloaded, and measures
#   - the pace: the tick pause (TheRest) stepped with the game's own speed keys, ticks
#     per second and the tick period beside the ideal for a 70 Hz retrace, under three
#     sound conditions:
#       music     the MIDI files there and a sound device that opens (ALSA's null
#                 device, drained at the sample rate as a card would), so the library's
#                 software synthesizer renders the music
#       no-music  the same device, no MIDI files: the game plays silence
#       no-sound  no usable ALSA device: the library's sound does not start
#     and, for comparison, no-sound without the game's 1 ms timer heartbeat (what the
#     library's emulated retrace gives on its own);
#   - the CPU of the whole game process over stretches of steady play at TheRest 1;
#   - the start-up: process start to the title picture on screen, and the key to the
#     playfield on screen (bench/screenwatch.cpp);
#   - track changes: the tick in which a digit key loads another MIDI file;
#   - the resident memory over many rounds on the test harness's virtual clock
#     (bench/memory_bench.cpp);
# and ends with the targets, met or not.
#
#   BENCH_TICKS=120          ticks measured at each pause
#   BENCH_RESTS="1 2 ... 30" pauses measured, in ms
#   BENCH_COMPARE_RESTS="1 10 20 30"  pauses measured without the heartbeat
#                            (empty: no comparison run)
#   BENCH_CPU_ROUNDS=4       rounds with a CPU stretch, in each run
#   BENCH_CPU_SECONDS=3.5    length of a stretch (a round at TheRest 1 lasts 5 s)
#   BENCH_STARTS=5           start-ups timed in each sound condition
#   BENCH_TRACKS="2 3 4 5 6" digit keys pressed, one track change each
#   BENCH_ROUNDS=1001        rounds of the memory benchmark (RSS after the first and the last)
#
# Logs, tables and the plot (pace.png, with gnuplot) go to build/bench/.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
out=$root/build/bench

ticks_wanted=${BENCH_TICKS:-120}
rests=${BENCH_RESTS:-$(seq -s ' ' 1 30)}
compare_rests=${BENCH_COMPARE_RESTS-1 10 20 30}
cpu_rounds=${BENCH_CPU_ROUNDS:-4}
cpu_seconds=${BENCH_CPU_SECONDS:-3.5}
starts=${BENCH_STARTS:-5}
tracks=${BENCH_TRACKS-2 3 4 5 6}
memory_rounds=${BENCH_ROUNDS:-1001}
conditions=(music no-music no-sound)
# The library would read its configuration from there instead of build/allegro.cfg.
unset ALLEGRO
bench_started=$SECONDS

# The default build configures the tests too, and the run needs Xvfb and xdotool.
scripts/install-deps.sh bench

# The memory benchmark links the test harness.
cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
make -C build -j8 >/dev/null
mkdir -p "$out"
rm -rf "$out"/*.log "$out"/*.out "$out"/*.dat "$out"/*.txt "$out"/*.cpu "$out"/pace.png "$out"/display \
  "$out"/media-* "$out"/alsa-*.conf
# shellcheck disable=SC2046
g++ -std=c++17 -Wall -Wextra -O2 -shared -fPIC $(pkg-config --cflags allegro) bench/tickmeter.cpp \
  -o "$out/libtickmeter.so" -ldl
# shellcheck disable=SC2046
g++ -std=c++17 -Wall -Wextra -O2 bench/screenwatch.cpp -o "$out/screenwatch" \
  $(pkg-config --cflags --libs allegro x11 xtst)
for media in title.pcx scream.wav title.mid; do
  [ -f "build/$media" ] || { echo "bench: build/$media is missing" >&2; exit 1; }
done

# The game stays in build/, beside the allegro.cfg that names its patch set; it runs in
# a directory that holds only the media a condition should see.
mkdir -p "$out/media-music" "$out/media-silent"
for media in build/title.pcx build/scream.wav; do
  ln -s "$root/$media" "$out/media-music/"
  ln -s "$root/$media" "$out/media-silent/"
done
for media in build/*.mid; do ln -s "$root/$media" "$out/media-music/"; done

# ALSA_CONFIG_PATH takes the place of the whole system configuration. No mixer control
# in either: there is no card behind them.
cat >"$out/alsa-null.conf" <<'EOF'
pcm.!default { type plug slave.pcm "sink" }
pcm.sink { type null }
ctl.!default { type hw card "trails_no_such_card" }
EOF
cat >"$out/alsa-absent.conf" <<'EOF'
pcm.!default { type hw card "trails_no_such_card" }
ctl.!default { type hw card "trails_no_such_card" }
EOF

# condition NAME: where the game runs, its ALSA configuration, whether the sink is paced
condition() {
  case $1 in
    music)    echo "$out/media-music $out/alsa-null.conf 1" ;;
    no-music) echo "$out/media-silent $out/alsa-null.conf 1" ;;
    no-sound) echo "$out/media-music $out/alsa-absent.conf 0" ;;
  esac
}

xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.05; done
[ -s "$out/display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
display_number=$(head -n1 "$out/display")
export DISPLAY=":$display_number"

now_ms() { local us=${EPOCHREALTIME/./}; echo $((us / 1000)); }
clock_ticks=$(getconf CLK_TCK)

# The game is a child of this shell: once it ends it stays a zombie until waited for.
game_running() {
  local stat
  stat=$(cat "/proc/$game_pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# For each of the game's threads, in the order they were made: its user and system
# time in clock ticks and its context switches (the times it slept and woke), as
# "ticks:switches ticks:switches ...".
game_thread_stats() {
  local task stat switches all=()
  for task in $(cd "/proc/$game_pid/task" && printf '%s\n' * | sort -n); do
    stat=$(cat "/proc/$game_pid/task/$task/stat" 2>/dev/null) || continue
    switches=$(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "/proc/$game_pid/task/$task/status" 2>/dev/null) ||
      continue
    stat=${stat##*) }
    all+=("$(awk '{ print $12 + $13 }' <<<"$stat"):$switches")
  done
  echo "${all[*]}"
}

x() { xdotool "$@" >/dev/null 2>&1 || true; }
# A speed key held for longer than a tick but shorter than the 100 ms pause a change
# makes: one reading, one step.
hold() { x keydown "$1" sleep "$2" keyup "$1"; }

log=
target=0
clean=0      # measured ticks at $target so far
current=0    # pause of the latest measured tick
vsyncs=0
last_vsync_change=0
last_space=0

poll() {
  game_running || { echo "bench: the game ended early (see ${log%.log}.out)" >&2; exit 1; }
  read -r clean current < <(awk -f bench/ticks.awk "$log" |
    awk -v r="$target" '$1 == r { n++ } { c = $1 } END { print n + 0, c + 0 }')
  local count
  count=$(grep -c '^v' "$log" || true)
  local t
  t=$(now_ms)
  if [ "$count" != "$vsyncs" ]; then
    vsyncs=$count
    last_vsync_change=$t
  fi
  # No retrace wait for a while: the title, or a round over and waiting for a key.
  if ((t - last_vsync_change > 700 && t - last_space > 1200)); then
    x key space
    last_space=$t
  fi
}

# Ticks of the round in play so far; -1 between rounds (crash pause, wait for a key).
round_ticks() {
  awk '$1 == "r" && $2 == 1000 { n = 0; over = 0 }
       $1 == "r" && $2 == 600 { over = 1 }
       $1 == "v" { n++ }
       END { print over ? -1 : n + 0 }' "$log"
}

# wait_for_play FROM TO: until the round in play is between its ticks FROM and TO.
wait_for_play() {
  local ticks deadline=$(($(now_ms) + 30000))
  while (($(now_ms) < deadline)); do
    poll
    ticks=$(round_ticks)
    ((ticks >= $1 && ticks <= $2)) && return 0
    sleep 0.03
  done
  echo "bench: no round in play in $name" >&2
  exit 1
}

set_pause() {
  target=$1
  local tries=0 before t0
  while ((tries++ < 300)); do
    poll
    [ "$current" -eq "$target" ] && return 0
    if [ "$current" -eq 0 ]; then sleep 0.1; continue; fi
    before=$current
    if [ "$current" -lt "$target" ]; then hold minus 0.08; else hold equal 0.08; fi
    t0=$(now_ms)
    while (($(now_ms) - t0 < 600)); do
      sleep 0.03
      poll
      [ "$current" -ne "$before" ] && break
    done
  done
  echo "bench: could not set the pause to $target ms" >&2
}

measure() {
  local deadline=$(($(now_ms) + 5000 + ticks_wanted * 250))
  poll
  while [ "$clean" -lt "$ticks_wanted" ] && (($(now_ms) < deadline)); do
    sleep 0.1
    poll
  done
}

# Stretches of steady play at the game's first pause, TheRest 1, each inside one round
# (no crash or new round among its log lines). $out/NAME.cpu, a line for each:
# "ms frames/s peak ticks threads ticks_1 ... ticks_n switches_1 ... switches_n": the
# pace and the peak level of what the sound driver wrote meanwhile (timed from its first
# write to its last), the CPU time in clock ticks.
measure_cpu() {
  local done_rounds=0 tries=0 lines0 lines1 stats0 stats1 t0 t1 sound
  : >"$out/$name.cpu"
  while ((done_rounds < cpu_rounds && tries++ < 3 * cpu_rounds)); do
    wait_for_play 5 40
    lines0=$(wc -l <"$log")
    stats0=$(game_thread_stats)
    t0=$(now_ms)
    sleep "$cpu_seconds"
    stats1=$(game_thread_stats)
    t1=$(now_ms)
    lines1=$(wc -l <"$log")
    if sound=$(sed -n "$((lines0 + 1)),${lines1}p" "$log" |
      awk '$1 == "r" && ($2 == 600 || $2 == 1000) { broken = 1 }
           $1 == "a" { if (writes++) frames += $2; else first = $3; last = $3; if ($4 > peak) peak = $4 }
           END { printf "%.0f %d\n", (last > first ? frames / ((last - first) / 1e9) : 0), peak; exit broken }'); then
      echo "$((t1 - t0)) $sound $(awk -v a="$stats0" -v b="$stats1" 'BEGIN {
        n = split(a, before, /[ :]/); split(b, after, /[ :]/)
        for (i = 1; i <= n; i += 2) { ticks = ticks " " after[i] - before[i]; total += after[i] - before[i] }
        for (i = 2; i <= n; i += 2) switches = switches " " after[i] - before[i]
        print total, n / 2 ticks switches }')" >>"$out/$name.cpu"
      done_rounds=$((done_rounds + 1))
    fi
  done
  printf '\r%s: CPU over %d stretches ' "$name" "$done_rounds" >&2
}

# A digit key held for a few ticks, early enough in a round for the load to happen in it.
change_tracks() {
  local track
  for track in $tracks; do
    wait_for_play 5 250
    hold "$track" 0.1
    sleep 0.3
  done
  printf '\r%s: %d track changes ' "$name" "$(wc -w <<<"$tracks")" >&2
}

# start_game NAME CONDITION NO_HEARTBEAT
start_game() {
  name=$1
  local dir alsa paced
  read -r dir alsa paced < <(condition "$2")
  log=$out/$name.log
  : >"$log"
  vsyncs=0
  last_vsync_change=$(now_ms)
  last_space=0
  target=1
  started=$(now_ms)
  (cd "$dir" && exec env TICKMETER_LOG="$log" TICKMETER_NO_HEARTBEAT="$3" TICKMETER_PACE_SINK="$paced" \
    ALSA_CONFIG_PATH="$alsa" LD_PRELOAD="$out/libtickmeter.so" "$root/build/trails" >"$out/$name.out" 2>&1) &
  game_pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --name '^trails$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "bench: the game opened no window (see $out/$name.out)" >&2; exit 1; }
}

stop_game() {
  local i
  for i in $(seq 0 23); do
    game_running || break
    ((i % 4)) || hold q 0.2
    sleep 0.25
  done
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  echo >&2
  echo "$name: $(((($(now_ms) - started) + 500) / 1000)) s" >&2
}

sweep() {
  local pause
  for pause in "$@"; do
    set_pause "$pause"
    measure
    printf '\r%s: %2d ms, %d ticks ' "$name" "$pause" "$clean" >&2
  done
}

# run NAME CONDITION NO_HEARTBEAT PAUSES...
run() {
  start_game "$1" "$2" "$3"
  shift 3
  measure_cpu
  if [ "$name" = pace-music ] && [ -n "$tracks" ]; then change_tracks; fi
  sweep "$@"
  stop_game
}

table() {
  local name=$1 pauses=$2
  awk -f bench/ticks.awk "$out/$name.log" | sort -k1,1n -k2,2g |
    awk -v data="$out/$name.dat" -v pauses="$pauses" -f bench/summary.awk | tee "$out/$name.txt"
}

# cpu_share NAME: the game's CPU time over its stretches, as a share of one core.
cpu_share() {
  awk -v hz="$clock_ticks" '{ ms += $1; ticks += $4 }
    END { if (ms) printf "%.2f", 100 * ticks / hz / (ms / 1000); else print "-" }' "$out/$1.cpu"
}

# thread_shares NAME: the same for each thread, "a / b / c".
thread_shares() {
  awk -v hz="$clock_ticks" '{ ms += $1; n = $5; for (i = 1; i <= n; i++) ticks[i] += $(5 + i) }
    END { for (i = 1; i <= n; i++) printf "%s%.2f", (i > 1 ? " / " : ""), (ms ? 100 * ticks[i] / hz / (ms / 1000) : 0) }' \
    "$out/$1.cpu"
}

# thread_wakeups NAME: context switches a second of each thread, "a / b / c".
thread_wakeups() {
  awk '{ ms += $1; n = $5; for (i = 1; i <= n; i++) switches[i] += $(5 + n + i) }
    END { for (i = 1; i <= n; i++) printf "%s%.0f", (i > 1 ? " / " : ""), (ms ? switches[i] / (ms / 1000) : 0) }' \
    "$out/$1.cpu"
}

# sink NAME: "frames/s peak" of what the sound device took over the stretches.
sink() {
  awk '{ ms += $1; frames += $1 * $2; if ($3 > peak) peak = $3 }
    END { if (ms && frames) printf "%.0f %d", frames / ms, peak; else print "0 -" }' "$out/$1.cpu"
}

# What install_sound gave, as the tickmeter logged it.
sound_state() {
  awk '$1 == "s" { $1 = ""; sub(/^ /, ""); print; exit }' "$out/$1.log"
}

time_startups() {
  local cond dir alsa paced i
  for cond in "${conditions[@]}"; do
    read -r dir alsa paced < <(condition "$cond")
    : >"$out/startup-$cond.txt"
    for i in $(seq "$starts"); do
      (cd "$dir" && env TICKMETER_PACE_SINK="$paced" ALSA_CONFIG_PATH="$alsa" LD_PRELOAD="$out/libtickmeter.so" \
        "$out/screenwatch" "$root/build/title.pcx" "$root/build/trails" >>"$out/startup-$cond.txt" \
        2>>"$out/startup-$cond.out") || echo "bench: start-up $i of $cond not seen (see $out/startup-$cond.out)" >&2
      printf '\rstart-up %s: %d ' "$cond" "$i" >&2
    done
  done
  echo >&2
}

# median_max FILE COLUMN: "median max" of a column.
median_max() {
  sort -k"$2,$2"g "$1" | awk -v c="$2" '{ v[++n] = $c } END {
    if (!n) { print "- -"; exit }
    printf "%.1f %.1f\n", n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[n] }'
}

for cond in "${conditions[@]}"; do
  # shellcheck disable=SC2086
  run "pace-$cond" "$cond" 0 $rests
done
# shellcheck disable=SC2086
[ -n "$compare_rests" ] && run no-heartbeat no-sound 1 $compare_rests
time_startups

memory_dir=$(mktemp -d)
cp build/title.pcx build/scream.wav build/*.mid "$memory_dir/"
(cd "$memory_dir" && "$root/build/bench/memory_bench" "$memory_rounds") >"$out/memory.txt" 2>&1 || true
rm -rf "$memory_dir"

declare -A titles=(
  [music]="with music (MIDI files there, the synthesizer playing into a null device)"
  [no-music]="without music (no MIDI files, the same device)"
  [no-sound]="sound system absent (no usable ALSA device)"
)
for cond in "${conditions[@]}"; do
  echo
  echo "Pace of the real game against a 70 Hz retrace ($ticks_wanted ticks a pause), ${titles[$cond]}:"
  table "pace-$cond" "$rests"
done
if [ -n "$compare_rests" ]; then
  echo
  echo "For comparison only: the same game with its 1 ms timer heartbeat not installed"
  echo "(the library's emulated retrace on its own; sound system absent):"
  table no-heartbeat "$compare_rests"
fi

echo
echo "Sound, as install_sound left it (result, digital driver, MIDI driver, error):"
runs=("${conditions[@]/#/pace-}")
[ -n "$compare_rests" ] && runs+=(no-heartbeat)
for name in "${runs[@]}"; do
  printf '  %-14s %s\n' "$name" "$(sound_state "$name")"
done
echo "  no-music prints: $(grep -m1 'Error reading MIDI' "$out/pace-no-music.out" || echo '(nothing)')"

echo
echo "CPU of the whole game process at TheRest 1, as a share of one core, over stretches of"
echo "steady play; by thread, in the order they start: the game's own, the library's"
echo "background thread (X input, the sound driver's mixing), the library's timer thread:"
printf '  %-14s %6s %-20s %-20s %9s %7s  %s\n' run "CPU %" "by thread %" "wakeups/s by thread" stretches seconds \
  "device: frames/s, peak"
for name in "${runs[@]}"; do
  printf '  %-14s %6s %-20s %-20s %9s %7s  %s\n' "$name" "$(cpu_share "$name")" "$(thread_shares "$name")" \
    "$(thread_wakeups "$name")" "$(wc -l <"$out/$name.cpu")" \
    "$(awk '{ ms += $1 } END { printf "%.1f", ms / 1000 }' "$out/$name.cpu")" "$(sink "$name")"
done
echo "  (the device: what the sound driver wrote to it, set up for $(awk '$1 == "h" { r = $2 } END { print r ? r : "no" }' \
  "$out/pace-music.log") frames/s; the peak level of its samples, of 32768)"

if [ -n "$tracks" ]; then
  echo
  echo "Track changes (digit keys at TheRest 1, with music): the tick whose period holds the load"
  awk -f bench/tracks.awk "$out/pace-music.log" | tee "$out/tracks.txt"
fi

echo
echo "Start-up, $starts runs each: process start to the title on screen, key to the playfield on screen"
printf '  %-10s %10s %10s %10s %10s %14s\n' condition "title med" "title max" "field med" "field max" "poll med/max"
for cond in "${conditions[@]}"; do
  read -r title_median title_max < <(median_max "$out/startup-$cond.txt" 1)
  read -r field_median field_max < <(median_max "$out/startup-$cond.txt" 2)
  read -r poll_median _ < <(median_max "$out/startup-$cond.txt" 4)
  read -r _ poll_max < <(median_max "$out/startup-$cond.txt" 5)
  printf '  %-10s %7s ms %7s ms %7s ms %7s ms %7s/%s ms\n' "$cond" "$title_median" "$title_max" "$field_median" \
    "$field_max" "$poll_median" "$poll_max"
done

echo
echo "Resident memory, the whole game on the test harness's virtual clock:"
sed 's/^/  /' "$out/memory.txt"

if command -v gnuplot >/dev/null; then
  gnuplot -e "out='$out'" bench/plot.gp && echo && echo "Plot: $out/pace.png"
fi

# The targets.
verdict() { if [ "$1" = 1 ]; then echo met; else echo "NOT MET"; fi; }
# at_rest_1 NAME COLUMN: a column of the TheRest 1 row of a pace table
at_rest_1() { awk -v c="$2" '$1 == 1 { print $c }' "$out/$1.txt"; }

echo
echo "Summary (targets at TheRest 1 unless said otherwise):"
printf '  %-44s %-10s %-30s %s\n' target condition measured verdict
for cond in "${conditions[@]}"; do
  name=pace-$cond
  ratio=$(at_rest_1 "$name" 9)
  printf '  %-44s %-10s %-30s %s\n' "tick rate >= 0.97 x retrace rate" "$cond" \
    "$(at_rest_1 "$name" 5) tick/s = ${ratio:--} x 70" "$(verdict "$(awk -v r="$ratio" 'BEGIN { print (r != "" && r >= 0.97) }')")"
done
for cond in "${conditions[@]}"; do
  name=pace-$cond
  median=$(at_rest_1 "$name" 6)
  p99=$(at_rest_1 "$name" 7)
  quotient=$(awk -v m="$median" -v p="$p99" 'BEGIN { if (m > 0) printf "%.3f", p / m }')
  printf '  %-44s %-10s %-30s %s\n' "p99 tick period <= 1.15 x median" "$cond" \
    "$p99 / $median ms = ${quotient:--}" "$(verdict "$(awk -v q="$quotient" 'BEGIN { print (q != "" && q <= 1.15) }')")"
done
for cond in "${conditions[@]}"; do
  share=$(cpu_share "pace-$cond")
  printf '  %-44s %-10s %-30s %s\n' "CPU <= 5 % of one core" "$cond" "$share %" \
    "$(verdict "$(awk -v s="$share" 'BEGIN { print (s != "-" && s <= 5) }')")"
done
for cond in "${conditions[@]}"; do
  read -r longest quantum span < <(awk -f bench/plateau.awk "$out/pace-$cond.dat")
  printf '  %-44s %-10s %-30s %s\n' "no dead range of the speed keys (all pauses)" "$cond" \
    "longest $longest ms ($span), quantum $quantum" "$(verdict "$(awk -v l="$longest" -v q="$quantum" 'BEGIN { print (l > 0 && l <= q) }')")"
done
read -r first_round last_round growth < <(awk '/after round/ { r[++n] = $3; k[n] = $4 }
  END { if (n >= 2) print r[1], r[n], k[n] - k[1]; else print "- - -" }' "$out/memory.txt")
printf '  %-44s %-10s %-30s %s\n' "RSS flat (<= 16 kB from round $first_round to $last_round)" harness \
  "${growth} kB" "$(verdict "$(awk -v g="$growth" 'BEGIN { print (g != "-" && g <= 16) }')")"
read -r title_median title_max < <(median_max "$out/startup-music.txt" 1)
read -r field_median field_max < <(median_max "$out/startup-music.txt" 2)
printf '  %-44s %-10s %-30s %s\n' "start-up to the title, median / max" music "$title_median / $title_max ms" "(no target)"
printf '  %-44s %-10s %-30s %s\n' "key to the playfield, median / max" music "$field_median / $field_max ms" "(no target)"
if [ -s "$out/tracks.txt" ]; then
  printf '  %-44s %-10s %-30s %s\n' "track change: longest tick, its load + play" music \
    "$(awk 'NR > 1 { t = $(NF - 1); if (t > worst) { worst = t; l = $(NF - 5); p = $(NF - 3) } }
      END { printf "%.1f ms, %.2f + %.1f ms", worst, l, p }' "$out/tracks.txt")" "(no target)"
fi
echo
echo "bench: $((SECONDS - bench_started)) s"
