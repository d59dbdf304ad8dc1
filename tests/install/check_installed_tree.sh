#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the tree: the program runs from
# there, the manual page renders without a groff warning and names every word the usage
# screen shows, and the bash completion offers the words.
# Usage: check_installed_tree.sh <build folder> <version>
set -euo pipefail
build="$1"
version="$2"
prefix="$(mktemp -d "${TMPDIR:-/tmp}/zarn-install.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/ZarnMSX1 share/man/man1/ZarnMSX1.1 share/doc/zarnmsx1/README.md \
            share/doc/zarnmsx1/copyright share/bash-completion/completions/ZarnMSX1; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$prefix/bin/ZarnMSX1" ] || fail "bin/ZarnMSX1 is not executable"
shown="$("$prefix/bin/ZarnMSX1" --version | sed -n 1p)"
[ "$shown" = "ZarnMSX1 $version" ] || fail "--version shows '$shown'"

page="$prefix/share/man/man1/ZarnMSX1.1"
warnings="$(groff -man -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
if command -v man >/dev/null; then
    rendered="$(MANWIDTH=80 man -l "$page" 2>&1)"
    for section in NAME SYNOPSIS DESCRIPTION MODES OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$rendered" || fail "the manual page has no section $section"
    done
    grep -q "ZarnMSX1 $version" <<<"$rendered" || fail "the manual page does not name version $version"
    # Every word the usage screen explains ("rename     = Rename files") has its entry.
    words="$("$prefix/bin/ZarnMSX1" --help | sed -n 's/^\([a-zA-Z0-9-]\+\) *= .*/\1/p')"
    [ -n "$words" ] || fail "no words found in --help"
    for word in $words nodb config version messnames messcrcyear --help --version --dat --fixdat; do
        case "$word" in sepX) word=sep ;; esac
        grep -qE "(^|[ ,])$word([ ,.;X]|$)" <<<"$rendered" || fail "the manual page does not explain '$word'"
    done
    for file in MSX1Have.txt MSX1Miss.txt MSX1DupesG.txt MSX1Scan.txt MSX1Log.txt MSX1Msgs.txt \
                Zarn_ZIP.txt ZarnMSX1.db ZarnInfo.cfg XDG_DATA_HOME XDG_CONFIG_HOME; do
        grep -q "$file" <<<"$rendered" || fail "the manual page does not mention $file"
    done
else
    echo "man is not installed: rendering not checked"
fi

offered="$(bash -c 'source "$1"; COMP_WORDS=(ZarnMSX1 scan); COMP_CWORD=1; _zarnmsx1; echo "${COMPREPLY[*]}"' _ \
    "$prefix/share/bash-completion/completions/ZarnMSX1")"
[ "$offered" = "scan scand scannew scannewd" ] || fail "completion of 'scan' offers '$offered'"

[ "$failures" -eq 0 ] && echo "installed tree complete"
exit $((failures > 0))
