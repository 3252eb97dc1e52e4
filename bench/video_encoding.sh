#!/usr/bin/env bash
# What writing a video costs beside the video's own length: each program run headless with
# --record=FILE.webm and FILE.mp4 at the original pace, its processor time (user and system,
# the best of N runs) against the seconds the video plays, from ffprobe. The encoders run on
# one thread, so this is the share of one core.
#
#   bench/video_encoding.sh [BUILD_DIR] [N] [PROGRAM...]   (default build/release, 3, selsort)
set -euo pipefail
build=${1:-build/release}
rounds=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
programs=("${@:-selsort}")
command -v ffprobe >/dev/null || { echo "ffprobe is needed to read the video's length" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Processor seconds of one run, user and system.
cpu_seconds() {
  local TIMEFORMAT='%U %S' times
  times=$( { time "$@" </dev/null >/dev/null 2>/dev/null; } 2>&1)
  echo "${times% *} + ${times#* }" | bc
}

printf '%-10s %-5s %10s %10s %10s\n' program video "plays s" "cpu s" "share"
for program in "${programs[@]}"; do
  binary=$build/programs/$program
  [ -x "$binary" ] || { echo "no $binary: build it first" >&2; exit 2; }
  for format in webm mp4; do
    file=$work/$program.$format
    best=999999
    for (( round = 0; round < rounds; ++round )); do
      t=$(cpu_seconds "$binary" --display=none --time=10:00:00.00 --record="$file")
      best=$(echo "if ($t < $best) $t else $best" | bc)
    done
    plays=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
    printf '%-10s %-5s %10.2f %10.2f %9.1f%%\n' "$program" "$format" "$plays" "$best" \
      "$(echo "scale=4; 100 * $best / $plays" | bc)"
  done
done
