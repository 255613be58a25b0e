/*
 * Tests the patchtrust list format end to end: the exact signed layout, read-back, profile-reader
 * compatibility, verdicts for tampered, re-signed or malformed text, version text rules and
 * ordering, upgrade verdicts, checks of downloaded files, and key files. SampleList builds a
 * two-entry list whose digests are computed here with libsodium's SHA-256, independently of the
 * code under test. Signed writes a list with the test's fresh key pair, and Verify checks text
 * against the matching public key and throws away what was read. SignRaw signs arbitrary text, so
 * layout tests show Malformed even when the signature is valid.
 */
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>

#include <cctype>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "patchtrust/InstalledVersion.h"
#include "patchtrust/PatchList.h"
#include "patchtrust/PatchSigning.h"
#include "platform/Ini.h"

namespace {

using patchtrust::FileVerdict;
using patchtrust::ListVerdict;
using patchtrust::PatchEntry;
using patchtrust::PatchList;

struct KeyPair {
    patchtrust::PublicKey publicKey{};
    patchtrust::SecretKey secretKey{};
};

KeyPair NewKeyPair()
{
    KeyPair pair;
    // EXPECT is used instead of ASSERT because googletest's ASSERT macros can only be used in
    // functions returning void.
    EXPECT_TRUE(patchtrust::GenerateKeyPair(pair.publicKey, pair.secretKey));
    return pair;
}

patchtrust::Digest DigestOf(const std::string& bytes)
{
    patchtrust::Digest digest{};
    // Hashes the exact bytes with SHA-256 into the Digest that the Sha256 value is compared with.
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

// The two contents are 18 and 3000 bytes long, and the expected layout below shows them as
// Length=18 and Length=3000.
const std::string kFirstFile = "first file's bytes";
const std::string kSecondFile(3000, 's');

PatchList SampleList()
{
    PatchList list;
    list.version = "2.0.0.1";
    list.fromVersion = "2.0.0.0";
    // The fields go in the written key order: Url, FileName, ClientPath, Length, Sha256.
    list.entries.push_back({"http://127.0.0.1:80/Update/2.0.0.1/Data/a.bin", "a.bin", "..\\Data\\",
                            static_cast<std::int64_t>(kFirstFile.size()), DigestOf(kFirstFile)});
    list.entries.push_back({"http://127.0.0.1:80/Update/2.0.0.1/Parl.exe", "Parl.exe", "..\\",
                            static_cast<std::int64_t>(kSecondFile.size()), DigestOf(kSecondFile)});
    return list;
}

// Signs any text the way the writer does, so that a test can show that the
// reader refuses a badly laid-out list even when its signature is right.
std::string SignRaw(const std::string& unsignedText, const KeyPair& keys)
{
    // An empty string comes back when signing fails, and verifying an empty string gives
    // Malformed.
    return patchtrust::SignListText(unsignedText, keys.secretKey).value_or("");
}

std::string UnsignedPart(const std::string& signedText)
{
    // If there is no "[Signature]", find gives npos and the whole text is returned.
    return signedText.substr(0, signedText.find("[Signature]"));
}

class PatchListTest : public ::testing::Test {
protected:
    std::string Signed(const PatchList& list) const
    {
        auto text = patchtrust::WriteSignedPatchList(list, m_keys.secretKey);
        // EXPECT and not ASSERT, because this helper returns a value.
        EXPECT_TRUE(text.has_value());
        return text.value_or("");
    }

    ListVerdict Verify(const std::string& text) const
    {
        PatchList ignored;
        return patchtrust::VerifyPatchList(text, m_keys.publicKey, ignored);
    }

    // Each test object gets its own newly generated key pair.
    KeyPair m_keys = NewKeyPair();
    testsupport::TempFolder m_folder;
};

TEST_F(PatchListTest, WrittenListHasTheLayoutAndIsReadBack)
{
    const std::string text = Signed(SampleList());
    // The whole unsigned part is pinned down here: CRLF line ends, a blank line after each
    // section, [Parl], one [PatchN] per entry, then [Patch] with Count, and finally [Signature].
    const std::string expectedStart =
        "[Parl]\r\nVersion=2.0.0.1\r\nFromVersion=2.0.0.0\r\nMayIReplace=0\r\n\r\n"
        "[Patch0]\r\nUrl=http://127.0.0.1:80/Update/2.0.0.1/Data/a.bin\r\nFileName=a.bin\r\nClientPath=..\\Data\\\r\n"
        "Length=18\r\nSha256=" +
        patchtrust::ToHex(DigestOf(kFirstFile).data(), 32) +
        "\r\n\r\n"
        "[Patch1]\r\nUrl=http://127.0.0.1:80/Update/2.0.0.1/Parl.exe\r\nFileName=Parl.exe\r\nClientPath=..\\\r\n"
        "Length=3000\r\nSha256=" +
        patchtrust::ToHex(DigestOf(kSecondFile).data(), 32) +
        "\r\n\r\n"
        "[Patch]\r\nCount=2\r\n\r\n[Signature]\r\nEd25519=";
    ASSERT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // 128 hexadecimal digits encode the 64-byte Ed25519 signature, and the 4 more bytes are the
    // closing "\r\n\r\n".
    EXPECT_EQ(text.size(), expectedStart.size() + 128 + 4);

    PatchList read;
    ASSERT_EQ(patchtrust::VerifyPatchList(text, m_keys.publicKey, read), ListVerdict::Verified);
    const PatchList sample = SampleList();
    EXPECT_EQ(read.version, sample.version);
    EXPECT_EQ(read.fromVersion, "2.0.0.0");
    EXPECT_EQ(read.mayIReplace, 0);
    ASSERT_EQ(read.entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read.entries[i].url, sample.entries[i].url);
        EXPECT_EQ(read.entries[i].fileName, sample.entries[i].fileName);
        EXPECT_EQ(read.entries[i].clientPath, sample.entries[i].clientPath);
        EXPECT_EQ(read.entries[i].length, sample.entries[i].length);
        EXPECT_EQ(read.entries[i].sha256, sample.entries[i].sha256);
    }
}

TEST_F(PatchListTest, ProfileReadersReadTheSignedValues)
{
    // The signed text is still an ordinary profile file, so the plain profile readers see the same
    // values as the verifier.
    const std::string path = m_folder.File("patch.ini");
    testsupport::WriteWholeFile(path, Signed(SampleList()));
    EXPECT_EQ(platform::ReadProfileString("Parl", "Version", "", path), "2.0.0.1");
    EXPECT_EQ(platform::ReadProfileString("Parl", "FromVersion", "", path), "2.0.0.0");
    EXPECT_EQ(platform::ReadProfileInt("Patch", "Count", -1, path), 2);
    EXPECT_EQ(platform::ReadProfileString("Patch1", "Url", "", path), SampleList().entries[1].url);
    EXPECT_EQ(platform::ReadProfileString("Patch1", "FileName", "", path), "Parl.exe");
    EXPECT_EQ(platform::ReadProfileString("Patch0", "ClientPath", "", path), "..\\Data\\");
}

TEST_F(PatchListTest, ClientSettingItsFlagKeepsTheListVerified)
{
    const std::string path = m_folder.File("patch.ini");
    testsupport::WriteWholeFile(path, Signed(SampleList()));
    // The flag is written as 1, then 0, then 1. The list still verifies after each write and reads
    // back the new flag, so changing this one value alone does not break verification.
    for (int flag : {1, 0, 1}) {
        ASSERT_TRUE(platform::WriteProfileInt("Parl", "MayIReplace", flag, path));
        PatchList read;
        ASSERT_EQ(patchtrust::VerifyPatchListFile(path, m_keys.publicKey, read), ListVerdict::Verified) << flag;
        EXPECT_EQ(read.mayIReplace, flag);
    }
}

TEST_F(PatchListTest, ListChangedInAnyOneByteIsRefused)
{
    const std::string text = Signed(SampleList());
    for (std::size_t position = 0; position < text.size(); ++position) {
        std::string changed = text;
        // XOR 0x20 changes every byte: for example 'P' (0x50) becomes 'p' (0x70), and '\r' (0x0D)
        // becomes '-' (0x2D). ASSERT stops at the first position that still verifies, and reports
        // that position.
        changed[position] = static_cast<char>(changed[position] ^ 0x20);
        ASSERT_NE(Verify(changed), ListVerdict::Verified) << "byte " << position;
    }
    std::string shorter = text;
    // The offset of "Length=" plus 8 is the first '0' after the '3', so erasing it gives
    // "Length=300". This checks a deleted byte, not just a changed one.
    shorter.erase(shorter.find("Length=3000") + 8, 1);
    EXPECT_NE(Verify(shorter), ListVerdict::Verified);
}

TEST_F(PatchListTest, ChangedValueInTheLayoutFailsTheSignature)
{
    const std::string text = Signed(SampleList());
    // Each edit keeps the layout valid, so the expected verdict is BadSignature in particular, not
    // Malformed.
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"Data/a.bin", "Data/b.bin"}, {"Version=2.0.0.1", "Version=2.0.0.2"},
        {"FromVersion=2.0.0.0", "FromVersion=2.0.0.1"}, {"Length=3000", "Length=3001"},
        {"ClientPath=..\\Data\\", "ClientPath=..\\Date\\"}};
    for (const auto& [from, to] : edits) {
        std::string changed = text;
        // Only the first match is replaced, and "Data/a.bin" first appears inside Patch0's Url.
        changed.replace(changed.find(from), from.size(), to);
        EXPECT_EQ(Verify(changed), ListVerdict::BadSignature) << to;
    }
}

