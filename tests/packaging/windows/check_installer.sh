#!/usr/bin/env bash
# Proves the Windows installer under Wine, in one fresh Wine prefix of its own, on a private X
# server (the program's message-only window is found across processes only with a display):
#   1. Windows older than 10 1903 (Wine's own default, Windows 7, then 8.1) is refused, silent
#      (status 4, nothing installed) and interactive (the Chinese message, captured);
#   2. an older version, packed with a stand-in for tarnwick.exe, is installed interactively with
#      a Chinese system language: every page is captured; the prefix has no WebView2 runtime (a
#      per-machine 0.0.0.0 registration counts as none), so the missing runtime is said and
#      recorded; the finish page starts the installed program;
#   3. the current installer upgrades it silently while it runs: the running copy is asked to exit
#      and exits, the new files are in place, and the per-user runtime registration is recorded;
#      files, Start-menu shortcut, the application id's registration and the Apps & features entry
#      are read back; the installed tarnwick.exe answers the bundle kind nsis and is stripped;
#   4. with a copy running that will not exit, the older installer and the silent uninstaller end
#      with status 3 and change nothing;
#   5. the silent uninstaller, with a copy running that does exit, removes everything but the
#      user's data folder;
#   6. signing: with a throwaway certificate made here, tarnwick.exe, the setup program and the
#      uninstaller it writes carry signatures that osslsigncode verifies; the built installer is
#      unsigned; the signed one's uninstaller pages are captured as it uninstalls;
#   7. a setup program built to carry the WebView2 bootstrapper (a stand-in here) runs it silently
#      when the runtime is missing and records the version it registered.
# The screenshots go to the folder given last (kept for the reader).
# Usage:
#   check_installer.sh <setup.exe> <makensis> <tarnwick.nsi> <installer stage folder>
#                      <tarnwick_read_bundle_kind.exe> <read_shortcut.exe> <running_copy_standin.exe>
#                      <tarnwick.exe.debug> <fake_webview2_bootstrapper.exe> <screenshot folder>
set -euo pipefail
setup=$1 makensis=$2 nsi=$3 stage=$4 read_kind=$5 read_shortcut=$6 standin=$7 debug_file=$8
bootstrapper=$9 screens=${10}
app_id=com.tarnwick.desktop
sign_script=$(dirname "$nsi")/sign_file.sh
for tool in wine wineserver wineboot Xvfb openbox xdotool import openssl osslsigncode; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps)"; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# No Gecko or Mono prompts, and no Linux menu entries made from the Start-menu shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
unset BROWSER
pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
rm -rf "$screens"
mkdir -p "$screens"

