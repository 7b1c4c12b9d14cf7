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
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
