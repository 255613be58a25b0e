#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Patchscout loaded the way the update page loads it: by file, with its
// settings file beside it. A private copy in a folder of the caller's lets
// every test (and every test process) keep its own Patchscout.ini.
namespace testsupport {

class PatchscoutModule {
public:
    // Copies the library file into `folder` and loads the copy; null when it
    // cannot (the reason in *error).
    static std::unique_ptr<PatchscoutModule> LoadCopy(const std::filesystem::path& library,
                                                      const std::filesystem::path& folder,
                                                      std::string* error = nullptr);
    // Loads the library where it lies.
    static std::unique_ptr<PatchscoutModule> Load(const std::filesystem::path& library, std::string* error = nullptr);
    ~PatchscoutModule();
    PatchscoutModule(const PatchscoutModule&) = delete;
    PatchscoutModule& operator=(const PatchscoutModule&) = delete;

    int GetPatchIniFile(char* out, int outSize, const char* clientVersion) const;
    // The list for a client version, asking for its size first; nothing when
    // the library refuses.
    std::optional<std::string> PatchList(const std::string& clientVersion) const;

private:
    using Function = int (*)(char*, int, const char*);
    PatchscoutModule(void* handle, Function function) : m_handle(handle), m_function(function) {}

    void* m_handle = nullptr;
    Function m_function = nullptr;
};

} // namespace testsupport
