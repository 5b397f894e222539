#!/usr/bin/env bash
# Runs the test suite of a sanitized build tree (HX_FUZZ=ON, clang, ASan + UBSan) with leak
# checking on. Only caches that GTK, GDK, fontconfig, Pango and GLib keep until exit are
# suppressed (tests/sanitizers/lsan.supp); any leak of ours, any ASan report and any UBSan
# report fails its test.
#
#   scripts/sanitized-tests.sh [BUILD_DIR] [ctest arguments...]     default: build-fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build-fuzz}
shift || true
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# GTK's accessibility bridge is of no use to a test and keeps its bus names until exit.
export NO_AT_BRIDGE=1
# Left out (docs/sanitizers.md): package (the same program packed as in the plain tree; nothing
# in it is about memory) and timing (checks of how fast the program answers a scripted drag).
ctest --test-dir "$tree" --output-on-failure -j"$(nproc)" --timeout 600 -LE '^(package|timing)$' "$@"
