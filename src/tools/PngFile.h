#pragma once
// PNG files for the export and capture tools, through libpng. Pixels are
// 8-bit RGBA, row by row from the top-left, four bytes each.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmor {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes
};

// Pixels owned elsewhere, for instance a surface's: rowBytes from one row's
// start to the next, at least width * 4.
struct RgbaView {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;
    int rowBytes = 0;
};

// Writes the image; on failure returns false and puts libpng's reason in error
// (libpng removes a file it could not finish).
bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error);
bool writePng(const std::filesystem::path& path, const RgbaView& image, std::string& error);

// Reads any PNG as 8-bit RGBA.
bool readPng(const std::filesystem::path& path, RgbaImage& image, std::string& error);

} // namespace velmor
