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

// Writes the image; on failure returns false and puts libpng's reason in error.
bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string& error);

// Reads any PNG as 8-bit RGBA.
bool readPng(const std::filesystem::path& path, RgbaImage& image, std::string& error);

} // namespace velmor
