/*
 * Turns .spr text into checked sprite data, and that data into RGBA strips. loadAssetSet reads the
 * palette first, because parseSprite checks pixel ids against it, then parses the sprite files in
 * a fixed order and reports names used twice. Parsing is a state machine: a SpriteParser lives for
 * one file, takes it line by line, writes straight into the caller's SpriteData and appends
 * problems to an error list shared by the whole load. Success means that this list did not grow
 * during the call. rasterizeStrip runs later, on the parsed data alone.
 */
#include "graphics/SpriteData.h"

#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <system_error>
#include <unordered_set>

namespace velmor {
namespace {

// A parse stops reading lines once it has reported this many problems, so a
// file of garbage does not flood the log.
constexpr std::size_t kMaxErrorsPerFile = 20;

const char* const kUsageSprite = "uso: sprite <nombre> <ancho>x<alto> [x2]";
// Reported by finish() when the whole file held no valid header; kFirstMustBeSprite is reported at
// the offending line, so a file without a header can get both.
const char* const kMissingSprite = "falta la línea 'sprite <nombre> <ancho>x<alto>'";
const char* const kFirstMustBeSprite = "la primera instrucción debe ser 'sprite <nombre> <ancho>x<alto>'";

// Only space and tab separate words. A carriage return would count as part of the last word or
// pixel row, so lines must arrive without one.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

struct Token {
    std::string text;
    int column = 0; // 1-based byte position in the line
};

// Words split at blanks and tabs; a '#' where a word would begin ends the
// line, a '#' inside a word belongs to it.
std::vector<Token> tokenize(std::string_view line) {
    // For "  anim walk 120ms # x" the result is "anim" at column 3, "walk" at 8 and "120ms" at 13;
    // the '#' begins a word, so the rest is dropped. A blank or comment-only line gives an empty
    // list.
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && isBlank(line[pos])) ++pos;
        if (pos == line.size() || line[pos] == '#') break;
        const std::size_t start = pos;
        while (pos < line.size() && !isBlank(line[pos])) ++pos;
        tokens.push_back({std::string(line.substr(start, pos - start)), static_cast<int>(start + 1)});
    }
    return tokens;
}

// True when the text's first blank-separated word is exactly `word`.
bool startsWithWord(std::string_view text, std::string_view word) {
    // The length test comes first so that text[word.size()] is read only when it exists. "frame 2"
    // matches "frame", while "frames" does not.
    return text.starts_with(word) && (text.size() == word.size() || isBlank(text[word.size()]));
}

// Leaves `out` untouched on failure, so callers keep the default they put there.
bool parseInt(std::string_view text, int& out) {
    std::int32_t value = 0;
    if (!parseInteger(text, value)) return false;
    out = value;
    return true;
}

