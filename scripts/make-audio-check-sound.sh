#!/usr/bin/env bash
# Makes the sound the pre-start audio check plays: a short rising chime (C5, E5, G5, then the
# chord), mono MP3. Built from tones with sox and encoded with lame, so the file is the project's
# own and can be remade on any Debian machine (packages sox and lame).
# Usage: scripts/make-audio-check-sound.sh [output.mp3]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/web/src/assets/sounds/audio-check.mp3}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

RATE=44100
note() { # name frequency seconds
  sox -n -r "$RATE" -c 1 -b 16 "$WORK/$1.wav" synth "$3" sine "$2" fade q 0.01 "$3" 0.08 vol 0.45
}
note c 523.25 0.26
note e 659.25 0.26
note g 783.99 0.26
sox -n -r "$RATE" -c 1 -b 16 "$WORK/chord.wav" \
  synth 1.6 sine 523.25 sine 659.25 sine 783.99 remix - fade q 0.01 1.6 1.2 vol 0.5
sox "$WORK/c.wav" "$WORK/e.wav" "$WORK/g.wav" "$WORK/chord.wav" "$WORK/chime.wav" pad 0 0.1

mkdir -p "$(dirname "$OUT")"
lame --quiet -m m -b 64 --noreplaygain "$WORK/chime.wav" "$OUT"
echo "$OUT: $(soxi -D "$WORK/chime.wav") s, $(stat -c %s "$OUT") bytes"