TEST_F(PatchListTest, ListSignedByAnotherKeyIsRefused)
{
    const KeyPair other = NewKeyPair();
    const auto text = patchtrust::WriteSignedPatchList(SampleList(), other.secretKey);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(Verify(*text), ListVerdict::BadSignature);
}

TEST_F(PatchListTest, SignedListInAnotherLayoutIsRefused)
{
    // Every case is re-signed with the right key, so only the layout rules can refuse it.
    const std::string good = UnsignedPart(Signed(SampleList()));
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"line feeds alone", [&] {
             std::string text = good;
             // Each pass drops the '\r' of the first CRLF that is left, until only line feeds
             // remain.
             for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
                 text.erase(at, 1);
             }
             return text;
         }()},
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"section repeated", good + "[Patch0]\r\nUrl=http://evil/x\r\n\r\n"},
        {"keys in another order", edited("FileName=a.bin\r\nClientPath=..\\Data\\\r\n",
                                         "ClientPath=..\\Data\\\r\nFileName=a.bin\r\n")},
        {"count that does not match", edited("Count=2", "Count=1")},
        {"quoted value", edited("FileName=a.bin", "FileName=\"a.bin\"")},
        {"blank at the end of a value", edited("FileName=a.bin", "FileName=a.bin ")},
        {"blank around the equals sign", edited("FileName=a.bin", "FileName = a.bin")},
        {"comment line", edited("[Patch]\r\n", "[Patch]\r\n; note\r\n")},
        {"value of 260 characters", edited("Version=2.0.0.1", "Version=" + std::string(260, '2'))},
        {"file name with a folder", edited("FileName=a.bin", "FileName=..\\a.bin")},
        {"client path that climbs", edited("ClientPath=..\\Data\\", "ClientPath=..\\..\\..\\etc\\")},
        {"client path without its first folder", edited("ClientPath=..\\Data\\", "ClientPath=Data\\")},
        {"address of another scheme", edited("Url=http://", "Url=file://")},
        {"length with a leading zero", edited("Length=3000", "Length=03000")},
        {"length past 31 bits", edited("Length=3000", "Length=2147483648")},
        {"digest in capitals", [&] {
             std::string text = good;
             const std::size_t at = text.find("Sha256=") + 7;
             // The 64 hexadecimal digits of the 32-byte digest are upper-cased, and the reader
             // accepts only lower case.
             for (std::size_t i = at; i < at + 64; ++i) {
                 text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
             }
             return text;
         }()},
        {"flag other than 0 or 1", edited("MayIReplace=0", "MayIReplace=2")},
        {"from-version after the flag", edited("FromVersion=2.0.0.0\r\nMayIReplace=0\r\n",
                                               "MayIReplace=0\r\nFromVersion=2.0.0.0\r\n")},
        {"from-version before the version", edited("Version=2.0.0.1\r\nFromVersion=2.0.0.0\r\n",
                                                   "FromVersion=2.0.0.0\r\nVersion=2.0.0.1\r\n")},
        {"empty from-version", edited("FromVersion=2.0.0.0", "FromVersion=")},
    };
    for (const auto& [name, text] : cases) {
        EXPECT_EQ(Verify(SignRaw(text, m_keys)), ListVerdict::Malformed) << name;
    }
    // The unchanged text, signed by the same route, has to verify. This shows that each Malformed
    // verdict above comes from its edit and not from SignRaw.
    EXPECT_EQ(Verify(SignRaw(good, m_keys)), ListVerdict::Verified) << "the unchanged list, signed the same way";
}

