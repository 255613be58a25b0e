/*
 * Signs list text with a detached Ed25519 signature over every byte given. The [Signature] section
 * is then appended with the signature in lowercase hex and closed by a blank line.
 * WriteSignedPatchList formats the list first and returns nothing when formatting refuses it.
 */
#include <sodium.h>

#include "ListLayout.h"
#include "patchtrust/PatchSigning.h"

namespace patchtrust {

std::optional<std::string> SignListText(std::string text, const SecretKey& key)
{
    unsigned char signature[crypto_sign_BYTES];
    if (sodium_init() < 0 || crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text.data()),
                                                  text.size(), key.data()) != 0) {
        return std::nullopt;
    }
    // The appended section lies past the reader's signedLength, so the reader keeps it out of the
    // verified message.
    return text.append(layout::kSignatureSection)
        .append(layout::kSignatureKey)
        .append(ToHex(signature, sizeof signature))
        .append("\r\n\r\n");
}

std::optional<std::string> WriteSignedPatchList(const PatchList& list, const SecretKey& key)
{
    auto text = layout::FormatUnsigned(list);
    if (!text) {
        return std::nullopt;
    }
    return SignListText(std::move(*text), key);
}

} // namespace patchtrust
