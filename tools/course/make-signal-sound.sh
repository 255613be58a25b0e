#!/bin/sh
# Makes the program's two signal sounds with sox, 16 kHz mono, encoded by lame:
#   ding         a soft two-tone chime before each listening step
#   test_passed  a short rising arpeggio when a test is passed
#   make-signal-sound.sh ding|test_passed OUTPUT.mp3
set -eu
name=$1
output=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# note FILE FREQUENCY START LENGTH DECAY: a sine with a soft attack that
# dies away over its last DECAY seconds, starting START seconds in.
note() {
  sox -n -r 16000 -c 1 -b 16 "$1" synth "$4" sine "$2" fade q 0.015 fade l 0 "$4" "$5" pad "$3" 0 vol 0.5
}

case "$name" in
  ding)
    note "$work/1.wav" 784.0 0 0.55 0.5       # G5
    note "$work/2.wav" 1046.5 0.14 0.7 0.65   # C6
    ;;
  test_passed)
    note "$work/1.wav" 523.3 0 0.5 0.45       # C5
    note "$work/2.wav" 659.3 0.11 0.5 0.45    # E5
    note "$work/3.wav" 784.0 0.22 0.5 0.45    # G5
    note "$work/4.wav" 1046.5 0.33 0.9 0.85   # C6
    ;;
  *)
    echo "make-signal-sound.sh: unknown signal sound \"$name\"" >&2
    exit 1
    ;;
esac

sox -m "$work"/[0-9].wav "$work/signal.wav" gain -n -3
mkdir -p "$(dirname "$output")"
lame --quiet -m m -b 48 "$work/signal.wav" "$output.partial"
mv "$output.partial" "$output"
