/*
 * Hashes a file with SHA-256 in 64 KiB blocks while counting its bytes. CheckDownloadedFile uses
 * that to judge a downloaded file against a list entry: a file that cannot be opened or read is
 * Unreadable, then the length is compared, then the digest.
 */
#include <sodium.h>

#include <cstdio>
#include <memory>

#include "patchtrust/PatchList.h"
#include "patchtrust/PatchSigning.h"

namespace patchtrust {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool DigestOfFile(const std::string& path, Digest& digest, std::int64_t& length)
{
    // The "e" mode letter (a glibc extension) opens the file close-on-exec; FileCloser closes it
    // on every return.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file || sodium_init() < 0) {
        return false;
    }
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    length = 0;
    unsigned char block[64 * 1024];
    for (;;) {
        const std::size_t count = std::fread(block, 1, sizeof block, file.get());
        crypto_hash_sha256_update(&state, block, count);
        length += static_cast<std::int64_t>(count);
        // A short read means end of file or an error. A file of exactly 65536 bytes takes a second
        // read that returns 0, so length stays 65536.
        if (count < sizeof block) {
            break;
        }
    }
    // On a read error, digest is left untouched even though length has already been partly
    // counted.
    if (std::ferror(file.get())) {
        return false;
    }
    crypto_hash_sha256_final(&state, digest.data());
    return true;
}

FileVerdict CheckDownloadedFile(const std::string& path, const PatchEntry& entry)
{
    Digest digest{};
    std::int64_t length = 0;
    if (!DigestOfFile(path, digest, length)) {
        return FileVerdict::Unreadable;
    }
    // Length is checked before the digest, so a truncated download is reported as WrongLength
    // rather than WrongDigest.
    if (length != entry.length) {
        return FileVerdict::WrongLength;
    }
    return digest == entry.sha256 ? FileVerdict::Matches : FileVerdict::WrongDigest;
}

} // namespace patchtrust
