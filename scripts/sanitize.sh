#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in its own build folder:
#   address,undefined: every unit test, the renderer's tests, the validator on the VST3 and
#                      LV2 bundles, the VST3 editor opened fifty times in a host, and the
#                      VST 2.4 module in our own host;
#   thread:            the concurrency tests and the version check (a background fetch).
# Prints how long each phase took. Usage: scripts/sanitize.sh [asan|tsan]... (default both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
asan_dir="${T9V_ASAN_BUILD_DIR:-$root/build-asan}"
tsan_dir="${T9V_TSAN_BUILD_DIR:-$root/build-tsan}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
# Any undefined behaviour ends the run (the build also passes -fno-sanitize-recover).
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
concurrency_filter="${T9V_TSAN_FILTER:-*Concurren*:VersionNotice.*}"

phase() { # name, command...
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

configure() { # dir, sanitizers
    cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT9V_SANITIZE="$2" \
        -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined" -DCMAKE_C_FLAGS="-fno-sanitize-recover=undefined" >/dev/null
}

run_asan() {
    phase "asan: configure" configure "$asan_dir" address,undefined
    phase "asan: build unit tests" cmake --build "$asan_dir" --target t9v210_tests
    phase "asan: unit tests" "$asan_dir/tests/t9v210_tests"
    # The offline renderer on every hostile input of its tests (the framework keeps a few
    # process-lifetime allocations there too).
    phase "asan: build renderer tests" cmake --build "$asan_dir" --target t9v210_render_tests
    phase "asan: renderer tests" env ASAN_OPTIONS="detect_leaks=0" "$asan_dir/tests/render/t9v210_render_tests"
    phase "asan: build validator and bundles" cmake --build "$asan_dir" --target t9v210_validate
    # The hosting libraries keep a few process-lifetime allocations: leaks are the unit
    # tests' business, memory errors and undefined behaviour the validator's.
    local bundle
    for bundle in VST3/9V-210.vst3 LV2/9V-210.lv2; do
        phase "asan: validator on ${bundle%%/*}" env ASAN_OPTIONS="detect_leaks=0" \
            "$asan_dir/tools/validate/t9v210_validate_artefacts/Release/t9v210_validate" --seed "${T9V_SEED:-210}" \
            --states "$root/tests/data/states" "$asan_dir/T9v210_artefacts/Release/$bundle"
    done
    # Our own LV2 wrapper through its entry points: odd blocks, rates, ports and state.
    phase "asan: build LV2 module tests" cmake --build "$asan_dir" --target t9v210_lv2_module_tests
    phase "asan: LV2 module tests" env ASAN_OPTIONS="detect_leaks=0" "$asan_dir/tests/lv2/t9v210_lv2_module_tests"
    # The VST3's editor opened and closed fifty times in a host window (under Xvfb) while
    # audio runs: use after free and leaks of the panel show here.
    phase "asan: build host tests" cmake --build "$asan_dir" --target t9v210_host_tests
    phase "asan: editor window in a host" ctest --test-dir "$asan_dir" -R '^host\.editor_window$' --output-on-failure
    # The VST 2.4 module in our own host: every dispatcher row, bad arguments, odd blocks,
    # chunks and the editor in a window.
    phase "asan: build VST2 host tests" cmake --build "$asan_dir" --target t9v210_vst2_tests
    phase "asan: VST2 module in a host" ctest --test-dir "$asan_dir" -R '^vst2\.(Vst2|editor)' --output-on-failure
}

run_asan_unit() {
    phase "asan: configure" configure "$asan_dir" address,undefined
    phase "asan: build unit tests" cmake --build "$asan_dir" --target t9v210_tests
    phase "asan: unit tests" "$asan_dir/tests/t9v210_tests"
}

run_tsan() {
    phase "tsan: configure" configure "$tsan_dir" thread
    phase "tsan: build unit tests" cmake --build "$tsan_dir" --target t9v210_tests
    phase "tsan: concurrency tests" "$tsan_dir/tests/t9v210_tests" --gtest_filter="$concurrency_filter"
}

total=$SECONDS
for what in "${@:-asan tsan}"; do
    for w in $what; do
        case $w in
            asan) run_asan ;;
            asan-unit) run_asan_unit ;;
            tsan) run_tsan ;;
            *) echo "unknown: $w (asan, asan-unit or tsan)" >&2; exit 2 ;;
        esac
    done
done
echo "== all: $((SECONDS - total)) s"
