/*
 * Asks SDL for its folders and converts the UTF-8 answers to paths.
 */
#include "foundation/Paths.h"

#include "foundation/TextFile.h"

#include <SDL3/SDL.h>

namespace velmor {

std::filesystem::path assetsDirectory() {
    const char* base = SDL_GetBasePath(); // owned by SDL
    return pathFromUtf8(base ? base : "") / "assets";
}

std::filesystem::path preferencesDirectory() {
    char* folder = SDL_GetPrefPath("Velmoria", "Velmoria");
    if (!folder) return {};
    std::filesystem::path path = pathFromUtf8(folder);
    // The caller must free this string; path already holds its own copy.
    SDL_free(folder);
    return path;
}

} // namespace velmor
