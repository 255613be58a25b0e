/*
 * Loads a shared library with dlopen, either where it lies or from a private copy, and wraps its
 * exported _Upgrade_GetPatchIniFile; each object owns its library handle and closes it when
 * destroyed. PatchList calls the function twice: first without a buffer to learn the size, then
 * with a buffer of that size.
 */
#include "PatchscoutModule.h"

#include <dlfcn.h>

#include <vector>

namespace testsupport {

std::unique_ptr<PatchscoutModule> PatchscoutModule::LoadCopy(const std::filesystem::path& library,
                                                             const std::filesystem::path& folder, std::string* error)
{
    std::error_code copyError;
    const std::filesystem::path copy = folder / library.filename();
    std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing, copyError);
    if (copyError) {
        if (error != nullptr) {
            *error = "cannot copy " + library.string() + ": " + copyError.message();
        }
        return nullptr;
    }
    return Load(copy, error);
}

std::unique_ptr<PatchscoutModule> PatchscoutModule::Load(const std::filesystem::path& library, std::string* error)
{
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than at the first call.
    void* handle = ::dlopen(std::filesystem::absolute(library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (error != nullptr) {
            *error = ::dlerror();
        }
        return nullptr;
    }
    auto function = reinterpret_cast<Function>(::dlsym(handle, "_Upgrade_GetPatchIniFile"));
    if (function == nullptr) {
        if (error != nullptr) {
            *error = "no _Upgrade_GetPatchIniFile in " + library.string();
        }
        ::dlclose(handle);
        return nullptr;
    }
    return std::unique_ptr<PatchscoutModule>(new PatchscoutModule(handle, function));
}

PatchscoutModule::~PatchscoutModule()
{
    ::dlclose(m_handle);
}

int PatchscoutModule::GetPatchIniFile(char* out, int outSize, const char* clientVersion) const
{
    return m_function(out, outSize, clientVersion);
}

std::optional<std::string> PatchscoutModule::PatchList(const std::string& clientVersion) const
{
    const int needed = m_function(nullptr, 0, clientVersion.c_str());
    if (needed <= 0) {
        return std::nullopt;
    }
    std::vector<char> buffer(static_cast<std::size_t>(needed));
    const int written = m_function(buffer.data(), needed, clientVersion.c_str());
    if (written <= 0) {
        return std::nullopt;
    }
    // The count written is taken to include a closing NUL, which is cut off: a result of 6 gives
    // five characters.
    return std::string(buffer.data(), static_cast<std::size_t>(written - 1));
}

} // namespace testsupport