// Names are limited to a-z, 0-9 and '_'. The range tests work on bytes, so capitals and accented
// letters are refused whatever the locale.
bool isValidName(std::string_view text) {
    if (text.empty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// A byte of 128 or more is normally just one piece of a UTF-8 character; quoting it alone would
// put broken text in the log. An accented letter of two bytes therefore counts as two pixels and
// gives two of these messages.
std::string describeChar(char c) {
    if (static_cast<unsigned char>(c) >= kPaletteSize) return "un carácter no ASCII";
    return std::string("'") + c + "'";
}

// The normal path is kOutside, "anim" to kAnimEmpty, "frame" to kInFrame, and after `height` rows
// kFrameDone; from there another "frame" returns to kInFrame and "end" to kOutside.
enum ParserState {
    kOutside = 0,   // no animation open
    kAnimEmpty = 1, // animation open, no frame yet
    kInFrame = 2,   // reading the rows of a frame
    kFrameDone = 3, // animation open, its last frame complete
};

// Bytes a pixel row may hold: '.' and every id the palette defines, looked
// up once per parse rather than per pixel.
std::array<bool, 256> rowBytes(const Palette& palette) {
    // 256 entries let any byte be used as an index without a range check; those from 128 up stay
    // false.
    std::array<bool, 256> allowed{};
    for (int c = 0; c < kPaletteSize; ++c)
        allowed[static_cast<std::size_t>(c)] = palette.contains(static_cast<char>(c));
    // The palette can never define '.', so contains() is false for it and the entry has to be set
    // by hand.
    allowed[static_cast<unsigned char>(kTransparentId)] = true;
    return allowed;
}

// Built as an aggregate from its first four members. `allowed` is computed from `palette` in its
// initialiser, so `palette` must stay declared before it. The references must outlive the parser,
// which is why it exists only inside parseSprite.
struct SpriteParser {
    std::string_view file;
    const Palette& palette;
    SpriteData& out;
    std::vector<std::string>& errors;
    std::array<bool, 256> allowed = rowBytes(palette);
    // Size of the shared error list when this file began; added() subtracts it, so errors from
    // earlier files do not use up this file's limit.
    std::size_t firstError = 0;
    int state = kOutside;
    bool sawSprite = false;
    int spriteLine = 0;
    int line = 0;
    // Line of the open animation's "anim" instruction. finish() points there, since the end of the
    // file would not show which block was left open.
    int animLine = 0;
    int rowsRead = 0;

    void error(int atLine, int column, std::string_view message) {
        errors.push_back(formatError(file, atLine, column, message));
    }

    std::size_t added() const { return errors.size() - firstError; }

    // Needs at least one animation. Callers use it only in states other than kOutside, and
    // parseAnim stores the animation before it leaves kOutside.
    const std::string& lastAnimName() const { return out.anims.back().name; }

    void parseLine(std::string_view text) {
        // Inside a frame the line is pixels, not words, so this test must come before tokenizing:
        // an id such as '#' is legal in the middle of a row.
        if (state == kInFrame) {
            parseRow(text);
            return;
        }
        const std::vector<Token> words = tokenize(text);
        if (words.empty()) return;
        const Token& first = words[0];
        if (first.text == "sprite") {
            // Comes before the sawSprite test so that the first header gets through; parseHeader
            // itself refuses a second one. If a header is rejected, sawSprite stays false and
            // later instructions are reported until a valid one appears.
            parseHeader(words);
        } else if (!sawSprite) {
            error(line, first.column, kFirstMustBeSprite);
        } else if (first.text == "anim") {
            parseAnim(words);
        } else if (first.text == "frame") {
            if (state == kAnimEmpty || state == kFrameDone) {
                // Width and height are known here, because an animation can only open after a
                // valid header. Reserving the full frame avoids regrowing the string row by row.
                out.anims.back().frames.emplace_back().reserve(static_cast<std::size_t>(out.width) *
                                                               static_cast<std::size_t>(out.height));
                rowsRead = 0;
                state = kInFrame;
            } else {
                error(line, first.column, "'frame' solo puede ir dentro de una animación");
            }
        } else if (first.text == "end") {
            if (state == kFrameDone) {
                state = kOutside;
            } else if (state == kAnimEmpty) {
                error(line, first.column, "la animación '" + lastAnimName() + "' no tiene frames");
                // Closes the empty animation even though it is an error, so the next "anim" does
                // not also complain about a missing "end".
                state = kOutside;
            } else {
                error(line, first.column, "'end' sin animación abierta");
            }
        } else if (first.text == "palette-swap") {
            parseSwap(words);
        } else {
            error(line, first.column, "instrucción desconocida '" + first.text + "'");
        }
    }

    void parseRow(std::string_view text) {
        std::size_t start = 0;
        while (start < text.size() && isBlank(text[start])) ++start;
        // Blank and comment lines do not count as rows, so rows may be spaced out. A row cannot
        // start with '#', since that marks a comment.
        if (start == text.size() || text[start] == '#') return;
        std::size_t end = text.size();
        while (end > start && isBlank(text[end - 1])) --end;
        const std::string_view row = text.substr(start, end - start);
        // Turns an index inside the trimmed row back into a column of the original line. With two
        // leading blanks this is 3, so a bad id at row index 1 is reported at column 4.
        const int column = static_cast<int>(start + 1);

        // These words win over pixels: meeting one before the frame is full means rows are
        // missing. The instruction is then handled as usual, so one short frame does not make the
        // rest of the file unreadable.
        if (startsWithWord(row, "anim") || startsWithWord(row, "frame") || startsWithWord(row, "end")) {
            error(line, column,
                  "el frame tiene " + std::to_string(rowsRead) + " filas y se esperaban " +
                      std::to_string(out.height));
            // Must be set before parseLine is called again; while the state is kInFrame, parseLine
            // would hand the same text back here without end.
            state = kFrameDone;
            parseLine(text);
            return;
        }

        const auto width = static_cast<std::size_t>(out.width);
        // A row of the wrong length gives one error and its ids are not checked, which avoids a
        // string of follow-on messages.
        if (row.size() != width) {
            error(line, column,
                  "la fila mide " + std::to_string(row.size()) + " y se esperaban " + std::to_string(width));
        } else {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const char id = row[i];
                if (!allowed[static_cast<unsigned char>(id)]) {
                    error(line, column + static_cast<int>(i),
                          "el color " + describeChar(id) + " no está en la paleta");
                }
            }
        }

        // Kept cut or padded, so the frame keeps its shape after a bad row.
        std::string& frame = out.anims.back().frames.back();
        // With width 4, "abcdef" is stored as "abcd" and "ab" as "ab..".
        frame.append(row.substr(0, std::min(row.size(), width)));
        if (row.size() < width) frame.append(width - row.size(), kTransparentId);
        if (++rowsRead == out.height) state = kFrameDone;
    }

    // Nothing is written to `out` until every check has passed, so a rejected header leaves no
    // half-set size behind.
    void parseHeader(const std::vector<Token>& words) {
        const int column = words[0].column;
        if (sawSprite) {
            error(line, column, "'sprite' solo puede aparecer una vez por archivo");
            return;
        }
        if (words.size() != 3 && words.size() != 4) {
            error(line, column, kUsageSprite);
            return;
        }
        const Token& name = words[1];
        if (!isValidName(name.text)) {
            error(line, name.column, "nombre inválido '" + name.text + "' (solo minúsculas, dígitos y '_')");
            return;
        }
        const Token& size = words[2];
        const std::size_t cross = size.text.find('x');
        int width = 0;
        int height = 0;
        if (cross == std::string::npos || !parseInt(std::string_view(size.text).substr(0, cross), width) ||
            !parseInt(std::string_view(size.text).substr(cross + 1), height)) {
            error(line, size.column, "tamaño inválido '" + size.text + "' (formato: 16x16)");
            return;
        }
        // Bounds a frame to 1024 * 1024 ids. The message spells out 1024, so it must change
        // together with kMaxSpriteSize; the density message does the same with kMaxDensity.
        if (width < 1 || width > kMaxSpriteSize || height < 1 || height > kMaxSpriteSize) {
            error(line, size.column, "el tamaño debe estar entre 1 y 1024");
            return;
        }
        int density = 1;
        if (words.size() == 4) {
            const Token& word = words[3];
            if (word.text.size() < 2 || word.text[0] != 'x' ||
                !parseInt(std::string_view(word.text).substr(1), density) || density < 1 ||
                density > kMaxDensity) {
                error(line, word.column, "densidad inválida '" + word.text + "' (x1 a x4)");
                return;
            }
        }
        // Makes the later division into logical pixels exact: 32x48 at x2 is 16x24, while 30x32 at
        // x4 is refused because 30 % 4 is 2. Density is at least 1 by now, so the remainder is
        // defined.
        if (width % density != 0 || height % density != 0) {
            const std::string d = std::to_string(density);
            error(line, size.column,
                  "con densidad x" + d + ", el ancho y el alto tienen que ser múltiplos de " + d);
            return;
        }
        sawSprite = true;
        spriteLine = line;
        out.name = name.text;
        out.width = width;
        out.height = height;
        out.density = density;
    }

    // A rejected "anim" changes no state. If none was open, its "frame" and "end" lines are
    // reported too; if one was still open, the frames that follow go to that one.
    void parseAnim(const std::vector<Token>& words) {
        const int column = words[0].column;
        if (state != kOutside) {
            error(line, column, "falta 'end' antes de empezar otra animación");
            return;
        }
        if (words.size() != 3 && words.size() != 4) {
            error(line, column, "uso: anim <nombre> <duración>ms [loop|once]");
            return;
        }
        const Token& name = words[1];
        if (!isValidName(name.text)) {
            error(line, name.column, "nombre de animación inválido '" + name.text + "'");
            return;
        }
        for (const AnimData& anim : out.anims) {
            if (anim.name == name.text) {
                error(line, name.column, "la animación '" + name.text + "' ya existe en este sprite");
                return;
            }
        }
        const Token& duration = words[2];
        const std::string_view durationText = duration.text;
        int durationMs = 0;
        // More than two characters are required so that something is left once "ms" is cut off:
        // "120ms" parses "120".
        if (durationText.size() <= 2 || !durationText.ends_with("ms") ||
            !parseInt(durationText.substr(0, durationText.size() - 2), durationMs) || durationMs <= 0) {
            error(line, duration.column, "duración inválida '" + duration.text + "' (formato: 120ms)");
            return;
        }
        bool loop = true;
        if (words.size() == 4) {
            if (words[3].text == "once") {
                loop = false;
            } else if (words[3].text != "loop") {
                error(line, words[3].column, "se esperaba 'loop' u 'once'");
                return;
            }
        }
        AnimData anim;
        anim.name = name.text;
        anim.durationMs = durationMs;
        anim.loop = loop;
        out.anims.push_back(std::move(anim));
        state = kAnimEmpty;
        animLine = line;
    }

    // '.' is allowed on both sides of a rule, so a variant can erase a colour or fill in
    // transparent pixels.
    bool isSwappable(char id) const { return id == kTransparentId || palette.contains(id); }

    // May stand before, between or after animations, since it applies to the whole sprite. One bad
    // rule drops the entire variant.
    void parseSwap(const std::vector<Token>& words) {
        const int column = words[0].column;
        if (state != kOutside) {
            error(line, column, "'palette-swap' no puede ir dentro de una animación");
            return;
        }
        if (words.size() < 3) {
            error(line, column, "uso: palette-swap <variante> X=Y [X=Y ...]");
            return;
        }
        const Token& name = words[1];
        if (!isValidName(name.text)) {
            error(line, name.column, "nombre de variante inválido '" + name.text + "'");
            return;
        }
        PaletteSwap swap;
        swap.name = name.text;
        // Starting from the identity keeps every id that no rule mentions.
        swap.map = identitySwap();
        for (std::size_t i = 2; i < words.size(); ++i) {
            const Token& rule = words[i];
            if (rule.text.size() != 3 || rule.text[1] != '=') {
                error(line, rule.column, "sustitución inválida '" + rule.text + "' (formato: X=Y)");
                return;
            }
            const char from = rule.text[0];
            const char to = rule.text[2];
            if (!isSwappable(from)) {
                error(line, rule.column, "el color " + describeChar(from) + " no está en la paleta");
                return;
            }
            if (!isSwappable(to)) {
                error(line, rule.column + 2, "el color " + describeChar(to) + " no está en la paleta");
                return;
            }
            // Rules do not chain, as each one writes the entry of its original id: "A=B B=A"
            // exchanges the two colours. For a repeated left side the last rule wins. `from` is
            // below 128 after isSwappable, so the index fits the map.
            swap.map[static_cast<unsigned char>(from)] = to;
        }
        out.swaps.push_back(std::move(swap));
    }

    // Runs once after the last line read, also when the error limit stopped the loop early.
    void finish() {
        if (state == kInFrame) {
            error(animLine, 1, "el archivo termina a mitad de un frame de '" + lastAnimName() + "'");
        } else if (state == kAnimEmpty || state == kFrameDone) {
            error(animLine, 1, "falta 'end' para cerrar la animación '" + lastAnimName() + "'");
        }
        if (!sawSprite) {
            error(1, 1, kMissingSprite);
        } else if (out.anims.empty()) {
            error(spriteLine, 1, "el sprite no tiene ninguna animación");
        }
    }
};

// Path order: element by element, each element byte by byte, so
// sprites/a/x.spr sorts before sprites/a-b.spr.
bool pathLess(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Directory walks come in no particular order; sorting with this makes load order and error
    // order the same on every run. Comparing native() as string_view needs a platform whose paths
    // are made of char.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const std::filesystem::path& x, const std::filesystem::path& y) {
                                            return std::string_view(x.native()) <
                                                   std::string_view(y.native());
                                        });
}

} // namespace

