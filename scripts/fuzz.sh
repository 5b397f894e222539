#!/usr/bin/env bash
# The libFuzzer targets, built with clang in build-fuzz/.
#
#   scripts/fuzz.sh build             builds the whole sanitized tree (tests and fuzzers)
#   scripts/fuzz.sh replay            what CI runs: every committed corpus input once, then a
#                                     bounded number of new inputs from a fixed seed, so the same
#                                     commit passes or fails the same way every time
#   scripts/fuzz.sh explore [SECONDS] exploration (default 300 s a target, random seeds); new
#                                     inputs land in build-fuzz/explore/<target>/, crashes in
#                                     build-fuzz/explore/<target>-crashes/. Mend what they show,
#                                     then copy the minimised input into the target's corpus.
#   scripts/fuzz.sh explore SECONDS fuzz_scene_text   one target only
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-replay}
jobs=$(nproc)

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is missing; scripts/install-deps.sh installs it" >&2
  exit 1
fi
# The sanitized clang tree (docs/sanitizers.md). -O1 with line tables only: sanitizer reports
# keep their file:line stacks, and the tree builds in about half the time of -O2 -g.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DHX_FUZZ=ON -DHX_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" >/dev/null
if [ "$mode" = build ]; then
  # The whole tree: the sanitized test suite and the fuzzers (scripts/test.sh).
  cmake --build build-fuzz -j"$jobs"
  exit 0
fi
cmake --build build-fuzz -j"$jobs" --target hx_fuzzers

corpus_of() { find fuzz -type d -name "$1_corpus" | head -n 1; }

failed=0
case "$mode" in
  replay)
    runs=${HX_FUZZ_RUNS:-2000}
    while IFS= read -r fuzzer; do
      name=$(basename "$fuzzer")
      corpus=$(corpus_of "$name")
      log="build-fuzz/$name.log"
      echo "fuzz: $name: replay the corpus, then $runs runs from seed 1"
      ok=1
      if [ -n "$corpus" ]; then
        # -runs=0 with files runs each input exactly once.
        "$fuzzer" -runs=0 -rss_limit_mb=2048 -timeout=10 "$corpus"/* >"$log" 2>&1 || ok=0
      fi
      if [ $ok -eq 1 ]; then
        work=$(mktemp -d)
        [ -n "$corpus" ] && cp -r "$corpus"/. "$work"/
        "$fuzzer" -seed=1 -runs="$runs" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
          "$work" >>"$log" 2>&1 || ok=0
        rm -rf "$work"
      fi
      if [ $ok -eq 0 ]; then
        echo "fuzz: $name FAILED"; tail -n 40 "$log"; failed=1
      fi
    done < <(find build-fuzz/fuzz -type f -executable -name 'fuzz_*' | sort)
    [ $failed -eq 0 ] || exit 1
    echo "fuzz: every corpus replayed clean"
    ;;
  explore)
    seconds=${2:-300}
    only=${3:-}
    while IFS= read -r fuzzer; do
      name=$(basename "$fuzzer")
      [ -n "$only" ] && [ "$name" != "$only" ] && continue
      corpus=$(corpus_of "$name")
      out="build-fuzz/explore/$name"
      crashes="build-fuzz/explore/$name-crashes"
      mkdir -p "$out" "$crashes"
      echo "fuzz: $name for ${seconds}s (new inputs in $out)"
      if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
           -artifact_prefix="$crashes/" "$out" ${corpus:+"$corpus"} >"build-fuzz/$name.explore.log" 2>&1; then
        echo "fuzz: $name found something: $crashes"; tail -n 30 "build-fuzz/$name.explore.log"; failed=1
      fi
    done < <(find build-fuzz/fuzz -type f -executable -name 'fuzz_*' | sort)
    exit $failed
    ;;
  *)
    echo "usage: scripts/fuzz.sh build | replay | explore [SECONDS] [TARGET]" >&2
    exit 2
    ;;
esac
