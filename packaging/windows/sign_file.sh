#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (osslsigncode), for the installer build:
#   sign_file.sh <file.exe>
# The certificate and its password come from the environment, never from the repository:
#   TARNWICK_SIGN_PKCS12          the code-signing certificate with its key (.pfx / .p12)
#   TARNWICK_SIGN_PASSWORD        its password (may be empty)
#   TARNWICK_SIGN_TIMESTAMP_URL   an RFC 3161 timestamp server (optional; none: no timestamp)
# The password goes to osslsigncode through a private file, not the command line.
set -euo pipefail
file=$1
: "${TARNWICK_SIGN_PKCS12:?set TARNWICK_SIGN_PKCS12 to the code-signing certificate (.pfx)}"
[[ -r $TARNWICK_SIGN_PKCS12 ]] || { echo "sign_file.sh: cannot read $TARNWICK_SIGN_PKCS12" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 077
printf '%s' "${TARNWICK_SIGN_PASSWORD:-}" >"$work/password"
timestamp=()
[[ -n ${TARNWICK_SIGN_TIMESTAMP_URL:-} ]] && timestamp=(-ts "$TARNWICK_SIGN_TIMESTAMP_URL")

osslsigncode sign -pkcs12 "$TARNWICK_SIGN_PKCS12" -readpass "$work/password" -h sha256 \
  -n "Tarnwick" -i "https://tarnwick.tw" "${timestamp[@]}" -in "$file" -out "$work/signed" >"$work/log" 2>&1 ||
  { cat "$work/log" >&2; echo "sign_file.sh: signing $file failed" >&2; exit 1; }
# Keep the file's permissions; replace only its bytes.
cat "$work/signed" >"$file"
