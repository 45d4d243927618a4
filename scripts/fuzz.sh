#!/usr/bin/env bash
# Builds the state and version-list fuzzers with clang, libFuzzer, ASan and UBSan in their
# own build folder and runs them. Fails on any crash, leak, timeout or sanitizer report; the
# failing input is left in <build>/fuzz-artifacts/.
#
#   scripts/fuzz.sh          the test command's run, the same every time: each stored input
#                            once, then a fixed seed for a fixed number of runs
#                            (T9V_FUZZ_SEED, T9V_FUZZ_RUNS, T9V_FUZZ_VERSION_RUNS);
#   scripts/fuzz.sh explore  open-ended search with a random seed for T9V_FUZZ_SECONDS
#                            (default 600) per fuzzer. Fix what it finds and add the input
#                            to tests/fuzz/corpus/<state|version>/ as a regression seed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${T9V_FUZZ_BUILD_DIR:-$root/build-fuzz}"
mode="${1:-fixed}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-/work}"
case $mode in
  fixed | explore) ;;
  *) echo "usage: scripts/fuzz.sh [explore]" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DT9V_BUILD_FUZZ=ON -DT9V_BUILD_TESTS=OFF -DT9V_SANITIZE=address,undefined
cmake --build "$build" --target t9v210_fuzz_state t9v210_fuzz_version

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/fuzz-artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fuzz() { # name, max_len, fixed runs, extra options...
  local name=$1 max_len=$2 runs=$3
  shift 3
  local binary="$build/tests/fuzz/t9v210_fuzz_$name" seeds="$root/tests/fuzz/corpus/$name"
  local common=(-max_len="$max_len" -timeout=10 -rss_limit_mb=2560 -artifact_prefix="$build/fuzz-artifacts/" "$@")
  # The corpus grows in a scratch folder; the seeds in the repository stay as they are.
  mkdir -p "$scratch/$name"
  cp "$seeds"/* "$scratch/$name"/
  if [ "$mode" = fixed ]; then
    echo "== fuzz $name: every stored input"
    "$binary" "${common[@]}" -runs=0 "$seeds"/*
    echo "== fuzz $name: seed ${T9V_FUZZ_SEED:-210}, $runs runs"
    "$binary" "$scratch/$name" "${common[@]}" -seed="${T9V_FUZZ_SEED:-210}" -runs="$runs" -print_final_stats=1
  else
    echo "== fuzz $name: ${T9V_FUZZ_SECONDS:-600} s, random seed"
    "$binary" "$scratch/$name" "${common[@]}" -max_total_time="${T9V_FUZZ_SECONDS:-600}" -print_final_stats=1
  fi
}

fuzz state 65536 "${T9V_FUZZ_RUNS:-20000}" -dict="$root/tests/fuzz/state.dict"
fuzz version 16384 "${T9V_FUZZ_VERSION_RUNS:-200000}"
echo "fuzz ($mode): no finding"
