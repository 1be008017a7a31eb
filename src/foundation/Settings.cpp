#include "foundation/Settings.h"

#include "foundation/KeyValueFile.h"
#include "foundation/Paths.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

// Each returns false for a value it cannot use.
using ApplyValue = bool (*)(Settings&, std::string_view value);

struct SettingsKey {
    const char* key;
    ApplyValue apply;
};

bool applyFullScreen(Settings& s, std::string_view value) {
    std::int32_t n = 0;
    const bool ok = parseInteger(value, n);
    s.pantalla_completa = ok && n > 0; // a bad value means windowed
    return ok;
}

bool applyScale(Settings& s, std::string_view value) {
    std::int32_t n = 0;
    if (!parseInteger(value, n)) return false;
    n = std::clamp(n, kMinWindowScale, kMaxWindowScale);
    if (n % 2 != 0) ++n; // only even factors are offered
    s.escala = n;
    return true;
}

bool readVolume(std::string_view value, std::int32_t& volume) {
    std::int32_t n = 0;
    if (!parseInteger(value, n)) return false;
    volume = std::clamp(n, 0, kMaxVolume);
    return true;
}

bool applyMasterVolume(Settings& s, std::string_view v) {
    return readVolume(v, s.volumen_general);
}
bool applyMusicVolume(Settings& s, std::string_view v) {
    return readVolume(v, s.volumen_musica);
}
bool applyEffectsVolume(Settings& s, std::string_view v) {
    return readVolume(v, s.volumen_efectos);
}

// An id out of range names no account: clamping it would sign in to
// whichever account happened to hold the bound, so it reads as none.
bool applySession(Settings& s, std::string_view value) {
    std::int32_t n = 0;
    if (!parseInteger(value, n)) return false;
    if (n < 0 || n > kMaxSessionId) {
        s.sesion = 0;
        return false;
    }
    s.sesion = n;
    return true;
}

constexpr SettingsKey kSettingsKeys[] = {
    {"pantalla_completa", applyFullScreen},  {"escala", applyScale},
    {"volumen_general", applyMasterVolume},  {"volumen_musica", applyMusicVolume},
    {"volumen_efectos", applyEffectsVolume}, {"sesion", applySession},
};

// Applies one entry; false with a message for a bad value or an unknown key.
bool applyEntry(Settings& settings, const KeyValueEntry& entry, std::string_view displayName,
                std::string& problem) {
    const std::string where = std::string(displayName) + ":" + std::to_string(entry.line) + ": ";
    for (const SettingsKey& row : kSettingsKeys) {
        if (entry.key != row.key) continue;
        if (row.apply(settings, entry.value)) return true;
        problem = where + "valor inválido '" + entry.value + "'";
        return false;
    }
    for (Action action : kRebindable) {
        if (entry.key != actionSettingsKey(action)) continue;
        if (keysFromText(entry.value, settings.teclas.of(action))) return true;
        problem = where + "valor inválido '" + entry.value + "'";
        return false;
    }
    problem = where + "clave desconocida '" + entry.key + "'";
    return false;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool syncFolder(const std::filesystem::path& folder);

// Writes text to a fresh file beside path and renames it over path, so a
// failure at any point (full disk, lost permission, path taken by a folder)
// leaves the old file whole.
bool replaceFile(const std::filesystem::path& path, std::string_view text) {
    std::string pattern = path.native() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const std::filesystem::path temporary(pattern);

    // Keep the permissions of the file being replaced; a new one stays private.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, text);
    // EINVAL: the file system cannot sync, which is no reason to give up.
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
    if (::close(fd) != 0) ok = false;
    std::error_code error;
    if (ok) {
        std::filesystem::rename(temporary, path, error);
        ok = !error;
    }
    if (!ok) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    // The rename itself lives in the folder: sync it too, or a power cut can
    // bring back the old file (or none).
    return syncFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not read cannot be synced; the new
    // file is in place all the same.
    if (fd < 0) return true;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// What mkstemp puts after the settings file's name: a dot and six letters or digits.
bool isSettingsTemporary(const std::string& name, const std::string& settingsName) {
    constexpr std::size_t kSuffix = 7;
    if (name.size() != settingsName.size() + kSuffix || !name.starts_with(settingsName)) return false;
    if (name[settingsName.size()] != '.') return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(settingsName.size()) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::filesystem::path settingsFile() {
    return preferencesDirectory() / "ajustes.cfg";
}

bool loadSettings(const std::filesystem::path& path, Settings& settings, std::string& message) {
    settings = Settings{};
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return true;

    const std::string displayName = pathToUtf8(path);
    std::vector<KeyValueSection> sections;
    std::vector<std::string> errors;
    if (!readKeyValueFile(path, displayName, sections, errors)) {
        message = errors.empty() ? "ajustes ilegibles" : errors.front();
        return false;
    }
    if (sections.empty()) return true;

    // Entries inside sections are not settings; only the top part counts.
    std::string first;
    for (const KeyValueEntry& entry : sections.front().entries) {
        std::string problem;
        if (!applyEntry(settings, entry, displayName, problem) && first.empty()) first = std::move(problem);
    }
    if (first.empty()) return true;
    message = std::move(first);
    return false;
}

std::string settingsText(const Settings& s) {
    std::string text;
    text += "# Ajustes de Velmoria. Los escribe el juego; se pueden editar a mano.\n";
    text += "pantalla_completa = ";
    text += s.pantalla_completa ? "1" : "0";
    text += "\n";
    text +=
        "escala = " + std::to_string(s.escala) + "   # tamaño de la ventana: 320x180 por esto (2, 4 o 6)\n";
    text += "\n";
    text += "# Volúmenes de 0 a 10 (el general multiplica a los otros dos)\n";
    text += "volumen_general = " + std::to_string(s.volumen_general) + "\n";
    text += "volumen_musica = " + std::to_string(s.volumen_musica) + "\n";
    text += "volumen_efectos = " + std::to_string(s.volumen_efectos) + "\n";
    text += "\n";
    text += "# Teclas (nombres de SDL, separados por comas)\n";
    for (Action action : kRebindable)
        text += std::string(actionSettingsKey(action)) + " = " + keysToText(s.teclas.of(action)) + "\n";
    text += "\n";
    text += "# Cuenta con la sesión abierta (0 = ninguna): se entra en ella al abrir el juego\n";
    text += "sesion = " + std::to_string(s.sesion) + "\n";
    return text;
}

int removeStaleSettingsTemporaries(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::string settingsName = path.filename().native();
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().native();
        std::error_code ignored;
        if (!isSettingsTemporary(name, settingsName) || !it->is_regular_file(ignored)) continue;
        if (std::filesystem::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

bool saveSettings(const std::filesystem::path& path, const Settings& settings) {
    std::error_code ignored;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    return replaceFile(path, settingsText(settings));
}

} // namespace velmor
