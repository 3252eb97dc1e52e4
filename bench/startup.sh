#!/usr/bin/env bash
# Whole-process cost of a headless run beside a C++ hello world's process start: the best of N
# runs of each (the rounds interleaved, so that the host's load falls on all alike), in wall
# time and in peak resident memory.
#
#   bench/startup.sh [BUILD_DIR] [N]      (default build/release, 200)
set -euo pipefail
build=${1:-build/release}
rounds=${2:-200}
selsort=$build/programs/selsort
[ -x "$selsort" ] || { echo "no $selsort: build it first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <iostream>\nint main() { std::cout << "hello, world\\n"; }\n' >"$work/hello.cpp"
${CXX:-c++} -O2 -o "$work/hello" "$work/hello.cpp"

names=("hello world" "selsort --version" "selsort --display=none")
commands=("$work/hello" "$selsort --version" "$selsort --display=none")
best=()
for i in "${!commands[@]}"; do best[i]=999999999; done

# Wall time of one run, in microseconds, fork and exec included as for any process.
micros() {
  local start=$EPOCHREALTIME
  $1 </dev/null >/dev/null
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}
for (( round = 0; round < rounds; ++round )); do
  for i in "${!commands[@]}"; do
    t=$(micros "${commands[i]}")
    (( t < best[i] )) && best[i]=$t
  done
done

# Peak resident memory, the least of a few runs, when GNU time is there to read it.
peak() {
  [ -x /usr/bin/time ] || { echo "-"; return; }
  local least=999999999 kb
  for _ in 1 2 3 4 5; do
    kb=$( { /usr/bin/time -f %M $1 </dev/null >/dev/null; } 2>&1 | tail -1)
    (( kb < least )) && least=$kb
  done
  echo "$(( least / 1024 )).$(( least % 1024 * 10 / 1024 )) MB"
}

printf '%-24s %10s %9s %10s\n' "process" "best ms" "x hello" "peak RSS"
for i in "${!commands[@]}"; do
  printf '%-24s %10s %9s %10s\n' "${names[i]}" \
    "$(( best[i] / 1000 )).$(printf '%03d' $(( best[i] % 1000 )))" \
    "$(( best[i] * 100 / best[0] / 100 )).$(printf '%02d' $(( best[i] * 100 / best[0] % 100 )))" \
    "$(peak "${commands[i]}")"
done
