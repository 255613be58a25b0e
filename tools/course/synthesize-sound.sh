#!/bin/sh
# Makes one model sentence sound of the course from its speech text (first
# line: the voice role "key", "A" or "B"; second line: the English text).
# espeak-ng speaks it, sox makes it 16 kHz mono, lame encodes the MP3.
#   synthesize-sound.sh SPEECH_TEXT OUTPUT.mp3
set -eu
speech_text=$1
output=$2

# The two speakers of a dialog must be told apart by ear.
role=$(sed -n 1p "$speech_text")
case "$role" in
  key) voice=en-us+f4 ;;
  A)   voice=en-us+m3 ;;
  B)   voice=en-us+f2 ;;
  *)   echo "$speech_text:1: error: unknown voice role \"$role\"" >&2; exit 1 ;;
esac
words_per_minute=145

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n 2p "$speech_text" > "$work/text.txt"
espeak-ng -v "$voice" -s "$words_per_minute" -f "$work/text.txt" -w "$work/speech.wav"
sox "$work/speech.wav" -r 16000 -c 1 -b 16 "$work/speech16k.wav" norm -1
mkdir -p "$(dirname "$output")"
lame --quiet -m m -b 48 "$work/speech16k.wav" "$output.partial"
mv "$output.partial" "$output"
