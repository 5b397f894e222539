#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors and runs the whole test suite; then
# builds the clang tree with AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz, the
# same tree the fuzzers come from), runs the test suite again from it with leak checking on, and
# replays every fuzzer's corpus (scripts/fuzz.sh). docs/sanitizers.md says what is checked,
# docs/ci.md what each step costs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Only what the tests run: the benchmarks are scripts/bench.sh's (its own optimised tree). Line
# tables only (-g1), as in the sanitized tree: backtraces keep file:line, and full debug info
# took a third of the compile time; the code and the warnings are those of -O2 -g.
cmake -S . -B build -G Ninja -DHX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_BENCH=OFF \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The sanitized tree: one build serves the sanitized tests and the fuzzers.
scripts/fuzz.sh build
scripts/sanitized-tests.sh build-fuzz

# The fuzzers replay their committed corpora and a bounded run from a fixed seed (reproducible);
# exploratory fuzzing is scripts/fuzz.sh explore.
scripts/fuzz.sh replay
