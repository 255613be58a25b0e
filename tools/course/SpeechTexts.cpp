/*
 * Derives one speech text per sound from a lesson and mirrors them into a folder of small files.
 * Key sentences come first, then each dialog's lines in order. UpdateSpeechTexts rewrites a file
 * only when its bytes differ, then removes the .txt files, and in a non-empty sound folder the
 * .mp3 files, whose stem names no current sound. Deletion runs only after every write succeeded,
 * when the name set is complete.
 */
#include "SpeechTexts.h"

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
    // Fallback for a value outside the three enumerators: treated as a key sentence.
    return "key";
}

// Removes files with `extension` in `folder` whose stem is not a sound name.
bool RemoveStale(const std::filesystem::path& folder, const std::string& extension, const std::set<std::string>& names,
                 std::string& failure)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // Nothing stale can exist in a missing folder, so that counts as success.
        return true;
    }
    std::vector<std::filesystem::path> stale;
    std::filesystem::directory_iterator entry(folder, error);
    // An error from opening or advancing the iterator ends the loop and is reported below.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (path.extension() == extension && !names.contains(path.stem().string())) {
            stale.push_back(path);
        }
    }
    if (error) {
        failure = "cannot list " + folder.string();
        return false;
    }
    // Removal waits until the listing ends, so the directory does not change while it is being
    // iterated.
    for (const std::filesystem::path& path : stale) {
        if (!std::filesystem::remove(path, error)) {
            failure = "cannot remove " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<SpeechText> SpeechTextsOf(const LessonSource& lesson)
{
    std::vector<SpeechText> texts;
    auto add = [&](const SourceSentence& sentence) {
        texts.push_back({sentence.sound, RoleOf(sentence.speaker), sentence.english});
    };
    for (const SourceSentence& sentence : lesson.keySentences) {
        add(sentence);
    }
    for (const auto& dialog : lesson.dialogs) {
        for (const SourceSentence& sentence : dialog) {
            add(sentence);
        }
    }
    return texts;
}

bool UpdateSpeechTexts(const std::vector<SpeechText>& texts, const std::string& textFolder,
                       const std::string& soundFolder, std::string& failure)
{
    std::error_code error;
    std::filesystem::create_directories(textFolder, error);
    std::set<std::string> names;
    for (const SpeechText& text : texts) {
        names.insert(text.name);
        bool written;
        const std::string path = (std::filesystem::path(textFolder) / (text.name + ".txt")).string();
        if (!WriteFileIfChanged(path, text.Contents(), written)) {
            failure = "cannot write " + path;
            return false;
        }
    }
    if (!RemoveStale(textFolder, ".txt", names, failure)) {
        return false;
    }
    // An empty soundFolder skips the .mp3 pass; otherwise a name such as key_02 that left the
    // lesson loses key_02.txt here and key_02.mp3 there.
    return soundFolder.empty() || RemoveStale(soundFolder, ".mp3", names, failure);
}

} // namespace course
