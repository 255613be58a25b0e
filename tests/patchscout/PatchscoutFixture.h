#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PatchscoutModule.h"
#include "TempFolder.h"
#include "patchtrust/PatchList.h"
#include "patchtrust/PatchSigning.h"

// A server tree of two versions, a signing key, and a private copy of
// Patchscout with its own settings file.
//
// Client 2.0.0.0 and newest 2.0.0.1 differ in: Release/Parl.exe (another
// length), Data/big.bin (same length, one byte in its third block),
// Data/sounds/zel_1/a.mp3 (same length, last byte), top.ini (directly in the
// version folder); 2.0.0.1 adds Data/new.fcf and Release/libnew.so. Equal:
// Data/a.bin, Release/libNetfetch.so. Never listed: Data/Persist.DAT,
// Data/user/my_rec_adapt.dat, Data/take.wav, Release/README, a hidden file
// and two hidden folders.
class PatchscoutFixture : public ::testing::Test {
protected:
    void SetUp() override;

    std::filesystem::path Root() const { return m_folder.Path() / "server"; }
    std::filesystem::path SettingsFolder() const { return m_folder.Path() / "page"; }
    std::string SettingsPath() const { return (SettingsFolder() / "Patchscout.ini").string(); }
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    void WriteSetting(const std::string& key, const std::string& value) const;
    patchtrust::ListVerdict Verify(const std::string& text, patchtrust::PatchList& list) const;

    static std::string Bytes(std::size_t count, unsigned seed);

    testsupport::TempFolder m_folder;
    patchtrust::PublicKey m_publicKey{};
    patchtrust::SecretKey m_secretKey{};
    std::unique_ptr<testsupport::PatchscoutModule> m_module;
};
