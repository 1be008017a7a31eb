#pragma once
// The ".lvl" level files: header lines, a legend of one-character symbols and
// a map drawn with them, read into a Level with one error line per problem.
#include "level/Level.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Answers whether a sprite has an animation. The parser is handed one so it
// needs no graphics: the content loader answers from the loaded sprites,
// tests from a small set. `context` is whatever `has` needs and must outlive
// the parse. An unset look-up knows no sprite, so every check fails loudly.
struct SpriteLookup {
    bool (*has)(const void* context, std::string_view sprite, std::string_view animation) = nullptr;
    const void* context = nullptr;

    bool operator()(std::string_view sprite, std::string_view animation) const {
        return has != nullptr && has(context, sprite, animation);
    }

    // Wraps any callable taking (sprite, animation); it must outlive the look-up.
    template <class Callable> static SpriteLookup of(const Callable& callable) {
        return {[](const void* c, std::string_view sprite, std::string_view animation) -> bool {
                    return (*static_cast<const Callable*>(c))(sprite, animation);
                },
                &callable};
    }
    // A temporary would be gone before the look-up is used.
    template <class Callable> static SpriteLookup of(const Callable&&) = delete;

    // Accepts every sprite (for level texts built in code).
    static SpriteLookup any() {
        return {[](const void*, std::string_view, std::string_view) { return true; }, nullptr};
    }
};

// The names of level files (ids, spawns, sprites, music, most option values):
// non-empty, only "a"-"z", "0"-"9", "_" and "-".
bool isValidName(std::string_view name);

// Parses the lines of one level file (as readLines gives them) into level,
// which is reset first and keeps displayName as its source. Every problem is
// appended to errors as "displayName:line:column: message"; reading stops
// after 20 such lines, the end checks still run. Returns true only when this
// call added no line; on false the level is partial and must not be used.
bool parseLevel(const std::vector<std::string>& lines, const std::string& displayName,
                const SpriteLookup& spriteExists, Level& level, std::vector<std::string>& errors);

} // namespace velmor
