#!/bin/bash
# Builds one fuzz target with clang++ (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time, starting from
# its seed corpus in corpus/TARGET. New inputs go to WORK_FOLDER, never into
# the repository. Fails when the fuzzer finds a crash, a leak or undefined
# behaviour.
#
#   run-fuzzer.sh TARGET SECONDS WORK_FOLDER
#
# TARGET: response_parser or patch_list. CXX_FUZZ names the compiler
# (default clang++-14, else clang++).
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 response_parser|patch_list SECONDS WORK_FOLDER" >&2
  exit 2
fi
target=$1
seconds=$2
work=$3/$target
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
compiler=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++ || true)}
if [ -z "$compiler" ]; then
  echo "no clang++ found (tools/install-deps.sh installs it)" >&2
  exit 1
fi

case $target in
  response_parser)
    sources=("$here/FuzzResponseParser.cpp" "$root/netfetch/ResponseParser.cpp" "$root/netfetch/BodyStore.cpp"
             "$root/netfetch/ChunkedBody.cpp" "$root/netfetch/HeaderFields.cpp")
    includes=(-I"$root/netfetch" -I"$root/include" -I"$root/platform/include")
    libraries=()
    ;;
  patch_list)
    sources=("$here/FuzzPatchList.cpp" "$root"/patchtrust/src/*.cpp)
    includes=(-I"$root/patchtrust/include" -I"$root/patchtrust/src")
    read -r -a libraries <<< "$(pkg-config --libs libsodium)"
    ;;
  *)
    echo "unknown fuzz target: $target" >&2
    exit 2
    ;;
esac

mkdir -p "$work/corpus" "$work/run"
"$compiler" -std=c++20 -g -O1 -Wall -Wextra -Werror \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "${includes[@]}" "${sources[@]}" "${libraries[@]}" -o "$work/fuzzer"

# The parser writes its download file into the working folder.
cd "$work/run"
status=0
"$work/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  "$work/corpus" "$here/corpus/$target" > "$work/log.txt" 2>&1 || status=$?
grep -E "stat::number_of_executed_units|stat::peak_rss_mb|ERROR|SUMMARY|Test unit written" "$work/log.txt" || true
if [ $status -ne 0 ]; then
  tail -n 60 "$work/log.txt"
fi
exit $status
