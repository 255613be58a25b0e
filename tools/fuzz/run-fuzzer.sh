#!/bin/bash
# Builds one fuzz target with clang++ (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it for a bounded time, starting from
# its seed corpus in corpus/TARGET. New inputs go to WORK_FOLDER, never into
# the repository. Fails when the fuzzer finds a crash, a leak or undefined
# behaviour, and when no input, not even a seed, was accepted by the reader.
#
#   run-fuzzer.sh TARGET SECONDS WORK_FOLDER
#   run-fuzzer.sh TARGET seeds WORK_FOLDER
#
# The second form writes the seeds of a target whose file the program
# writes, with the program's writer, into corpus/TARGET (FuzzSupport.h).
# TARGET is one of the names in the table below. CXX_FUZZ names the compiler
# (default clang++-14, else clang++).
#
# Each source is compiled once into WORK_FOLDER/objects and kept there until
# it or a header it includes changes, so that targets sharing the platform
# layer or the speech engine build it once; runs started side by side (ctest
# -j) share the objects, each compiled by whichever run comes to it first.
set -eu
if [ $# -ne 3 ]; then
  echo "usage: $0 TARGET SECONDS WORK_FOLDER" >&2
  exit 2
fi
target=$1
seconds=$2
mkdir -p "$3"
folder=$(cd "$3" && pwd)
work=$folder/$target
objects=$folder/objects
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
platform=$root/platform/src
engine=$root/outside/lhengine/src
compiler=${CXX_FUZZ:-$(command -v clang++-14 || command -v clang++ || true)}
if [ -z "$compiler" ]; then
  echo "no clang++ found (tools/install-deps.sh installs it)" >&2
  exit 1
fi

# The parts the readers share.
files=("$platform/Paths.cpp" "$platform/Text.cpp" "$platform/FileReading.cpp" "$platform/FileOperations.cpp"
       "$here/SkipDiskFlush.cpp")
ini=("$platform/Ini.cpp" "$platform/IniText.cpp" "$platform/IniCache.cpp")
learner_notices=("$root/parl/data/LearnerFileNotices.cpp" "$platform/Scheduler.cpp")
engine_sources=("$engine"/*.cpp "$root/flowpipe/FileStreams.cpp" "$root/flowpipe/MemoryStreams.cpp"
                "$root/outside/heapwell/PrivateHeap.cpp")
netfetch=("$root/netfetch/ResponseParser.cpp" "$root/netfetch/BodyStore.cpp" "$root/netfetch/ChunkedBody.cpp"
          "$root/netfetch/HeaderFields.cpp")
libraries=()
# libFuzzer's options beyond the common ones: a reader of larger files gets
# a larger -max_len than libFuzzer would take from its seeds.
options=()

case $target in
  response_parser)
    sources=("$here/FuzzResponseParser.cpp" "${netfetch[@]}")
    ;;
  patch_list)
    sources=("$here/FuzzPatchList.cpp" "$root"/patchtrust/src/*.cpp)
    read -r -a libraries <<< "$(pkg-config --libs libsodium)"
    ;;
  lesson_file)
    sources=("$here/FuzzLessonFile.cpp" "$root/parl/data/LessonData.cpp" "$platform/MappedFile.cpp"
             "$platform/Paths.cpp" "$platform/Text.cpp")
    ;;
  course_list)
    sources=("$here/FuzzCourseList.cpp" "$root/parl/data/CourseListFile.cpp" "${files[@]}")
    ;;
  context_file)
    sources=("$here/FuzzContextFile.cpp" "${engine_sources[@]}" "${files[@]}")
    read -r -a libraries <<< "$(pkg-config --libs pocketsphinx sphinxbase)"
    options=(-max_len=16384)
    ;;
  wave_file)
    sources=("$here/FuzzWaveFile.cpp" "$platform/WaveFile.cpp" "$platform/FileMicrophone.cpp"
             "$platform/PcmConversion.cpp" "$platform/AudioInputSettings.cpp"
             "$platform/Scheduler.cpp" "$root/tapedeck/WavHeader.cpp" "${files[@]}" "${ini[@]}")
    ;;
  bitmap_file)
    sources=("$here/FuzzBitmapFile.cpp" "$platform/drawing/BmpReader.cpp" "${files[@]}")
    ;;
  ini_file)
    sources=("$here/FuzzIniFile.cpp" "${ini[@]}" "${files[@]}")
    options=(-max_len=65536)
    ;;
  mp3_decoding)
    sources=("$here/FuzzMp3Decoding.cpp" "$root/outside/clipvoice/Mp3Decoder.cpp" "$root/outside/clipvoice/WavWriter.cpp"
             "$platform/WaveFile.cpp" "${files[@]}")
    read -r -a libraries <<< "$(pkg-config --libs libmpg123)"
    ;;
  progress_file)
    sources=("$here/FuzzProgressFile.cpp" "$root/parl/data/ProgressStore.cpp" "$platform/MappedFile.cpp"
             "${learner_notices[@]}" "${files[@]}")
    ;;
  usage_file)
    sources=("$here/FuzzUsageFile.cpp" "$root"/parl/usage/Usage*.cpp "$root/parl/usage/UserId.cpp"
             "$root/parl/usage/ReportPost.cpp" "$root/parl/app/ServiceSettings.cpp" "$root/netfetch/HttpRequest.cpp" "$root/netfetch/SocketChannel.cpp"
             "$root/netfetch/NetfetchExports.cpp" "${netfetch[@]}" "$platform/MappedFile.cpp" "$platform/System.cpp"
             "$root"/patchtrust/src/*.cpp "${learner_notices[@]}" "${files[@]}" "${ini[@]}")
    read -r -a libraries <<< "$(pkg-config --libs libsodium)"
    ;;
  speaker_profile)
    sources=("$here/FuzzSpeakerProfile.cpp" "$root/audiscern/SpeakerProfileFile.cpp" "$root/audiscern/FileNotices.cpp"
             "${engine_sources[@]}" "$platform/Scheduler.cpp" "${files[@]}")
    read -r -a libraries <<< "$(pkg-config --libs pocketsphinx sphinxbase)"
    ;;
  acoustic_model)
    sources=("$here/FuzzAcousticModel.cpp" "${engine_sources[@]}" "${files[@]}")
    read -r -a libraries <<< "$(pkg-config --libs pocketsphinx sphinxbase)"
    ;;
  pronouncing_dictionary)
    sources=("$here/FuzzPronouncingDictionary.cpp" "${engine_sources[@]}" "${files[@]}")
    read -r -a libraries <<< "$(pkg-config --libs pocketsphinx sphinxbase)"
    options=(-max_len=16384)
    ;;
  key_store)
    sources=("$here/FuzzKeyStore.cpp" "$platform/Registry.cpp" "$root/replace/InstallRoot.cpp"
             "$root/uninstall/ProductValues.cpp" "$root/uninstall/InstallationRemoval.cpp"
             "$root/uninstall/FolderWalk.cpp" "$root/parl/upgrade/UpgradeInstallProblem.cpp"
             "$root/handover/src/InstallRootValue.cpp"
             "${files[@]}" "${ini[@]}")
    ;;
  handover_record)
    sources=("$here/FuzzHandOverRecord.cpp" "$root/handover/src/HandOverRecord.cpp" "${files[@]}" "${ini[@]}")
    ;;
  install_journal)
    sources=("$here/FuzzInstallJournal.cpp" "$root"/handover/src/*.cpp "$root"/patchtrust/src/*.cpp
             "${files[@]}" "${ini[@]}")
    read -r -a libraries <<< "$(pkg-config --libs libsodium)"
    ;;
  *)
    echo "unknown fuzz target: $target" >&2
    exit 2
    ;;
esac

# One set of folders for every source: no two of them hold headers of the
# same name, so an object serves every target that links its source.
includes=(-I"$root/include" -I"$root/platform/include" -I"$platform" -I"$platform/drawing" -I"$root/parl"
          -I"$root/netfetch" -I"$root/patchtrust/include" -I"$root/patchtrust/src" -I"$root/handover/include"
          -I"$root/tapedeck" -I"$root/outside/clipvoice" -I"$root/outside/clipvoice/include"
          -I"$root/outside/lhengine/include" -I"$engine" -I"$root/outside/heapwell/include" -I"$root/audiscern"
          -I"$root/replace" -I"$root/uninstall")
read -r -a sphinx_includes <<< "$(pkg-config --cflags-only-I pocketsphinx sphinxbase)"
flags=(-std=c++20 -g -O1 -Wall -Wextra -Werror -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=all "${includes[@]}" "${sphinx_includes[@]}")
flags_key=$(printf '%s\n' "$compiler" "${flags[@]}" | sha1sum | cut -c1-12)
mkdir -p "$objects" "$work/corpus"

# The object of a source: its path inside the repository, made a file name.
object_of() {
  local relative=${1#"$root"/}
  echo "$objects/${relative//\//_}-$flags_key.o"
}

# True when the object is missing or older than its source or a header
# that source included when it was compiled.
stale() {
  local object=$1 dependency
  [ -e "$object" ] && [ -e "$object.d" ] || return 0
  for dependency in $(sed -e 's/^[^:]*://' -e 's/\\$//' "$object.d"); do
    [ "$dependency" -nt "$object" ] && return 0
  done
  return 1
}

# Compiles the source into its object unless it is up to date; with
# `try`, gives up at once (status 2) when another run holds it.
compile() {
  local source=$1 mode=$2 object
  object=$(object_of "$source")
  (
    if [ "$mode" = try ]; then
      flock -n 9 || exit 2
    else
      flock 9
    fi
    if stale "$object"; then
      "$compiler" "${flags[@]}" -MMD -MF "$object.d" -MT "$object" -c "$source" -o "$object.part"
      mv "$object.part" "$object"
    fi
  ) 9> "$object.lock"
}

# Sources another run is compiling are left for later, so that runs started
# together work on different sources instead of waiting on each other.
held=()
for source in "${sources[@]}"; do
  status=0
  compile "$source" try || status=$?
  if [ $status -eq 2 ]; then
    held+=("$source")
  elif [ $status -ne 0 ]; then
    exit $status
  fi
done
for source in "${held[@]}"; do
  compile "$source" wait
done
linked=()
for source in "${sources[@]}"; do
  linked+=("$(object_of "$source")")
done
"$compiler" -fsanitize=fuzzer,address,undefined "${linked[@]}" "${libraries[@]}" -o "$work/fuzzer"

# The targets write their files into the working folder (and a few into its
# parent), and leave the mark there once their reader has accepted an input.
# Both lie in a fresh folder of their own in memory where there is one: a
# file written at every run on a busy disk may stall for longer than the
# timeout of a run. What the code under test prints goes nowhere
# (-close_fd_mask); libFuzzer's own lines and the sanitizers' reports still
# reach the log, and an input that failed is kept in the target's folder.
memory=/dev/shm
if [ ! -d "$memory" ] || [ ! -w "$memory" ]; then
  memory=$work
fi
sandbox=$(mktemp -d "$memory/quorvellan-fuzz-$target.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir "$sandbox/run"
cd "$sandbox/run"
if [ "$seconds" = seeds ]; then
  mkdir -p "$here/corpus/$target"
  QUORVELLAN_FUZZ_SEEDS="$here/corpus/$target" "$work/fuzzer"
  exit
fi
status=0
"$work/fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=3 \
  -artifact_prefix="$work/" "${options[@]}" "$work/corpus" "$here/corpus/$target" > "$work/log.txt" 2>&1 || status=$?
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
