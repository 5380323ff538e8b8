#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery) in build-fuzz/ and runs it.
#
#   scripts/fuzz.sh TARGET [SECONDS]     run TARGET for SECONDS (default 600)
#   scripts/fuzz.sh --list               list the targets
#
# The run starts from the target's seeds (its CORPUS folders and its
# regression inputs) and keeps what it finds in build-fuzz/fuzz-runs/TARGET/:
# the grown corpus in corpus/, crashing inputs in findings/, the log in run.log.
# CORVANA_FUZZ_JOBS sets the build's parallel jobs (default 8); arguments
# after "--" go to libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

tree=build-fuzz
configure() {
    bash scripts/install-deps.sh
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    export CCACHE_BASEDIR="$(pwd)"
    export CCACHE_NOHASHDIR=true
    if [ ! -f "$tree/CMakeCache.txt" ]; then
        cmake -S . -B "$tree" -G Ninja \
            -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCORVANA_SANITIZE=ON -DCORVANA_FUZZ=ON -DCORVANA_WITH_GUI=OFF -DCORVANA_BENCH=OFF
    else
        cmake -S . -B "$tree" >/dev/null
    fi
}

if [ "${1:-}" = "--list" ]; then
    configure >/dev/null
    for file in "$tree"/fuzz/*.corpus; do
        basename "$file" .corpus
    done
    exit 0
fi
if [ $# -lt 1 ] || [[ "$1" == -* ]]; then
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
fi

target=$1
shift
seconds=600
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    seconds=$1
    shift
fi
[ "${1:-}" = "--" ] && shift

# Runs of two targets may start together: one builds the tree at a time.
mkdir -p "$tree"
exec 9>"$tree/.fuzz-build.lock"
flock 9
configure
if [ ! -f "$tree/fuzz/$target.corpus" ]; then
    echo "fuzz.sh: no fuzz target '$target' (scripts/fuzz.sh --list)" >&2
    exit 2
fi
cmake --build "$tree" -j"${CORVANA_FUZZ_JOBS:-8}" --target "fuzz_$target"
flock -u 9
exec 9>&-

run="$tree/fuzz-runs/$target"
mkdir -p "$run/corpus" "$run/findings" "$run/user/data" "$run/user/config"
# libFuzzer reads seed folders only: seed files are copied to one of the run.
mapfile -t listed <"$tree/fuzz/$target.corpus"
seeds=()
rm -rf "$run/seed-files"
for seed in "${listed[@]}"; do
    if [ -d "$seed" ]; then
        seeds+=("$seed")
    elif [ -f "$seed" ]; then
        mkdir -p "$run/seed-files"
        cp "$seed" "$run/seed-files/"
    fi
done
[ -d "$run/seed-files" ] && seeds+=("$run/seed-files")
export XDG_DATA_HOME="$(pwd)/$run/user/data" XDG_CONFIG_HOME="$(pwd)/$run/user/config"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
echo "fuzz.sh: $target for ${seconds} s, seeds: ${seeds[*]}"
# New inputs go to the first folder; the seed folders are only read.
"$tree/bin/fuzz_$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$run/findings/" "$@" \
    "$run/corpus" "${seeds[@]}" 2>&1 | tee "$run/run.log"
status=${PIPESTATUS[0]}
findings=$(find "$run/findings" -type f | wc -l)
echo "fuzz.sh: $target exit $status, $findings finding(s) in $run/findings"
exit "$status"
