#!/usr/bin/env bash
# Builds the fuzzing harnesses with clang, the libraries instrumented for
# coverage and checked by AddressSanitizer and UndefinedBehaviorSanitizer,
# into build-fuzz/ (a tree of its own beside build/, so that it never mixes
# with the main build), and runs each harness for SECONDS (default 60).
#
#   scripts/fuzz.sh [-j JOBS] [SECONDS] [HARNESS...]
#   scripts/fuzz.sh --build-dir    # prints the tree's folder, from the checkout
#
# Every harness listed (all of them when none is named) starts from its seed
# corpus, its past findings (fuzz/regressions/HARNESS) and the corpus it
# grew in earlier runs (build-fuzz/corpus/HARNESS, kept and grown). JOBS
# harnesses run at once (default 1). At the first crash, hang, leak or
# oversized allocation the script stops and prints the path of the input;
# copy that file into fuzz/regressions/HARNESS/ with the fix, so that ctest
# replays it for ever. Logs are in build-fuzz/logs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-fuzz
if [ "${1:-}" = "--build-dir" ]; then
  echo "$build_dir"
  exit 0
fi

jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=${2:?"-j needs a number"}
  shift 2
fi
seconds=60
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

scripts/install-deps.sh --fuzz

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_FUZZ=ON \
  -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc 2>/dev/null || echo 2)" --target fuzz_harnesses

manifest=$build_dir/fuzz/harnesses.txt
declare -A program seeds regressions dictionary extra
all=()
while IFS=$'\t' read -r name exe seed_dir regression_dir dict harness_options; do
  program[$name]=$exe
  extra[$name]=${harness_options//;/ }
  seeds[$name]=$seed_dir
  regressions[$name]=$regression_dir
  dictionary[$name]=$dict
  all+=("$name")
done <"$manifest"
chosen=("$@")
[ ${#chosen[@]} -eq 0 ] && chosen=("${all[@]}")
for name in "${chosen[@]}"; do
  if [ -z "${program[$name]:-}" ]; then
    echo "fuzz.sh: no harness named $name (there are: ${all[*]})" >&2
    exit 2
  fi
done

# Harnesses write their inputs to files: a file system in memory is faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build_dir/logs"

# Runs one harness; prints its summary, or the crashing input and the end of
# its log. Non-zero when it found something.
fuzz_one() {
  local name=$1
  local corpus=$build_dir/corpus/$name crashes=$build_dir/crashes/$name/
  local log=$build_dir/logs/$name.log
  mkdir -p "$corpus" "$crashes"
  # The libraries' own messages only slow the fuzzer down: its standard
  # streams are closed (its reports still reach the log).
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$crashes")
  [ -n "${dictionary[$name]}" ] && options+=(-dict="${dictionary[$name]}")
  # shellcheck disable=SC2206 # the harness's options, one word each
  [ -n "${extra[$name]}" ] && options+=(${extra[$name]})
  local inputs=("$corpus" "${seeds[$name]}")
  [ -d "${regressions[$name]}" ] && inputs+=("${regressions[$name]}")

  # In the background, so that a stop of this job stops the fuzzer too.
  "${program[$name]}" "${options[@]}" "${inputs[@]}" </dev/null >"$log" 2>&1 &
  local fuzzer=$!
  trap 'kill "$fuzzer" 2>/dev/null; exit 143' TERM
  if wait "$fuzzer"; then
    local runs rate edges
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    printf 'fuzz.sh: %-20s %8s s  %10s inputs  %7s inputs/s  %6s edges  %6s in corpus\n' \
      "$name" "$seconds" "${runs:-?}" "${rate:-?}" "${edges:-?}" \
      "$(find "$corpus" -type f | wc -l)"
    return 0
  fi
  local input
  input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
  echo "fuzz.sh: $name found a fault; the log ends:" >&2
  tail -n 40 "$log" >&2
  echo "fuzz.sh: $name: the input is ${input:-not saved (see $log)}" >&2
  return 1
}

# The first fault stops the harnesses still running.
running=()
stop_all() {
  local pid
  for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait || true
  exit 1
}
# Waits until fewer than $1 harnesses are running.
wait_below() {
  while [ ${#running[@]} -ge "$1" ]; do
    local still=() pid failed=0
    for pid in "${running[@]}"; do
      if kill -0 "$pid" 2>/dev/null; then
        still+=("$pid")
      elif ! wait "$pid"; then
        failed=1
      fi
    done
    running=("${still[@]}")
    if [ $failed -ne 0 ]; then stop_all; fi
    if [ ${#running[@]} -ge "$1" ]; then sleep 1; fi
  done
}
for name in "${chosen[@]}"; do
  wait_below "$jobs"
  fuzz_one "$name" &
  running+=($!)
done
wait_below 1
