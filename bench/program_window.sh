#!/usr/bin/env bash
# One program watched in a window on a virtual X display: the share of one core the whole
# process takes over SECONDS of wall time at --speed=1 while inssort's sort runs (a few bars
# move at each frame), then over as long paused with F5 (nothing moves), beside the emulation
# of as long shown nowhere (a headless run's processor time for each of its emulated seconds).
# What lies between is the watching: the pacing, painting what changed, scaling it into the
# window, the X server's round trips.
#
#   bench/program_window.sh [BUILD_DIR] [WIDTHxHEIGHT]   (default build/release, 1920x1080)
set -euo pipefail
build=${1:-build/release}
seconds=10
screen=${2:-1920x1080}
program=$build/programs/inssort
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "xdotool is not installed" >&2; exit 2; }
source "$(dirname "$0")/virtual_display.sh"
start_display "$screen"

DISPLAY=$DISPLAY_NAME "$program" --display=window --speed=1 --time=10:00:00.00 </dev/null >/dev/null &
run=$!
watched+=("$run")
window=$(DISPLAY=$DISPLAY_NAME timeout 20 xdotool search --sync --name '^inssort ')
DISPLAY=$DISPLAY_NAME xdotool windowfocus --sync "$window"
# Waits until the title says `words`, then presses `key`.
answer() {
  for _ in $(seq 100); do
    [[ $(DISPLAY=$DISPLAY_NAME xdotool getwindowname "$window") == *"$1"* ]] && break
    sleep 0.1
  done
  DISPLAY=$DISPLAY_NAME xdotool key --clearmodifiers "$2"
}
answer "generating - press a key" Return
answer "drawing - press a key" Return
sleep 1  # the sort under way
sorting=$(share_over "$run" "$seconds")
title=$(DISPLAY=$DISPLAY_NAME xdotool getwindowname "$window")
DISPLAY=$DISPLAY_NAME xdotool key --clearmodifiers F5
sleep 1
paused=$(share_over "$run" "$seconds")
paused_title=$(DISPLAY=$DISPLAY_NAME xdotool getwindowname "$window")

# The headless run's processor time, in microseconds, and its emulated length from its clock's
# start at 10:00:00.00 to the time of day it ends at, the first it prints.
TIMEFORMAT='%6U %6S'
read -r user system < <({ time "$program" --display=none --time=10:00:00.00 >"$build/program_window.out"; } 2>&1)
end=$(awk '/^ 10:/ { split($1, t, ":"); printf "%d\n", (t[2] * 60 + t[3]) * 1000000; exit }' "$build/program_window.out")
rm -f "$build/program_window.out"
headless=$(share $(( 10#${user/./} + 10#${system/./} )) "$end")
echo "inssort at --speed=1, share of one core over $seconds s (${screen} display)"
echo "the window's title after sorting for them: $title"
echo "and after as long paused: $paused_title"
printf '%-36s %s\n' "in a window, sorting" "$(as_percent "$sorting")" "in a window, paused" "$(as_percent "$paused")" \
  "shown nowhere, sorting" "$(as_percent "$headless")" \
  "the watching, sorting" "$(as_percent $(( sorting - headless )))"
