#pragma once
// The player's settings and their file "ajustes.cfg" in the preferences
// folder. The game rewrites the file whole; people may edit it by hand, so
// reading is lenient: out-of-range values are clamped (an account id out of
// range reads as none, with a message) and a bad line only loses its own
// setting.
#include "foundation/KeyBindings.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmor {

inline constexpr std::int32_t kMinWindowScale = 2;
inline constexpr std::int32_t kMaxWindowScale = 6;
inline constexpr std::int32_t kMaxVolume = 10;
inline constexpr std::int32_t kMaxSessionId = 1 << 30;

// Members are named after their keys in the file.
struct Settings {
    bool pantalla_completa = false;
    std::int32_t escala = 4;          // window is 320x180 times this: 2, 4 or 6
    std::int32_t volumen_general = 8; // 0..10, multiplies the other two
    std::int32_t volumen_musica = 6;
    std::int32_t volumen_efectos = 8;
    KeyBindings teclas = KeyBindings::defaults();
    std::int32_t sesion = 0; // account to sign in to at start; 0 = none

    bool operator==(const Settings&) const = default;
};

// "ajustes.cfg" in the preferences folder (relative when there is none).
std::filesystem::path settingsFile();

// Resets settings to the defaults, then applies the file. A missing file is
// no problem. Returns false when anything was wrong and then puts the first
// problem in message (which should be empty on entry); a file the key-value
// reader rejects leaves every default, a bad line only its own setting.
bool loadSettings(const std::filesystem::path& path, Settings& settings, std::string& message);

// The exact text saveSettings writes.
std::string settingsText(const Settings& settings);

// Replaces the file as a whole: the text goes to a temporary file beside it,
// which is renamed over the old one only once every byte is safely written,
// and the folder is synced after the rename. A failure before the rename
// returns false and leaves the old file as it was; a failed sync of the
// folder returns false with the new file already in place.
bool saveSettings(const std::filesystem::path& path, const Settings& settings);

// Removes the temporary files that writes of path interrupted by a crash left
// beside it (the file's name, a dot and six letters or digits). Returns how
// many went; called once at start-up.
int removeStaleSettingsTemporaries(const std::filesystem::path& path);

// A file-size limit (ulimit -f) then makes writes fail with EFBIG instead of
// killing the game with SIGXFSZ. Process-wide; App calls it at start-up.
void ignoreFileSizeSignal();

} // namespace velmor
