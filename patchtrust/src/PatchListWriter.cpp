#include <sodium.h>

#include "ListLayout.h"
#include "patchtrust/PatchSigning.h"

namespace patchtrust {

std::optional<std::string> WriteSignedPatchList(const PatchList& list, const SecretKey& key)
{
    auto text = layout::FormatUnsigned(list);
    if (!text || sodium_init() < 0) {
        return std::nullopt;
    }
    unsigned char signature[crypto_sign_BYTES];
    if (crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(text->data()), text->size(),
                             key.data()) != 0) {
        return std::nullopt;
    }
    text->append(layout::kSignatureSection)
        .append(layout::kSignatureKey)
        .append(ToHex(signature, sizeof signature))
        .append("\r\n\r\n");
    return text;
}

} // namespace patchtrust
