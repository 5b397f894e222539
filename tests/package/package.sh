#!/usr/bin/env bash
# The Debian package as a user gets it: CPack builds it from the build tree, dpkg-deb unpacks it
# into a temporary root, the layout is checked, and the unpacked program is started under a
# private Xvfb (tests/e2e/e2e.sh appear): it must show its face and bind the package's own
# libalmanac.so, not the build tree's. Then it opens the info panel filled from a loopback
# service (e2e.sh info_panel), through the package's fetch helper, which looks in the
# installed layout first; the clock itself must not link libcurl.
#
#   package.sh CPACK BUILD_DIR E2E_SCRIPT PROBE INFO_SERVER
set -euo pipefail
cpack=$1 build=$2 e2e=$3 probe=$4 info_server=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/hx-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "package: FAIL: $*"; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/out" -maxdepth 1 -name 'horalux_*.deb' | head -n 1)
[ -n "$deb" ] || fail "no horalux_*.deb in $work/out"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends | sed 's/^/  /'

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/horalux usr/lib/horalux/libalmanac.so usr/lib/horalux/horalux-fetch usr/share/applications/horalux.desktop \
  usr/share/icons/hicolor/scalable/apps/horalux.svg; do
  [ -e "$root/$f" ] || { dpkg-deb -c "$deb"; fail "$f is not in the package"; }
done
# Nothing else: no static libraries, headers, tests or benchmarks.
others=$(cd "$root" && find . -type f | grep -v -E '^\./usr/(bin/horalux|lib/horalux/libalmanac\.so|lib/horalux/horalux-fetch|share/applications/horalux\.desktop|share/icons/hicolor/scalable/apps/horalux\.svg|share/doc/.*)$' || true)
[ -z "$others" ] || fail "unexpected files: $others"
grep -q '^Exec=horalux$' "$root/usr/share/applications/horalux.desktop" || fail "the desktop entry does not start horalux"
runpath=$(readelf -d "$root/usr/bin/horalux" | grep -E 'RUNPATH|RPATH' || true)
echo "package: ${runpath:-no RUNPATH}"
echo "$runpath" | grep -q '\$ORIGIN/../lib/horalux' || fail "the program's RUNPATH does not name its library folder"
echo "$runpath" | grep -q "$build" && fail "the program's RUNPATH points into the build tree"

[ -x "$root/usr/lib/horalux/horalux-fetch" ] || fail "the fetch helper is not executable"
ldd "$root/usr/bin/horalux" | grep -q libcurl && fail "the program links libcurl (only its fetch helper may)"

HX_E2E_EXPECT_LIB="$root/usr/lib/horalux/libalmanac.so" "$e2e" appear "$root/usr/bin/horalux" settings.conf "$probe"
HX_E2E_INFO_SERVER=$info_server "$e2e" info_panel "$root/usr/bin/horalux" settings.conf "$probe"
