#!/usr/bin/env bash
# The race of ten watched in a window at the original pace, on a virtual X display: the
# processor time the whole process takes over its first SECONDS of wall time, as a share of
# one core, beside the same race paced the same way for as long and shown nowhere (race_bench's
# race_of_ten_paced_unseen: the ten emulations in lockstep, a frame every 1/60 s). What lies
# between is the watching: painting what changed, scaling it into the window, the X server's
# round trips.
#
#   bench/race_window.sh [BUILD_DIR] [WIDTHxHEIGHT]   (default build/release, 1920x1080)
set -euo pipefail
build=${1:-build/release}
seconds=10  # as long as race_of_ten_paced_unseen runs
screen=${2:-1920x1080}
sorttest=$build/programs/sorttest
[ -x "$sorttest" ] || { echo "no $sorttest: build it first" >&2; exit 2; }
source "$(dirname "$0")/virtual_display.sh"
start_display "$screen"

# From the race's start: its processor time so far over its wall time so far.
began=$EPOCHREALTIME
DISPLAY=$DISPLAY_NAME "$sorttest" race --display=window --speed=1 --time=10:00:00.00 </dev/null >/dev/null &
race=$!
watched+=("$race")
sleep "$seconds"
used=$(processor_time "$race")
ended=$EPOCHREALTIME
window=$(share "$used" $(( ${ended/./} - ${began/./} )))
# The unseen race's processor and wall times, in milliseconds.
read -r unseen_real unseen_cpu < <("$build/bench/race_bench" --benchmark_filter=race_of_ten_paced_unseen \
  --benchmark_format=csv 2>/dev/null | awk -F, '/race_of_ten_paced_unseen/ { printf "%d %d\n", $3, $4 }')
unseen=$(share "$unseen_cpu" "$unseen_real")
echo "the race of ten at --speed=1 for its first $seconds s, share of one core (${screen} display)"
printf '%-28s %s\n' "in a window" "$(as_percent "$window")" "shown nowhere" "$(as_percent "$unseen")" \
  "the watching" "$(as_percent $(( window - unseen )))"
