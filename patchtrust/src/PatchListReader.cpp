/*
 * Parses and verifies a signed patch list. Parse walks the text once with a Cursor and accepts
 * only the exact layout the writer emits: a [Parl] header, an optional FromVersion, MayIReplace 0
 * or 1, entries numbered from 0, a matching Count, then a [Signature] section. It also records
 * where the signed part ends and where the MayIReplace digit sits. VerifyPatchList rebuilds the
 * signed message from those positions, checks the Ed25519 signature, and only then checks the
 * version texts. VerifyPatchListFile reads at most 16 MiB before handing the text on.
 */
#include <sodium.h>

#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include "ListLayout.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"

namespace patchtrust {

namespace {

// The limit is checked after each 4096-byte block, so any file over 16 MiB is refused as
// Malformed.
constexpr std::size_t kListFileLimit = 16 * 1024 * 1024;

// Reads the list's text front to back; every step either takes exactly what
// the layout asks for or fails.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool Literal(std::string_view expected)
    {
        // substr clamps at the end of the text, so a remainder that is too short simply fails to
        // match.
        if (m_text.substr(m_position, expected.size()) != expected) {
            return false;
        }
        m_position += expected.size();
        return true;
    }

    // "key" (with its "="), the value, the line end.
    std::optional<std::string_view> Value(std::string_view key)
    {
        if (!Literal(key)) {
            return std::nullopt;
        }
        // A value ends at the first CRLF. A lone CR or LF stays inside the value, where
        // IsPlainValue rejects it as a control character.
        const std::size_t end = m_text.find(layout::kLineEnd, m_position);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view value = m_text.substr(m_position, end - m_position);
        m_position = end + layout::kLineEnd.size();
        return value;
    }

