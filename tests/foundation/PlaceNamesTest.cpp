/*
 * Table tests for splitting a level title into two parts at a spaced em dash and for writing small
 * numbers as Roman numerals.
 */
#include "foundation/PlaceNames.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace velmor {
namespace {

TEST(SplitLevelTitle, SplitsAtTheFirstBlankEmDashBlank) {
    // The em dash takes three bytes in UTF-8, so the separator is five bytes long with its blanks.
    const std::string dash = " \xE2\x80\x94 ";
    const struct {
        std::string title;
        std::string first;
        std::string second;
    } cases[] = {
        {"Las Raíces" + dash + "La entrada", "Las Raíces", "La entrada"},
        {"A" + dash + " B ", "A", " B "},                       // only the separator's own blanks go
        {"A " + dash + "B", "A ", "B"},                         // a blank before it stays with A
        {"A" + dash + "B" + dash + "C", "A", "B" + dash + "C"}, // the first one splits
        {dash + "B", "", "B"},
        {"A" + dash, "A", ""},
        {dash, "", ""},
        {"Sin separador", "", "Sin separador"},
        {"A - B", "", "A - B"},                       // hyphen
        {"A \xE2\x80\x93 B", "", "A \xE2\x80\x93 B"}, // en dash
        {"A\xE2\x80\x94"
         "B",
         "",
         "A\xE2\x80\x94"
         "B"}, // em dash without blanks
        {"", "", ""},
    };
    // Without a separator the whole title lands in the second part and the first is empty.
    for (const auto& c : cases) {
        const auto [first, second] = splitLevelTitle(c.title);
        EXPECT_EQ(first, c.first) << c.title;
        EXPECT_EQ(second, c.second) << c.title;
    }
}

// Forty is written XXXX, so 49 becomes XXXX followed by IX. Zero and negative numbers give an
// empty string.
TEST(RomanNumeral, BuiltGreedilyWithoutL) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "I"},      {4, "IV"},    {9, "IX"},      {14, "XIV"}, {19, "XIX"},
        {39, "XXXIX"}, {40, "XXXX"}, {49, "XXXXIX"}, {0, ""},     {-3, ""},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(romanNumeral(n), text) << n;
}

} // namespace
} // namespace velmor
