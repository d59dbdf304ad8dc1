#!/usr/bin/env bash
# make_7z_archives_on_host.sh <exchange folder> <the folder as the tests see it> <test program command>...
#
# A test program under wine cannot start Debian's 7z, so this host step runs it for them
# before they run (a CTest fixture): the program is run in recording mode, where it leaves
# each archive it would have 7z make, and each archive it would have 7z list or test, under
# requests/ in the exchange folder; this script answers them with the host's 7z into made/
# and answers/ (an archive it makes is listed and tested at once), and runs the program again until it asks for nothing new (an archive made
# from another one, say with its header patched, is asked for only once that one exists).
# Without 7z on the host the tests skip, saying so.
set -euo pipefail
exchange="$1"
seen_as="$2"
shift 2

mkdir -p "$exchange/made" "$exchange/answers" "$exchange/requests"
if ! command -v 7z >/dev/null 2>&1; then
    rm -f "$exchange/host-has-7z"
    echo "no 7z (p7zip-full) on this host: the 7z tests skip"
    exit 0
fi
touch "$exchange/host-has-7z"

answer_make() {
    local request="$1" key="$2"
    local -a switches tops
    read -r -a switches < "$request/switches" || true
    mapfile -t tops < "$request/tops"
    if (cd "$request/in" && 7z a -bd -y "${switches[@]}" ../out.7z "${tops[@]}" >/dev/null 2>&1); then
        mv "$request/out.7z" "$exchange/made/$key.7z"
        # Most archives a test has made it lists or tests as they are: answered at once,
        # under the request's key, rather than a round later.
        answer_look "$exchange/made/$key.7z" "$key"
    else
        touch "$exchange/made/$key.failed"
    fi
}

answer_look() {
    local archive="$1" key="$2"
    7z l -slt "$archive" > "$exchange/answers/$key.slt" 2>/dev/null || true
    local status=0
    7z t "$archive" >/dev/null 2>&1 || status=$?
    echo "$status" > "$exchange/answers/$key.t"
}

# A test stops at its first failed assertion, which in a recording run is often the first
# archive not made yet: a table of archives takes a round per row.
for round in $(seq 1 40); do
    # A program under wine now and then never ends: what it asked for until then is
    # answered all the same, and the next round goes on from there.
    ZARN_7Z_EXCHANGE="$seen_as" ZARN_7Z_RECORD=1 timeout 120 "$@" >/dev/null 2>&1 || true
    shopt -s nullglob
    requests=("$exchange"/requests/*)
    shopt -u nullglob
    if [ ${#requests[@]} -eq 0 ]; then
        echo "7z archives made on the host in $((round - 1)) rounds: $(ls "$exchange/made" | wc -l) archives, $(ls "$exchange/answers" | wc -l) answers"
        exit 0
    fi
    for request in "${requests[@]}"; do
        name="$(basename "$request")"
        case "$name" in
            make-*) answer_make "$request" "${name#make-}" ;;
            look-*.7z) key="${name#look-}"; answer_look "$request" "${key%.7z}" ;;
        esac
        rm -rf "$request"
    done
done
echo "the test program still asks for 7z archives after 40 rounds" >&2
exit 1
