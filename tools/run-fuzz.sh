#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan and UBSan) and runs each
# for a while, starting from its committed seed corpus; prints each target's executions
# per second.
#   tools/run-fuzz.sh [seconds per target, default 30] [target ...]
# Environment: FUZZ_BUILD_DIR (default build-fuzz in the source tree), JOBS (default:
# the number of cores). New inputs that reach new code collect in
# $FUZZ_BUILD_DIR/fuzz-corpus/<target>, never in the committed seeds.
# Exits non-zero when a target fails to build, crashes, leaks or hangs on an input;
# that input is kept in $FUZZ_BUILD_DIR/fuzz-artifacts and can be replayed with
#   $FUZZ_BUILD_DIR/fuzz/<target> <input>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${JOBS:-$(nproc)}"

all_targets=(fuzz_header fuzz_tokeniser fuzz_boundary fuzz_mcf fuzz_config fuzz_clu fuzz_mclust fuzz_spikefile)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

# The seed folder of each target; the header reader and whole spike files share theirs.
seeds_of() {
    case "$1" in
    fuzz_header | fuzz_spikefile) echo spikefiles ;;
    *) echo "${1#fuzz_}" ;;
    esac
}

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREVANT_FUZZ=ON \
    -DOSTREVANT_WITH_GUI=OFF -DOSTREVANT_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

mkdir -p "$build/fuzz-artifacts"
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    log="$build/fuzz-artifacts/$target.log"
    status=0
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$target-" "$corpus" "$root/fuzz/corpus/$(seeds_of "$target")" \
        >"$log" 2>&1 || status=$?
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
    if [ "$status" -eq 0 ]; then
        printf '%-16s %8s exec/s  (%s runs in %s s)\n' "$target" "${rate:-?}" "${runs:-?}" "$seconds"
    else
        printf '%-16s FAILED (exit %s); log: %s\n' "$target" "$status" "$log"
        grep -E -m 5 'ERROR|runtime error|Test unit written' "$log" || true
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}"
    exit 1
fi
echo "fuzzing: ${#targets[@]} targets ran ${seconds} s each without a fault"
