#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The ways a file the program reads can be found damaged, each made from an
// intact copy, for tables of damages in the readers' tests.
namespace testsupport {

enum class Damage {
    Empty,
    Half,       // cut after the first half of its bytes
    Random,     // as many bytes, drawn at random (always the same ones)
    HugeSparse, // the intact bytes, then a hole up to 1 GiB
    Folder,     // a folder where the file should be
    Unreadable, // permissions that refuse reading
};

inline constexpr Damage kAllDamages[] = {Damage::Empty,      Damage::Half,   Damage::Random,
                                         Damage::HugeSparse, Damage::Folder, Damage::Unreadable};
inline constexpr std::uint64_t kHugeFileBytes = std::uint64_t{1} << 30;

const char* DamageName(Damage damage);

// Replaces whatever stands at `path` by `intact` damaged so. False when the
// damage cannot be made here (permissions do not hold a root process back),
// with the reason in `why`.
bool PutDamagedFile(const std::filesystem::path& path, const std::string& intact, Damage damage, std::string& why);
// The same for a row of a table of damages: a row that cannot be made here
// is said on standard output, to be skipped.
bool PutDamagedFileForRow(const std::filesystem::path& path, const std::string& intact, Damage damage);

// Thirty minutes of 44.1 kHz 16-bit stereo as a WAV file: `firstFrames`
// (whole frames of 4 bytes) and then a hole, 317 MB that take no room.
void WriteHalfHourWave(const std::filesystem::path& path, const std::string& firstFrames = {});

// The bytes this process has taken through read calls so far (all threads):
// a reader that read a huge file whole shows it here. Mapped files do not
// count.
std::uint64_t BytesReadByProcess();

} // namespace testsupport
