#!/usr/bin/env bash
# Installs what is needed, builds with warnings as errors, runs the whole test suite,
# then replays every fuzzer's corpus (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DHX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# The fuzzers replay their committed corpora and a bounded run from a fixed seed (reproducible);
# exploratory fuzzing is scripts/fuzz.sh explore.
scripts/fuzz.sh replay
