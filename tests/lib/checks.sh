# The checks of a test script. Each check prints one line, "ok   WHAT" or "FAIL WHAT: why", and
# counts a failure in `failures`; every check returns 0, so a failed one is never mistaken for a
# failed command by the list it stands in. Sourced by the conformance and Wine scripts.

failures=0

ok() { echo "ok   $1"; }
bad() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# expect_eq WHAT GOT WANTED
expect_eq() { if [[ "$2" == "$3" ]]; then ok "$1"; else bad "$1: got '$2', expected '$3'"; fi; }
# expect_has WHAT TEXT PART: PART is somewhere in TEXT.
expect_has() { if grep -qF -- "$3" <<<"$2"; then ok "$1"; else bad "$1: '$3' not in: $2"; fi; }
# expect_line WHAT FILE LINE: FILE has a line that is exactly LINE (no pattern).
expect_line() {
  if grep -qxF -- "$3" "$2" 2>/dev/null; then ok "$1"; else bad "$1: no line '$3' in $2"; fi
}
# expect_match WHAT FILE PATTERN: a line of FILE matches the basic regular expression PATTERN.
expect_match() {
  if grep -q -- "$3" "$2" 2>/dev/null; then ok "$1"; else bad "$1: no line matching '$3' in $2"; fi
}
# expect_empty WHAT FILE: nothing was written to FILE (or it does not exist).
expect_empty() { if [[ -s $2 ]]; then bad "$1: $(cat "$2")"; else ok "$1"; fi; }

# finish_checks: ends the script, with status 1 and the number of failed checks when any failed.
finish_checks() {
  if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# find_pwsh: prints the path of PowerShell 7, from PATH or from where scripts/install-deps puts
# it; fails, printing nothing, when neither has it.
find_pwsh() {
  local installed=${XDG_DATA_HOME:-$HOME/.local/share}/tarnwick-tools/pwsh
  if command -v pwsh; then return 0; fi
  [[ -x $installed ]] || return 1
  echo "$installed"
}