TEST_F(PatchListTest, SignatureSectionMustEndTheList)
{
    const std::string text = Signed(SampleList());
    // Dropping the final empty line still verifies, but any text after the signature section, or
    // no signature section at all, is Malformed.
    EXPECT_EQ(Verify(text.substr(0, text.size() - 2)), ListVerdict::Verified) << "without the last empty line";
    EXPECT_EQ(Verify(text + "[Patch9]\r\nUrl=http://x/y\r\n"), ListVerdict::Malformed);
    EXPECT_EQ(Verify(UnsignedPart(text)), ListVerdict::Malformed);
    EXPECT_EQ(Verify(""), ListVerdict::Malformed);
}

TEST_F(PatchListTest, WriterRefusesValuesThatReadersCannotCarry)
{
    // Each case breaks one value rule, and the writer has to produce nothing instead of a list
    // that readers would refuse.
    const std::vector<std::pair<const char*, PatchList>> cases = {
        {"quote in the version", [] { PatchList list = SampleList(); list.version = "2\"0"; return list; }()},
        {"version of three numbers", [] { PatchList list = SampleList(); list.version = "2.0.1"; return list; }()},
        {"from-version with a letter",
         [] { PatchList list = SampleList(); list.fromVersion = "2.0.0.0b"; return list; }()},
        {"empty version", [] { PatchList list = SampleList(); list.version.clear(); return list; }()},
        {"folder in the file name", [] { PatchList list = SampleList(); list.entries[0].fileName = "a/b"; return list; }()},
        {"address of 260 characters",
         [] { PatchList list = SampleList(); list.entries[0].url = "http://h/" + std::string(251, 'u'); return list; }()},
        {"line break in the client path",
         [] { PatchList list = SampleList(); list.entries[0].clientPath = "..\\a\r\nb\\"; return list; }()},
    };
    for (const auto& [name, list] : cases) {
        EXPECT_FALSE(patchtrust::WriteSignedPatchList(list, m_keys.secretKey).has_value()) << name;
    }
}

