#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "patchtrust/PatchList.h"

// The maker's side of the signed patch list: writing and signing it, digests
// of files, and key files. A secret key file holds 128 hexadecimal digits
// (the 64-byte Ed25519 secret key), a public key file 64 (32 bytes).
namespace patchtrust {

// The whole signed list for these entries, with MayIReplace=0; nothing when
// a value breaks its rule (see PatchList.h) or the key cannot sign.
std::optional<std::string> WriteSignedPatchList(const PatchList& list, const SecretKey& key);
// Any text up to its [Signature] line, signed and closed as a list is; the
// text is not looked at (tests sign lists that the writer refuses).
std::optional<std::string> SignListText(std::string text, const SecretKey& key);

// The SHA-256 and length of a file; false when it cannot be read.
bool DigestOfFile(const std::string& path, Digest& digest, std::int64_t& length);

bool GenerateKeyPair(PublicKey& publicKey, SecretKey& secretKey);
bool ReadSecretKeyFile(const std::string& path, SecretKey& key);
bool ReadPublicKeyFile(const std::string& path, PublicKey& key);
// The secret key file is created readable by its owner only.
bool WriteKeyFiles(const std::string& secretPath, const std::string& publicPath, const PublicKey& publicKey,
                   const SecretKey& secretKey);

std::string ToHex(const unsigned char* bytes, std::size_t size);
// The bytes of exactly 2 * `size` hexadecimal digits; false for anything else.
bool FromHex(std::string_view text, unsigned char* bytes, std::size_t size);

} // namespace patchtrust
