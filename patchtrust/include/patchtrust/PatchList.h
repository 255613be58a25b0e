#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The signed patch list, "patch.ini": the files that changed since the
// client's version, each with its length and SHA-256, signed with the maker's
// Ed25519 key. Lines end with "\r\n"; the layout is exactly
//
//   [Parl]        Version=  FromVersion=  MayIReplace=0        then an empty line
//   [Patch0] ...  Url=  FileName=  ClientPath=  Length=  Sha256=   then an empty line
//   [Patch]       Count=                          then an empty line
//   [Signature]   Ed25519=   (128 hexadecimal digits), optionally an empty line
//
// The signature covers every byte before the [Signature] line, with the
// MayIReplace value taken as "0": the client sets that flag in its stored
// copy (with the profile functions, which keep the layout). Version and
// FromVersion are versions (InstalledVersion.h): the list takes an
// installation of FromVersion to Version. A list of the older form has no
// FromVersion line; it is still read, but says nothing of the tree it may be
// laid on (see CheckUpgrade). The extra keys and section are ignored by
// readers that only know the older keys. A list is
// accepted only in exactly this layout, with values that every reader with
// private-profile semantics reads as they stand (no quotes, no blanks at the
// ends, at most 259 characters), so what a reader reads is what was signed.
//
// Paths are used as given. Any thread; nothing here keeps state.
namespace patchtrust {

inline constexpr std::size_t kValueLimit = 259;

using PublicKey = std::array<unsigned char, 32>;
using SecretKey = std::array<unsigned char, 64>;
using Digest = std::array<unsigned char, 32>;

struct PatchEntry {
    std::string url;        // "http://host:port/Update/VERSION/path"
    std::string fileName;   // a plain file name
    std::string clientPath; // "..\" and the folder below the version folder, "\" at its end
    std::int64_t length = 0;
    Digest sha256{};
};

struct PatchList {
    std::string version;
    std::string fromVersion; // empty in a list of the older form
    int mayIReplace = 0;
    std::vector<PatchEntry> entries;
};

enum class ListVerdict {
    Verified,
    Unreadable,   // the file cannot be read
    Malformed,    // not in the layout above, or a value breaks its rule
    BadSignature, // well formed, but not signed by the key
    NotAVersion,  // signed, but its Version or FromVersion is not a version
};

// Parses and checks a list. `list` is filled only when the verdict is Verified.
ListVerdict VerifyPatchList(std::string_view text, const PublicKey& key, PatchList& list);
ListVerdict VerifyPatchListFile(const std::string& path, const PublicKey& key, PatchList& list);

// Whether a verified list may be laid on an installation of a version. A
// list carries only the files that changed between its two versions, so
// only on a tree of its FromVersion does it make a whole tree of its
// Version; laid on any other it would leave a mixed tree recorded as the
// new version, which the service then never offers to mend.
enum class UpgradeVerdict {
    Upgrades,         // from exactly the installed version to a newer one
    AlreadyInstalled, // its Version is the installed one: its files are the tree's own
    NoFromVersion,    // the older form, for another version than the installed one
    FromOtherVersion, // made for a tree of another version
    NotNewer,         // from the installed version, but to an older one
};

UpgradeVerdict CheckUpgrade(const PatchList& list, std::string_view installedVersion);

enum class FileVerdict { Matches, Unreadable, WrongLength, WrongDigest };

// Checks a downloaded file against its entry: its length first, then its
// SHA-256.
FileVerdict CheckDownloadedFile(const std::string& path, const PatchEntry& entry);

// What a verdict means, as the end of a sentence that names the list or
// the file ("the patch list is not signed with the patch key").
const char* DescribeVerdict(ListVerdict verdict);
const char* DescribeVerdict(FileVerdict verdict);
// As above, with the versions named ("upgrades from 2.0.0.2, not from the
// installed 2.0.0.0").
std::string DescribeVerdict(UpgradeVerdict verdict, const PatchList& list, std::string_view installedVersion);

// The public key from its text form (64 hexadecimal digits, blanks and line
// ends around them ignored), as an installation's settings carry it.
bool ParsePublicKey(std::string_view text, PublicKey& key);

} // namespace patchtrust
