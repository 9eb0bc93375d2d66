#!/usr/bin/env bash
# Runs the sanitizer build's tests: usage run-sanitizer-tests.sh <build-dir> [ctest options].
#
# AddressSanitizer and UBSan are on for every program. Leak detection is on for every
# program except those that open a display (CTest label "gl"). At exit, the leak checker
# stops every thread of the process with ptrace and reads its registers and stack; a GL
# program still has threads it did not start and cannot join (Qt's XCB event reader, Mesa's
# rasteriser and work queues, GLX), and one that is winding down at that moment crashes the
# checker's tracer ("Tracer caught signal 11") on a loaded machine, failing a test that
# passed. Those threads end in the libraries' own exit handlers, after the check, so the
# only dependable cure is not to run the check in those programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
shift
cd "$build"
export UBSAN_OPTIONS=print_stacktrace=1
# LP_NUM_THREADS=0: Mesa's software rasteriser draws on the calling thread, so fewer
# threads outlive a GL test.
export LP_NUM_THREADS=0
# Both halves run, so one report shows every failure; the stage fails if either did.
status=0
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$root/tools/lsan.supp" \
  "$root/tools/with-xvfb.sh" ctest --output-on-failure -LE '^gl$' "$@" || status=1
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
  "$root/tools/with-xvfb.sh" ctest --output-on-failure -L '^gl$' "$@" || status=1
exit $status
