#!/usr/bin/env bash
# Makes the looping, silent video of the mock interview's side panel: frames drawn by
# scripts/interviewer-frames.mjs, encoded as VP8 in WebM with GStreamer, so the file is the
# project's own and is remade on any Debian machine (packages gstreamer1.0-tools, -plugins-base,
# -plugins-good). The build runs it when the file is missing.
# Usage: scripts/make-interviewer-video.sh [output.webm]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/web/public/media/interviewer.webm}"
SIZE=320
FPS=24
SECONDS_LONG=4
mkdir -p "$(dirname "$OUT")"
TMP="$OUT.part"
trap 'rm -f "$TMP"' EXIT
node "$ROOT/scripts/interviewer-frames.mjs" "$SIZE" "$FPS" "$SECONDS_LONG" | gst-launch-1.0 -q \
  fdsrc fd=0 ! rawvideoparse width="$SIZE" height="$SIZE" format=rgba framerate="$FPS/1" \
  ! videoconvert ! vp8enc deadline=1 target-bitrate=250000 keyframe-max-dist="$FPS" threads=1 \
  ! webmmux ! filesink location="$TMP"
mv "$TMP" "$OUT"
echo "$OUT: $(stat -c %s "$OUT") bytes"
