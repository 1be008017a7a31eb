/*
 * Implements two asset tools: one checks that the game content loads and can be fully reached, the
 * other exports sprite animations as PNG strips. The check loads the content, prints a summary,
 * analyses the levels and then prints one line per level followed by the problems found. The
 * export goes through sprites, their palette variants and their animations, and rasterises,
 * enlarges and writes one strip at a time. Both send results to one stream and errors to another,
 * and return 0 on success or 1 on failure. Strips written before an export fails stay on disk.
 */
#include "tools/AssetTools.h"

#include "content/GameContent.h"
#include "foundation/TextFile.h"
#include "graphics/SpriteData.h"
#include "tools/PngFile.h"
#include "tools/Reachability.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>

namespace velmor {
namespace {

namespace fs = std::filesystem;

// A strip above this many bytes is refused rather than allocated: the largest
// sprite at the largest scale would otherwise ask for gigabytes.
constexpr std::uint64_t kMaxStripBytes = std::uint64_t{256} << 20;

// Messages are passed as arguments to "%s", never as the format, so a percent sign in a message or
// path prints as it is. The closing line counts the messages.
void report(const fs::path& assets, const std::vector<std::string>& errors, std::FILE* err) {
    for (const std::string& line : errors) std::fprintf(err, "%s\n", line.c_str());
    std::fprintf(err, "%zu error(es) en %s\n", errors.size(), pathToUtf8(assets).c_str());
}

// " (con Impulso, Paso y Arpón)", or "" without abilities.
std::string abilitySuffix(const ReachReport& r) {
    // Views are enough here because they point at string literals, which outlive the function.
    std::vector<std::string_view> names;
    if (r.impulso) names.push_back("Impulso");
    if (r.paso) names.push_back("Paso");
    if (r.arpon) names.push_back("Arpón");
    if (names.empty()) return {};
    std::string suffix = " (con ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with " y " and the earlier ones with a comma: three names give
        // "Impulso, Paso y Arpón", two give "Impulso y Paso", and one gets no separator.
        if (i > 0) suffix += i + 1 == names.size() ? " y " : ", ";
        suffix += names[i];
    }
    return suffix + ")";
}

// File names come from sprite, variant and animation names, which the sprite
// parser keeps to these characters; anything else could leave the folder.
bool safeNamePart(std::string_view name) {
    // An empty part would otherwise pass the loop below, which has nothing to reject.
    if (name.empty()) return false;
    for (char c : name) {
        // Dots, slashes, capitals and the bytes of accented letters all fail, so "../x" is refused
        // at its first character.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// The strip enlarged by whole pixels: output pixel (x, y) is strip pixel
// (x / scale, y / scale).
RgbaImage enlarge(const std::vector<Rgba>& strip, int stripWidth, int stripHeight, int scale) {
    // Needs at least stripWidth * stripHeight pixels in strip, since they are read by index with
    // no bounds check. A 64x16 strip at scale 4 becomes 256x64, with rows of 1024 bytes.
    RgbaImage image;
    image.width = stripWidth * scale;
    image.height = stripHeight * scale;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
    for (int y = 0; y < stripHeight; ++y) {
        // First of the scale output rows made from strip row y: at scale 3, strip row 2 starts at
        // output row 6.
        std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * scale * rowBytes;
        std::uint8_t* out = row;
        for (int x = 0; x < stripWidth; ++x) {
            const Rgba& p = strip[static_cast<std::size_t>(y) * stripWidth + x];
            for (int k = 0; k < scale; ++k) {
                *out++ = p.r;
                *out++ = p.g;
                *out++ = p.b;
                *out++ = p.a;
            }
        }
        // Only the first row is built pixel by pixel; the other scale - 1 are copies of it, so
        // scale 1 copies nothing.
        for (int k = 1; k < scale; ++k) std::copy(row, row + rowBytes, row + k * rowBytes);
    }
    return image;
}

} // namespace

// Formats in two passes, one to measure and one to write, so a long level name or suffix is never
// cut.
std::string reachLine(const ReachReport& r) {
    const std::string suffix = abilitySuffix(r);
    constexpr const char* kFormat =
        "  %-6s %4d posiciones; cofres %d/%d, secretos %d/%d, notas %d/%d, puertas %d/%d%s\n";
    // Both passes share this lambda, so the measured length is that of the text written later.
    auto print = [&](char* buffer, std::size_t size) {
        return std::snprintf(buffer, size, kFormat, r.level.c_str(), r.positions, r.chestsReached,
                             r.chestsTotal, r.secretsReached, r.secretsTotal, r.notesReached, r.notesTotal,
                             r.doorsReached, r.doorsTotal, suffix.c_str());
    };
    // With a null buffer and size 0, snprintf writes nothing and returns the length without the
    // terminator.
    const int length = print(nullptr, 0);
    if (length <= 0) return {};
    std::string line(static_cast<std::size_t>(length), '\0');
    // The extra byte lets snprintf write its terminator over the one std::string already keeps
    // after its last character; without it the final newline would be lost.
    print(line.data(), line.size() + 1);
    return line;
}

// The real loader and analyser; the longer runAssetCheck overload accepts others in their place.
CheckStages defaultCheckStages() {
    return CheckStages{loadGameContent, analyzeAllLevels};
}

int runAssetCheck(const fs::path& assets) {
    return runAssetCheck(assets, defaultCheckStages(), ToolStreams{});
}

int runAssetCheck(const fs::path& assets, const CheckStages& stages, ToolStreams streams) {
    GameContent content;
    std::vector<std::string> errors;
    // A failed load ends the check here, so the analysis never runs on content that was refused.
    if (!stages.load(assets, content, errors)) {
        report(assets, errors, streams.err);
        return 1;
    }

    // Variants count only the palette swaps, not the base look of each sprite.
    int variants = 0;
    int animations = 0;
    for (const SpriteData& sprite : content.assets.sprites) {
        variants += static_cast<int>(sprite.swaps.size());
        animations += static_cast<int>(sprite.anims.size());
    }
    std::fprintf(
        streams.out,
        "Contenido: %d colores, %zu sprites, %d variantes, %d animaciones, %zu tipos de enemigo, %zu "
        "niveles\n",
        content.assets.palette.count, content.assets.sprites.size(), variants, animations,
        content.enemies.size(), content.levels.size());

    // Every level is analysed before any level line is printed.
    const std::vector<ReachReport> reports = stages.analyze(content);
    // Gathered from all levels first, so that they print together after the last level line.
    std::vector<std::string> problems;
    for (const ReachReport& r : reports) {
        std::fputs(reachLine(r).c_str(), streams.out);
        problems.insert(problems.end(), r.problems.begin(), r.problems.end());
    }
    if (problems.empty()) {
        std::fputs("OK: todo el contenido es válido y todo se puede alcanzar\n", streams.out);
        return 0;
    }
    std::fflush(streams.out); // the level lines come before the problems on a shared terminal
    report(assets, problems, streams.err);
    return 1;
}

int runPngExport(const fs::path& assets, const fs::path& folder, int scale) {
    return runPngExport(assets, folder, scale, ToolStreams{});
}

int runPngExport(const fs::path& assets, const fs::path& folder, int scale, ToolStreams streams) {
    // Tested before anything is loaded or created, so a wrong scale leaves the disk untouched.
    // Both limits are accepted.
    if (scale < kMinExportScale || scale > kMaxExportScale) {
        std::fprintf(streams.err, "La escala debe estar entre %d y %d\n", kMinExportScale, kMaxExportScale);
        return 1;
    }
    AssetSet art;
    std::vector<std::string> errors;
    if (!loadAssetSet(assets, art, errors)) {
        report(assets, errors, streams.err);
        return 1;
    }

    std::error_code made;
    // The error code is examined rather than the returned bool, which is also false when the
    // folder already exists.
    fs::create_directories(folder, made);
    if (!made) {
        std::error_code probe;
        // Confirms that the path really is a folder. A failed query keeps its own error; a plain
        // file gives not_a_directory.
        if (!fs::is_directory(folder, probe))
            made = probe ? probe : std::make_error_code(std::errc::not_a_directory);
    }
    if (made) {
        std::fprintf(streams.err, "No se pudo crear %s: %s\n", pathToUtf8(folder).c_str(),
                     made.message().c_str());
        return 1;
    }

    int written = 0;
    for (const SpriteData& sprite : art.sprites) {
        // Holds pointers into the sprite and to identity, both of which outlive it within this
        // iteration.
        std::vector<std::pair<const std::string*, const SwapMap*>> entries;
        const SwapMap identity = identitySwap();
        // The base look goes first, under the sprite's own name. With 2 swaps and 3 animations, a
        // sprite gives (1 + 2) * 3 = 9 strips.
        entries.emplace_back(&sprite.name, &identity);
        for (const PaletteSwap& swap : sprite.swaps) entries.emplace_back(&swap.name, &swap.map);

        for (const auto& [name, map] : entries) {
            for (const AnimData& anim : sprite.anims) {
                const std::string fileName = *name + "__" + anim.name + ".png";
                if (!safeNamePart(*name) || !safeNamePart(anim.name)) {
                    std::fprintf(streams.err, "No se pudo guardar %s/%s: nombre de archivo no válido\n",
                                 pathToUtf8(folder).c_str(), fileName.c_str());
                    return 1;
                }
                const fs::path file = folder / pathFromUtf8(fileName);
                const std::string fileText = pathToUtf8(file);

                const auto frames = static_cast<std::uint64_t>(anim.frames.size());
                // The first factor is widened to 64 bits, so the whole product is computed at that
                // width. A 32x32 sprite with 8 frames at scale 4 gives 1024 * 128 * 4 = 524288
                // bytes.
                const std::uint64_t bytes = static_cast<std::uint64_t>(sprite.width) * frames * scale *
                                            static_cast<std::uint64_t>(sprite.height) * scale * 4;
                // Comes before rasterising, so an oversized strip costs no memory. Exactly
                // kMaxStripBytes is still accepted.
                if (bytes > kMaxStripBytes) {
                    std::fprintf(streams.err, "No se pudo guardar %s: la imagen sería demasiado grande\n",
                                 fileText.c_str());
                    return 1;
                }
                const std::vector<Rgba> strip = rasterizeStrip(sprite, anim, art.palette, *map);
                const int stripWidth = sprite.width * static_cast<int>(frames);
                // enlarge relies on this exact size when it indexes the strip.
                if (strip.size() !=
                    static_cast<std::size_t>(stripWidth) * static_cast<std::size_t>(sprite.height)) {
                    std::fprintf(streams.err,
                                 "No se pudo guardar %s: la animación no tiene fotogramas completos\n",
                                 fileText.c_str());
                    return 1;
                }
                const RgbaImage image = enlarge(strip, stripWidth, sprite.height, scale);
                std::string why;
                if (!writePng(file, image, why)) {
                    std::fprintf(streams.err, "No se pudo guardar %s: %s\n", fileText.c_str(), why.c_str());
                    return 1;
                }
                ++written;
            }
        }
    }
    // Reached only when every strip was written; with no sprites it reports 0 and still succeeds.
    std::fprintf(streams.out, "Exportadas %d tiras PNG (escala x%d) en %s\n", written, scale,
                 pathToUtf8(folder).c_str());
    return 0;
}

} // namespace velmor
