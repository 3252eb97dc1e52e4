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
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

# A display number no one uses.
number=$(( 200 + $$ % 500 ))
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$(( number + 1 )); done
Xvfb ":$number" -screen 0 "${screen}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
race=
trap 'kill $race $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done

began=$EPOCHREALTIME
DISPLAY=":$number" "$sorttest" race --display=window --speed=1 --time=10:00:00.00 </dev/null >/dev/null &
race=$!
sleep "$seconds"
# Processor time so far, user and system, in clock ticks (fields 14 and 15 of /proc/PID/stat).
used=$(awk '{ print $14 + $15 }' "/proc/$race/stat")
ended=$EPOCHREALTIME
kill -TERM "$race"
wait "$race" || true
race=

# Microseconds of processor in microseconds of wall time as a share of one core in tenths of a per cent.
share() { echo $(( $1 * 1000 / $2 )); }
as_percent() { printf '%d.%d %%' $(( $1 / 10 )) $(( $1 % 10 )); }
window=$(share $(( used * 1000000 / $(getconf CLK_TCK) )) $(( ${ended/./} - ${began/./} )))
# The unseen race's processor and wall times, in milliseconds.
read -r unseen_real unseen_cpu < <("$build/bench/race_bench" --benchmark_filter=race_of_ten_paced_unseen \
  --benchmark_format=csv 2>/dev/null | awk -F, '/race_of_ten_paced_unseen/ { printf "%d %d\n", $3, $4 }')
unseen=$(share "$unseen_cpu" "$unseen_real")
echo "the race of ten at --speed=1 for its first $seconds s, share of one core (${screen} display)"
printf '%-28s %s\n' "in a window" "$(as_percent "$window")" "shown nowhere" "$(as_percent "$unseen")" \
  "the watching" "$(as_percent $(( window - unseen )))"
