#!/usr/bin/env bash
# Runs tests of one test program many times in parallel copies, each run with
# a home and a temporary folder of its own, at a lower priority than busy
# loops that share the same cores: a test that depends on how soon another
# thread or a timer runs fails here where an idle machine hides it. Not part
# of the test command; for finding and checking such tests by hand.
#
#   scripts/repeat-under-load.sh PROGRAM GTEST_FILTER
#
# XVFB=1 runs each under a virtual X server of its own, as CTest runs the GUI
# tests; XVFB_SCREEN is its screen (e.g. 1920x1200x24, the e2e tests' one).
# WORKDIR is the folder it runs in (default the program's). CORES (taskset
# list, default every core), COPIES (runs at once, default twice the cores),
# LOOPS (busy loops, default COPIES), RUNS (in all, default 25 per copy), NICE
# (of the tests, default 10), OUT (where the logs of the failed runs go,
# default a new folder under /tmp). The environment passes through,
# TSAN_OPTIONS and ASAN_OPTIONS among it. Exits 1 when a run failed.
set -euo pipefail

if [ $# -ne 2 ]; then
    sed -n '2,17p' "$0" >&2
    exit 2
fi
program=$(realpath "$1")
filter=$2
cores=${CORES:-0-$(($(nproc --all) - 1))}
count=$(taskset -c "$cores" nproc)
copies=${COPIES:-$((2 * count))}
loops=${LOOPS:-$copies}
runs=${RUNS:-$((25 * copies))}
niceness=${NICE:-10}
out=${OUT:-$(mktemp -d /tmp/repeat-under-load.XXXXXX)}
workdir=${WORKDIR:-$(dirname "$program")}
wrap=()
if [ -n "${XVFB:-}" ]; then
    wrap=(sh "$(realpath "$(dirname "$0")")/xvfb-run-test.sh" -a)
    if [ -n "${XVFB_SCREEN:-}" ]; then
        wrap+=(-s "-screen 0 $XVFB_SCREEN")
    fi
fi
mkdir -p "$out"

busy=()
stop_loops() {
    for pid in "${busy[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap stop_loops EXIT
for ((i = 0; i < loops; ++i)); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    busy+=($!)
done

# Copy c makes runs c, c + copies, c + 2 * copies, ...
copy() {
    local c=$1 run
    for ((run = c; run < runs; run += copies)); do
        local folder="$out/run-$run"
        mkdir -p "$folder/home" "$folder/tmp"
        if (cd "$workdir" &&
            env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$folder/home" \
                TMPDIR="$folder/tmp" taskset -c "$cores" nice -n "$niceness" "${wrap[@]}" "$program" --gtest_filter="$filter" \
                >"$folder/log" 2>&1); then
            rm -rf "$folder"
            echo pass >>"$out/copy-$c"
        else
            rm -rf "$folder/home" "$folder/tmp"
            echo fail >>"$out/copy-$c"
        fi
    done
}
workers=()
for ((c = 0; c < copies; ++c)); do
    copy "$c" &
    workers+=($!)
done
for pid in "${workers[@]}"; do
    wait "$pid"
done
stop_loops
trap - EXIT

failed=$(cat "$out"/copy-* | grep -c fail || true)
echo "$filter: $failed of $runs runs failed ($copies at once at nice $niceness beside $loops busy loops on cores $cores)"
if [ "$failed" -ne 0 ]; then
    echo "logs: $out/run-*/log"
    exit 1
fi
rm -rf "$out"
