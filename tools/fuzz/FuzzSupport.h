#pragma once

// Helpers of the fuzz targets that read files: the input is written to a
// file in the working folder (run-fuzzer.sh runs each target in a folder of
// its own), and a broken promise of the code under test stops the run.
// A target calls Reached() each time its reader accepted an input;
// run-fuzzer.sh fails a run in which that never happened, since such a run
// only tested that the reader refuses everything.
//
// A target whose file has a writer in the program makes its seeds with that
// writer: "run-fuzzer.sh TARGET seeds WORK_FOLDER" runs its WriteSeeds
// (through WriteSeedsWhenAsked in LLVMFuzzerInitialize), which writes files
// the program's way and keeps them with KeepSeed in corpus/TARGET.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz {

inline void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

inline void WriteInputFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(size == 0 || std::fwrite(data, 1, size, file) == size);
    Require(std::fclose(file) == 0);
}

// The mark run-fuzzer.sh looks for in the working folder.
inline constexpr const char* kReachedMark = "reader-reached";

inline void Reached()
{
    static const bool marked = [] {
        std::FILE* mark = std::fopen(kReachedMark, "wb");
        return mark != nullptr && std::fclose(mark) == 0;
    }();
    Require(marked);
}

// Copies the file at `path`, as a writer of the program left it, into the
// seed corpus under `name`.
inline void KeepSeed(const std::string& path, const std::string& name)
{
    const char* folder = std::getenv("QUORVELLAN_FUZZ_SEEDS");
    Require(folder != nullptr);
    std::error_code error;
    std::filesystem::copy_file(path, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    Require(!error);
}

// Runs `writeSeeds` and ends the process when run-fuzzer.sh asked for seeds.
inline void WriteSeedsWhenAsked(void (*writeSeeds)())
{
    if (std::getenv("QUORVELLAN_FUZZ_SEEDS") != nullptr) {
        writeSeeds();
        std::exit(0);
    }
}

} // namespace fuzz
