#!/usr/bin/env bash
# Makes the read-aloud sample the service streams on /tts/stream: espeak-ng speaks the text, sox
# trims the voice's trailing quiet and resamples to 22,050 Hz mono, lame encodes a constant-bitrate
# MP3 without the Info/Xing frame or ID3 tag (a live stream carries neither). Needs espeak-ng, sox
# and lame. The output is committed, so the service runs without these tools.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
text="${1:-Thanks for the question. In my last project I led the payments rewrite.}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
espeak-ng -v en-us -s 165 -w "$work/spoken.wav" "$text"
sox "$work/spoken.wav" -r 22050 -c 1 -b 16 "$work/sample.wav" reverse silence 1 0.01 0.5% reverse pad 0 0.2
lame --quiet -t --noreplaygain --cbr -b 48 -m m "$work/sample.wav" "$here/sample.mp3"
echo "wrote $here/sample.mp3 ($(stat -c %s "$here/sample.mp3") bytes, $(soxi -D "$work/sample.wav") s)"