display=""
for n in $(seq 181 220); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n $display ]] || { echo "FAIL: no free X display"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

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
# status <command...>: the command's exit status, printed.
status() { "$@" >/dev/null 2>&1 && echo 0 || echo $?; }
# Whether a copy of the program holds its mutex: yes or no.
running() { wine "$standin" --is-running >/dev/null 2>&1 && echo yes || echo no; }
# wait_until <seconds> <command...>: retries every 0.2 s.
wait_until() {
  local limit=$(($1 * 5)) _
  shift
  for _ in $(seq "$limit"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}
# The newest visible X window whose title has this text; empty when none.
window_with() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
# The titles of the visible windows with Tarnwick in their titles (as UTF-8: a Chinese title
# cannot be searched for, the X name it is matched by is not UTF-8).
window_titles() { xdotool search --onlyvisible --name Tarnwick getwindowname %@ 2>/dev/null; }
# Succeeds when at least <count> visible windows have this text in their titles.
windows_with() { (($(xdotool search --onlyvisible --name "$2" 2>/dev/null | wc -l) >= $1)); }
# shot <name>: the screen as a PNG in the screenshot folder, once what is on it has settled.
shot() { sleep 1.5; import -window root "$screens/$1.png"; echo "screenshot: $screens/$1.png"; }
# key <key>: to the focused window.
key() { xdotool key --clearmodifiers "$1"; }
# Waits for a window of the installer and focuses it; fails the check when none appears.
await_window() {  # await_window <what> <title text>
  if wait_until 30 window_with "$2"; then
    timeout 10 xdotool windowactivate --sync "$(window_with "$2")" >/dev/null 2>&1 || true
    echo "ok: $1 shown"
  else
    echo "FAIL: $1 not shown"
    failures=$((failures + 1))
  fi
}
files_of() { (cd "$1" 2>/dev/null && ls | sort | tr '\n' ' ' | sed 's/ $//'); }

started=$SECONDS
wineboot -i >/dev/null 2>&1
wineserver -w
echo "prefix ready in $((SECONDS - started)) s"
# A stand-in default browser: Wine hands web addresses to the programs listed here.
browser_log=$work/browser.log
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$browser_log" >"$work/browser.sh"
chmod +x "$work/browser.sh"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser.sh" /f >/dev/null 2>&1

user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
local_app_data="$user_dir/AppData/Local"
install_dir="$local_app_data/Programs/Tarnwick"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tarnwick.lnk"
data_dir="$local_app_data/$app_id"
win_install_dir="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\Tarnwick"
uninstall_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$app_id"
app_id_key="HKCU\\Software\\Classes\\AppUserModelId\\$app_id"
webview2_client='Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
chinese="LANG=zh_TW.UTF-8 LC_ALL=zh_TW.UTF-8"

check "installer name" "Tarnwick-0.1.1-setup.exe" "$(basename "$setup")"
check "the built installer is unsigned" "no" \
  "$(osslsigncode verify -in "$setup" >/dev/null 2>&1 && echo yes || echo no)"

# 1. Windows too old: Wine's default version here is Windows 7.
check "Windows 7: silent setup refused" 4 "$(status wine "$setup" /S)"
env $chinese wine "$setup" &
setup_pid=$!
await_window "the too-old message" "Tarnwick"
shot 0-windows-too-old
key Return
wait "$setup_pid" && setup_status=0 || setup_status=$?
check "Windows 7: interactive setup refused" 4 "$setup_status"
wine winecfg -v win81 >/dev/null 2>&1
check "Windows 8.1: silent setup refused" 4 "$(status wine "$setup" /S)"
check "nothing installed on an old Windows" "no" "$([[ -e "$install_dir" ]] && echo yes || echo no)"
check "no Apps & features entry on an old Windows" "no" "$(reg_key_exists "$uninstall_key")"
wine winecfg -v win10 >/dev/null 2>&1  # Wine's Windows 10 is build 18362, the oldest allowed

# 2. The older version, interactive, in Chinese. Its tarnwick.exe is the stand-in.
cp -r "$stage" "$work/old-stage"
cp "$standin" "$work/old-stage/tarnwick.exe"
"$makensis" -V1 -INPUTCHARSET UTF8 -DVERSION=0.1.0 -DAPP_ID=$app_id "-DSTAGE=$work/old-stage" \
  "-DOUTFILE=$work/Tarnwick-0.1.0-setup.exe" "$nsi"
wine reg add "HKLM\\SOFTWARE\\WOW6432Node\\$webview2_client" /v pv /d 0.0.0.0 /f >/dev/null 2>&1
env $chinese wine "$work/Tarnwick-0.1.0-setup.exe" &
setup_pid=$!
await_window "the welcome page" "Tarnwick"
shot 1-welcome
key Return
shot 2-folder
key Return
# The message box over the installer's window.
wait_until 60 windows_with 2 "Tarnwick" && echo "ok: the missing runtime message shown" ||
  { echo "FAIL: the missing runtime message not shown"; failures=$((failures + 1)); }
shot 3-webview2-missing
key Return # 是 (yes): open the download page
shot 4-finish
check "the download page was opened" \
  "https://developer.microsoft.com/en-us/microsoft-edge/webview2/" "$(cat "$browser_log" 2>/dev/null)"
key Return # finish, with "run Tarnwick" ticked
wait "$setup_pid" && setup_status=0 || setup_status=$?
check "interactive setup's status" 0 "$setup_status"
check "the finish page started the program" "yes" "$(wait_until 20 wine "$standin" --is-running && echo yes || echo no)"
old_values=$(reg_key "$uninstall_key")
check "older version installed" "0.1.0" "$(reg_value "$old_values" DisplayVersion)"
check "missing runtime recorded (no registration but 0.0.0.0)" "missing" \
  "$(reg_value "$old_values" WebView2Runtime)"

# What the program's web view would have stored.
mkdir -p "$data_dir/EBWebView/Default"
echo "cookie" >"$data_dir/EBWebView/Default/Cookies"

# 3. The silent upgrade while the older version runs; the runtime is registered for this user.
wine reg add "HKCU\\Software\\$webview2_client" /v pv /d 120.0.2210.91 /f >/dev/null 2>&1
check "upgrade while running: status" 0 "$(status wine "$setup" /S)"
wineserver -w 2>/dev/null || true
check "upgrade while running: the running copy exited" "no" "$(running)"
check "installed files" "WebView2Loader.dll tarnwick.exe tarnwick.ico tarnwick.png uninstall.exe" \
  "$(files_of "$install_dir")"
check "installed tarnwick.exe is the new one" "$(sha256sum <"$stage/tarnwick.exe")" \
  "$(sha256sum <"$install_dir/tarnwick.exe")"
check "installed WebView2Loader.dll is the built one" "$(sha256sum <"$stage/WebView2Loader.dll")" \
  "$(sha256sum <"$install_dir/WebView2Loader.dll")"
check "installed tarnwick.exe's bundle kind" "nsis" \
  "$(run "$read_kind" "$win_install_dir\\tarnwick.exe")"
check "installed tarnwick.exe is stripped" "no symbols" \
  "$(x86_64-w64-mingw32-nm "$install_dir/tarnwick.exe" 2>&1 | grep -o 'no symbols' || echo symbols)"
check "its symbols stay in the build folder" "yes" \
  "$([[ -n $(x86_64-w64-mingw32-nm "$debug_file" 2>/dev/null | head -n1) ]] && echo yes || echo no)"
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
check "uninstall DisplayIcon (the product icon)" "$win_install_dir\\tarnwick.ico" \
  "$(reg_value "$uninstall_values" DisplayIcon)"
check "uninstall Publisher" "tarnwick" "$(reg_value "$uninstall_values" Publisher)"
check "uninstall InstallLocation" "$win_install_dir" "$(reg_value "$uninstall_values" InstallLocation)"
check "uninstall UninstallString" "\"$win_install_dir\\uninstall.exe\"" \
  "$(reg_value "$uninstall_values" UninstallString)"
check "uninstall QuietUninstallString" "\"$win_install_dir\\uninstall.exe\" /S" \
  "$(reg_value "$uninstall_values" QuietUninstallString)"
check "per-user runtime recorded" "120.0.2210.91" "$(reg_value "$uninstall_values" WebView2Runtime)"
check "data folder kept by the upgrade" "cookie" "$(cat "$data_dir/EBWebView/Default/Cookies")"

# 4. A running copy that will not exit: nothing may change.
wine "$standin" --refuse-exit >/dev/null 2>&1 &
refuser=$!
wait_until 20 wine "$standin" --is-running || true
check "downgrade while a copy will not exit: status" 3 \
  "$(status wine "$work/Tarnwick-0.1.0-setup.exe" /S)"
check "  tarnwick.exe unchanged" "$(sha256sum <"$stage/tarnwick.exe")" \
  "$(sha256sum <"$install_dir/tarnwick.exe")"
check "  version unchanged" "0.1.1" "$(reg_value "$(reg_key "$uninstall_key")" DisplayVersion)"
# Run in place (_?=) to see the uninstaller's own status; the launcher always answers 0.
check "uninstall while a copy will not exit: status" 3 \
  "$(status wine "$install_dir/uninstall.exe" /S "_?=$win_install_dir")"
# Interactive, in Chinese: after the confirm page the uninstaller says the program still runs and
# offers retry or cancel; cancel leaves everything (checked below with the silent runs).
env $chinese wine "$install_dir/uninstall.exe" &
await_window "the uninstaller's confirm page" "Tarnwick"
key Return
if wait_until 40 windows_with 2 "Tarnwick"; then
  echo "ok: the still-running message shown"
  shot 7-still-running
  key Escape # 取消 (cancel)
  shot 8-stopped
  key Return # close the stopped uninstaller
else
  echo "FAIL: the still-running message not shown"
  failures=$((failures + 1))
fi
wait_until 20 sh -c '! xdotool search --onlyvisible --name Tarnwick' ||
  { echo "FAIL: the cancelled uninstaller did not end"; failures=$((failures + 1)); }
check "  files kept" "WebView2Loader.dll tarnwick.exe tarnwick.ico tarnwick.png uninstall.exe" \
  "$(files_of "$install_dir")"
check "  shortcut kept" "yes" "$([[ -e "$shortcut" ]] && echo yes || echo no)"
check "  Apps & features entry kept" "yes" "$(reg_key_exists "$uninstall_key")"
check "  application id registration kept" "yes" "$(reg_key_exists "$app_id_key")"
wine taskkill /f /im "$(basename "$standin")" >/dev/null 2>&1 || true
wait "$refuser" 2>/dev/null || true
wait_until 20 sh -c "! wine '$standin' --is-running" || true

# 5. The silent uninstaller while a copy runs that does exit (it copies itself to the temporary
# folder and runs from there: wait for every process to end).
wine "$standin" --report 'C:\standin-report.txt' >/dev/null 2>&1 &
closer=$!
wait_until 20 wine "$standin" --is-running || true
wine "$install_dir/uninstall.exe" /S
wineserver -w 2>/dev/null || true
wait_until 20 sh -c "! wine '$standin' --is-running" || true
wait "$closer" && closer_status=0 || closer_status=$?
check "uninstall while running: the running copy exited with status 0" "0" "$closer_status"
check "  it ended through its window" "started closed" \
  "$(tr -d '\r' <"$WINEPREFIX/drive_c/standin-report.txt" | tr '\n' ' ' | sed 's/ $//')"
check "install folder removed" "no" "$([[ -e "$install_dir" ]] && echo yes || echo no)"
check "shortcut removed" "no" "$([[ -e "$shortcut" ]] && echo yes || echo no)"
check "application id registration removed" "no" "$(reg_key_exists "$app_id_key")"
check "Apps & features entry removed" "no" "$(reg_key_exists "$uninstall_key")"
check "data folder kept by the uninstaller" "cookie" "$(cat "$data_dir/EBWebView/Default/Cookies")"

# 6. Signing with a certificate made for this run only.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tarnwick test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export TARNWICK_SIGN_PASSWORD="throwaway-$RANDOM$RANDOM"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
  -passout env:TARNWICK_SIGN_PASSWORD
export TARNWICK_SIGN_PKCS12=$work/cert.pfx
cp -r "$stage" "$work/signed-stage"
bash "$sign_script" "$work/signed-stage/tarnwick.exe"
"$makensis" -V1 -INPUTCHARSET UTF8 -DVERSION=0.1.1 -DAPP_ID=$app_id "-DSTAGE=$work/signed-stage" \
  "-DSIGN_COMMAND=bash $sign_script" "-DOUTFILE=$work/Tarnwick-0.1.1-setup.exe" "$nsi"
verified() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 && echo yes || { cat "$work/verify.log"; echo no; }; }
check "signed setup program verifies" "yes" "$(verified "$work/Tarnwick-0.1.1-setup.exe")"
check "signed setup installs" 0 "$(status wine "$work/Tarnwick-0.1.1-setup.exe" /S)"
check "installed tarnwick.exe's signature verifies" "yes" "$(verified "$install_dir/tarnwick.exe")"
check "installed uninstaller's signature verifies" "yes" "$(verified "$install_dir/uninstall.exe")"
check "signed tarnwick.exe keeps its bundle kind" "nsis" \
  "$(run "$read_kind" "$win_install_dir\\tarnwick.exe")"

# The language follows the system's UI language: Chinese for Taiwan, Hong Kong and Macao,
# English for every other one (Simplified Chinese too). The uninstaller's title tells which; each
# run is cancelled on its first page.
for case in "zh_TW 解除安裝" "zh_HK 解除安裝" "zh_MO 解除安裝" "zh_CN Uninstall" "de_DE Uninstall" \
  "en_US Uninstall"; do
  locale=${case%% *} title="Tarnwick ${case#* }"
  LANG=$locale.UTF-8 LC_ALL=$locale.UTF-8 wine "$install_dir/uninstall.exe" >/dev/null 2>&1 &
  if wait_until 30 window_with "Tarnwick"; then
    sleep 0.5
    check "$locale: the uninstaller's title" "$title" "$(window_titles | sed 's/ *$//' | tail -1)"
    timeout 10 xdotool windowactivate --sync "$(window_with "Tarnwick")" >/dev/null 2>&1 || true
    key Escape # cancel on the first page
  else
    echo "FAIL: $locale: the uninstaller showed no window"
    failures=$((failures + 1))
  fi
  wait_until 20 sh -c '! xdotool search --onlyvisible --name Tarnwick' ||
    { echo "FAIL: $locale: the uninstaller did not end on Escape"; failures=$((failures + 1)); break; }
done
check "cancelled uninstallers left the program installed" "yes" "$(reg_key_exists "$uninstall_key")"

# The uninstaller's pages, in Chinese.
env $chinese wine "$install_dir/uninstall.exe" &
await_window "the uninstaller's confirm page" "Tarnwick"
shot 5-uninstall-confirm
key Return
shot 6-uninstall-done
key Return
wineserver -w 2>/dev/null || true
check "interactive uninstall removed the install folder" "no" \
  "$([[ -e "$install_dir" ]] && echo yes || echo no)"

# 7. The bootstrapper path: the runtime is missing again (the per-machine 0.0.0.0 is still there).
wine reg delete "HKCU\\Software\\$webview2_client" /f >/dev/null 2>&1 || true
mkdir -p "$work/bootstrapping"
"$makensis" -V1 -INPUTCHARSET UTF8 -DVERSION=0.1.1 -DAPP_ID=$app_id "-DSTAGE=$stage" \
  "-DWEBVIEW2_BOOTSTRAPPER=$bootstrapper" "-DOUTFILE=$work/bootstrapping/Tarnwick-0.1.1-setup.exe" "$nsi"
check "setup carrying the bootstrapper installs" 0 \
  "$(status wine "$work/bootstrapping/Tarnwick-0.1.1-setup.exe" /S)"
check "  it ran the bootstrapper silently" "/silent /install" \
  "$(tr -d '\r' <"$WINEPREFIX/drive_c/webview2-bootstrapper.txt" 2>/dev/null)"
check "  and recorded the runtime it registered" "121.0.2277.83" \
  "$(reg_value "$(reg_key "$uninstall_key")" WebView2Runtime)"

echo "installer check took $((SECONDS - started)) s"
exit $((failures > 0))