bool parseSprite(const std::vector<std::string>& lines, std::string_view displayName, const Palette& palette,
                 SpriteData& out, std::vector<std::string>& errors) {
    out = SpriteData{};
    out.path = std::string(displayName);
    SpriteParser parser{displayName, palette, out, errors};
    // Must be set before the loop, because added() measures from it.
    parser.firstError = errors.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Checked between lines, so a single row with many bad ids can still push the total past
        // the limit.
        if (parser.added() >= kMaxErrorsPerFile) break;
        parser.line = static_cast<int>(i + 1);
        parser.parseLine(lines[i]);
    }
    parser.finish();
    return parser.added() == 0;
}

bool loadAssetSet(const std::filesystem::path& root, AssetSet& set, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    set.palette = Palette{};
    set.sprites.clear();
    const std::size_t errorsBefore = errors.size();

    // Without a complete palette, valid sprites would be reported for unknown colours, so loading
    // stops here.
    if (!set.palette.load(root / "palette.pal", "palette.pal", errors)) return false;

    const fs::path folder = root / "sprites";
    std::vector<fs::path> files;
    std::error_code walkError;
    // Constructor and increment both report through walkError instead of throwing. It is tested
    // before `it` is used, and again after the loop to tell a failed walk from a finished one.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, walkError), end;
         !walkError && it != end; it.increment(walkError)) {
        std::error_code typeError; // a broken link is simply not a regular file
        if (it->is_regular_file(typeError) && it->path().extension() == ".spr") files.push_back(it->path());
    }
    if (walkError) {
        errors.push_back(pathToUtf8(folder) + ": no se pudo leer la carpeta (" + walkError.message() + ")");
        return false;
    }
    std::sort(files.begin(), files.end(), pathLess);

    std::unordered_set<std::string> names;
    for (const fs::path& file : files) {
        const std::string displayName = pathToUtf8(file.lexically_relative(root));
        std::vector<std::string> lines;
        std::string readError;
        if (!readLines(file, lines, readError)) {
            errors.push_back(readError);
            // A file that fails is skipped but its error stays in the list, so the other files are
            // still checked and the call returns false in the end.
            continue;
        }
        SpriteData sprite;
        if (!parseSprite(lines, displayName, set.palette, sprite, errors)) continue;

        // insert() gives false for a name already taken. Sprites and variants share one set
        // because SpriteLibrary keeps them in one map, where a second entry of the same name would
        // be silently ignored.
        auto registerName = [&](const std::string& name) {
            if (!names.insert(name).second) {
                errors.push_back(displayName + ": el nombre '" + name + "' ya lo usa otro sprite o variante");
            }
        };
        registerName(sprite.name);
        for (const PaletteSwap& swap : sprite.swaps) registerName(swap.name);
        set.sprites.push_back(std::move(sprite));
    }
    return errors.size() == errorsBefore;
}

