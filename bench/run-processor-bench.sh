#!/usr/bin/env bash
# Compares the processor library's render speed with FluidSynth's on the dense
# benchmark file: CPU seconds of each, and the ratio processor / FluidSynth.
#
#   bench/run-processor-bench.sh [BUILD_DIR] [--quick] [--runs N]
#
# A single render of either program moves by a third on a shared or throttled
# machine, so both are run N times (default 5), taking turns, and each figure is
# the least CPU time of its runs: what the program itself needs, with the least
# of other programs' interference. --runs 1 gives single-run figures.
#
# Installs fluidsynth and fluid-soundfont-gm if they are missing; when the
# peer cannot be installed it prints "peer skipped" and still succeeds.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${here}/../build"
quick=""
runs=5
while [[ $# -gt 0 ]]; do
    case "$1" in
        --quick) quick="--quick" ;;
        --runs)
            runs="${2:-}"
            shift
            if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
                echo "run-processor-bench: --runs needs a positive count" >&2
                exit 2
            fi
            ;;
        *) build="$1" ;;
    esac
    shift
done
rtf="${build}/bin/processor_rtf"
midi="${here}/data/dense.mid"
if [[ ! -x "$rtf" ]]; then
    echo "run-processor-bench: ${rtf} not found; build the tree first" >&2
    exit 1
fi

# The least CPU seconds of each configuration and rate over the runs so far,
# in processor_rtf's own table layout.
processor_runs=""
run_processor() {
    processor_runs+="$("$rtf" $quick --midi "$midi" | tail -n +2)"$'\n'
}
processor_table() {
    echo "config          rate    audio_s      cpu_s      rtf  peak_db"
    awk 'NF == 6 { k = $1 " " $2; if (!(k in cpu) || $4 < cpu[k]) { cpu[k] = $4; row[k] = $0 }
                   if (!(k in order)) { order[k] = ++n; keys[n] = k } }
         END { for (i = 1; i <= n; ++i) { split(row[keys[i]], f, " ")
                   printf "%-12s %7s %10.3f %10.3f %8.1f %8.1f\n", f[1], f[2], f[3], f[4], f[3] / f[4], f[6] } }' \
        <<<"$processor_runs"
}

install_peer() {
    command -v fluidsynth >/dev/null 2>&1 && dpkg -L fluid-soundfont-gm >/dev/null 2>&1 && return 0
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo -n"
    $sudo apt-get update >/dev/null 2>&1 || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y fluidsynth fluid-soundfont-gm >/dev/null 2>&1 || return 1
}

if ! install_peer; then
    for ((i = 0; i < runs; ++i)); do run_processor; done
    echo "== processor_rtf ${quick} (least CPU time of ${runs} runs)"
    processor_table
    echo "peer skipped"
    exit 0
fi
sf2="$(dpkg -L fluid-soundfont-gm | grep -m1 -E '\.sf2$' || true)"
if [[ -z "$sf2" || ! -f "$sf2" ]]; then
    for ((i = 0; i < runs; ++i)); do run_processor; done
    echo "== processor_rtf ${quick} (least CPU time of ${runs} runs)"
    processor_table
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

least() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (a == "" || b < a) ? b : a }'; }
declare -A peer_full peer_empty peer_bytes
for ((i = 0; i < runs; ++i)); do
    run_processor
    for rate in 44100 48000; do
        peer_full[$rate]="$(least "${peer_full[$rate]:-}" "$(peer_cpu "$midi" "$rate")")"
        # 16-bit stereo WAV: the audio seconds FluidSynth rendered.
        peer_bytes[$rate]="$(stat -c %s "${work}/out.wav")"
        peer_empty[$rate]="$(least "${peer_empty[$rate]:-}" "$(peer_cpu "${work}/empty.mid" "$rate")")"
    done
done
processor_out="$(processor_table)"
echo "== processor_rtf ${quick} (least CPU time of ${runs} runs)"
echo "$processor_out"

echo "== FluidSynth ($sf2, least CPU time of ${runs} runs)"
printf "%-12s %7s %12s %12s %18s %18s\n" config rate processor_s fluidsynth_s processor/fluidsynth fluidsynth/processor
for rate in 44100 48000; do
    full="${peer_full[$rate]}"
    empty="${peer_empty[$rate]}"
    bytes="${peer_bytes[$rate]}"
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
