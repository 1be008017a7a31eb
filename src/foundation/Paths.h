#pragma once
// The program's two folders: the shipped assets beside the executable, and
// the per-user preferences folder that holds the settings, the logs and the
// accounts database.
#include <filesystem>

namespace velmor {

// SDL's base path plus "assets"; the relative "assets" when SDL knows no base path.
std::filesystem::path assetsDirectory();

// SDL's preferences folder for "Velmoria" (SDL creates it); the empty path
// when SDL gives none, so files placed in it land in the working folder.
std::filesystem::path preferencesDirectory();

} // namespace velmor
