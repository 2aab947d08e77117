#!/bin/bash
# fuzz/triage.sh TARGET FILE...: runs each input once through a fuzz target and prints
# one line for it: the sanitizer's verdict, the first frame inside the library's source
# and the time taken. UBSan's reports of shifts of negative numbers and of null plus
# zero, which the library makes on every file, are left out.
here=$(cd "$(dirname "$0")" && pwd)
target=$1; shift
for f in "$@"; do
    start=$(date +%s%N)
    out=$(ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 TMPDIR=/dev/shm timeout 60 \
        "$here/.work/bin/$target" -timeout=20 -rss_limit_mb=2560 "$f" 2>&1)
    rc=$?
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    report=$(echo "$out" | grep -v "left shift of negative\|applying zero offset to null" |
        grep -E "ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|deadly signal" | head -1)
    verdict=$(echo "$report" | sed -E 's/.*(ERROR: [A-Za-z]+: [a-z-]+( [a-z-]+)?).*/\1/; s/.*runtime error: //')
    [ $rc = 124 ] && verdict="still running after 60 s"
    frame=$(echo "$out" | grep -v "left shift of negative\|applying zero offset to null" |
        grep -oE "allegro-4[^ ]*/src/[a-z0-9/_]+\.c:[0-9]+" | grep -v "src/allegro.c:698" | head -1 | sed 's|.*/src/|src/|')
    echo "${verdict:-clean} | ${frame:--} | ${ms} ms | $(basename "$f") ($(stat -c %s "$f") bytes)"
done
