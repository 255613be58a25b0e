/*
 * Parses the manifest text into a ModelManifest and reports the first problem found through the
 * error string. Blank lines and lines starting with '#' are skipped anywhere. The first other line
 * must be the exact header. Each later line is a key, a space and a trimmed value.
 */
#include "ModelManifest.h"

#include <cmath>
#include <cstdlib>

#include "TextLines.h"

namespace lhengine {

namespace {

// Fails on any field that is not wholly a finite number. An empty value gives no fields and so
// fails the count of 13.
bool ParseCepstralMean(const std::string& text, std::vector<float>& mean)
{
    mean.clear();
    for (const std::string& field : SplitWords(text)) {
        char* end = nullptr;
        const float value = std::strtof(field.c_str(), &end);
        if (end == field.c_str() || *end != '\0' || !std::isfinite(value)) {
            return false;
        }
        mean.push_back(value);
    }
    return mean.size() == 13;
}

} // namespace

bool ParseModelManifest(std::string_view text, ModelManifest& manifest, std::string& error)
{
    // Reset first so that no field from an earlier call survives; a repeated key keeps its last
    // value.
    manifest = ModelManifest{};
    bool sawHeader = false;
    for (std::string_view line : SplitLines(text)) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (!sawHeader) {
            if (line != "quorvellan-acoustic-model 1") {
                error = "not an acoustic-model manifest";
                return false;
            }
            sawHeader = true;
            continue;
        }
        const std::size_t gap = line.find(' ');
        const std::string_view key = line.substr(0, gap);
        const std::string value(gap == std::string_view::npos ? std::string_view() : Trim(line.substr(gap)));
        if (key == "model") {
            manifest.modelFolder = value;
        } else if (key == "dictionary") {
            manifest.dictionaryPath = value;
        } else if (key == "sample-rate") {
            // A value that is not a number reads as 0, which the rate check below refuses.
            manifest.sampleRate = std::atoi(value.c_str());
        } else if (key == "cepstral-mean") {
            if (!ParseCepstralMean(value, manifest.cepstralMean)) {
                error = "the cepstral mean must be 13 numbers";
                return false;
            }
        } else {
            error = "unknown manifest key \"" + std::string(key) + "\"";
            return false;
        }
    }
    if (!sawHeader || manifest.modelFolder.empty() || manifest.dictionaryPath.empty()) {
        error = "the manifest must name a model folder and a dictionary";
        return false;
    }
    if (manifest.sampleRate != 8000 && manifest.sampleRate != 16000) {
        error = "unsupported sample rate";
        return false;
    }
    return true;
}

} // namespace lhengine