    std::size_t Position() const { return m_position; }
    bool AtEnd() const { return m_position == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

std::optional<PatchEntry> ReadEntry(Cursor& cursor)
{
    PatchEntry entry;
    const auto url = cursor.Value("Url=");
    // Each lookup runs only if the previous one succeeded, so the five keys must appear in exactly
    // this order.
    const auto fileName = url ? cursor.Value("FileName=") : std::nullopt;
    const auto clientPath = fileName ? cursor.Value("ClientPath=") : std::nullopt;
    const auto length = clientPath ? cursor.Value("Length=") : std::nullopt;
    const auto digest = length ? cursor.Value("Sha256=") : std::nullopt;
    // A blank line must follow the Sha256 line.
    if (!digest || !cursor.Literal(layout::kLineEnd)) {
        return std::nullopt;
    }
    // The length must be canonical: "05" or "+5" is refused.
    const auto number = layout::ParseCanonicalNumber(*length, std::numeric_limits<std::int32_t>::max());
    if (!number || !layout::ParseHexBytes(*digest, entry.sha256.data(), entry.sha256.size())) {
        return std::nullopt;
    }
    entry.url = *url;
    entry.fileName = *fileName;
    entry.clientPath = *clientPath;
    entry.length = *number;
    // These are the writer's checks too, so a signed list holding, for example, a non-http Url is
    // still Malformed.
    if (!layout::IsEntryValid(entry)) {
        return std::nullopt;
    }
    return entry;
}

struct ParsedList {
    PatchList list;
    std::size_t flagPosition = 0; // where the MayIReplace value stands
    // The bytes from the start through the blank line after Count; the signature covers exactly
    // these.
    std::size_t signedLength = 0;
    unsigned char signature[crypto_sign_BYTES] = {};
};

std::optional<ParsedList> Parse(std::string_view text)
{
    ParsedList parsed;
    Cursor cursor(text);
    if (!cursor.Literal("[Parl]\r\n")) {
        return std::nullopt;
    }
    const auto version = cursor.Value("Version=");
    if (!version || !layout::IsPlainValue(*version)) {
        return std::nullopt;
    }
    parsed.list.version = *version;
    // The older form has no FromVersion line.
    if (const auto from = cursor.Value("FromVersion=")) {
        if (!layout::IsPlainValue(*from)) {
            return std::nullopt;
        }
        parsed.list.fromVersion = *from;
    }
    // Taken before Value consumes the key: the cursor stands at "MayIReplace=", and 12 characters
    // later stands the digit.
    parsed.flagPosition = cursor.Position() + std::string_view("MayIReplace=").size();
    const auto flag = cursor.Value("MayIReplace=");
    // The flag is exactly one character, so flagPosition names a single byte.
    if (!flag || (*flag != "0" && *flag != "1") || !cursor.Literal(layout::kLineEnd)) {
        return std::nullopt;
    }
    parsed.list.mayIReplace = *flag == "1" ? 1 : 0;
    // The loop stops at the first section that is not the next [PatchN]. A gap or a wrong order
    // leaves text that then fails the [Patch] check.
    while (cursor.Literal("[Patch" + std::to_string(parsed.list.entries.size()) + "]\r\n")) {
        auto entry = ReadEntry(cursor);
        if (!entry) {
            return std::nullopt;
        }
        parsed.list.entries.push_back(std::move(*entry));
    }
    const auto count = cursor.Literal("[Patch]\r\n") ? cursor.Value("Count=") : std::nullopt;
    // Count is compared as text, so "03" is refused even when there are 3 entries.
    if (!count || *count != std::to_string(parsed.list.entries.size()) || !cursor.Literal(layout::kLineEnd)) {
        return std::nullopt;
    }
    parsed.signedLength = cursor.Position();
    const auto signature = cursor.Literal(layout::kSignatureSection) ? cursor.Value(layout::kSignatureKey) : std::nullopt;
    if (!signature || !layout::ParseHexBytes(*signature, parsed.signature, sizeof parsed.signature)) {
        return std::nullopt;
    }
    // The closing blank line is optional, so the result is ignored.
    cursor.Literal(layout::kLineEnd);
    if (!cursor.AtEnd()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace

ListVerdict VerifyPatchList(std::string_view text, const PublicKey& key, PatchList& list)
{
    auto parsed = Parse(text);
    if (!parsed) {
        return ListVerdict::Malformed;
    }
    std::string message(text.substr(0, parsed->signedLength));
    // The writer always signs with MayIReplace=0. Forcing this byte to '0' means a signed list
    // verifies whether its flag reads 0 or 1, and the parsed flag is passed on in
    // list.mayIReplace.
    message[parsed->flagPosition] = '0';
    if (sodium_init() < 0 ||
        crypto_sign_verify_detached(parsed->signature, reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), key.data()) != 0) {
        return ListVerdict::BadSignature;
    }
    // Checked once the signature holds, so that the verdict says what is
    // wrong with a list the maker did sign.
    const PatchList& signedList = parsed->list;
    // Parse only required these versions to be plain values.
    if (!IsVersionText(signedList.version) ||
        (!signedList.fromVersion.empty() && !IsVersionText(signedList.fromVersion))) {
        return ListVerdict::NotAVersion;
    }
    // list is written only on Verified and left as it was for every other verdict.
    list = std::move(parsed->list);
    return ListVerdict::Verified;
}

ListVerdict VerifyPatchListFile(const std::string& path, const PublicKey& key, PatchList& list)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return ListVerdict::Unreadable;
    }
    std::string text;
    char block[4096];
    // On the last partial block read() fails but gcount is still positive, so the remainder is
    // appended; the loop ends when a read yields nothing.
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(file.gcount()));
        if (text.size() > kListFileLimit) {
            return ListVerdict::Malformed;
        }
    }
    // eof and fail are expected after the final short read; only bad() signals a read error.
    if (file.bad()) {
        return ListVerdict::Unreadable;
    }
    return VerifyPatchList(text, key, list);
}

bool ParsePublicKey(std::string_view text, PublicKey& key)
{
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    // An all-whitespace text makes both begin and end npos, so checking begin alone guards the
    // substr.
    if (begin == std::string_view::npos) {
        return false;
    }
    return layout::ParseHexBytes(text.substr(begin, end - begin + 1), key.data(), key.size());
}

} // namespace patchtrust
