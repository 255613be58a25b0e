/*
 * Small system helpers: a random version-4 GUID as braced uppercase text, and the current working
 * folder.
 */
#include "platform/System.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>

namespace platform {

std::string CreateGuidText()
{
    std::array<unsigned char, 16> bytes{};
    std::ifstream random("/dev/urandom", std::ios::binary);
    // Falls back to random_device when the read from /dev/urandom fails or is short.
    if (!random.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
        std::random_device device;
        for (auto& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant
    char text[40];
    // The output is 32 hex digits, 4 dashes and 2 braces, 38 characters plus the terminator, which
    // fits in 40.
    std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string WorkingFolder()
{
    std::array<char, 4096> buffer{};
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // "." is returned when the path is too long for the buffer or cannot be read.
        return ".";
    }
    return buffer.data();
}

} // namespace platform
