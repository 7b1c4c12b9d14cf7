#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix private to the build tree.
# No display is needed: the library only asks Wine's GDI for a screen DC,
# fonts and text metrics, which work without an X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${PDFBYTES_WINEPREFIX:=${HOME:-/tmp}/.cache/pdfbytes-wine}"
export WINEPREFIX="$PDFBYTES_WINEPREFIX"
# Wine's own errors are kept aside and shown only when the program fails
# (a missing DLL, a crash), so that a program that succeeds writes to
# standard error exactly what it wrote itself.
export WINEDEBUG=err+all,fixme-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
# Debian's wine wrapper prints a hint about 32-bit Wine unless Wine's errors
# are silenced; the 64-bit loader it runs is called directly.
if [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine
else
  wine=$(command -v wine64 || command -v wine)
fi
# A prefix is made once, by the first of the programs that start at the same
# time in it; the others wait for it. The tests give each font set a prefix of
# its own (cmake/test_fonts.cmake), made under the set's fontconfig file.
ready="$WINEPREFIX/.pdfbytes-ready"
if [ ! -f "$ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot -i >/dev/null 2>&1 || true
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX/.pdfbytes-lock"
fi
# A program whose standard error is a terminal keeps it (it may draw on it):
# Wine's errors are silenced then, as for any interactive run.
if [ -t 2 ]; then
  export WINEDEBUG=-all
  exec "$wine" "$@"
fi
wine_errors=$(mktemp)
start_failure=$(mktemp)
trap 'rm -f "$wine_errors" "$start_failure"' EXIT
# One start of the program. Wine sometimes cannot set up a new process's
# address space on a loaded host ("failed to map the shared user data"):
# the program has not run then, so the start is made again.
start_program() {
  : >"$wine_errors"
  : >"$start_failure"
  exec 3> >(while IFS= read -r line || [ -n "$line" ]; do
    case $line in
      # What the first program of a Wine session has Wine say of a desktop
      # without a display and of the menu builder turned off above: nothing of
      # the program, so never shown as what made it fail.
      *:err:wineboot:process_run_key*winemenubuilder*) ;;
      *:err:winediag:nodrv_CreateWindow*) ;;
      *:err:systray:initialize_systray*) ;;
      *"failed to map the shared user data"*) printf '%s\n' "$line" >>"$start_failure" ;;
      [0-9a-f][0-9a-f][0-9a-f][0-9a-f]:err:*) printf '%s\n' "$line" >>"$wine_errors" ;;
      *) printf '%s\n' "$line" >&2 ;;
    esac
  done)
  local sorter=$!
  status=0
  "$wine" "$@" 2>&3 || status=$?
  exec 3>&-
  wait "$sorter"
}
status=0
for _ in 1 2 3; do
  start_program "$@"
  if [ "$status" -eq 0 ] || [ ! -s "$start_failure" ]; then
    break
  fi
done
if [ -s "$start_failure" ] && [ "$status" -ne 0 ]; then
  cat "$start_failure" >&2
fi
if [ "$status" -ne 0 ] && [ -s "$wine_errors" ]; then
  echo "wine-run.sh: $1 failed with $status; Wine reported:" >&2
  cat "$wine_errors" >&2
fi
exit "$status"
