#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each on its corpus for a bounded
# time, all at once. A crash, a sanitizer report or an input that hangs fails the run; the input
# is kept in $BUILD_DIR/artifacts. FUZZ_SECONDS sets the time per target (default 60). The
# mutations start from FUZZ_SEED (default 1), so a run repeats the inputs of an earlier run with
# the same seed as far as it gets; FUZZ_SEED=0 takes a new seed each time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
seed=${FUZZ_SEED:-1}
targets=(inistore kalmorajson engineopen)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELEXA_FUZZ=ON \
  -DBELEXA_WERROR=ON -DBUILD_TESTING=OFF ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
# The targets write their input as a file each run; in memory that costs no disk syncs.
[ -w /dev/shm ] || FUZZ_TMPDIR=${FUZZ_TMPDIR:-/tmp}
pids=()
for t in "${targets[@]}"; do
  # New inputs go to a scratch folder; the corpus kept in the project is only read.
  rm -rf "$build/corpus-$t" && mkdir -p "$build/corpus-$t"
  TMPDIR=${FUZZ_TMPDIR:-/dev/shm} "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -seed="$seed" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "$build/corpus-$t" "tests/fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${targets[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-${targets[$i]}.log")"
  else
    failed=1
    echo "fuzz_${targets[$i]} FAILED:"
    tail -n 60 "$build/fuzz-${targets[$i]}.log"
  fi
done
exit $failed
