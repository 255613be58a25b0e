// Fuzz target of the signed patch list reader. The key pair comes from a
// fixed seed, so that the seed corpus holds lists that verify; a verified
// list must be exactly what the writer makes of its values (with the
// client's flag and the optional last empty line as they were), naming
// versions only.
#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"
#include "patchtrust/PatchSigning.h"

namespace {

struct FuzzKeys {
    patchtrust::PublicKey publicKey{};
    patchtrust::SecretKey secretKey{};
};

const FuzzKeys& Keys()
{
    static const FuzzKeys keys = [] {
        FuzzKeys made;
        unsigned char seed[crypto_sign_SEEDBYTES] = {};
        if (sodium_init() < 0 || crypto_sign_seed_keypair(made.publicKey.data(), made.secretKey.data(), seed) != 0) {
            std::abort();
        }
        return made;
    }();
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    patchtrust::PatchList list;
    if (patchtrust::VerifyPatchList(text, Keys().publicKey, list) != patchtrust::ListVerdict::Verified) {
        return 0;
    }
    fuzz::Reached();
    // What a verified list names are versions: they go into version.ini and
    // the update page's address.
    if (!patchtrust::IsVersionText(list.version) ||
        (!list.fromVersion.empty() && !patchtrust::IsVersionText(list.fromVersion))) {
        std::abort();
    }
    const int flag = list.mayIReplace;
    const auto written = patchtrust::WriteSignedPatchList(list, Keys().secretKey);
    if (!written) {
        std::abort();
    }
    std::string expected = *written;
    expected.replace(expected.find("MayIReplace=0") + 12, 1, flag == 1 ? "1" : "0");
    if (text != expected && text != expected.substr(0, expected.size() - 2)) {
        std::abort();
    }
    return 0;
}
