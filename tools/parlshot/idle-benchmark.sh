#!/bin/sh
# The idle benchmark: Parl is driven to each page and left alone there; one
# line of figures a page. Headless it runs in virtual time (paints and the
# work they cost per second of the program's clock); with --sdl2 it runs on
# the sdl2 backend under a virtual X display in real time (CPU from the
# kernel's accounting, the GUI thread's wake-ups, resident memory).
#
#   tools/parlshot/idle-benchmark.sh [--sdl2] [build folder] [seconds]
#
# The installation tree is the build's own unless IDLE_BENCHMARK_ROOT names
# another.
set -eu
backend=headless
if [ "${1:-}" = "--sdl2" ]; then
    backend=sdl2
    shift
fi
build=${1:-build}
seconds=${2:-30}
shot="$build/tools/parlshot/parlshot"
root=${IDLE_BENCHMARK_ROOT:-$build/root}
picture=$(mktemp --suffix=.png)
trap 'rm -f "$picture"' EXIT
for page in welcome courses key-sentence key-sentence-test dialog-training dialog-test free-dialog; do
    if [ "$backend" = sdl2 ]; then
        QUORVELLAN_BACKEND=sdl2 xvfb-run -a -s "-screen 0 1280x800x24" \
            "$shot" "$root" "$picture" "$page" "--idle=$seconds" | grep '^page='
    else
        "$shot" "$root" "$picture" "$page" "--idle=$seconds" | grep '^page='
    fi
done
