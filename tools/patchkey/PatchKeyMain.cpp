// Makes an Ed25519 key pair for signing patch lists:
//
//   quorvellan-patchkey SECRET_FILE PUBLIC_FILE
//
// The secret key file (readable by its owner only) is named by SigningKey in
// Patchscout.ini; the public key, printed as well, goes into the settings of
// the installations that check the lists. An existing secret key file is
// never overwritten.
#include <cstdio>
#include <filesystem>

#include "patchtrust/PatchSigning.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SECRET_FILE PUBLIC_FILE\n", argv[0]);
        return 2;
    }
    std::error_code error;
    if (std::filesystem::exists(argv[1], error)) {
        std::fprintf(stderr, "%s exists already; not overwritten\n", argv[1]);
        return 1;
    }
    patchtrust::PublicKey publicKey{};
    patchtrust::SecretKey secretKey{};
    if (!patchtrust::GenerateKeyPair(publicKey, secretKey) ||
        !patchtrust::WriteKeyFiles(argv[1], argv[2], publicKey, secretKey)) {
        std::fprintf(stderr, "cannot make or write the key pair\n");
        return 1;
    }
    std::printf("%s\n", patchtrust::ToHex(publicKey.data(), publicKey.size()).c_str());
    return 0;
}
