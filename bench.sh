#!/usr/bin/env bash
# Pace benchmark: builds the game, runs the real binary under an Xvfb display of its
# own with bench/tickmeter.cpp preloaded, steps the tick pause (TheRest) with the
# game's own speed keys and prints ticks per second and the tick period beside the
# ideal for a 70 Hz retrace. A second run, without the game's 1 ms timer heartbeat,
# shows what the library's emulated retrace gives on its own.
#
#   BENCH_TICKS=120          ticks measured at each pause
#   BENCH_RESTS="1 2 ... 30" pauses measured, in ms
#   BENCH_COMPARE_RESTS="1 10 20 30"  pauses measured without the heartbeat
#                            (empty: no comparison run)
#
# Logs, tables and the plot (pace.png, with gnuplot) go to build/bench/.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
out=$root/build/bench

ticks_wanted=${BENCH_TICKS:-120}
rests=${BENCH_RESTS:-$(seq -s ' ' 1 30)}
compare_rests=${BENCH_COMPARE_RESTS-1 10 20 30}

# The default build configures the tests too, and the run needs Xvfb and xdotool.
scripts/install-deps.sh bench

cmake -S . -B build >/dev/null
make -C build -j8 >/dev/null
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.out "$out"/*.dat "$out"/*.txt "$out"/pace.png "$out"/display
g++ -std=c++17 -Wall -Wextra -O2 -shared -fPIC bench/tickmeter.cpp -o "$out/libtickmeter.so" -ldl
[ -f build/title.pcx ] || { echo "bench: build/title.pcx is missing" >&2; exit 1; }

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
export DISPLAY=":$(head -n1 "$out/display")"

now_ms() { local us=${EPOCHREALTIME/./}; echo $((us / 1000)); }

# The game is a child of this shell: once it ends it stays a zombie until waited for.
game_running() {
  local stat
  stat=$(cat "/proc/$game_pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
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

# run NAME NO_HEARTBEAT PAUSES...
run() {
  local name=$1 no_heartbeat=$2
  shift 2
  log=$out/$name.log
  : >"$log"
  vsyncs=0
  last_vsync_change=$(now_ms)
  last_space=0
  local started
  started=$(now_ms)
  (cd build && exec env TICKMETER_LOG="$log" TICKMETER_NO_HEARTBEAT="$no_heartbeat" \
    LD_PRELOAD="$out/libtickmeter.so" ./trails >"$out/$name.out" 2>&1) &
  game_pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(xdotool search --name '^trails$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "bench: the game opened no window (see $out/$name.out)" >&2; exit 1; }

  local pause
  for pause in "$@"; do
    set_pause "$pause"
    measure
    printf '\r%s: %2d ms, %d ticks ' "$name" "$pause" "$clean" >&2
  done
  echo >&2

  local i
  for i in $(seq 0 23); do
    game_running || break
    ((i % 4)) || hold q 0.2
    sleep 0.25
  done
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=
  echo "$name: $(((($(now_ms) - started) + 500) / 1000)) s" >&2
}

table() {
  local name=$1 pauses=$2
  awk -f bench/ticks.awk "$out/$name.log" | sort -k1,1n -k2,2g |
    awk -v data="$out/$name.dat" -v pauses="$pauses" -f bench/summary.awk | tee "$out/$name.txt"
}

# shellcheck disable=SC2086
run pace 0 $rests
[ -n "$compare_rests" ] && run no-heartbeat 1 $compare_rests

echo
echo "Pace of the real game against a 70 Hz retrace ($ticks_wanted ticks a pause):"
table pace "$rests"
if [ -n "$compare_rests" ]; then
  echo
  echo "For comparison only: the same game with its 1 ms timer heartbeat not installed"
  echo "(the library's emulated retrace on its own):"
  table no-heartbeat "$compare_rests"
fi

if command -v gnuplot >/dev/null; then
  gnuplot -e "out='$out'" bench/plot.gp && echo && echo "Plot: $out/pace.png"
fi