// Lists stored or served before lists named the version they upgrade from
// are still read, so that what they are can be told.
TEST_F(PatchListTest, AListOfTheOlderFormIsReadWithoutAFromVersion)
{
    PatchList older = SampleList();
    older.fromVersion.clear();
    const std::string text = Signed(older);
    // Without a from-version the FromVersion line is left out, and [Parl] goes straight from
    // Version to MayIReplace.
    EXPECT_EQ(text.find("FromVersion"), std::string::npos);
    const std::string start = "[Parl]\r\nVersion=2.0.0.1\r\nMayIReplace=0\r\n\r\n[Patch0]";
    EXPECT_EQ(text.substr(0, start.size()), start);
    PatchList read;
    ASSERT_EQ(patchtrust::VerifyPatchList(text, m_keys.publicKey, read), ListVerdict::Verified);
    EXPECT_EQ(read.version, "2.0.0.1");
    EXPECT_TRUE(read.fromVersion.empty());
    EXPECT_EQ(read.entries.size(), 2u);
}

// A version goes into the update page's address and version.ini: a signed
// "2.0.0.2b" used to be installed and then never recorded, so that it was
// installed again at every start.
TEST_F(PatchListTest, AVersionIsFourNumbersOrTheSignedListIsRefused)
{
    const std::string good = UnsignedPart(Signed(SampleList()));
    for (const std::string version :
         {"2.0.0.2b", "2.0.1", "2", "2.0.0.0.1", "2.0.0.01", "2.0.0.1234567890", "-2.0.0.0", "+2.0.0.0", "2.0.0. 1",
          "2..0.0", ".2.0.0", "2.0.0.", "0x2.0.0.0", "２.0.0.0"}) {
        // Each bad version is tried as Version and as FromVersion, and both must give NotAVersion,
        // which is a separate verdict from Malformed.
        for (const char* key : {"Version=2.0.0.1", "FromVersion=2.0.0.0"}) {
            std::string text = good;
            // The key text up to and including '=', for example "FromVersion=", so that only the
            // value is swapped.
            const std::string field = std::string(key).substr(0, std::string(key).find('=') + 1);
            text.replace(text.find(key), std::string(key).size(), field + version);
            EXPECT_EQ(Verify(SignRaw(text, m_keys)), ListVerdict::NotAVersion) << key << " " << version;
        }
        EXPECT_FALSE(patchtrust::IsVersionText(version)) << version;
    }
    // Nine-digit parts such as 999999999 are accepted, while the ten-digit "1234567890" above is
    // refused.
    for (const char* version : {"0.0.0.0", "2.0.0.1", "10.20.30.40", "999999999.0.0.999999999"}) {
        EXPECT_TRUE(patchtrust::IsVersionText(version)) << version;
    }
}

