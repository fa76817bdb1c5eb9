#!/usr/bin/env bash
# Makes a fresh Wine prefix for one test run: wine_prefix.sh PREFIX [ICU_FOLDER]. Any earlier
# prefix there is removed first. The DLLs of ICU_FOLDER (ICU and the forwarding icu.dll) go to the
# prefix's system folder, where Windows keeps its icu.dll and the only place the program loads it
# from. Prints how long the initialisation took (also kept in PREFIX.seconds).
set -euo pipefail
prefix=$(realpath -m "$1")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A server left from an earlier run of this prefix must not outlive its folder.
[[ -d "$prefix" ]] && wineserver -k 2>/dev/null || true
rm -rf "$prefix"
start=$(date +%s.%N)
wineboot -i >/dev/null 2>&1
wineserver -w
if [[ -n ${2:-} ]]; then
  cp "$2"/*.dll "$prefix/drive_c/windows/system32/"
fi
seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
echo "$seconds" >"$prefix.seconds"
echo "Wine prefix $prefix made in $seconds s"
