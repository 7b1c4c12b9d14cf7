#!/usr/bin/env bash
# Installs every Debian package that building both binaries, the tests,
# the fuzzers and the benchmarks need. Run as root on a fresh machine.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
packages=(
  # toolchains
  build-essential cmake ninja-build pkg-config clang lld libclang-rt-14-dev
  # formatting and the static checks of CI (.clang-format, .clang-tidy)
  clang-format clang-tidy
  g++-mingw-w64-x86-64 libz-mingw-w64-dev
  # Windows build runs its tests here
  wine wine64
  # Linux platform layer
  zlib1g-dev libfreetype-dev libfontconfig-dev libicu-dev
  # AES and SHA-2 of the Linux library
  libssl-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev valgrind
  # independent oracles used by the tests
  python3 python3-pil python3-fonttools python3-freetype qpdf poppler-utils openssl coreutils locales
  libwmf-bin mupdf-tools
  # the report tool's bidirectional ordering is compared with GNU FriBidi's
  libfribidi0
  # the AES tests' independent AES
  python3-cryptography
  # the standard tools the benchmarks compare with, and the ratio plot
  gzip xxd python3-matplotlib python3-img2pdf
  # peak memory of the report tool (bench/report_memory.sh)
  time
  # the subsetter the font benchmark compares with
  libharfbuzz-dev
  # fonts the tests measure (cmake/test_fonts.cmake lists the files they use)
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-wqy-zenhei fonts-droid-fallback
  # OpenType fonts with CFF outlines: Nimbus Sans and Roman, Noto Sans CJK (a collection)
  fonts-urw-base35 fonts-noto-cjk
  # Arabic faces that map only the letters and shape through their own GSUB
  fonts-sil-scheherazade fonts-hosny-amiri
  # fonts the tests must not see: installing them shows that the tests run on
  # their own fonts alone (they would change substitutions and the
  # Liberation faces otherwise)
  fonts-urw-base35 fonts-croscore fonts-liberation2
)

if [ "$(id -u)" -ne 0 ]; then
  echo "setup.sh installs packages and must run as root" >&2
  exit 1
fi

apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
fc-cache -f >/dev/null

# A decimal-comma locale, so tests can show that number formatting ignores it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  locale-gen >/dev/null
fi
