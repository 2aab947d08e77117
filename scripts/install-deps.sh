#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that are not installed yet.
#   scripts/install-deps.sh build   what building and playing need
#   scripts/install-deps.sh test    that, plus what the tests need
#   scripts/install-deps.sh bench   that, plus what the benchmark types and plots with
set -euo pipefail

build_packages=(
  cmake g++ make pkg-config
  liballegro4-dev   # the game library
  libsndfile1-dev   # the media tool writes the crash sound with it
  freepats          # the patch set the library's software synthesizer plays MIDI with
)
test_packages=(
  googletest libgtest-dev
  xvfb libxtst-dev  # the end-to-end tests start their own X server and type at it
  valgrind          # the real binary's run under the memory checker
)
bench_packages=(xdotool gnuplot-nox)

case "${1:-build}" in
  build) wanted=("${build_packages[@]}") ;;
  test)  wanted=("${build_packages[@]}" "${test_packages[@]}") ;;
  bench) wanted=("${build_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 build|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
