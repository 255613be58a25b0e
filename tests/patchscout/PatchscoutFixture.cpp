/*
 * Builds, before each test, a server tree of two version folders, a fresh signing key pair saved
 * as key files, and a private loaded copy of the Patchscout library whose settings file points at
 * that tree. SetUp must create the settings folder first, because the module copy, the key files
 * and every setting are placed in it. WriteFile puts bytes under Root and creates any missing
 * folders, and WriteSetting writes one key of the Patchscout section. Verify checks list text
 * against the fixture's public key. Bytes gives repeatable content, so that file comparisons in
 * the tests do not depend on chance.
 */
#include "PatchscoutFixture.h"

#include "platform/Ini.h"

void PatchscoutFixture::SetUp()
{
    // The folder has to exist before LoadCopy is given it and before the key files and settings
    // are written into it.
    std::filesystem::create_directories(SettingsFolder());
    std::string error;
    m_module = testsupport::PatchscoutModule::LoadCopy(PATCHSCOUT_LIBRARY, SettingsFolder(), &error);
    // When loading fails, the loader's message in `error` is attached to the failure output.
    ASSERT_NE(m_module, nullptr) << error;
    ASSERT_TRUE(patchtrust::GenerateKeyPair(m_publicKey, m_secretKey));
    ASSERT_TRUE(patchtrust::WriteKeyFiles((SettingsFolder() / "patch.key").string(),
                                          (SettingsFolder() / "patch.pub").string(), m_publicKey, m_secretKey));

    // bigOld and bigNew have the same 3000-byte length and differ only at byte 2500. XOR with the
    // non-zero 0x5A is certain to change that byte.
    const std::string bigOld = Bytes(3000, 2);
    std::string bigNew = bigOld;
    bigNew[2500] = static_cast<char>(bigNew[2500] ^ 0x5A);
    for (const char* version : {"2.0.0.0", "2.0.0.1"}) {
        const bool newest = std::string(version) == "2.0.0.1";
        const std::string base = std::string(version) + "/";
        WriteFile(base + "Release/Parl.exe", newest ? "parl 2.0.0.1 (new)" : "parl 2.0.0.0");
        WriteFile(base + "Release/libNetfetch.so", "netfetch");
        // a.bin and libNetfetch.so get identical bytes in both versions.
        WriteFile(base + "Data/a.bin", Bytes(3000, 1));
        WriteFile(base + "Data/big.bin", newest ? bigNew : bigOld);
        // The two a.mp3 contents have the same four-byte length and differ only in the last byte.
        WriteFile(base + "Data/sounds/zel_1/a.mp3", newest ? "AAAB" : "AAAA");
        WriteFile(base + "top.ini", newest ? "[y]\r\n" : "[x]\r\n");
    }
    // These two files exist only in the newest version.
    WriteFile("2.0.0.1/Data/new.fcf", "context");
    WriteFile("2.0.0.1/Release/libnew.so", "new library");
    WriteFile("2.0.0.1/Data/Persist.DAT", "progress");
    WriteFile("2.0.0.1/Data/user/my_rec_adapt.dat", "profile");
    WriteFile("2.0.0.1/Data/take.wav", "recording");
    WriteFile("2.0.0.1/Release/README", "text");
    WriteFile("2.0.0.1/Data/.dotfile.txt", "hidden");
    WriteFile("2.0.0.1/Data/.cache/x.txt", "hidden");
    WriteFile("2.0.0.1/.hidden/secret.txt", "hidden");

    // UpdatePort 8080 is only a starting value, because a derived fixture can overwrite it with
    // the port its service really got. SigningKey is given as a bare name, and patch.key was
    // written into the settings folder beside the settings file.
    WriteSetting("LastVersionNumber", "2.0.0.1");
    WriteSetting("Root", Root().string());
    WriteSetting("UpdateHost", "127.0.0.1");
    WriteSetting("UpdatePort", "8080");
    WriteSetting("SigningKey", "patch.key");
}

void PatchscoutFixture::WriteFile(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path = Root() / relative;
    std::filesystem::create_directories(path.parent_path());
    testsupport::WriteWholeFile(path, bytes);
}

void PatchscoutFixture::WriteSetting(const std::string& key, const std::string& value) const
{
    // A failed write is reported as a fatal assertion, and that assertion returns from this
    // helper.
    ASSERT_TRUE(platform::WriteProfileString("Patchscout", key, value, SettingsPath()));
}

patchtrust::ListVerdict PatchscoutFixture::Verify(const std::string& text, patchtrust::PatchList& list) const
{
    // The verdict comes from the fixture's own public key, and the entries that are read end up in
    // `list`.
    return patchtrust::VerifyPatchList(text, m_publicKey, list);
}

std::string PatchscoutFixture::Bytes(std::size_t count, unsigned seed)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        // Each byte is bits 16 to 23 of a running seed that is multiplied and offset at every
        // step, with unsigned wrap-around. For seed 1 the first step gives 1103527590
        // (0x41C67EA6), so the first byte is 0xC6.
        seed = seed * 1103515245 + 12345;
        bytes[i] = static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
}
