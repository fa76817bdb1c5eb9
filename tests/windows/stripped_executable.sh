#!/usr/bin/env bash
# The release executable goes out without symbols; they stay beside it (EXE.debug), which the
# executable names in its .gnu_debuglink section: stripped_executable.sh OBJDUMP EXE
set -uo pipefail
objdump=$1 exe=$2 debug=$2.debug
failures=0
check() {
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
check "the executable has no debug sections" '! "$objdump" -h "$exe" | grep "\.debug_" >/dev/null'
check "the executable has no symbol table" \
  '! "$objdump" -t "$exe" | grep -E "^\[ *[0-9]+\]\(sec" >/dev/null'
check "the executable names its debug file" \
  '"$objdump" -s -j .gnu_debuglink "$exe" | grep "$(basename "$debug" | cut -c1-12)" >/dev/null'
check "the debug file beside it has the symbols" \
  '"$objdump" -t "$debug" | grep -E " (wmain|main)$" >/dev/null'
((failures == 0))
