/*
 * Turns the sections of a key-value file into a NoteBook and answers look-ups on it. loadNotes
 * reads the file, filters the section names and hands each named section to one shared NoteReader,
 * which fills a NoteDef and appends its complaints to the caller's error list. Accepted notes
 * collect in a local book that replaces the caller's only after the whole file has passed. One
 * voice table serves both directions, keyword to voice while reading and voice to display name
 * afterwards.
 */
#include "content/Notes.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <array>

namespace velmor {

namespace {

struct VoiceRow {
    const char* keyword;
    const char* displayName;
    NoteVoice voice;
};

// A voice without a row could not be read from a file, and noteVoiceName would return an empty
// string for it.
constexpr std::array<VoiceRow, 5> kVoices = {{
    {"cronista", "El Cronista", NoteVoice::Chronicler},
    {"espiral", "La Espiral Negra", NoteVoice::Spiral},
    {"naufrago", "Un náufrago", NoteVoice::Castaway},
    {"orden", "Una orden", NoteVoice::Order},
    {"aren", "Diario de Aren", NoteVoice::Aren},
}};

// The Order's script: entries 0-25 replace A-Z, 26-51 replace a-z. Each case
// maps onto itself, so a capital still looks like a capital.
constexpr std::string_view kScript = "QZJXWKVMYPBFHTRDLUOSCNEIGA"
                                     "qzjxwkvmypbfhtrdluoscneiga";
// untranslated indexes the script with 0 to 51 and no bounds check, so a letter missing from it
// must stop the build.
static_assert(kScript.size() == 52);

constexpr std::array<std::string_view, 3> kTriggerPrefixes = {"jefe:", "caldero:", "nota:"};

// Accepts ASCII bytes only, so 'náufrago' is refused for its accented letter. An empty id passes;
// loadNotes deals with empty names before it calls this.
bool isNoteId(std::string_view id) {
    for (const char c : id) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) return false;
    }
    return true;
}

bool hasTriggerPrefix(std::string_view al) {
    // substr cuts to what is there, so a text shorter than the prefix, such as 'je' against
    // 'jefe:', simply compares unequal.
    for (const std::string_view prefix : kTriggerPrefixes)
        if (al.substr(0, prefix.size()) == prefix) return true;
    return false;
}

class NoteReader {
public:
    NoteReader(std::string_view displayName, std::vector<std::string>& errors)
        : displayName_(displayName), errors_(errors) {}

    // One note section; true when the note is to be kept.
    bool read(const KeyValueSection& section, NoteDef& note) {
        // The reader is reused for every section, so the note, id_ and good_ start afresh;
        // otherwise one bad note would also reject those after it.
        note = NoteDef{};
        note.id = section.name;
        note.line = section.line;
        id_ = section.name;
        good_ = true;
        bool voiceSeen = false, zoneSeen = false, titleSeen = false;

        for (const KeyValueEntry& entry : section.entries) {
            if (entry.key == "voz") {
                voiceSeen = parseVoice(entry.value, note.voice);
                if (!voiceSeen)
                    fail(entry.line,
                         "voz '" + entry.value + "': se admite cronista, espiral, naufrago, orden o aren");
            } else if (entry.key == "titulo") {
                note.titulo = entry.value;
                titleSeen = !entry.value.empty();
            } else if (entry.key == "zona") {
                std::int32_t zone = 0;
                zoneSeen = parseInteger(entry.value, zone) && zone >= 1;
                if (zoneSeen) {
                    note.zona = zone;
                } else {
                    fail(entry.line, "zona '" + entry.value + "' no es un número de zona desde 1");
                }
            } else if (entry.key == "pagina") {
                note.paginas.push_back(entry.value);
                if (entry.value.empty()) fail(entry.line, "una página vacía");
            } else if (entry.key == "firma") {
                note.firma = entry.value;
            } else if (entry.key == "requiere") {
                note.requiere = entry.value;
            } else if (entry.key == "al") {
                note.al = entry.value;
            } else {
                fail(entry.line, "clave desconocida '" + entry.key +
                                     "' (voz, titulo, zona, pagina, firma, requiere, al)");
            }
        }

        // A value fail has reported is not reported again as missing: zona = 0 leaves zoneSeen and
        // good_ false, so the note is dropped with that one line. An empty titulo has no line of
        // its own and, if nothing else failed, gets this one.
        if (!(voiceSeen && zoneSeen && titleSeen && !note.paginas.empty())) {
            if (good_) report(section.line, "necesita voz, titulo, zona y al menos una pagina");
            return false;
        }
        const bool diary = note.voice == NoteVoice::Aren;
        if (diary && note.al.empty()) {
            report(section.line, "una nota del diario de Aren necesita 'al = jefe:<id>', "
                                 "'al = caldero:<nombre>' o 'al = nota:<id>'");
            return false;
        }
        if (!diary && !note.al.empty()) {
            report(section.line, "solo las notas de Aren se escriben solas ('al')");
            return false;
        }
        if (diary && !hasTriggerPrefix(note.al)) {
            report(section.line, "al = '" + note.al + "': se admite jefe:<id>, caldero:<nombre> o nota:<id>");
            return false;
        }
        if (!note.requiere.empty() && note.voice != NoteVoice::Order) {
            report(section.line, "solo las órdenes necesitan traducción ('requiere')");
            return false;
        }
        // A complete note with an unknown key or an empty page passes the checks above but is
        // still dropped here, because fail cleared good_.
        return good_;
    }

private:
    static bool parseVoice(std::string_view word, NoteVoice& out) {
        for (const VoiceRow& row : kVoices) {
            if (word == row.keyword) {
                out = row.voice;
                return true;
            }
        }
        return false;
    }

