#!/usr/bin/env bash
# .ci/readme-commands on small READMEs of its own: the commands of ```sh blocks and the "$ "
# lines of other blocks run in order, a shown output is compared (a "host ms" column aside),
# and a failing command or a different output fails it; an install with apt-get is simulated.
# Usage: tests/readme_commands_test.sh RUNNER
set -euo pipefail
runner=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fence='```'
good() {
  cat <<README
# A project

${fence}sh
sudo apt-get install -y bash
echo made >made.txt   # a comment after a command
${fence}

${fence}
\$ cat made.txt
made
\$ printf 'name  count  host ms\\nfirst      3     0.7\\n'
name  count  host ms
first      3     1.9
${fence}

${fence}text
\$ not a command: a text block is not run
${fence}
README
}
good >README.md
"$runner" README.md >log 2>&1 || { cat log; echo "a good README failed"; exit 1; }
grep -q "all 4 commands of README.md succeeded" log || { cat log; echo "not four commands"; exit 1; }

expect_failure() {
  local what=$1
  "$runner" README.md >log 2>&1 && { cat log; echo "passed with $what"; exit 1; }
  return 0
}
good | sed 's/^first      3     1.9$/first      4     1.9/' >README.md
expect_failure "an output other than the README shows"
good | sed 's/^echo made >made.txt.*/false/' >README.md
expect_failure "a failing command"
good | sed 's/install -y bash/install -y no-such-package-of-debian/' >README.md
expect_failure "an install of a package that does not exist"
echo "readme-commands: checked"
