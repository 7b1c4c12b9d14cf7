#!/usr/bin/env bash
# Installs a build tree into a scratch prefix, checks the layout, and builds
# and runs a small C host against the installed files twice: with pkg-config
# and with find_package(pdfbytes).
#   install_test.sh linux|windows BUILD_DIR SOURCE_DIR [TOOL_FILE...]
set -euo pipefail
target=$1 build=$2 source=$(cd "$3" && pwd)
shift 3
tools=("$@")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pdfbytes-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "install test: $*" >&2; exit 1; }
expect_file() { [ -f "$prefix/$1" ] || fail "missing $1"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

expect_file include/pdfbytes.h
expect_file lib/pkgconfig/pdfbytes.pc
expect_file lib/cmake/pdfbytes/pdfbytesConfig.cmake
expect_file lib/cmake/pdfbytes/pdfbytesConfigVersion.cmake
expect_file share/doc/pdfbytes/LICENSE
for tool in "${tools[@]}"; do
  expect_file "bin/$tool"
done

header_version=$(sed -n 's/^#define PDFBYTES_VERSION_STRING "\(.*\)"$/\1/p' "$prefix/include/pdfbytes.h")
pc_version=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --modversion pdfbytes)
[ "$header_version" = "$pc_version" ] || fail "pdfbytes.pc says $pc_version, the header $header_version"

if [ "$target" = linux ]; then
  expect_file bin/pdfbytes
  expect_file lib/libpdfbytes.so.$header_version
  [ -L "$prefix/lib/libpdfbytes.so" ] || fail "no libpdfbytes.so link for linking"
  soname=$(objdump -p "$prefix/lib/libpdfbytes.so.$header_version" | awk '$1 == "SONAME" {print $2}')
  [ "$soname" = "libpdfbytes.so.${header_version%%.*}" ] || fail "SONAME is '$soname'"
  # The installed tool finds the installed library by itself.
  "$prefix/bin/pdfbytes" --version | grep -qx "pdfbytes $header_version (library [0-9]*)" ||
    fail "the installed tool does not run"

  flags=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --cflags --libs pdfbytes)
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Werror -o "$work/with-pkg-config" "$here/consumer/consumer.c" $flags
  LD_LIBRARY_PATH=$prefix/lib "$work/with-pkg-config" | grep -qx "pdfbytes $header_version" ||
    fail "the program built with pkg-config does not run"

  cmake -S "$here/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER=cc >"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "find_package failed"; }
  cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "the find_package build failed"; }
  "$work/consumer/consumer" | grep -qx "pdfbytes $header_version" ||
    fail "the program built with find_package does not run"
else
  expect_file bin/pdfbytes.dll
  expect_file bin/libpdfbytes.dll.a
  expect_file bin/pdfbytes.exe
  wine_run=$source/cmake/wine-run.sh
  export WINEPATH
  WINEPATH=$(printf 'Z:%s' "$prefix/bin" | tr / '\\')

  flags=$(PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --cflags --libs pdfbytes)
  # shellcheck disable=SC2086
  x86_64-w64-mingw32-gcc -std=c99 -Wall -Werror -o "$work/with-pkg-config.exe" \
    "$here/consumer/consumer.c" $flags
  "$wine_run" "$work/with-pkg-config.exe" | tr -d '\r' | grep -qx "pdfbytes $header_version" ||
    fail "the program built with pkg-config does not run under Wine"

  # The toolchain file confines package searches to the mingw sysroot, so the
  # package is named by its folder.
  cmake -S "$here/consumer" -B "$work/consumer" -G Ninja \
    --toolchain "$source/cmake/toolchain-mingw64.cmake" \
    -Dpdfbytes_DIR="$prefix/lib/cmake/pdfbytes" >"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log"; fail "find_package failed"; }
  cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "the find_package build failed"; }
  "$wine_run" "$work/consumer/consumer.exe" | tr -d '\r' | grep -qx "pdfbytes $header_version" ||
    fail "the program built with find_package does not run under Wine"
fi
echo "install test: $target layout, pkg-config and find_package all work"
