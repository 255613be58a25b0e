/*
 * Turns a lesson's sentences into one small spec file per sound and keeps a folder of them in step
 * with the lesson. SoundSpecsOf lists key sentences first, then each dialog's lines in order.
 * UpdateSoundSpecs writes each spec only when its bytes changed, then deletes specs, and in a
 * non-empty sound folder the .mp3 files, whose names the lesson no longer uses. Writing comes
 * first, so the name set is complete when stale files are judged.
 */
#include "SoundSpecs.h"

#include <filesystem>
#include <set>

#include "OutputFiles.h"

namespace course {

namespace {

const char* RoleOf(Speaker speaker)
{
    switch (speaker) {
    case Speaker::KeySentence:
        return "key";
    case Speaker::A:
        return "A";
    case Speaker::B:
        return "B";
    }
    // Reached only for a value outside the three enumerators, which then counts as a key sentence.
    return "key";
}

// Removes files with `extension` in `folder` whose stem is not a sound name.
bool RemoveStale(const std::filesystem::path& folder, const std::string& extension, const std::set<std::string>& names,
                 std::string& failure)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // A folder that does not exist yet holds nothing stale.
        return true;
    }
    // Paths are collected first and removed after the listing ends, so the folder is not changed
    // under the running iterator.
    std::vector<std::filesystem::path> stale;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        // Example: with names {key_01}, key_02.txt is stale, key_01.txt stays, and notes.md is
        // ignored for its extension.
        if (path.extension() == extension && !names.contains(path.stem().string())) {
            stale.push_back(path);
        }
    }
    if (error) {
        failure = "cannot list " + folder.string();
        return false;
    }
    for (const std::filesystem::path& path : stale) {
        if (!std::filesystem::remove(path, error)) {
            failure = "cannot remove " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<SoundSpec> SoundSpecsOf(const LessonSource& lesson)
{
    std::vector<SoundSpec> specs;
    auto add = [&](const SourceSentence& sentence) {
        specs.push_back({sentence.sound, RoleOf(sentence.speaker), sentence.english});
    };
    for (const SourceSentence& sentence : lesson.keySentences) {
        add(sentence);
    }
    for (const auto& dialog : lesson.dialogs) {
        for (const SourceSentence& sentence : dialog) {
            add(sentence);
        }
    }
    return specs;
}

bool UpdateSoundSpecs(const std::vector<SoundSpec>& specs, const std::string& specFolder,
                      const std::string& soundFolder, std::string& failure)
{
    std::error_code error;
    std::filesystem::create_directories(specFolder, error);
    std::set<std::string> names;
    for (const SoundSpec& spec : specs) {
        names.insert(spec.name);
        bool written;
        const std::string path = (std::filesystem::path(specFolder) / (spec.name + ".txt")).string();
        if (!WriteFileIfChanged(path, spec.Contents(), written)) {
            failure = "cannot write " + path;
            return false;
        }
    }
    if (!RemoveStale(specFolder, ".txt", names, failure)) {
        return false;
    }
    return soundFolder.empty() || RemoveStale(soundFolder, ".mp3", names, failure);
}

} // namespace course
