# Sourced by the window benchmarks: a virtual X display of the benchmark's own, and the share
# of one core that a process takes over a stretch of wall time.
#
#   start_display WIDTHxHEIGHT     sets DISPLAY_NAME; the server ends with the benchmark
#   share_over PID SECONDS         prints the share of one core PID takes over the next SECONDS,
#                                  in tenths of a per cent
#   as_percent TENTHS              prints "14.1 %"
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }

watched=()  # the processes the benchmark started, ended with it, the display's server last
end_watched() {
  local i
  for (( i = ${#watched[@]} - 1; i >= 0; i-- )); do
    kill "${watched[i]}" 2>/dev/null && wait "${watched[i]}" 2>/dev/null || true
  done
}
trap end_watched EXIT

start_display() {
  # A display number no one uses.
  local number=$(( 200 + $$ % 500 ))
  while [ -e "/tmp/.X11-unix/X$number" ]; do number=$(( number + 1 )); done
  Xvfb ":$number" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  watched+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  DISPLAY_NAME=":$number"
}

# Processor time so far, user and system, in microseconds (fields 14 and 15 of /proc/PID/stat).
processor_time() { echo $(( $(awk '{ print $14 + $15 }' "/proc/$1/stat") * 1000000 / $(getconf CLK_TCK) )); }

# Microseconds of processor in microseconds of wall time as a share of one core in tenths of a per cent.
share() { echo $(( $1 * 1000 / $2 )); }

share_over() {
  local began=$EPOCHREALTIME used
  used=$(processor_time "$1")
  sleep "$2"
  used=$(( $(processor_time "$1") - used ))
  local ended=$EPOCHREALTIME
  share "$used" $(( ${ended/./} - ${began/./} ))
}

as_percent() { printf '%d.%d %%' $(( $1 / 10 )) $(( $1 % 10 )); }
