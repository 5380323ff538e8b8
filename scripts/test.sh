#!/usr/bin/env bash
# Builds the normal tree (g++), the ASan+UBSan tree (clang, with the fuzz
# targets) and the ThreadSanitizer tree (g++) and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Hits across clones in other folders, debug builds included.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=true
# LeakSanitizer can take a dynamic TLS block for one of an old glibc layout
# and scan a bogus range at exit, which crashes its tracer after a passing
# test; without the __tls_get_addr hook it only skips those blocks.
export ASAN_OPTIONS="intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
export TSAN_OPTIONS="suppressions=$(pwd)/scripts/tsan.supp halt_on_error=1 ${TSAN_OPTIONS:-}"

status=0
# Quick checks of the sources before the builds: no function over 200 lines,
# no file over 1,500 (scripts/length-allowed.txt names the generated tables),
# and the layout clang-format gives them.
python3 scripts/check-lengths.py || status=1
# The sources as .clang-format lays them out.
bash scripts/check-format.sh || status=1

run_tree() {
    local dir=$1
    shift
    # A build that stops for want of disk space says so among its errors; the
    # space left before each tree tells how near it was.
    echo "== $dir: $(df -h --output=avail . | tail -n 1 | tr -d ' ') free on this disk"
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j"$jobs"
    if [ "$dir" = build ]; then
        # The OpenGL tests run on whatever renderer the virtual display has.
        xvfb-run -a glxinfo -B || true
        bash scripts/compile-times.sh "$dir" || true
    fi
    (cd "$dir" && ctest --output-on-failure -j"$jobs") || status=1
}

run_tree build -DCMAKE_BUILD_TYPE=Release
# The sanitizer trees carry line tables only: their reports still name each
# frame's function, file and line, and a clean clone's three trees take 6 GB
# of disk instead of 10 (the objects and programs of the two sanitizer trees
# were mostly full debug information).
# The sanitizer tree is clang's, with the fuzz targets as libFuzzer programs:
# it checks that the tree builds with clang and replays every corpus there.
if [ -f build-san/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' build-san/CMakeCache.txt; then
    rm -rf build-san/CMakeCache.txt build-san/CMakeFiles
fi
run_tree build-san -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
    -DCORVANA_SANITIZE=ON -DCORVANA_FUZZ_PROGRAMS=ON -DCORVANA_WITH_GUI=OFF -DCORVANA_BENCH=OFF \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
run_tree build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANA_TSAN=ON -DCORVANA_WITH_GUI=OFF -DCORVANA_BENCH=OFF \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

exit $status
