#!/usr/bin/env bash
# cmake --install into a temporary prefix, and a staged one as a package build does.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

media=(title.pcx title.mid 1.mid 2.mid 3.mid 4.mid 5.mid 6.mid 7.mid 8.mid scream.wav patches.cfg)

check_tree() {  # ROOT PREFIX: files under ROOT, naming paths under PREFIX
  local root=$1 prefix=$2 data=$1$2/share/games/trails
  [ -x "$root$prefix/games/trails" ] || fail "no launcher in $prefix/games"
  [ -x "$root$prefix/lib/games/trails/trails" ] || fail "no binary in $prefix/lib/games/trails"
  for file in "${media[@]}"; do
    cmp -s "$build/$file" "$data/$file" || fail "$file not installed as built"
  done
  grep -qx "patches = $prefix/share/games/trails/patches.cfg" "$data/allegro.cfg" ||
    fail "allegro.cfg does not name the installed patch index"
  grep -q "cd \"$prefix/share/games/trails\"" "$root$prefix/games/trails" ||
    fail "the launcher does not start the game in its data directory"
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "" "$prefix"

# The launcher really runs the installed binary: without a display it gives the
# game's own report.
set +e
report=$(env -u DISPLAY "$prefix/games/trails" 2>&1 >/dev/null)
status=$?
set -e
[ "$status" -eq 1 ] || fail "launcher without a display: exit status $status"
[ "$report" = "Unable to start the Allegro library: no display (is DISPLAY set?)" ] ||
  fail "launcher without a display: '$report'"

DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null
check_tree "$work/stage" /usr

if [ "$failures" -eq 0 ]; then echo "install: all checks passed"; else exit 1; fi
