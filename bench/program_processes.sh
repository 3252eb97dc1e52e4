#!/usr/bin/env bash
# Each of the ten programs as a whole process, run headless to its end (`--display=none`, every
# pause answered from an empty standard input), beside the process of a C++ hello world: the
# best of N wall times of each, fork and exec included. The rounds go through all of them in
# turn, so that the host's load falls on each alike.
#
#   bench/program_processes.sh [BUILD_DIR] [N]      (default build/release, 50)
set -euo pipefail
build=${1:-build/release}
rounds=${2:-50}
programs=()
# The ten programs; the sorttest command, built beside them, takes its program as an argument.
for path in "$build"/programs/*; do
  [ -f "$path" ] && [ -x "$path" ] && [ "$(basename "$path")" != sorttest ] && programs+=("$path")
done
[ ${#programs[@]} -gt 0 ] || { echo "no programs in $build/programs: build them first" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '#include <iostream>\nint main() { std::cout << "hello, world\\n"; }\n' >"$scratch/hello.cpp"
${CXX:-c++} -O2 -o "$scratch/hello" "$scratch/hello.cpp"

runs=("$scratch/hello" "${programs[@]}")
declare -a fastest
for (( round = 0; round < rounds; ++round )); do
  for i in "${!runs[@]}"; do
    arguments=()
    (( i == 0 )) || arguments=(--display=none)
    began=$EPOCHREALTIME
    "${runs[i]}" "${arguments[@]}" </dev/null >/dev/null
    ended=$EPOCHREALTIME
    took=$(( ${ended/./} - ${began/./} ))  # microseconds
    (( round == 0 || took < fastest[i] )) && fastest[i]=$took
  done
done

# Microseconds as milliseconds with three decimals; a ratio in hundredths as two decimals.
as_ms() { printf '%d.%03d' $(( $1 / 1000 )) $(( $1 % 1000 )); }
as_ratio() { printf '%d.%02d' $(( $1 / 100 )) $(( $1 % 100 )); }
echo "best of $rounds, whole processes"
printf '%-28s %9s %9s\n' "process" "ms" "x hello"
for i in "${!runs[@]}"; do
  name=$( (( i == 0 )) && echo "hello world" || echo "$(basename "${runs[i]}") --display=none")
  printf '%-28s %9s %9s\n' "$name" "$(as_ms "${fastest[i]}")" "$(as_ratio $(( fastest[i] * 100 / fastest[0] )))"
done
