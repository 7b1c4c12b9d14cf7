#!/usr/bin/env bash
# Unpacks the font packages the tests use into a private folder, without
# installing them, for a machine whose own fonts must stay as they are.
# CMake looks there when the system lacks any of the test fonts.
#   scripts/fetch-test-fonts.sh [FOLDER]   (default ~/.cache/pdfbytes-test-fonts)
set -euo pipefail
root=${1:-${HOME:-/tmp}/.cache/pdfbytes-test-fonts}
packages=(fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-wqy-zenhei fonts-droid-fallback
          fonts-sil-scheherazade fonts-hosny-amiri fonts-urw-base35 fonts-noto-cjk)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "${packages[@]}" >/dev/null)
mkdir -p "$root"
for deb in "$work"/*.deb; do
  dpkg -x "$deb" "$root"
done
echo "test fonts unpacked into $root"
