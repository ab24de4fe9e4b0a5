#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder, as tools/vimra package
# does, and checks what it holds and declares.
# Usage: check_package.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog file readelf strings gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (tools/install-deps installs it)"
    exit 77  # skipped
  fi
done

out=$build/package-test
rm -rf "$out"
if ! cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out.log" 2>&1; then
  cat "$out.log"
  echo "FAIL cpack"
  exit 1
fi
deb=$out/vimra2_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "FAIL no $deb"; ls "$out"; exit 1; }

failures=0
checks=0
expect() {  # name, then the command that must succeed
  local name=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    printf 'ok   %s\n' "$name"
  else
    printf 'FAIL %s\n' "$name"
    failures=$((failures + 1))
  fi
}

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
holds() { grep -qxF "./$1" <<<"$contents"; }
for path in \
  usr/bin/Vimra2 \
  usr/libexec/vimra2/Vimra2 \
  usr/share/applications/dk.vimra.Vimra2.desktop \
  usr/share/metainfo/dk.vimra.Vimra2.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/dk.vimra.Vimra2.svg \
  usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/dk.vimra.Vimra2.png \
  usr/share/man/man1/Vimra2.1.gz \
  usr/share/doc/vimra2/copyright \
  usr/share/doc/vimra2/changelog.gz \
  usr/lib/vimra2/libvimra_print.so; do
  expect "holds $path" holds "$path"
done

field() { dpkg-deb --field "$deb" "$1"; }
expect "Depends found by dpkg-shlibdeps" grep -q 'libqt6widgets6' <<<"$(field Depends)"
expect "Depends on the print system, for the printing library" \
  grep -q 'libcups2' <<<"$(field Depends)"
expect "Recommends the fonts and Qt's Danish" \
  grep -qx 'fonts-liberation, qt6-translations-l10n' <<<"$(field Recommends)"
expect "Description in English" grep -q "Cohen's d" <<<"$(field Description)"
expect "Description in Danish" grep -q 'lommeregner' <<<"$(field Description)"

unpacked=$out/root
dpkg-deb --extract "$deb" "$unpacked"
expect "copyright names the licence" \
  grep -q '^License: GPL-3.0-or-later' "$unpacked/usr/share/doc/vimra2/copyright"
expect "the changelog's newest entry is this version" \
  bash -c "[[ \"\$(dpkg-parsechangelog -l '$unpacked/usr/share/doc/vimra2/changelog.gz' -S Version)\" == '$version' ]]"
for program in usr/bin/Vimra2 usr/libexec/vimra2/Vimra2; do
  expect "no run path in $program" \
    bash -c "! readelf --dynamic '$unpacked/$program' | grep -qE 'RPATH|RUNPATH'"
done
expect "the command links no Qt" \
  bash -c "! readelf --dynamic '$unpacked/usr/bin/Vimra2' | grep -q 'NEEDED.*Qt'"
expect "the window program starts without the print system's libraries" \
  bash -c "! readelf --dynamic '$unpacked/usr/libexec/vimra2/Vimra2' | grep -qE 'PrintSupport|cups'"
# The window program loads the printing library from the folder it names
# relative to its own.
print_module=$(strings -el "$unpacked/usr/libexec/vimra2/Vimra2" | grep -m 1 '^/\.\..*/libvimra_print\.so$')
expect "the window program names the printing library's installed place" \
  test -f "$unpacked/usr/libexec/vimra2$print_module"
expect "the packaged command runs" \
  bash -c "[[ \"\$(env -u DISPLAY QT_QPA_PLATFORM=xcb '$unpacked/usr/bin/Vimra2' --version)\" == 'Vimra2 $version' ]]"
# Without a display the window program fails as Qt's xcb does, which shows
# that the command found and started it in its installed place.
expect "the packaged command starts the packaged window program" \
  bash -c "ulimit -c 0; env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '$unpacked/usr/bin/Vimra2' 2>&1 | grep -q '^qt\.qpa\.xcb'"
expect "the man page is compressed" \
  bash -c "gzip -dc '$unpacked/usr/share/man/man1/Vimra2.1.gz' | grep -q '^\\.TH VIMRA2 1 .*Vimra2 $version'"

echo "$((checks - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
