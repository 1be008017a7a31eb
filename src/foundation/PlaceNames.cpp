/*
 * Stateless text helpers for showing place titles and floor numbers.
 */
#include "foundation/PlaceNames.h"

namespace velmor {

std::pair<std::string, std::string> splitLevelTitle(std::string_view title) {
    static const std::string kDash = " \xE2\x80\x94 "; // blank, U+2014 EM DASH, blank
    const std::size_t at = title.find(kDash);
    if (at == std::string_view::npos) return {std::string(), std::string(title)};
    // Skips all five bytes of the separator, so neither part keeps its blanks.
    return {std::string(title.substr(0, at)), std::string(title.substr(at + kDash.size()))};
}

std::string romanNumeral(int n) {
    struct Pair {
        int value;
        const char* letters;
    };
    // Must run from largest to smallest: 14 takes X, then IV, where a missing 4 row would give
    // XIIII.
    static constexpr Pair kPairs[] = {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    std::string text;
    for (const Pair& pair : kPairs) {
        while (n >= pair.value) {
            text += pair.letters;
            n -= pair.value;
        }
    }
    return text;
}

} // namespace velmor
