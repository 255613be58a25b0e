#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Export.h"

// A file mapped into memory whole. Exclusive sharing refuses a second opener
// of the same file (in this process or another of ours) while it is open;
// the lock is advisory, held by our programs only.
namespace platform {

enum class MapAccess { ReadOnly, ReadWrite };
enum class MapSharing { Exclusive, Shared };

enum class MapError {
    None,
    NotFound,
    InUse,      // refused: another opener holds it exclusively
    OpenFailed, // permissions, a folder, ...
    MapFailed,
    TooLarge,   // more bytes than the caller allows
};

class QUORVELLAN_EXPORT MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens an existing file (path through MapPath). An empty file maps as a
    // valid view of size 0 with a null data pointer. A file of more than
    // `largestSize` bytes is refused before it is mapped.
    MapError Open(const std::string& path, MapAccess access, MapSharing sharing,
                  std::uint64_t largestSize = UINT64_MAX);
    // Writes dirty pages back to the file; true on success.
    bool Flush();
    void Close();

    bool IsOpen() const { return m_descriptor >= 0; }
    std::byte* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    int m_descriptor = -1;
    std::byte* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace platform
