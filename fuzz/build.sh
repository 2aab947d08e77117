#!/bin/bash
# Builds the fuzz targets into fuzz/.work/bin:
#   TARGET          libFuzzer, against an instrumented build of the library's own source,
#                   so that the sanitizers and the coverage see inside the readers
#   TARGET.system   a plain main against the installed library, the one the game uses:
#                   for replaying a finding, under valgrind for instance
#   TARGET.afl      AFL++, with "fuzz/build.sh afl"
# The library's source comes from Debian (apt-get source allegro4.4, which needs a
# deb-src line) or from ALLEGRO_SRC. Without it the libFuzzer targets link the installed
# library, whose insides are then neither instrumented nor checked.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$here/.work
mkdir -p "$work/bin"

targets="pcx_fuzzer midi_fuzzer midi_play_fuzzer wav_fuzzer wav_play_fuzzer
         checked_pcx_fuzzer checked_midi_fuzzer checked_wav_fuzzer"

find_source() {
    if [ -n "${ALLEGRO_SRC:-}" ]; then echo "$ALLEGRO_SRC"; return; fi
    local dir
    dir=$(ls -d "$work"/src/allegro-4.4* 2>/dev/null | head -1 || true)
    if [ -z "$dir" ]; then
        mkdir -p "$work/src"
        (cd "$work/src" && apt-get source --download-only allegro4.4 >/dev/null 2>&1 || true
         tarball=$(ls allegro4.4_*.orig.tar.gz 2>/dev/null | head -1 || true)
         if [ -n "$tarball" ]; then tar xzf "$tarball"; fi)
        dir=$(ls -d "$work"/src/allegro-4.4* 2>/dev/null | head -1 || true)
    fi
    echo "$dir"
}

# build_library CC FLAGS OUT: the library alone, static, without X or sound cards.
build_library() {
    local cc=$1 flags=$2 out=$3
    [ -f "$out/lib/liballeg.a" ] && return
    mkdir -p "$out"
    (cd "$out" && CC=$cc CFLAGS="$flags" cmake "$src" -DCMAKE_BUILD_TYPE=None -DSHARED=OFF \
        -DWANT_X11=OFF -DWANT_OSS=OFF -DWANT_ALSA=OFF -DWANT_JACK=OFF -DWANT_SGIAUDIO=OFF \
        -DWANT_MODULES=OFF -DWANT_LINUX_CONSOLE=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF \
        -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF \
        >cmake.log 2>&1 && make -j"$(nproc)" allegro >make.log 2>&1)
}

# build_targets CXX FLAGS LIBRARY_BUILD SUFFIX
build_targets() {
    local cxx=$1 flags=$2 lib=$3 suffix=$4 include libs
    if [ -n "$lib" ]; then
        include="-I$src/include -I$lib/include"
        libs="$lib/lib/liballeg.a -lm -lpthread -ldl -lrt"
    else
        include=$(pkg-config --cflags allegro)
        libs=$(pkg-config --libs allegro)
    fi
    for t in $targets; do
        $cxx -std=c++17 -g -O1 -Wno-deprecated-declarations $flags $include -I"$here/../src" \
            "$here/$t.cpp" $libs -o "$work/bin/$t$suffix"
    done
}

src=$(find_source)
libfuzzer_lib=""
if [ -n "$src" ]; then
    build_library clang "-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fsanitize=fuzzer-no-link" \
        "$work/allegro-libfuzzer"
    libfuzzer_lib=$work/allegro-libfuzzer
else
    echo "no library source: the libFuzzer targets link the installed library" >&2
fi
build_targets clang++ "-fsanitize=fuzzer,address,undefined" "$libfuzzer_lib" ""
build_targets g++ "$here/replay_main.cpp" "" ".system"
clang++ -std=c++17 -O1 $(pkg-config --cflags allegro) "$here/make_seeds.cpp" $(pkg-config --libs allegro) \
    -o "$work/bin/make_seeds"

# AFL++ stops at the first report of UBSan, and the library makes harmless ones on every
# file (null plus zero, shifts of negative numbers): AddressSanitizer alone there.
if [ "${1:-}" = afl ] && [ -n "$src" ]; then
    build_library afl-clang-fast "-g -O1 -fno-omit-frame-pointer -fsanitize=address" "$work/allegro-afl"
    AFL_QUIET=1 build_targets afl-clang-fast++ "-fsanitize=fuzzer,address" "$work/allegro-afl" ".afl"
fi
