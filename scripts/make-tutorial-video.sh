#!/usr/bin/env bash
# Makes the short tutorial clip the service serves to the session page's tutorial panel: a few
# seconds of a moving test pattern with a quiet tone, VP8 + Vorbis in WebM. Built with GStreamer
# elements from Debian (gstreamer1.0-plugins-base and -good), so the file is the project's own and
# can be remade on any Debian machine.
# Usage: scripts/make-tutorial-video.sh [output.webm]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/service/assets/tutorial/tutorial.webm}"
SECONDS_LONG=4
FPS=15
mkdir -p "$(dirname "$OUT")"
gst-launch-1.0 -q \
  videotestsrc pattern=ball num-buffers=$((SECONDS_LONG * FPS)) \
  ! "video/x-raw,width=320,height=180,framerate=${FPS}/1" ! videoconvert \
  ! vp8enc deadline=1 target-bitrate=96000 ! queue ! mux. \
  audiotestsrc wave=sine freq=440 volume=0.05 num-buffers=$((SECONDS_LONG * 44100 / 1024)) samplesperbuffer=1024 \
  ! audioconvert ! vorbisenc quality=0.1 ! queue ! mux. \
  webmmux name=mux ! filesink location="$OUT"
echo "$OUT: $(stat -c %s "$OUT") bytes"
