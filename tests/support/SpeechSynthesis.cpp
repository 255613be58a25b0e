#include "SpeechSynthesis.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/WaveFile.h"

namespace testsupport {

namespace {

// Runs a program with its arguments, no shell in between; true when it
// exits with 0.
bool RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        ::execvp(argv[0], argv.data());
        ::_exit(127);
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

} // namespace

std::filesystem::path SpokenTextFile(const std::string& text, const Voice& voice)
{
    const std::string key = voice.name + "|" + std::to_string(voice.wordsPerMinute) + "|" + text;
    std::ostringstream name;
    name << std::hex << std::hash<std::string>{}(key) << ".wav";
    const std::filesystem::path target = CacheFolder() / name.str();
    std::error_code ignored;
    if (std::filesystem::exists(target, ignored)) {
        return target;
    }
    std::filesystem::create_directories(CacheFolder(), ignored);
    const std::string unique = std::to_string(::getpid()) + "-" + name.str();
    const std::filesystem::path textFile = CacheFolder() / (unique + ".txt");
    const std::filesystem::path spoken = CacheFolder() / (unique + ".espeak.wav");
    const std::filesystem::path converted = CacheFolder() / (unique + ".16k.wav");
    {
        std::ofstream out(textFile);
        out << text << "\n";
    }
    const bool made = RunProgram({"espeak-ng", "-v", voice.name, "-s", std::to_string(voice.wordsPerMinute), "-f",
                                  textFile.string(), "-w", spoken.string()}) &&
                      RunProgram({"sox", spoken.string(), "-r", "16000", "-c", "1", "-b", "16", converted.string()});
    std::filesystem::remove(textFile, ignored);
    std::filesystem::remove(spoken, ignored);
    if (!made) {
        std::filesystem::remove(converted, ignored);
        return {};
    }
    std::filesystem::rename(converted, target, ignored); // another test may have made it meanwhile
    std::filesystem::remove(converted, ignored);
    return target;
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
