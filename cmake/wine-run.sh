#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix private to the build tree.
# No display is needed: the library only asks Wine's GDI for a screen DC,
# fonts and text metrics, which work without an X server.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${PDFBYTES_WINEPREFIX:=${HOME:-/tmp}/.cache/pdfbytes-wine}"
export WINEPREFIX="$PDFBYTES_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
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
exec "$wine" "$@"
