#!/usr/bin/env bash
# Replays inputs through a libFuzzer program, as the replay program of the
# other trees does: every regular file named, and every file below a named
# folder (in name order), runs once. A crash or sanitizer report fails the
# run; so does finding no input at all, which means a wrong path.
#
#   scripts/fuzz-replay.sh PROGRAM FILE-OR-FOLDER...
set -euo pipefail
program=$1
shift
files=()
for path in "$@"; do
    if [ -d "$path" ]; then
        mapfile -t -O "${#files[@]}" files < <(find "$path" -type f | LC_ALL=C sort)
    elif [ -f "$path" ]; then
        files+=("$path")
    else
        echo "fuzz-replay: no such file or folder: $path" >&2
    fi
done
if [ "${#files[@]}" -eq 0 ]; then
    echo "fuzz-replay: no input" >&2
    exit 1
fi
# Named files only: libFuzzer runs each once and fuzzes nothing.
exec "$program" -rss_limit_mb=4096 -timeout=120 "${files[@]}"
