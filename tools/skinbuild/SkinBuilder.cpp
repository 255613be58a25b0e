/*
 * Builds the skin by passing each manifest picture through template filling, SVG rendering and
 * composing, then encoding it as a BMP and storing it in the output folder. A Builder object holds
 * the state shared across pictures: the template texts cached by path, the finished rasters by
 * file name, and the running report. Pictures are built in manifest order, so an underlay can only
 * use a picture finished earlier. Stale bitmaps are swept only after every picture has succeeded;
 * a failure returns at once and leaves the folder's older files in place.
 */
#include "SkinBuilder.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BmpFile.h"
#include "Composer.h"
#include "SvgRenderer.h"
#include "Template.h"

namespace skinbuild {

namespace {

// Writes a sibling ".part" file and renames it over the target, so the target is replaced in one
// step rather than rewritten in place; a ".part" left behind is later swept by RemoveStaleBitmaps.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes)
{
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner scope closes the stream before the rename, so every byte is in the file first;
        // if the file cannot be opened, the write fails and false is returned.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            return false;
        }
    }
    std::error_code failure;
    std::filesystem::rename(temporary, path, failure);
    return !failure;
}

class Builder {
public:
    Builder(const Manifest& manifest, const std::filesystem::path& outputFolder)
        : m_manifest(manifest), m_outputFolder(outputFolder)
    {
    }

    // The folder is created before any picture is built, so a missing folder fails once with the
    // system's message. On success, ok is true only because no picture set an error.
    BuildReport Run()
    {
        std::error_code failure;
        std::filesystem::create_directories(m_outputFolder, failure);
        if (failure) {
            m_report.error = "cannot create " + m_outputFolder.string() + ": " + failure.message();
            return m_report;
        }
        for (const PictureSpec& picture : m_manifest.pictures) {
            std::string error;
            if (!Build(picture, error)) {
                m_report.error = picture.origin + ": " + picture.fileName + ": " + error;
                return m_report;
            }
        }
        // Runs only after every picture succeeded, so m_finished holds every file name this
        // manifest makes and nothing wanted is deleted.
        RemoveStaleBitmaps();
        m_report.ok = m_report.error.empty();
        return m_report;
    }

private:
    // Reads each template file once and then serves it from the cache. The returned pointer stays
    // valid while more templates are added, because std::map never moves its nodes.
    const std::string* Template(const std::filesystem::path& path, std::string& error)
    {
        auto found = m_templates.find(path);
        if (found == m_templates.end()) {
            std::string text;
            if (!ReadWholeFile(path, text)) {
                error = "cannot read the template " + path.string();
                return nullptr;
            }
            found = m_templates.emplace(path, std::move(text)).first;
        }
        return &found->second;
    }

    bool Build(const PictureSpec& picture, std::string& error)
    {
        const std::string* text = Template(picture.templatePath, error);
        if (text == nullptr) {
            return false;
        }
        const FilledTemplate filled = FillTemplate(*text, picture.parameters);
        if (!filled.ok) {
            error = picture.templatePath.filename().string() + ": " + filled.error;
            return false;
        }
        const RenderedSvg rendered = RenderSvg(filled.text, picture.templatePath, picture.width, picture.height);
        if (!rendered.image) {
            error = picture.templatePath.filename().string() + ": " + rendered.error;
            return false;
        }
        // With no underlay the backdrop stays null and the offset is (0, 0).
        const Raster* backdrop = nullptr;
        int x = 0;
        int y = 0;
        if (picture.underlay) {
            // The underlay must name a picture finished earlier in the manifest, otherwise at()
            // throws std::out_of_range.
            backdrop = &m_finished.at(picture.underlay->picture);
            x = picture.underlay->x;
            y = picture.underlay->y;
        }
        ComposedPicture composed = ComposePicture(*rendered.image, backdrop, x, y, picture.whiteKey);
        if (!composed.picture) {
            error = composed.error;
            return false;
        }
        if (!Store(picture.fileName, EncodeBmp(*composed.picture), error)) {
            return false;
        }
        // Recorded only after a successful store, so later underlays read the exact pixels that
        // were encoded, whether the file was rewritten or left unchanged.
        m_finished[picture.fileName] = std::move(*composed.picture);
        return true;
    }

    // Compares the new bytes with the whole existing file. On a second run over an unchanged
    // manifest every picture counts as unchanged and no file is touched.
    bool Store(const std::string& fileName, const std::string& bytes, std::string& error)
    {
        const std::filesystem::path path = m_outputFolder / fileName;
        std::string existing;
        if (ReadWholeFile(path, existing) && existing == bytes) {
            ++m_report.unchanged;
            return true;
        }
        if (!WriteWholeFile(path, bytes)) {
            error = "cannot write " + path.string();
            return false;
        }
        ++m_report.written;
        return true;
    }

    void RemoveStaleBitmaps()
    {
        std::error_code failure;
        // If the folder cannot be listed, the error_code form yields an empty range and nothing is
        // removed.
        for (const auto& item : std::filesystem::directory_iterator(m_outputFolder, failure)) {
            const std::string name = item.path().filename().string();
            // The full file name is matched, so any leftover "name.bmp.part" never equals a
            // finished name and is removed.
            const bool bitmap = item.path().extension() == ".bmp" || item.path().extension() == ".part";
            if (item.is_regular_file() && bitmap && m_finished.count(name) == 0) {
                std::filesystem::remove(item.path(), failure);
                ++m_report.removed;
            }
        }
    }

    const Manifest& m_manifest;
    std::filesystem::path m_outputFolder;
    // Keyed by the template path exactly as the manifest gives it.
    std::map<std::filesystem::path, std::string> m_templates;
    std::map<std::string, Raster> m_finished;
    BuildReport m_report;
};

} // namespace

// An empty file still succeeds, leaving bytes empty.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    bytes = buffer.str();
    return true;
}

// A new Builder per call, so no template cache or finished raster carries over between builds.
BuildReport BuildSkin(const Manifest& manifest, const std::filesystem::path& outputFolder)
{
    return Builder(manifest, outputFolder).Run();
}

} // namespace skinbuild
