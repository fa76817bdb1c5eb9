#!/usr/bin/env bash
# Proves the Windows installer under Wine, in a fresh Wine prefix of its own:
#   1. an older version (the same files packed as 0.1.0) installs silently (/S);
#   2. the user's web view data folder gets something in it, as a run of the program would;
#   3. the current installer installs over it: files, Start-menu shortcut (target, working folder,
#      icon, application id), the application id's registration and the Apps & features entry are
#      read back, and the installed tarnwick.exe answers the bundle kind nsis;
#   4. the silent uninstaller removes all of that and leaves the data folder as it was.
# Usage:
#   check_installer.sh <setup.exe> <makensis> <tarnwick.nsi> <installer stage folder>
#                      <tarnwick_read_bundle_kind.exe> <read_shortcut.exe>
set -euo pipefail
setup=$1 makensis=$2 nsi=$3 stage=$4 read_kind=$5 read_shortcut=$6
app_id=com.tarnwick.desktop

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Gecko or Mono prompts, and no Linux menu entries made from the Start-menu shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check <what> <expected> <actual>
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    printf 'FAIL: %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
run() { wine "$@" 2>/dev/null | tr -d '\r'; }
# A key's values as `reg query` prints them (one Wine start per key, read once).
reg_key() { run reg query "$1"; }
# One value's data from such a listing; empty when absent.
reg_value() {
  awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }' <<<"$1"
}
reg_key_exists() { wine reg query "$1" >/dev/null 2>&1 && echo yes || echo no; }

started=$SECONDS
wineboot -i >/dev/null 2>&1
echo "prefix ready in $((SECONDS - started)) s"

user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
local_app_data="$user_dir/AppData/Local"
install_dir="$local_app_data/Programs/Tarnwick"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarnwick.lnk"
data_dir="$local_app_data/$app_id"
win_install_dir="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Tarnwick"
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"
app_id_key="HKCU\\Software\\Classes\\AppUserModelId\\$app_id"

check "installer name" "Tarnwick-0.1.1-setup.exe" "$(basename "$setup")"

# 1. The older version.
"$makensis" -V1 -INPUTCHARSET UTF8 -DVERSION=0.1.0 -DAPP_ID=$app_id "-DSTAGE=$stage" \
  "-DOUTFILE=$work/Tarnwick-0.1.0-setup.exe" "$nsi"
wine "$work/Tarnwick-0.1.0-setup.exe" /S
wineserver -w 2>/dev/null || true
check "older version installed" "0.1.0" "$(reg_value "$(reg_key "$uninstall_key")" DisplayVersion)"

# 2. What the program's web view would have stored.
mkdir -p "$data_dir/EBWebView/Default"
echo "cookie" >"$data_dir/EBWebView/Default/Cookies"

# 3. The upgrade.
wine "$setup" /S
wineserver -w 2>/dev/null || true
check "installed files" "WebView2Loader.dll tarnwick.exe tarnwick.png uninstall.exe" \
  "$(cd "$install_dir" && ls | sort | tr '\n' ' ' | sed 's/ $//')"
check "installed WebView2Loader.dll is the built one" "$(sha256sum <"$stage/WebView2Loader.dll")" \
  "$(sha256sum <"$install_dir/WebView2Loader.dll")"
check "installed tarnwick.exe's bundle kind" "nsis" \
  "$(run "$read_kind" "$win_install_dir\\tarnwick.exe")"
check "shortcut" \
  "target=$win_install_dir\\tarnwick.exe
working=$win_install_dir
icon=$win_install_dir\\tarnwick.exe,0
app_id=$app_id" \
  "$(run "$read_shortcut" "C:\\users\\$(id -un)\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Tarnwick.lnk")"
app_id_values=$(reg_key "$app_id_key")
uninstall_values=$(reg_key "$uninstall_key")
check "application id DisplayName" "Tarnwick" "$(reg_value "$app_id_values" DisplayName)"
check "application id IconUri" "$win_install_dir\\tarnwick.png" "$(reg_value "$app_id_values" IconUri)"
check "uninstall DisplayName" "Tarnwick" "$(reg_value "$uninstall_values" DisplayName)"
check "uninstall DisplayVersion (upgraded)" "0.1.1" "$(reg_value "$uninstall_values" DisplayVersion)"
check "uninstall Publisher" "tarnwick" "$(reg_value "$uninstall_values" Publisher)"
check "uninstall InstallLocation" "$win_install_dir" "$(reg_value "$uninstall_values" InstallLocation)"
check "uninstall UninstallString" "\"$win_install_dir\\uninstall.exe\"" \
  "$(reg_value "$uninstall_values" UninstallString)"
check "uninstall QuietUninstallString" "\"$win_install_dir\\uninstall.exe\" /S" \
  "$(reg_value "$uninstall_values" QuietUninstallString)"
check "data folder kept by the upgrade" "cookie" "$(cat "$data_dir/EBWebView/Default/Cookies")"

# 4. The uninstaller (it copies itself to the temporary folder and runs from there: wait for
# every process to end).
wine "$install_dir/uninstall.exe" /S
wineserver -w 2>/dev/null || true
sleep 1
wineserver -w 2>/dev/null || true
check "install folder removed" "no" "$([[ -e "$install_dir" ]] && echo yes || echo no)"
check "shortcut removed" "no" "$([[ -e "$shortcut" ]] && echo yes || echo no)"
check "application id registration removed" "no" "$(reg_key_exists "$app_id_key")"
check "Apps & features entry removed" "no" "$(reg_key_exists "$uninstall_key")"
check "data folder kept by the uninstaller" "cookie" "$(cat "$data_dir/EBWebView/Default/Cookies")"

echo "installer check took $((SECONDS - started)) s"
exit $((failures > 0))
