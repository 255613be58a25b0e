/*
 * Turns SVG text into pixel buffers with librsvg and cairo, and writes such buffers out as PNG
 * files. Both render entry points share LoadHandle, which parses the text from a memory stream
 * with a base file for resolving references. They also share RenderHandle, which draws into a new
 * ARGB32 surface and copies it row by row into a tightly packed CoverageImage. WritePng copies in
 * the opposite direction, from packed rows into a cairo surface. GObjectReference and TakeMessage
 * free GLib objects and errors on every return path.
 */
#include "SvgRenderer.h"

#include <cmath>
#include <cstring>

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>

namespace skinbuild {

namespace {

// Owns a GObject reference and drops it at the end of the scope.
template <typename T>
class GObjectReference {
public:
    // Adopts a reference the caller already holds without adding one; null is allowed and is not
    // released.
    explicit GObjectReference(T* object) : m_object(object) {}
    ~GObjectReference()
    {
        if (m_object != nullptr) {
            g_object_unref(m_object);
        }
    }
    // Copying is deleted so each adopted reference is released exactly once.
    GObjectReference(const GObjectReference&) = delete;
    GObjectReference& operator=(const GObjectReference&) = delete;
    T* Get() const { return m_object; }

private:
    T* m_object;
};

// Copies the message and then frees the GError; the fallback covers a failure that reported no
// error.
std::string TakeMessage(GError* error, const char* fallback)
{
    if (error == nullptr) {
        return fallback;
    }
    std::string message = error->message;
    g_error_free(error);
    return message;
}

RsvgHandle* LoadHandle(const std::string& svgText, const std::filesystem::path& baseFile, std::string& error)
{
    // No destroy function is passed, so the stream reads svgText's buffer in place, and that
    // buffer lives for the whole call.
    GObjectReference<GInputStream> stream(
        g_memory_input_stream_new_from_data(svgText.data(), static_cast<gssize>(svgText.size()), nullptr));
    // Gives the handle a base location for relative references; the path does not have to exist.
    GObjectReference<GFile> base(g_file_new_for_path(baseFile.c_str()));
    GError* failure = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_stream_sync(stream.Get(), base.Get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &failure);
    if (handle == nullptr) {
        error = TakeMessage(failure, "the SVG text cannot be read");
        return nullptr;
    }
    // Physical units convert at 96 pixels per inch, so a width of 1in is 96 px and 10mm comes to
    // about 37.8 px.
    rsvg_handle_set_dpi(handle, 96.0);
    return handle;
}

RenderedSvg RenderHandle(RsvgHandle* handle, int width, int height)
{
    RenderedSvg result;
    // A new image surface starts fully transparent, so whatever the document leaves unpainted has
    // zero coverage.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    const RsvgRectangle viewport = {0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    GError* failure = nullptr;
    const gboolean rendered = rsvg_handle_render_document(handle, context, &viewport, &failure);
    // The context is destroyed and the surface flushed before its memory is read, so all drawing
    // has landed.
    cairo_destroy(context);
    cairo_surface_flush(surface);
    if (!rendered) {
        result.error = TakeMessage(failure, "the SVG cannot be rendered");
    } else {
        CoverageImage image;
        image.width = width;
        image.height = height;
        image.argb.resize(static_cast<std::size_t>(width) * height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo rows may be padded past width*4 bytes; copying row by row drops that padding so
        // each row of argb holds exactly width pixels.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            std::memcpy(image.argb.data() + static_cast<std::size_t>(y) * width, data + static_cast<std::size_t>(y) * stride,
                        static_cast<std::size_t>(width) * 4);
        }
        result.image = std::move(image);
    }
    // Released on both the success path and the failure path.
    cairo_surface_destroy(surface);
    return result;
}

} // namespace

RenderedSvg RenderSvg(const std::string& svgText, const std::filesystem::path& baseFile, int width, int height)
{
    RenderedSvg result;
    RsvgHandle* handle = LoadHandle(svgText, baseFile, result.error);
    if (handle == nullptr) {
        return result;
    }
    // Replaces the whole result, error text included, with what RenderHandle produced.
    result = RenderHandle(handle, width, height);
    g_object_unref(handle);
    return result;
}

RenderedSvg RenderSvgAtOwnSize(const std::string& svgText, const std::filesystem::path& baseFile)
{
    RenderedSvg result;
    RsvgHandle* handle = LoadHandle(svgText, baseFile, result.error);
    if (handle == nullptr) {
        return result;
    }
    double width = 0.0;
    double height = 0.0;
    // Fails when the document gives no absolute pixel size, and rejects sizes under one pixel. For
    // example, 0.4 would round to an empty surface, while 99.6 renders at 100.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1.0 || height < 1.0) {
        result.error = "the SVG states no size in pixels";
    } else {
        result = RenderHandle(handle, static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    }
    g_object_unref(handle);
    return result;
}

bool WritePng(const CoverageImage& image, const std::filesystem::path& path, std::string& error)
{
    // The packed rows go into the surface's strided buffer; mark_dirty then tells cairo the memory
    // changed before it encodes.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(data + static_cast<std::size_t>(y) * stride, image.argb.data() + static_cast<std::size_t>(y) * image.width,
                    static_cast<std::size_t>(image.width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // The surface is already destroyed here, so the failure path has nothing left to free.
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace skinbuild
