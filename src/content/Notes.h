#pragma once
// The notes the player collects and the entries of Aren's diary, all read from
// "data/notas.cfg", with the look-ups the room and the reading overlay use.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Who speaks in a note; each comment gives the data-file keyword.
enum class NoteVoice : std::int32_t {
    Chronicler = 0, // cronista
    Spiral = 1,     // espiral
    Castaway = 2,   // naufrago
    Order = 3,      // orden: the only voice that may carry `requiere`
    Aren = 4,       // aren: a diary entry, written by its `al` trigger
};

struct NoteDef {
    std::string id;
    NoteVoice voice = NoteVoice::Aren;
    std::string titulo;
    int zona = 1;
    std::vector<std::string> paginas; // at least one, none empty
    std::string firma;                // may be empty
    std::string requiere;             // a note or key item that makes an order readable
    std::string al;                   // "jefe:<id>", "caldero:<nombre>" or "nota:<id>"; diary only
    int line = 0;                     // the section header's line, for later checks
};

// Every note of the file. Built whole by loadNotes and never changed after,
// so the pointers the look-ups return stay valid while the book lives.
struct NoteBook {
    std::vector<NoteDef> notes;                            // file order
    std::map<std::string, std::size_t, std::less<>> index; // id -> position in notes

    const NoteDef* find(std::string_view id) const;
    // The notes whose `al` equals key exactly, in file order; none for "".
    std::vector<const NoteDef*> triggeredBy(std::string_view key) const;
};

// Reads the notes file (displayName starts every error line). Appends one
// line per problem and goes on; replaces book whole only when it appended
// none.
bool loadNotes(const std::filesystem::path& path, std::string_view displayName, NoteBook& book,
               std::vector<std::string>& errors);

// "El Cronista", ... "Diario de Aren"; empty for a value outside the five.
const char* noteVoiceName(NoteVoice voice);

// The text in the unreadable script of the Order: every ASCII letter replaced
// by a fixed letter of the same case, every other byte kept, so the length in
// bytes does not change.
std::string untranslated(std::string_view text);

} // namespace velmor