std::vector<Rgba> rasterizeStrip(const SpriteData& sprite, const AnimData& anim, const Palette& palette,
                                 const SwapMap& swap) {
    if (sprite.width <= 0 || sprite.height <= 0) return {};
    // Swap and palette folded into one table per byte, so each pixel is a
    // single lookup.
    std::array<Rgba, 256> colour{};
    // The swap applies first: if it sends 'A' to 'B', the entry for 'A' holds the colour of 'B'.
    // Entries from 128 up stay transparent.
    for (int c = 0; c < kPaletteSize; ++c) {
        colour[static_cast<std::size_t>(c)] = palette.color(swap[static_cast<std::size_t>(c)]);
    }
    const auto width = static_cast<std::size_t>(sprite.width);
    const auto height = static_cast<std::size_t>(sprite.height);
    const std::size_t frames = anim.frames.size();
    const std::size_t stripWidth = width * frames;
    // One row of the strip runs through all frames before the next row starts. For three 16x8
    // frames stripWidth is 48, and row 2 of frame 1 begins at 2 * 48 + 16 = 112. No frames gives
    // an empty vector.
    std::vector<Rgba> strip(stripWidth * height);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::string& frame = anim.frames[i];
        // The parser guarantees full frames; a hand-made short one reads as
        // transparent past its end instead of out of bounds.
        for (std::size_t y = 0; y < height; ++y) {
            const std::size_t rowStart = y * width;
            if (rowStart >= frame.size()) break;
            const std::size_t count = std::min(width, frame.size() - rowStart);
            const char* ids = frame.data() + rowStart;
            Rgba* target = strip.data() + y * stripWidth + i * width;
            for (std::size_t x = 0; x < count; ++x) target[x] = colour[static_cast<unsigned char>(ids[x])];
        }
    }
    return strip;
}

SwapMap identitySwap() {
    // The loop is needed because a value-initialised map would send each id to code 0.
    SwapMap map{};
    for (int c = 0; c < kPaletteSize; ++c) map[static_cast<std::size_t>(c)] = static_cast<char>(c);
    return map;
}

} // namespace velmor
