#include "SpeechSynthesis.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/WaveFile.h"

namespace testsupport {

namespace {

// Runs a program with its arguments, no shell in between; true when it
// exits with 0. Spawned rather than forked: the tests that call this run
// several threads with large engines, which a fork would copy.
bool RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path CacheFolder()
{
    return std::filesystem::path(QUORVELLAN_SPEECH_CACHE);
}

std::filesystem::path CachedFile(const std::string& text, const Voice& voice)
{
    // Without dither, so that the same text always gives the same samples.
    std::string key = "undithered|" + voice.name + "|" + std::to_string(voice.wordsPerMinute) + "|" + text;
    if (voice.synthesiser == Synthesiser::Festival) {
        key += "|festival";
    } else if (voice.synthesiser == Synthesiser::Flite) {
        key += "|flite";
    }
    for (const std::string& effect : voice.soxEffects) {
        key += "|" + effect;
    }
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(key) << ".wav";
    return CacheFolder() / name.str();
}

// A file name of the cache folder that no other maker uses at the same time:
// not another process, nor another thread of this one making the same text
// in the same voice (two learners of the accuracy table, one voice at two
// noise levels).
std::filesystem::path ScratchFile(const std::filesystem::path& target, const std::string& suffix)
{
    static std::atomic<unsigned> made{0};
    return CacheFolder() / (std::to_string(::getpid()) + "-" + std::to_string(made++) + "-" +
                            target.filename().string() + suffix);
}

// Makes `target` from the synthesiser's output: 16 kHz mono 16-bit, after
// the voice's effects. The synthesiser's file is removed either way.
bool ConvertInto(const std::filesystem::path& spoken, const std::filesystem::path& target, const Voice& voice)
{
    const std::filesystem::path converted = ScratchFile(target, ".16k.wav");
    std::vector<std::string> arguments = {"sox", "-V1", "-D", spoken.string(), "-r", "16000", "-c", "1", "-b", "16",
                                          converted.string()};
    arguments.insert(arguments.end(), voice.soxEffects.begin(), voice.soxEffects.end());
    const bool made = RunProgram(arguments);
    std::error_code ignored;
    std::filesystem::remove(spoken, ignored);
    if (!made) {
        std::filesystem::remove(converted, ignored);
        return false;
    }
    std::filesystem::rename(converted, target, ignored); // another test may have made it meanwhile
    std::filesystem::remove(converted, ignored);
    return true;
}

// espeak-ng and flite read the text from a file and write a WAV file.
bool SpeakWithProgram(const std::string& text, const Voice& voice, const std::filesystem::path& target)
{
    const std::filesystem::path textFile = ScratchFile(target, ".txt");
    const std::filesystem::path spoken = ScratchFile(target, ".spoken.wav");
    {
        std::ofstream out(textFile);
        out << text << "\n";
    }
    const bool spokeIt =
        voice.synthesiser == Synthesiser::Flite
            ? RunProgram({"flite", "-voice", voice.name, "-f", textFile.string(), "-o", spoken.string()})
            : RunProgram({"espeak-ng", "-v", voice.name, "-s", std::to_string(voice.wordsPerMinute), "-f",
                          textFile.string(), "-w", spoken.string()});
    std::error_code ignored;
    std::filesystem::remove(textFile, ignored);
    if (!spokeIt) {
        std::filesystem::remove(spoken, ignored);
        return false;
    }
    return ConvertInto(spoken, target, voice);
}

std::string SchemeString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char character : text) {
        if (character == '"' || character == '\\') {
            quoted += '\\';
        }
        quoted += character;
    }
    return quoted + "\"";
}

bool IsSchemeName(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    for (const char character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character)) && character != '_') {
            return false;
        }
    }
    return true;
}

// One Festival run speaks all the texts: it takes seconds to start, and
// little per sentence after that.
bool SpeakWithFestival(const std::vector<std::pair<std::string, std::filesystem::path>>& work, const Voice& voice)
{
    if (work.empty()) {
        return true;
    }
    if (!IsSchemeName(voice.name)) {
        return false;
    }
    const std::filesystem::path script = ScratchFile(work.front().second, ".scm");
    std::vector<std::filesystem::path> spoken;
    {
        std::ofstream out(script);
        out << "(" << voice.name << ")\n";
        for (const auto& [text, target] : work) {
            spoken.push_back(ScratchFile(target, ".festival.wav"));
            out << "(utt.save.wave (utt.synth (Utterance Text " << SchemeString(text) << ")) "
                << SchemeString(spoken.back().string()) << " 'riff)\n";
        }
    }
    const bool spokeThem = RunProgram({"festival", "-b", script.string()});
    std::error_code ignored;
    std::filesystem::remove(script, ignored);
    bool made = spokeThem;
    for (std::size_t index = 0; index < work.size(); ++index) {
        if (!spokeThem) {
            std::filesystem::remove(spoken[index], ignored);
        } else if (!ConvertInto(spoken[index], work[index].second, voice)) {
            made = false;
        }
    }
    return made;
}

} // namespace

bool SpeakTexts(const std::vector<std::string>& texts, const Voice& voice)
{
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    std::vector<std::pair<std::string, std::filesystem::path>> work;
    for (const std::string& text : texts) {
        const std::filesystem::path target = CachedFile(text, voice);
        if (std::filesystem::exists(target, ignored)) {
            continue;
        }
        if (voice.synthesiser == Synthesiser::Festival) {
            work.emplace_back(text, target);
        } else if (!SpeakWithProgram(text, voice, target)) {
            return false;
        }
    }
    return SpeakWithFestival(work, voice);
}

std::filesystem::path SpokenTextFile(const std::string& text, const Voice& voice)
{
    if (!SpeakTexts({text}, voice)) {
        return {};
    }
    return CachedFile(text, voice);
}

platform::PcmSound SpokenText(const std::string& text, const Voice& voice)
{
    platform::PcmSound sound;
    const std::filesystem::path file = SpokenTextFile(text, voice);
    if (file.empty() || platform::ReadWaveFile(file.string(), sound) != platform::WaveFileError::None) {
        return {};
    }
    return sound;
}

} // namespace testsupport
