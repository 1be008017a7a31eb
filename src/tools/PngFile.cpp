/*
 * Writes and reads 8-bit RGBA images through libpng's simplified interface, with png_image as the
 * handle of one operation. The owning form of writePng checks its buffer and passes a view to the
 * other form, which does the writing. Failures come back as false with a reason in error.
 */
#include "tools/PngFile.h"

#include <cstring>
#include <png.h>

namespace velmor {

bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error) {
    // The cast comes first so that the product is computed in size_t and not in int.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "imagen vacía o de tamaño incoherente";
        return false;
    }
    return writePng(path, RgbaView{image.width, image.height, image.pixels.data(), image.width * 4}, error);
}

bool writePng(const std::filesystem::path& path, const RgbaView& image, std::string& error) {
    // Dividing the stride avoids width * 4, which could overflow an int.
    if (image.width <= 0 || image.height <= 0 || image.pixels == nullptr ||
        image.rowBytes / 4 < image.width) {
        error = "imagen vacía o de tamaño incoherente";
        return false;
    }
    png_image png;
    // libpng requires the structure zeroed before use, apart from the version.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const std::string file = path.string();
    // The stride counts components, which are bytes at 8 bits per channel.
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels, image.rowBytes, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& path, RgbaImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    const std::string file = path.string();
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        error = png.message;
        return false;
    }
    // Set before PNG_IMAGE_SIZE, which computes the buffer from the format.
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    // Assigned only after success, so a failed read leaves the caller's image as it was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}

} // namespace velmor
