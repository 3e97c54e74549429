#!/usr/bin/env bash
# Builds and runs every kind of test: the tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
fuzz_seconds=${FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run_ctest() { # build folder
  (cd "$1" && ctest --output-on-failure -j "$jobs") | tee -a "$log"
}

echo "== tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
run_ctest build

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMENOR_SANITIZE=ON -DLUMENOR_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_ctest build-sanitize

echo "== fuzzing, ${fuzz_seconds} s each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMENOR_FUZZ=ON -DLUMENOR_TESTS=OFF -DLUMENOR_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz_failed=0
pids=()
for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer"); name=${name#fuzz_}
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  # New inputs go to a scratch copy: the corpus in the repository only grows by hand.
  "$fuzzer" -max_total_time="$fuzz_seconds" -print_final_stats=1 "$work" >"$work.log" 2>&1 &
  pids+=("$!:$name:$work")
done
for entry in "${pids[@]}"; do
  IFS=: read -r pid name work <<<"$entry"
  if wait "$pid"; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work.log" | grep -o '[0-9]*$') runs, no crash"
    echo "fuzz $name passed" >>"$log"
  else
    echo "fuzz $name FAILED:"; tail -40 "$work.log"; fuzz_failed=1
    echo "fuzz $name failed" >>"$log"
  fi
done
[ "$fuzz_failed" -eq 0 ] || exit 1

passed=$(grep -o 'tests passed, [0-9]* tests failed out of [0-9]*' "$log" | awk '{s+=$NF-$3} END {print s+0}')
fuzzed=$(grep -c 'passed$' "$log" || true)
echo "make test: $((passed + fuzzed)) passed, 0 failed"
