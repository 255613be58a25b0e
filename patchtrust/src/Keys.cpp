/*
 * Reads and writes key files as lowercase hexadecimal text, and makes Ed25519 key pairs with
 * libsodium. Reading takes at most the first 1024 bytes of a file, trims surrounding whitespace
 * and needs exactly twice the key size in hex digits. Writing puts the hex and a newline in a file
 * that is created or truncated with the given permission bits.
 */
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ListLayout.h"
#include "patchtrust/PatchSigning.h"

namespace patchtrust {

namespace {

std::optional<std::string> ReadSmallTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // gcount shrinks the buffer to the bytes actually read, so an empty file gives an empty string
    // rather than nullopt.
    std::string text(1024, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

std::string_view TrimSpace(std::string_view text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot return npos here, because begin already found a character that is
    // not a space.
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool WriteText(const std::string& path, const std::string& text, mode_t mode)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (descriptor < 0) {
        return false;
    }
    // open applies its mode only when it creates the file, and then less the umask, so fchmod sets
    // the bits on an existing file too. A short write counts as failure.
    bool written = ::fchmod(descriptor, mode) == 0 &&
                   ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close runs even after a failed write, so the descriptor is always released.
    written = ::close(descriptor) == 0 && written;
    return written;
}

} // namespace

bool FromHex(std::string_view text, unsigned char* bytes, std::size_t size)
{
    return layout::ParseHexBytes(text, bytes, size);
}

std::string ToHex(const unsigned char* bytes, std::size_t size)
{
    // Lowercase digits match what ParseHexBytes accepts; uppercase would be refused when the key
    // is read back.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

bool GenerateKeyPair(PublicKey& publicKey, SecretKey& secretKey)
{
    return sodium_init() >= 0 && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

bool ReadSecretKeyFile(const std::string& path, SecretKey& key)
{
    const auto text = ReadSmallTextFile(path);
    return text && layout::ParseHexBytes(TrimSpace(*text), key.data(), key.size());
}

bool ReadPublicKeyFile(const std::string& path, PublicKey& key)
{
    const auto text = ReadSmallTextFile(path);
    return text && ParsePublicKey(*text, key);
}

bool WriteKeyFiles(const std::string& secretPath, const std::string& publicPath, const PublicKey& publicKey,
                   const SecretKey& secretKey)
{
    // The secret file is written first, and a failure there skips the public file.
    return WriteText(secretPath, ToHex(secretKey.data(), secretKey.size()) + "\n", 0600) &&
           WriteText(publicPath, ToHex(publicKey.data(), publicKey.size()) + "\n", 0644);
}

} // namespace patchtrust
