#!/usr/bin/env bash
# Prints the ten slowest compilation units of a Ninja tree and the total time
# of the slider units (the per-view composition units among them), from the
# tree's .ninja_log, and whether the composition units keep their targets. A
# report only: it never fails.
tree=${1:-build}
log="$tree/.ninja_log"
if [ ! -f "$log" ]; then
    echo "compile-times: no $log"
    exit 0
fi
# The last entry of each output counts (a unit built twice shows once).
awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { ms[$4] = $2 - $1 } END { for (o in ms) printf "%d\t%s\n", ms[o], o }' "$log" \
    | sort -rn > "$tree/compile-times.txt" || exit 0
echo "Ten slowest units (seconds):"
head -n 10 "$tree/compile-times.txt" | awk -F'\t' '{ printf "  %6.1f  %s\n", $1 / 1000, $2 }'
awk -F'\t' '
    $2 ~ /widgets\/sliders\// { all += $1; n++ }
    $2 ~ /SliderCompositions_/ { comp += $1; c++; if ($1 > worst) { worst = $1; name = $2 } }
    END {
        printf "Slider units: %d, %.1f s in all\n", n, all / 1000
        printf "Composition units: %d, %.1f s in all, slowest %.1f s (%s)\n", c, comp / 1000, worst / 1000, name
        # The targets: no composition unit above 60 s, all of them within
        # 4 CPU-minutes. Times of cached units (ccache hits) say nothing.
        verdict = (worst <= 60000 && comp <= 240000) ? "hold" : "missed"
        printf "Composition targets (60 s a unit, 240 s in all): %s\n", verdict
    }' "$tree/compile-times.txt"
exit 0
