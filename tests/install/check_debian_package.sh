#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack into a fresh folder and
# checks its name, its fields (Depends: with zlib, expat and libssl under their Debian
# names), its files, and that lintian reports no error. Exits 77 (skipped) without the Debian tools.
# Usage: check_debian_package.sh <build folder> <version>
set -euo pipefail
build="$1"
version="$2"
for tool in dpkg-deb dpkg-shlibdeps cpack; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: package not checked"; exit 77; }
done
out="$(mktemp -d "${TMPDIR:-/tmp}/zarn-deb.XXXXXX")"
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb="$out/zarnmsx1_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$out"; echo "FAIL: no $deb"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zarnmsx1 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
depends="$(field Depends)"
grep -qE '(^|, )zlib1g( |,|$)' <<<"$depends" || fail "Depends: has no zlib1g: $depends"
grep -qE '(^|, )libc6( |,|$)' <<<"$depends" || fail "Depends: has no libc6: $depends"
grep -qE '(^|, )libexpat1( |,|$)' <<<"$depends" || fail "Depends: has no libexpat1 (the DAT reader): $depends"
grep -qE '(^|, )libssl3(t64)?( |,|$)' <<<"$depends" || fail "Depends: has no libssl3 (SHA-1 for --verify): $depends"
[ -n "$(field Description)" ] || fail "no Description:"

listing="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/ZarnMSX1 ./usr/share/man/man1/ZarnMSX1.1.gz ./usr/share/doc/zarnmsx1/copyright \
            ./usr/share/doc/zarnmsx1/changelog.gz ./usr/share/doc/zarnmsx1/README.md \
            ./usr/share/bash-completion/completions/ZarnMSX1; do
    grep -q " $file\$" <<<"$listing" || fail "the package lacks $file"
done
grep -v ' root/root ' <<<"$listing" && fail "files not owned by root"

# The unpacked files work: the program runs, the gzipped manual page is silent under groff.
dpkg-deb -x "$deb" "$out/root"
shown="$("$out/root/usr/bin/ZarnMSX1" --version | sed -n 1p)"
[ "$shown" = "ZarnMSX1 $version" ] || fail "the packaged program shows '$shown'"
warnings="$(gzip -dc "$out/root/usr/share/man/man1/ZarnMSX1.1.gz" | groff -man -ww -z 2>&1)"
[ -z "$warnings" ] || fail "groff warns on the packaged manual page: $warnings"

if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1 || fail "lintian reports errors: $(cat "$out/lintian.log")"
    cat "$out/lintian.log"
else
    echo "lintian is not installed: not checked"
fi

[ "$failures" -eq 0 ] && echo "package complete"
exit $((failures > 0))
