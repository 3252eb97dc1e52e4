#!/usr/bin/env bash
# The processor time of selsort watched at --speed=max on an 80 x 25 tmux pane, every pause
# answered with Enter once the pane shows its prompt, beside selsort --display=none and
# selsort --version: the median of N whole processes of each, user and system time together.
#
#   bench/terminal_max.sh [BUILD_DIR] [N]      (default build/release, 9)
set -euo pipefail
build=$(realpath "${1:-build/release}")
rounds=${2:-9}
selsort=$build/programs/selsort
[ -x "$selsort" ] || { echo "no $selsort: build it first" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 2; }

scratch=$(mktemp -d)
socket=terminal_max$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
# A child's processor time in milliseconds, to the microsecond.
cat >"$scratch/cpu.c" <<'C'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
  pid_t pid = fork();
  if (pid == 0) { execv(argv[2], argv + 2); _exit(127); }
  int status;
  struct rusage use;
  wait4(pid, &status, 0, &use);
  FILE* out = fopen(argv[1], "w");
  fprintf(out, "%.3f\n", (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                             (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3);
  fclose(out);
  return 0;
}
C
${CC:-cc} -O2 -o "$scratch/cpu" "$scratch/cpu.c"

watched() {
  local out=$scratch/watched
  rm -f "$out"
  tmux -L "$socket" new-session -d -x 80 -y 25 "$scratch/cpu $out $selsort --display=terminal --speed=max; sleep 1"
  while [ ! -s "$out" ]; do
    if [[ $(tmux -L "$socket" capture-pane -p 2>/dev/null) == *"press a key"* ]]; then
      tmux -L "$socket" send-keys Enter
      # An Enter the pane lost is sent again after a while.
      for (( look = 0; look < 50; ++look )); do
        [[ $(tmux -L "$socket" capture-pane -p 2>/dev/null) == *"press a key"* ]] || break
        sleep 0.005
      done
    fi
    sleep 0.01
  done
  tmux -L "$socket" kill-server 2>/dev/null || true
  cat "$out"
}
alone() { "$scratch/cpu" "$scratch/alone" "$selsort" "$@" </dev/null >/dev/null; cat "$scratch/alone"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -a on_terminal headless version
for (( round = 0; round < rounds; ++round )); do
  on_terminal+=("$(watched)")
  headless+=("$(alone --display=none)")
  version+=("$(alone --version)")
done
t=$(printf '%s\n' "${on_terminal[@]}" | median)
h=$(printf '%s\n' "${headless[@]}" | median)
v=$(printf '%s\n' "${version[@]}" | median)
echo "median of $rounds whole processes, processor time"
printf '%-52s %8s ms\n' "selsort --version" "$v" "selsort --display=none" "$h" \
  "selsort --display=terminal --speed=max (tmux, Enter)" "$t"
awk -v t="$t" -v h="$h" 'BEGIN { printf "the terminal at max: %.1f times the headless process\n", t / h }'
