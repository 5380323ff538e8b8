#!/usr/bin/env bash
# Builds the render tool and the processor library (Release) and renders the
# bundled demo MIDI file to build/demo/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target corvana-render corvanaProcessor

mkdir -p build/demo
build/bin/corvana-render -o build/demo/demo.wav "$@" resources/demo/demo.mid
echo "The demo is in $(pwd)/build/demo/demo.wav"
