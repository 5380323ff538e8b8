#!/usr/bin/env bash
# Compares the processor library's render speed with FluidSynth's on the dense
# benchmark file: CPU seconds of each, and the ratio processor / FluidSynth.
#
#   bench/run-processor-bench.sh [BUILD_DIR] [--quick]
#
# Installs fluidsynth and fluid-soundfont-gm if they are missing; when the
# peer cannot be installed it prints "peer skipped" and still succeeds.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${here}/../build"
quick=""
for arg in "$@"; do
    case "$arg" in
        --quick) quick="--quick" ;;
        *) build="$arg" ;;
    esac
done
rtf="${build}/bin/processor_rtf"
midi="${here}/data/dense.mid"
if [[ ! -x "$rtf" ]]; then
    echo "run-processor-bench: ${rtf} not found; build the tree first" >&2
    exit 1
fi

echo "== processor_rtf ${quick}"
processor_out="$("$rtf" $quick --midi "$midi")"
echo "$processor_out"

install_peer() {
    command -v fluidsynth >/dev/null 2>&1 && dpkg -L fluid-soundfont-gm >/dev/null 2>&1 && return 0
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo -n"
    $sudo apt-get update >/dev/null 2>&1 || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y fluidsynth fluid-soundfont-gm >/dev/null 2>&1 || return 1
}

if ! install_peer; then
    echo "peer skipped"
    exit 0
fi
sf2="$(dpkg -L fluid-soundfont-gm | grep -m1 -E '\.sf2$' || true)"
if [[ -z "$sf2" || ! -f "$sf2" ]]; then
    echo "peer skipped"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A note-less file: the same SoundFont load and start-up, no rendering.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x04\x00\xff\x2f\x00' >"${work}/empty.mid"
# Child CPU seconds (user + system) of one fluidsynth run.
peer_cpu() {
    local file="$1" rate="$2"
    local TIMEFORMAT='%3U %3S'
    local t
    t="$( { time fluidsynth -ni -q -F "${work}/out.wav" -r "$rate" "$sf2" "$file" >/dev/null 2>&1; } 2>&1 )"
    awk -v u="${t% *}" -v s="${t#* }" 'BEGIN { printf "%.3f", u + s }'
}

echo "== FluidSynth ($sf2)"
printf "%-12s %7s %12s %12s %18s %18s\n" config rate processor_s fluidsynth_s processor/fluidsynth fluidsynth/processor
for rate in 44100 48000; do
    full="$(peer_cpu "$midi" "$rate")"
    # 16-bit stereo WAV: the audio seconds FluidSynth rendered.
    bytes="$(stat -c %s "${work}/out.wav")"
    empty="$(peer_cpu "${work}/empty.mid" "$rate")"
    while read -r config prate audio cpu factor peak; do
        [[ "$prate" == "$rate" ]] || continue
        # FluidSynth's CPU time without its SoundFont load, for the same
        # audio length as the processor's run.
        awk -v c="$config" -v r="$rate" -v p="$cpu" -v a="$audio" -v full="$full" -v empty="$empty" \
            -v bytes="$bytes" 'BEGIN {
                seconds = (bytes - 44) / 4 / r; d = full - empty; if (d < 0.001) d = 0.001
                f = d * a / seconds
                printf "%-12s %7s %12.3f %12.3f %18.3f %18.2f\n", c, r, p, f, p / f, f / p }'
    done <<<"$(echo "$processor_out" | tail -n +2)"
done