TEST(VersionTextTest, VersionsAreOrderedByTheirNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    for (const Case& item : {Case{"2.0.0.0", "2.0.0.0", 0}, Case{"2.0.0.1", "2.0.0.0", 1},
                             Case{"10.0.0.0", "9.9.9.9", 1}, Case{"2.0.0.10", "2.0.0.9", 1},
                             Case{"2.1.0.0", "2.0.99.99", 1}, Case{"2.0.0.2b", "0.0.0.0", -1}}) {
        EXPECT_EQ(patchtrust::CompareVersionTexts(item.a, item.b), item.result) << item.a << " vs " << item.b;
        EXPECT_EQ(patchtrust::CompareVersionTexts(item.b, item.a), -item.result) << item.b << " vs " << item.a;
    }
}

// What version.ini records is the installed version only when it is a
// version the program can have been upgraded to.
TEST(VersionTextTest, TheInstalledVersionIsTheRecordOrTheBuiltInOne)
{
    struct Case {
        const char* recorded;
        const char* installed;
    };
    for (const Case& item : {Case{"", "2.0.0.0"}, Case{"2.0.0.1", "2.0.0.1"}, Case{"10.0.0.0", "10.0.0.0"},
                             Case{"1.9.9.9", "2.0.0.0"}, Case{"2.0.0.2b", "2.0.0.0"}, Case{"2.0.1", "2.0.0.0"},
                             Case{"2.0.0.1&v=1", "2.0.0.0"}}) {
        EXPECT_EQ(patchtrust::InstalledVersionOf(item.recorded), item.installed) << item.recorded;
    }
}

// A list carries only the files that changed between its two versions: laid
// on a tree of another version it would leave a mixed tree recorded as the
// new version. The genuine list from 2.0.0.2 to 2.0.0.3 replayed to a
// 2.0.0.0 installation once installed one file and recorded 2.0.0.3.
TEST(UpgradeVerdictTest, AListUpgradesOnlyTheVersionItWasMadeFor)
{
    using patchtrust::UpgradeVerdict;
    struct Case {
        const char* from; // empty: a list of the older form
        const char* to;
        const char* installed;
        UpgradeVerdict verdict;
    };
    for (const Case& item : {
             Case{"2.0.0.0", "2.0.0.1", "2.0.0.0", UpgradeVerdict::Upgrades},
             Case{"2.0.0.9", "2.0.0.10", "2.0.0.9", UpgradeVerdict::Upgrades},
             Case{"2.0.0.2", "2.0.0.3", "2.0.0.0", UpgradeVerdict::FromOtherVersion},
             Case{"2.0.0.0", "2.0.0.1", "2.0.0.3", UpgradeVerdict::FromOtherVersion},
             Case{"", "2.0.0.3", "2.0.0.0", UpgradeVerdict::NoFromVersion},
             Case{"", "2.0.0.3", "2.0.0.3", UpgradeVerdict::AlreadyInstalled},
             Case{"2.0.0.0", "2.0.0.1", "2.0.0.1", UpgradeVerdict::AlreadyInstalled},
             Case{"2.0.0.3", "2.0.0.1", "2.0.0.3", UpgradeVerdict::NotNewer},
         }) {
        PatchList list = SampleList();
        list.fromVersion = item.from;
        list.version = item.to;
        EXPECT_EQ(patchtrust::CheckUpgrade(list, item.installed), item.verdict)
            << item.from << " to " << item.to << " on " << item.installed;
    }
}

