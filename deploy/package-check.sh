#!/usr/bin/env bash
# The two packages as Debian takes them, after a build (./zivo test):
#   deploy/package-check.sh      (BUILD_DIR=path overrides build/)
# Checks:
#   - cpack makes larkmoor-arcd and larkmoor-zivo, and lintian finds no
#     error or warning in either;
#   - the service links only libraries it calls (no OpenGL, libcurl or
#     libarchive of its own) and depends on no Qt Quick, QML or GTK package;
#   - the app depends on the service package of its own version.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
VERSION="$(sed -n 's/^project(LarkmoorZivo VERSION \([0-9.]*\) .*/\1/p' "$ROOT/CMakeLists.txt")"
ARCD_DEB="$BUILD_DIR/larkmoor-arcd_${VERSION}_amd64.deb"
ZIVO_DEB="$BUILD_DIR/larkmoor-zivo_${VERSION}_amd64.deb"

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}
say() { printf '[%5ss] %s\n' "$SECONDS" "$*"; }

for tool in cpack lintian dpkg-deb readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./zivo installs it)"
done
rm -f "$ARCD_DEB" "$ZIVO_DEB"
(cd "$BUILD_DIR" && cpack -G DEB >cpack.log 2>&1) || fail "cpack: $(tail -n 20 "$BUILD_DIR/cpack.log")"
[ -f "$ARCD_DEB" ] && [ -f "$ZIVO_DEB" ] || fail "cpack did not make both packages"
say "cpack made $(basename "$ARCD_DEB") and $(basename "$ZIVO_DEB")"

lintian_status=0
said="$(lintian --fail-on error,warning "$ARCD_DEB" "$ZIVO_DEB" 2>&1)" || lintian_status=$?
said="$(grep -v 'running with root privileges' <<<"$said" || true)"
[ "$lintian_status" -eq 0 ] || fail "lintian: $said"
[ -z "$said" ] || say "lintian notes: $said"
say "lintian finds no error or warning"

unpacked="$(mktemp -d "${TMPDIR:-/tmp}/larkmoor-package.XXXXXX")"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$ARCD_DEB" "$unpacked"
needed="$(readelf -d "$unpacked/usr/bin/larkmoor-arcd" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')"
for leak in libOpenGL libGLX libEGL libcurl libarchive libQt6Quick libQt6Qml; do
    if grep -q "^$leak" <<<"$needed"; then fail "larkmoor-arcd links $leak, which it does not call"; fi
done
depends="$(dpkg-deb -f "$ARCD_DEB" Depends)"
if grep -Eq 'qml|quick|gtk|libcurl' <<<"$depends"; then fail "larkmoor-arcd depends on the desktop: $depends"; fi
dpkg-deb -f "$ZIVO_DEB" Depends | grep -q "larkmoor-arcd (= $VERSION)" || fail "larkmoor-zivo does not depend on larkmoor-arcd $VERSION"
say "larkmoor-arcd links $(wc -l <<<"$needed") libraries, none of the desktop's; larkmoor-zivo depends on it"
say "package check passed"
