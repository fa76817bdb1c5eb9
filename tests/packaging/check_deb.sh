#!/usr/bin/env bash
# Builds the Debian package from a build folder and reads it back: package fields, the files it
# installs, the desktop entry (desktop-file-validate must say nothing), the icon sizes, the
# copyright and changelog, the bundle kind of the packed executable, that the packed executable is
# stripped while its debug information stays in the build folder, and what lintian says (no
# errors).
#   check_deb.sh <build folder> <tarnwick_read_bundle_kind> <built tarnwick>
set -euo pipefail
build=$1 reader=$2 built=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check <what> <expected> <actual>
  if [[ "$2" == "$3" ]]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

# gzip instead of xz: the same package, packed faster.
if ! cpack --config "$build/CPackConfig.cmake" -B "$work/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
    >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/out/*.deb)
check "one package" 1 "${#debs[@]}"
deb=${debs[0]}
check "file name" "tarnwick_0.1.1_$(dpkg --print-architecture).deb" "$(basename "$deb")"
check "Package" tarnwick "$(dpkg-deb -f "$deb" Package)"
check "Version" 0.1.1 "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libwebkit2gtk-4.1-0* && "$depends" == *libayatana-appindicator3-1* ]] &&
  echo "ok: Depends names the web view and tray libraries" ||
  { echo "FAIL: Depends: $depends"; failures=$((failures + 1)); }
check "Recommends the CJK font of the pages" fonts-noto-cjk "$(dpkg-deb -f "$deb" Recommends)"

expected_files="./usr/bin/tarnwick
./usr/share/applications/com.tarnwick.desktop.desktop
./usr/share/doc/tarnwick/changelog.gz
./usr/share/doc/tarnwick/copyright
./usr/share/man/man1/tarnwick.1.gz"
for size in 16 24 32 48 64 256; do
  expected_files+=$'\n'"./usr/share/icons/hicolor/${size}x${size}/apps/com.tarnwick.desktop.png"
done
check "files" "$(sort <<<"$expected_files")" \
  "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"

dpkg-deb -x "$deb" "$work/root"
entry="$work/root/usr/share/applications/com.tarnwick.desktop.desktop"
check "desktop-file-validate says nothing" "" "$(desktop-file-validate "$entry" 2>&1)"
check "Name" "Tarnwick" "$(sed -n 's/^Name=//p' "$entry")"
check "Name[zh_TW]" "鷺影 台股到價提醒" "$(sed -n 's/^Name\[zh_TW\]=//p' "$entry")"
check "Icon" "com.tarnwick.desktop" "$(sed -n 's/^Icon=//p' "$entry")"
check "Exec names the installed program" "tarnwick" "$(sed -n 's/^Exec=//p' "$entry")"
check "Categories" "Office;Finance;" "$(sed -n 's/^Categories=//p' "$entry")"

for size in 16 24 32 48 64 256; do
  png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/com.tarnwick.desktop.png"
  # PNG signature, then IHDR's width and height (big-endian) at bytes 16..23.
  check "icon ${size}x${size}" "89504e470d0a1a0a $size $size" \
    "$(od -An -tx1 -N8 "$png" | tr -d ' \n') $((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n'))) $((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))"
done

check "packed executable's bundle kind" deb "$("$reader" "$work/root/usr/bin/tarnwick")"
[[ -x "$work/root/usr/bin/tarnwick" ]] && echo "ok: executable" ||
  { echo "FAIL: not executable"; failures=$((failures + 1)); }
check "the build folder's executable stays unstamped" none "$("$reader" "$built")"

doc="$work/root/usr/share/doc/tarnwick"
check "copyright is machine-readable" "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$(head -n1 "$doc/copyright")"
# gzip -9n: no file name and no time in the header (bytes 4..9: flags, then a zero time).
check "changelog packed without name or time" "00 00000000" \
  "$(od -An -tx1 -j3 -N1 "$doc/changelog.gz" | tr -d ' \n') $(od -An -tx1 -j4 -N4 "$doc/changelog.gz" | tr -d ' \n')"
check "changelog's latest entry is this version" "tarnwick (0.1.1) unstable; urgency=medium" \
  "$(gzip -dc "$doc/changelog.gz" | head -n1)"

# Stripped: no symbol table and no debug sections in the packed copy; the debug information is
# beside the built executable, and the packed copy links to it.
sections=$(readelf -SW "$work/root/usr/bin/tarnwick")
check "packed executable has no symbol table or debug sections" "" \
  "$(grep -oE '\.(symtab|debug_[a-z]+)' <<<"$sections" | sort -u | tr '\n' ' ')"
check "packed executable links to its debug information" "tarnwick.debug" \
  "$(readelf -p .gnu_debuglink "$work/root/usr/bin/tarnwick" 2>/dev/null | sed -n 's/^ *\[ *0\] *//p')"
grep -q '\.debug_info' <(readelf -SW "$built.debug" 2>/dev/null) &&
  echo "ok: debug information kept in the build folder" ||
  { echo "FAIL: no debug information in $built.debug"; failures=$((failures + 1)); }

# lintian: errors fail the test; its warnings and notes are printed for the reader.
if lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  echo "ok: lintian reports no errors"
else
  echo "FAIL: lintian reports errors"
  failures=$((failures + 1))
fi
grep -v 'running with root privileges' "$work/lintian.log" | sed 's/^/  lintian: /' || true

exit $((failures > 0))
