#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests: wine_run.sh PREFIX ICU_FOLDER PROGRAM [ARGS...]
# PREFIX is the run's Wine prefix (made by wine_prefix.sh); ICU_FOLDER holds the ICU DLLs and the
# forwarding icu.dll, put on the program's DLL search path. The program's exit status is ours.
set -euo pipefail
prefix=$(realpath -m "$1") icu_folder=$(realpath -m "$2")
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine maps the Linux root to drive Z:.
export WINEPATH="Z:${icu_folder//\//\\}"
exec wine "$@"
