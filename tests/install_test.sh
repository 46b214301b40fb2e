#!/usr/bin/env bash
# Installs the build given as $1 into a temporary DESTDIR and runs the
# installed program from another folder: it must find its catalogue, voices
# and help in its own prefix, and the desktop files must be in place.
set -euo pipefail
build="$1" id="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /opt/orvel >/dev/null
prefix="$tmp/root/opt/orvel"
for file in bin/orvel share/orvel/ORVEL.CSV share/orvel/OSOUND.CSV share/orvel/voice/end.wav \
    share/orvel/help/index.html share/orvel/help/functions-7.html share/applications/$id.desktop \
    share/icons/hicolor/scalable/apps/$id.svg share/metainfo/$id.metainfo.xml share/man/man1/orvel.1; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done

mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
export ORVEL_INI=/nonexistent/ORVEL.INI
[ "$("$prefix/bin/orvel" --version | sed -n 2p)" = "データ: $prefix/share/orvel" ] || fail "data folder not the prefix's"
# SQR is known only from the catalogue; the voices from the sound table beside it.
[ "$("$prefix/bin/orvel" --speak=list -e 'SQR(16)' 2>&1)" = $'4.\nvoice/4.wav voice/end.wav' ] || fail "catalogue or voices"

# The desktop entry's way of starting: data files in $XDG_DATA_HOME/orvel.
XDG_DATA_HOME="$tmp/xdg" "$prefix/bin/orvel" --data-home --data . -e 'X=7' >/dev/null
[ -f "$tmp/xdg/orvel/ORVEL.DT3" ] || fail "--data-home did not put the data files in XDG_DATA_HOME/orvel"
[ ! -e "$tmp/elsewhere/ORVEL.DT3" ] || fail "--data-home wrote into the current directory"
grep -qx 'Exec=orvel --data-home' "$prefix/share/applications/$id.desktop" || fail "Exec line"
# The icon the desktop entry names is the one installed.
icon="$(sed -n 's/^Icon=//p' "$prefix/share/applications/$id.desktop")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon where the desktop entry looks"
grep -qx 'Name\[ja\]=高級関数電卓 ＯＲＶＥＬ' "$prefix/share/applications/$id.desktop" || fail "Name[ja]"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null || fail "AppStream file"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
fi
echo "installed and ran from $tmp/elsewhere"
