#!/bin/bash
# Builds one fuzz target with clang++ (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time, starting from
# its seed corpus in corpus/TARGET. New inputs go to WORK_FOLDER, never into
# the repository. Fails when the fuzzer finds a crash, a leak or undefined
# behaviour.
#
#   run-fuzzer.sh TARGET SECONDS WORK_FOLDER
#
# TARGET: response_parser, patch_list, lesson_file, course_list,
# context_file, wave_file, bitmap_file, ini_file or mp3_decoding. CXX_FUZZ
# names the compiler (default clang++-14, else clang++).
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 TARGET SECONDS WORK_FOLDER" >&2
  exit 2
fi
target=$1
seconds=$2
work=$3/$target
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
platform=$root/platform/src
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
  lesson_file)
    sources=("$here/FuzzLessonFile.cpp" "$root/parl/data/LessonData.cpp" "$platform/MappedFile.cpp"
             "$platform/Paths.cpp" "$platform/Text.cpp")
    includes=(-I"$root/parl" -I"$root/platform/include")
    libraries=()
    ;;
  course_list)
    sources=("$here/FuzzCourseList.cpp" "$root/parl/data/CourseListFile.cpp" "$platform/FileReading.cpp"
             "$platform/Paths.cpp" "$platform/Text.cpp")
    includes=(-I"$root/parl" -I"$root/platform/include")
    libraries=()
    ;;
  context_file)
    sources=("$here/FuzzContextFile.cpp" "$root/outside/lhengine/src/ContextFile.cpp"
             "$root/outside/lhengine/src/TextLines.cpp")
    includes=(-I"$root/outside/lhengine/src")
    libraries=()
    ;;
  wave_file)
    sources=("$here/FuzzWaveFile.cpp" "$platform/WaveFile.cpp" "$platform/FileReading.cpp" "$platform/Paths.cpp"
             "$root/tapedeck/WavHeader.cpp")
    includes=(-I"$root/tapedeck" -I"$root/platform/include")
    libraries=()
    ;;
  bitmap_file)
    sources=("$here/FuzzBitmapFile.cpp" "$platform/drawing/BmpReader.cpp" "$platform/FileReading.cpp"
             "$platform/Paths.cpp" "$platform/Text.cpp")
    includes=(-I"$platform/drawing" -I"$root/platform/include")
    libraries=()
    ;;
  ini_file)
    sources=("$here/FuzzIniFile.cpp" "$platform/Ini.cpp" "$platform/IniText.cpp" "$platform/IniCache.cpp"
             "$platform/FileReading.cpp" "$platform/FileOperations.cpp" "$platform/Paths.cpp" "$platform/Text.cpp")
    includes=(-I"$root/platform/include")
    libraries=()
    ;;
  mp3_decoding)
    sources=("$here/FuzzMp3Decoding.cpp" "$root/outside/clipvoice/Mp3Decoder.cpp" "$root/outside/clipvoice/WavWriter.cpp"
             "$platform/WaveFile.cpp" "$platform/FileReading.cpp" "$platform/Paths.cpp")
    includes=(-I"$root/outside/clipvoice" -I"$root/outside/clipvoice/include" -I"$root/platform/include")
    read -r -a libraries <<< "$(pkg-config --libs libmpg123)"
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

# The targets write their files into the working folder, and leave the
# mark there once their reader has accepted an input.
cd "$work/run"
rm -f reader-reached
status=0
"$work/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  "$work/corpus" "$here/corpus/$target" > "$work/log.txt" 2>&1 || status=$?
grep -E "stat::number_of_executed_units|stat::peak_rss_mb|ERROR|SUMMARY|Test unit written" "$work/log.txt" || true
grep -E "^#[0-9]+[[:space:]]+(INITED|DONE)" "$work/log.txt" | sed 's/^/coverage: /' || true
if [ $status -ne 0 ]; then
  tail -n 60 "$work/log.txt"
  exit $status
fi
if [ ! -e reader-reached ]; then
  echo "$target: no input, not even a seed, was accepted by the reader: the run tested nothing" >&2
  exit 1
fi
