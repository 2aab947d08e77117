#!/bin/bash
# fuzz/run.sh SECONDS [afl]: builds the targets, writes the seeds and runs every
# libFuzzer target (and with "afl" the AFL++ build of each too) for SECONDS, side by
# side, two processes each. Findings land in fuzz/.work/findings/TARGET/ (crash-*,
# timeout-*, oom-*, leak-*) and fuzz/.work/afl/TARGET/default/{crashes,hangs}/;
# fuzz/triage.sh sorts them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$here/.work
seconds=${1:?usage: fuzz/run.sh SECONDS [afl]}
mode=${2:-}
media=${TRAILS_MEDIA_DIR:-$here/../build}

"$here/build.sh" $mode

seeds=$work/seeds
mkdir -p "$seeds/pcx" "$seeds/mid" "$seeds/wav"
"$work/bin/make_seeds" "$seeds"
cp "$media"/*.pcx "$seeds/pcx/" 2>/dev/null || true
cp "$media"/*.mid "$seeds/mid/" 2>/dev/null || true
cp "$media"/*.wav "$seeds/wav/" 2>/dev/null || true

declare -A kind=([pcx_fuzzer]=pcx [midi_fuzzer]=mid [midi_play_fuzzer]=mid [wav_fuzzer]=wav
                 [wav_play_fuzzer]=wav [checked_pcx_fuzzer]=pcx [checked_midi_fuzzer]=mid
                 [checked_wav_fuzzer]=wav)
targets=${FUZZ_TARGETS:-${!kind[@]}}

# A request the allocator cannot meet gets null, as it does from the C library, so
# that only what the reader does with its memory counts; a request over the RSS limit
# is still reported (oom-*).
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
pids=()
for target in $targets; do
    corpus=$work/corpus/$target findings=$work/findings/$target
    mkdir -p "$corpus" "$findings"
    # A real picture or piece is larger than libFuzzer's default 4 KB limit.
    (cd "$findings" && TMPDIR=/dev/shm "$work/bin/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2560 -max_len=600000 -print_final_stats=1 -fork=2 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 "$corpus" "$seeds/${kind[$target]}" >"$findings/log.txt" 2>&1) &
    pids+=($!)
    if [ "$mode" = afl ] && [ -x "$work/bin/$target.afl" ]; then
        out=$work/afl/$target
        mkdir -p "$out"
        (ASAN_OPTIONS=$ASAN_OPTIONS:abort_on_error=1:symbolize=0 AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 \
            AFL_SKIP_CRASHES=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 TMPDIR=/dev/shm \
            timeout "$seconds" afl-fuzz -i "$seeds/${kind[$target]}" -o "$out" -t 10000 -m none \
            -- "$work/bin/$target.afl" >"$out/log.txt" 2>&1 || true) &
        pids+=($!)
    fi
done
wait "${pids[@]}" || true

for target in $targets; do
    echo "$target: $(ls "$work/findings/$target" | grep -c -- '-') findings in fuzz/.work/findings/$target"
    if [ "$mode" = afl ] && [ -d "$work/afl/$target/default" ]; then
        echo "$target (AFL++): $(ls "$work/afl/$target/default/crashes" "$work/afl/$target/default/hangs" 2>/dev/null |
            grep -c id:) crashes and hangs in fuzz/.work/afl/$target/default"
    fi
done