    void report(int line, const std::string& message) {
        errors_.push_back(formatError(displayName_, line, 1, "[" + id_ + "] " + message));
    }

    // Unlike report, this also marks the note as bad while read goes on, so several bad entries in
    // one section each get their line.
    void fail(int line, const std::string& message) {
        report(line, message);
        good_ = false;
    }

    std::string_view displayName_;
    std::vector<std::string>& errors_;
    std::string id_;
    bool good_ = true;
};

} // namespace

const NoteDef* NoteBook::find(std::string_view id) const {
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &notes[found->second];
}

std::vector<const NoteDef*> NoteBook::triggeredBy(std::string_view key) const {
    std::vector<const NoteDef*> found;
    // Notes without a trigger have an empty al, so an empty key would otherwise match all of them.
    if (key.empty()) return found;
    for (const NoteDef& note : notes)
        if (note.al == key) found.push_back(&note);
    return found;
}

bool loadNotes(const std::filesystem::path& path, std::string_view displayName, NoteBook& book,
               std::vector<std::string>& errors) {
    std::vector<KeyValueSection> sections;
    if (!readKeyValueFile(path, displayName, sections, errors)) return false;

    // Counted after the file was read, so lines the caller already had in the list do not make
    // this load fail.
    const std::size_t errorsBefore = errors.size();
    NoteBook local;
    NoteReader reader(displayName, errors);
    for (const KeyValueSection& section : sections) {
        if (section.name.empty()) {
            if (!section.entries.empty())
                errors.push_back(formatError(displayName, section.entries.front().line, 1,
                                             "cada nota va en su sección '[id_de_la_nota]'"));
            continue;
        }
        if (!isNoteId(section.name)) {
            errors.push_back(
                formatError(displayName, section.line, 1,
                            "id de nota inválido '" + section.name + "' (minúsculas, dígitos y '_')"));
            continue;
        }
        NoteDef note;
        if (!reader.read(section, note)) continue;
        // The position is taken before the push, so it is the slot the note is about to get: 0 for
        // the first. The id must also be read before the note is moved from.
        local.index.emplace(note.id, local.notes.size());
        local.notes.push_back(std::move(note));
    }
    if (errors.size() != errorsBefore) return false;
    book = std::move(local);
    return true;
}

const char* noteVoiceName(NoteVoice voice) {
    for (const VoiceRow& row : kVoices)
        if (row.voice == voice) return row.displayName;
    return "";
}

std::string untranslated(std::string_view text) {
    std::string out(text);
    // 'Sol' becomes 'Orf': S is letter 18 counted from 0, and entry 18 is O. The bytes of a UTF-8
    // accented letter fall outside both ranges, so such letters come through whole.
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = kScript[static_cast<std::size_t>(c - 'A')];
        } else if (c >= 'a' && c <= 'z') {
            c = kScript[26 + static_cast<std::size_t>(c - 'a')];
        }
    }
    return out;
}

} // namespace velmor
