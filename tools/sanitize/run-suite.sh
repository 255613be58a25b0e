#!/bin/sh
# Builds the whole project with a sanitizer, in a build folder of its own, and
# runs the tests under it. Fails when the build fails or any test fails; a
# sanitizer report fails the test that caused it.
#
#   run-suite.sh address [CTEST ARGUMENTS...]
#       AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/: the whole
#       suite, but for the fuzz tests (built with the sanitizers already) and
#       the tests labelled "slow-under-sanitizer"
#   run-suite.sh thread [CTEST ARGUMENTS...]
#       ThreadSanitizer in build-tsan/: the test programs labelled "threaded"
#
# CTEST ARGUMENTS replace the default choice of tests (-LE ..., -L threaded).
# JOBS sets the parallel build and test jobs (default: the processor count).
# The runtimes' options are set here, so that the programs the tests start
# inherit them; lsan-suppressions.txt names the leaks that are not ours.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 address|thread [ctest arguments...]" >&2
  exit 2
fi
kind=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(nproc)}

case $kind in
  address)
    folder=${SANITIZE_BUILD_DIR:-$root/build-asan}
    option=QUORVELLAN_SANITIZE_ADDRESS
    target=all
    [ $# -gt 0 ] || set -- -LE "fuzz|slow-under-sanitizer"
    ;;
  thread)
    folder=${SANITIZE_BUILD_DIR:-$root/build-tsan}
    option=QUORVELLAN_SANITIZE_THREAD
    target=ThreadedTests
    [ $# -gt 0 ] || set -- -L threaded
    ;;
  *)
    echo "unknown sanitizer: $kind" >&2
    exit 2
    ;;
esac

# Slow unwinding of allocation stacks: outside libraries are built without
# frame pointers, and only a whole stack shows which library a leak is from.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_init_order=1:check_initialization_order=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

launcher=""
if command -v ccache > /dev/null 2>&1; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
fi
# -O1 and line tables only: the sanitizers' own advice, and a build that
# fits CI's time beside the normal one.
# shellcheck disable=SC2086
cmake -S "$root" -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -D$option=ON $launcher \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build "$folder" -j "$jobs" --target "$target"
cd "$folder"
ctest --output-on-failure -j "$jobs" "$@"
