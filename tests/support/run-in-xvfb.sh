#!/bin/sh
# Runs a test program inside a virtual X display of its own. Xvfb picks a
# free display number itself (-displayfd), so runs started together, from
# this build or another on the same machine, never share or lose a display
# (xvfb-run -a checks for a free number and starts the server later, and
# two runs can pick the same one). Usage: run-in-xvfb.sh WxHxD PROGRAM [ARGS]
set -u
screen="$1"
shift
fifo_dir=$(mktemp -d) || exit 1
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
server=$!
read -r number <"$fifo_dir/display"
if [ -z "${number:-}" ]; then
    echo "run-in-xvfb: Xvfb did not start:" >&2
    cat "$fifo_dir/xvfb.log" >&2
    wait "$server"
    exit 1
fi
DISPLAY=":$number" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
