#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what a desktop
# needs (the program, a valid desktop entry, the icon in every size), the
# manual page and the licence and notices, then makes the Debian package and
# checks its control fields and contents and that lintian finds no error and
# no warning in it.
# Usage: install_test.sh BUILD_DIR QT_MAJOR
set -euo pipefail
build=$1
qt=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # description, command...
    local what=$1; shift
    if "$@" >"$work/out" 2>&1; then echo "ok: $what"; else echo "FAIL: $what"; cat "$work/out"; fail=1; fi
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "program in bin/" test -x "$work/prefix/bin/panorin"
check "desktop entry is valid" desktop-file-validate "$work/prefix/share/applications/panorin.desktop"
check "desktop entry starts the program" grep -qx 'Exec=panorin' "$work/prefix/share/applications/panorin.desktop"
check "desktop entry names the icon" grep -qx 'Icon=panorin' "$work/prefix/share/applications/panorin.desktop"
check "scalable icon" test -s "$work/prefix/share/icons/hicolor/scalable/apps/panorin.svg"
for size in 16 24 32 48 64 128 256; do
    png="$work/prefix/share/icons/hicolor/${size}x${size}/apps/panorin.png"
    check "icon ${size}x${size}" python3 -c "
import struct, sys
data = open('$png', 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
w, h = struct.unpack('>II', data[16:24])
assert (w, h) == ($size, $size), (w, h)"
done

doc="$work/prefix/share/doc/panorin"
check "licence and notices" test -s "$doc/copyright" -a -s "$doc/third-party.md" -a -s "$doc/changelog.gz"
check "machine-readable copyright" grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
MANPATH="$work/prefix/share/man" MANWIDTH=200 man panorin >"$work/man" 2>&1 || true
check "man panorin shows the page" grep -q '^ *--station-memory FILE' "$work/man"
check "the page names the installed notices" grep -q "$doc/third-party.md" "$work/man"

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/panorin_*.deb)
dpkg-deb --info "$deb" >"$work/info"
dpkg-deb --contents "$deb" >"$work/contents"
check "package name" grep -q '^ Package: panorin$' "$work/info"
check "package depends on the Qt $qt runtime" grep -Eq "^ Depends:.*libqt${qt}(widgets|core)" "$work/info"
check "package holds the program" grep -q ' ./usr/bin/panorin$' "$work/contents"
check "package holds the desktop entry" grep -q ' ./usr/share/applications/panorin.desktop$' "$work/contents"
check "package holds the icon" grep -q ' ./usr/share/icons/hicolor/256x256/apps/panorin.png$' "$work/contents"
check "package holds the manual page" grep -q ' ./usr/share/man/man1/panorin.1.gz$' "$work/contents"
check "package holds the copyright file" grep -q ' ./usr/share/doc/panorin/copyright$' "$work/contents"
check "package holds the changelog" grep -q ' ./usr/share/doc/panorin/changelog.gz$' "$work/contents"
check "package holds the notices" grep -q ' ./usr/share/doc/panorin/third-party.md$' "$work/contents"
check "short description fits" awk '/^ Description:/ { exit !(length($0) - 14 <= 80) }' "$work/info"
check "lintian finds no error and no warning" lintian --fail-on error,warning "$deb"
exit $fail
