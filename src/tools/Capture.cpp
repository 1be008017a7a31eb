/*
 * Turns a capture script into timed steps and folds a room's state into one 32-bit number.
 * parseScript cuts the text at commas and parseStep reads each piece, taking the held actions from
 * holdLetter and the duration from numberPrefix, so one bad piece fails the whole script.
 * roomDigest feeds a running hash field by field, so the order of its calls is part of the result:
 * moving, adding or dropping a field changes the value for the same room. The two halves share no
 * state.
 */
#include "tools/Capture.h"

#include "foundation/KeyValueFile.h"
#include "room/Room.h"

#include <cstring>
#include <initializer_list>

namespace velmor {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// The actions one script letter holds; false for a letter with no meaning.
bool holdLetter(char letter, ActionFlags& actions) {
    // Only sets flags and never clears them, so the letters of a step add up: "ds" holds Right,
    // Jump and Accept together. It returns true so that a case can return it directly.
    auto hold = [&](std::initializer_list<Action> list) {
        for (Action a : list) actions[static_cast<std::size_t>(a)] = true;
        return true;
    };
    switch (letter) {
    case 'i':
        return hold({Action::Left});
    case 'd':
        return hold({Action::Right});
    case 'a':
        return hold({Action::Up});
    case 'b':
        return hold({Action::Down});
    case 's':
        return hold({Action::Jump, Action::Accept});
    case 'e':
        return hold({Action::Sword, Action::Accept});
    case 'f':
        return hold({Action::Bow});
    case 'r':
        return hold({Action::Gust});
    case 'p':
        return hold({Action::WindStep});
    case '1':
        return hold({Action::Potion1});
    case '2':
        return hold({Action::Potion2});
    case '3':
        return hold({Action::Potion3});
    case 'n':
        return hold({Action::ToggleInventory});
    case 'x':
        return hold({Action::Back, Action::Leave});
    case 'y':
        return hold({Action::MenuSelect});
    case 't':
        return hold({Action::MenuDown});
    case 'u':
        return hold({Action::Spell1});
    case 'k':
        return hold({Action::Spell2});
    case 'o':
        return hold({Action::Block});
    case '-':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest start of text shaped like a decimal number: "-", digits, a
// point and digits, and an exponent only when digits follow it.
std::string_view numberPrefix(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const std::size_t digitsFrom = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    std::size_t digits = i - digitsFrom;
    if (i < text.size() && text[i] == '.') {
        const std::size_t afterPoint = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        digits += i - afterPoint;
    }
    // A lone "-" or "." has no digits and gives an empty view, which parseStep refuses.
    if (digits == 0) return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves i only once a digit is found, so "2e+" gives "2" while
        // "2e+1x" gives "2e+1".
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) ++j;
            i = j;
        }
    }
    return text.substr(0, i);
}

bool parseStep(std::string_view step, ScriptStep& out) {
    // Tested before the colon search, so a typed text may contain colons. It cannot contain a
    // comma, because parseScript has already cut there.
    if (step.size() >= 4 && step.starts_with("txt=")) {
        out.text = std::string(step.substr(4));
        out.frames = 1;
        return true;
    }
    const std::size_t colon = step.find(':');
    if (colon == std::string_view::npos) return false;
    for (char letter : step.substr(0, colon)) {
        if (!holdLetter(letter, out.actions)) return false;
    }
    float seconds = 0;
    // Text after the number is ignored: "d:1.2abc" lasts 1.2 seconds.
    const std::string_view number = numberPrefix(step.substr(colon + 1));
    if (number.empty() || !parseNumber(number, seconds)) return false;
    // Checked before the cast to int, which keeps a step within 216000 frames.
    if (seconds < 0 || seconds > kMaxScriptStepSeconds) return false;
    // Rounds to the nearest frame: 1.2 s gives 72 frames, and 0.008 s, less than half a frame,
    // gives 0.
    out.frames = static_cast<int>(static_cast<double>(seconds) / kFrameSeconds + 0.5);
    return true;
}

// FNV-1a, 32 bits.
struct Fnv {
    std::uint32_t value = 2166136261u;

    void byte(std::uint8_t b) {
        value ^= b;
        value *= 16777619u;
    }
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order.
    void word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    void number(std::int32_t v) { word(static_cast<std::uint32_t>(v)); }
    // Hashes the bit pattern, without rounding, so the smallest change in a position changes the
    // input; 0.0 and -0.0 count as different.
    void number(float v) {
        std::uint32_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void text(std::string_view t) {
        for (char c : t) byte(static_cast<std::uint8_t>(c));
        // The closing zero marks where a text ends, so "ab" then "c" does not hash like "a" then
        // "bc".
        byte(0);
    }
};

} // namespace

// An empty script is valid and adds no steps.
bool parseScript(std::string_view script, std::vector<ScriptStep>& steps) {
    std::size_t start = 0;
    while (start < script.size()) {
        const std::size_t comma = script.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? script.size() : comma;
        const std::string_view piece = script.substr(start, end - start);
        if (piece.empty()) return false; // a leading comma or two in a row
        ScriptStep step;
        if (!parseStep(piece, step)) return false;
        steps.push_back(std::move(step));
        if (comma == std::string_view::npos) break;
        start = comma + 1; // a final comma ends the loop with nothing after it
    }
    return true;
}

std::uint32_t roomDigest(const Room& room) {
    Fnv hash;
    hash.number(room.player.box.x);
    hash.number(room.player.box.y);
    hash.number(static_cast<std::int32_t>(room.player.health));
    hash.number(static_cast<std::int32_t>(room.player.energy));
    for (const Enemy& e : room.enemies) {
        hash.text(e.id);
        hash.number(e.box.x);
        hash.number(e.box.y);
        hash.number(e.hp);
        hash.text(e.anim());
        // One bit per fact: an enemy alive, awake and with a negative facing gives 1 + 2 + 4 = 7.
        std::uint32_t flags = 0;
        if (!e.dead) flags |= 1u;
        if (e.awake) flags |= 2u;
        if (e.facing < 0) flags |= 4u;
        hash.word(flags);
    }
    for (const Arrow& a : room.arrows) {
        const Box tip = a.tipBox();
        hash.number(tip.x);
        hash.number(tip.y);
    }
    for (const Spit& s : room.spits) {
        hash.number(s.x);
        hash.number(s.y);
    }
    for (const Rock& r : room.rocks) {
        hash.number(r.x);
        hash.number(r.y);
    }
    for (const SporeCloud& c : room.clouds) {
        hash.number(c.x);
        hash.number(c.y);
    }
    for (const Orb& o : room.orbs) {
        hash.number(o.x);
        hash.number(o.y);
    }
    return hash.value;
}

} // namespace velmor
