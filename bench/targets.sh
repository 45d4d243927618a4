#!/usr/bin/env bash
# The speed targets over several runs: the peer host (bench/peers/run.sh) and the session
# benchmark, each run RUNS times (default 3), then every figure as min / median / max.
#
# Usage: bench/targets.sh [BUILD_DIR [RUNS]]   (BUILD_DIR as for bench/peers/run.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for ((k = 1; k <= runs; ++k)); do
    "$root/bench/peers/run.sh" "$build" >"$out/peers.$k" 2>&1
    "$build/bench/t9v210_session_bench" >"$out/session.$k" 2>&1
    echo "run $k of $runs done" >&2
done

# One line per figure: its label, then the values of every run.
{
    cat "$out"/peers.* | sed -n 's/^ *\([0-9.]*\) ns\/frame  \(.*\)$/\2 (ns per frame)\t\1/p'
    cat "$out"/peers.* | sed -n 's/^\(target .*\): \([0-9.]*\) .*$/\1\t\2/p'
    cat "$out"/session.* | sed -n 's/^CPU time per second of audio: \([0-9.]*\) s.*$/session: CPU s per s of audio (target <= 0.20)\t\1/p'
    cat "$out"/session.* | sed -n 's/.*real-time factor \([0-9.]*\).*$/session: real-time factor\t\1/p'
} | awk -F '\t' '
    { order[$1] = order[$1] ? order[$1] : ++n; label[order[$1]] = $1; v[$1] = v[$1] " " $2 }
    END {
        printf "%-58s %9s %9s %9s\n", "figure over '"$runs"' runs", "min", "median", "max"
        for (i = 1; i <= n; ++i) {
            k = split(v[label[i]], a, " ")
            for (x = 1; x <= k; ++x) for (y = x + 1; y <= k; ++y) if (a[y] + 0 < a[x] + 0) { t = a[x]; a[x] = a[y]; a[y] = t }
            printf "%-58s %9s %9s %9s\n", label[i], a[1], a[int((k + 1) / 2)], a[k]
        }
    }'