TEST_F(PatchListTest, DownloadedFileIsCheckedByLengthAndDigest)
{
    // Entry 1 names the 3000 's' bytes of kSecondFile.
    const PatchEntry entry = SampleList().entries[1];
    const std::string path = m_folder.File("Parl.exe");
    testsupport::WriteWholeFile(path, kSecondFile);
    EXPECT_EQ(patchtrust::CheckDownloadedFile(path, entry), FileVerdict::Matches);

    std::string changed = kSecondFile;
    // Same length with one byte changed gives WrongDigest.
    changed[1234] = 't';
    testsupport::WriteWholeFile(path, changed);
    EXPECT_EQ(patchtrust::CheckDownloadedFile(path, entry), FileVerdict::WrongDigest);

    // One extra byte gives WrongLength, not WrongDigest.
    testsupport::WriteWholeFile(path, kSecondFile + "x");
    EXPECT_EQ(patchtrust::CheckDownloadedFile(path, entry), FileVerdict::WrongLength);

    EXPECT_EQ(patchtrust::CheckDownloadedFile(m_folder.File("missing"), entry), FileVerdict::Unreadable);
}

TEST_F(PatchListTest, KeyFilesKeepTheKeysAndTheSecretOneStaysPrivate)
{
    const std::string secretPath = m_folder.File("patch.key");
    const std::string publicPath = m_folder.File("patch.pub");
    ASSERT_TRUE(patchtrust::WriteKeyFiles(secretPath, publicPath, m_keys.publicKey, m_keys.secretKey));
    patchtrust::SecretKey secretKey{};
    patchtrust::PublicKey publicKey{};
    ASSERT_TRUE(patchtrust::ReadSecretKeyFile(secretPath, secretKey));
    ASSERT_TRUE(patchtrust::ReadPublicKeyFile(publicPath, publicKey));
    EXPECT_EQ(secretKey, m_keys.secretKey);
    EXPECT_EQ(publicKey, m_keys.publicKey);
    struct stat info {};
    ASSERT_EQ(::stat(secretPath.c_str(), &info), 0);
    // The 0777 mask keeps only the permission bits, and 0600 means only the owner can read and
    // write the secret key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PublicKeyTextTest, OnlyExactly32BytesOfHexadecimalDigits)
{
    // 64 hexadecimal digits make 32 bytes, and the last pair "0f" becomes key[31] = 0x0F.
    const std::string hex = std::string(62, 'a') + "0f";
    patchtrust::PublicKey key{};
    EXPECT_TRUE(patchtrust::ParsePublicKey(hex, key));
    EXPECT_EQ(key[31], 0x0F);
    // Blanks and a line end around the digits are accepted. Text two digits short, two digits
    // long, containing a non-hex 'g', or empty is refused.
    EXPECT_TRUE(patchtrust::ParsePublicKey("  " + hex + "\r\n", key));
    EXPECT_FALSE(patchtrust::ParsePublicKey(hex.substr(2), key));
    EXPECT_FALSE(patchtrust::ParsePublicKey(hex + "00", key));
    EXPECT_FALSE(patchtrust::ParsePublicKey(std::string(63, 'a') + "g", key));
    EXPECT_FALSE(patchtrust::ParsePublicKey("", key));
}

} // namespace
