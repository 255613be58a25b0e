#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Faults of FaultShim.c (see there for the variables) for every program this
// test starts while it lives: LD_PRELOAD and the variables are set in this
// process's environment, which the programs inherit, and restored after.
// This process itself is not affected.
class ScopedFaults {
public:
    ScopedFaults(const std::string& shimLibrary, const std::vector<std::pair<std::string, std::string>>& settings)
    {
        Set("LD_PRELOAD", shimLibrary);
        // An AddressSanitizer build insists on its runtime coming first.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        Set("ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") +
                                (sanitizer != nullptr && *sanitizer != '\0' ? ":" : "") + "verify_asan_link_order=0");
        for (const auto& [name, value] : settings) {
            Set(name, value);
        }
    }
    ~ScopedFaults()
    {
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            if (saved->second.first) {
                ::setenv(saved->first.c_str(), saved->second.second.c_str(), 1);
            } else {
                ::unsetenv(saved->first.c_str());
            }
        }
    }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;

private:
    void Set(const std::string& name, const std::string& value)
    {
        const char* previous = std::getenv(name.c_str());
        m_saved.push_back({name, {previous != nullptr, previous != nullptr ? previous : ""}});
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

} // namespace testsupport
