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
# The user-interface targets compile with precompiled headers, which ccache
# takes only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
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

configure_tree() {
    local dir=$1
    shift
    # A build that stops for want of disk space says so among its errors; the
    # space left before each tree tells how near it was.
    echo "== $dir: $(df -h --output=avail . | tail -n 1 | tr -d ' ') free on this disk"
    cmake -S . -B "$dir" -G Ninja "$@"
}

test_tree() {
    (cd "$1" && ctest --output-on-failure -j"$jobs") || status=1
}

# The end-to-end tests run one at a time and most others wait on a window or
# a file, so the cores are mostly idle while a tree's tests run: the
# sanitizer trees build meanwhile, one after the other, at the lowest
# priority, so the tests keep the CPU they ask for. Each build's output is
# printed when its tests are due.
build_quietly() {
    local dir=$1
    shift
    local rc=0
    {
        configure_tree "$dir" "$@" && nice -n 19 cmake --build "$dir" -j"$jobs"
    } > "$dir/ci-build.log" 2>&1 || rc=$?
    echo "$rc" > "$dir/ci-build.rc.part"
    mv "$dir/ci-build.rc.part" "$dir/ci-build.rc"
}

background_pid=
# The builds stop with the script, however it ends.
stop_background_builds() {
    if [ -n "$background_pid" ]; then
        kill -- -"$background_pid" 2>/dev/null || true
    fi
}
trap stop_background_builds EXIT

# 0 once the tree has built; its build output is printed either way.
await_build() {
    local dir=$1
    while [ ! -f "$dir/ci-build.rc" ] && kill -0 "$background_pid" 2>/dev/null; do
        sleep 2
    done
    local rc
    rc=$(cat "$dir/ci-build.rc" 2>/dev/null || echo "no exit status")
    cat "$dir/ci-build.log"
    if [ "$rc" != 0 ]; then
        echo "== the build of $dir failed ($rc): its tests are not run"
        status=1
        return 1
    fi
}

configure_tree build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
# The OpenGL tests run on whatever renderer the virtual display has.
xvfb-run -a glxinfo -B || true
bash scripts/compile-times.sh build || true

# The sanitizer trees carry line tables only: their reports still name each
# frame's function, file and line, and a clean clone's three trees take 6 GB
# of disk instead of 10 (the objects and programs of the two sanitizer trees
# were mostly full debug information).
# The sanitizer tree is clang's, with the fuzz targets as libFuzzer programs:
# it checks that the tree builds with clang and replays every corpus there.
if [ -f build-san/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' build-san/CMakeCache.txt; then
    rm -rf build-san/CMakeCache.txt build-san/CMakeFiles
fi
mkdir -p build-san build-tsan
rm -f build-san/ci-build.rc build-tsan/ci-build.rc
# A process group of its own, so that the builds can be stopped whole.
set -m
(
    build_quietly build-san -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE=Debug -DCORVANA_SANITIZE=ON -DCORVANA_FUZZ_PROGRAMS=ON -DCORVANA_WITH_GUI=OFF \
        -DCORVANA_BENCH=OFF -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
    build_quietly build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANA_TSAN=ON -DCORVANA_WITH_GUI=OFF \
        -DCORVANA_BENCH=OFF "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
) &
background_pid=$!
set +m

test_tree build
await_build build-san && test_tree build-san
await_build build-tsan && test_tree build-tsan

exit $status
