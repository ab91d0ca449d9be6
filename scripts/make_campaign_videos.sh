#!/usr/bin/env bash
# Makes the sample cross-promotion clips the local project service serves
# (resources/ProjectService/videos). The results are committed, so only a
# change to the clips needs this script and the `ffmpeg` command
# (apt-get install ffmpeg).
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/resources/ProjectService/videos"
mkdir -p "$out"

# name, test pattern, hue shift: one look per promoted game.
clips=(
  "marble-rush.mp4 testsrc 0"
  "paper-planes-duel.mp4 testsrc 90"
  "jelly-stack.mp4 testsrc 220"
)
for clip in "${clips[@]}"; do
  read -r name pattern hue <<<"$clip"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "${pattern}=size=480x270:rate=30" -t 4 \
    -vf "hue=h=${hue}" -c:v libx264 -pix_fmt yuv420p -crf 32 -preset veryslow \
    -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact \
    "$out/$name"
  echo "$name: $(stat -c %s "$out/$name") bytes"
done
