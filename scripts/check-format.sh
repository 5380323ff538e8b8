#!/usr/bin/env bash
# Checks that every tracked C and C++ file is as clang-format 14 formats it
# with the repository's .clang-format; prints the files that differ and exits
# non-zero when there are any.
#
#   check-format.sh [--fix] [--warn-only] [FILE...]
#
# --fix formats the files in place (scripts/format-all.sh); --warn-only counts
# the files that differ and exits zero. Without FILE, every tracked file
# except those below is read.
set -euo pipefail
cd "$(dirname "$0")/.."

# Left as they are: tables written by generators, whose layout is theirs.
excluded=(
    'AudioFramework/VantrelLibAudioV2/src/Generated/**'
    'AudioFramework/include/AudioFramework/Generated/**'
)

fix=0
warn_only=0
files=()
for arg in "$@"; do
    case "$arg" in
        --fix) fix=1 ;;
        --warn-only) warn_only=1 ;;
        -*) echo "check-format.sh: unknown option $arg" >&2; exit 2 ;;
        *) files+=("$arg") ;;
    esac
done

formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null 2>&1; then
    echo "check-format.sh: $formatter not found (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

if [ ${#files[@]} -eq 0 ]; then
    pathspecs=('*.h' '*.hpp' '*.hh' '*.cpp' '*.cc' '*.cxx' '*.c' '*.inc' '*.mm')
    for pattern in "${excluded[@]}"; do
        pathspecs+=(":(exclude,glob)$pattern")
    done
    mapfile -t files < <(git ls-files -- "${pathspecs[@]}")
fi

jobs=$(nproc)
if [ $fix -eq 1 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -r -P"$jobs" -n 32 "$formatter" -i --style=file
    echo "check-format.sh: formatted ${#files[@]} files"
    exit 0
fi

# One name per line from each worker: short writes to a pipe do not mix.
differ=$(printf '%s\0' "${files[@]}" |
    xargs -0 -r -P"$jobs" -n 32 sh -c \
        'for f; do "$0" --dry-run --Werror --style=file "$f" >/dev/null 2>&1 || echo "$f"; done' "$formatter" |
    sort)
if [ -z "$differ" ]; then
    echo "check-format.sh: ${#files[@]} files formatted as .clang-format says"
    exit 0
fi
count=$(printf '%s\n' "$differ" | wc -l)
if [ $warn_only -eq 1 ]; then
    echo "check-format.sh: $count of ${#files[@]} files differ from .clang-format (scripts/check-format.sh lists them)"
    exit 0
fi
printf '%s\n' "$differ"
echo "check-format.sh: $count of ${#files[@]} files differ from .clang-format (scripts/format-all.sh formats them)"
exit 1
