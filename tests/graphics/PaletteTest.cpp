/*
 * Runs the palette loader on small files written by the tests and checks the error lines, the
 * colours and the count left behind. A table pairs each file's text with the exact errors it must
 * give. The later tests cover good definitions, lookups of ids without a colour, and a file that
 * cannot be opened.
 */
#include "graphics/Palette.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

struct PaletteCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    // The expected lines in order; an empty list also means load must return true.
    Lines errors;
};

class PaletteErrors : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteErrors, ReportsExactLines) {
    const PaletteCase& c = GetParam();
    Palette palette;
    // The line already present must survive: load appends to errors and does not clear it.
    Lines errors{"earlier"};
    const bool ok = palette.load(test::writeFile("palette.pal", c.text), "palette.pal", errors);
    Lines expected{"earlier"};
    expected.insert(expected.end(), c.errors.begin(), c.errors.end());
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(ok, c.errors.empty());
}

const char* const kHexError = "se esperaba un color hexadecimal de 6 dígitos (p. ej. 14101c)";

// Columns start at 1, a tab counts as one, and a missing colour is reported just past the line's
// end: "K" gives 2, and "K" with three blanks gives 5. The two-byte ñ gets the ASCII error, not
// the one for long ids. In everyBadLine, loading goes on after a bad line, so five of the six
// lines give an error.
INSTANTIATE_TEST_SUITE_P(
    Lines, PaletteErrors,
    ::testing::Values(
        PaletteCase{"empty", "", {}}, PaletteCase{"comments", "# colores\n\n   \n\t# otra\n", {}},
        PaletteCase{"idOnly", "K\n", {std::string("palette.pal:1:2: ") + kHexError}},
        PaletteCase{"idAndBlanks", "K   \n", {std::string("palette.pal:1:5: ") + kHexError}},
        PaletteCase{"twoByteId", "KK 14101c\n", {"palette.pal:1:1: el ID debe ser un solo carácter"}},
        PaletteCase{"dot", "  . 000000\n", {"palette.pal:1:3: '.' está reservado para transparente"}},
        PaletteCase{"repeated", "K 14101c\nK ffffff\n", {"palette.pal:2:1: el ID 'K' ya está definido"}},
        PaletteCase{"fiveDigits", "K 14101\n", {std::string("palette.pal:1:3: ") + kHexError}},
        PaletteCase{"sevenDigits", "K\t14101c0\n", {std::string("palette.pal:1:3: ") + kHexError}},
        PaletteCase{"notHex", "K  14g01c\n", {std::string("palette.pal:1:4: ") + kHexError}},
        PaletteCase{"nonAscii", "\xc3\xb1 14101c\n", {"palette.pal:1:1: el ID debe ser un carácter ASCII"}},
        PaletteCase{
            "everyBadLine",
            "K 14101c\nKK 000000\nW\n\xc3\xb1 000000\nK 000000\nY fff\n",
            {"palette.pal:2:1: el ID debe ser un solo carácter", std::string("palette.pal:3:2: ") + kHexError,
             "palette.pal:4:1: el ID debe ser un carácter ASCII",
             "palette.pal:5:1: el ID 'K' ya está definido", std::string("palette.pal:6:3: ") + kHexError}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Palette, DefinesColoursAndIgnoresTrailingWords) {
    Palette palette;
    Lines errors;
    // Six lines but five ids: the second K is refused, and the rest stay usable although load
    // returns false.
    const auto file = test::writeFile("palette.pal", "K 14101c\n  W\tFFFFFF\na 3a2f55 extra # nota\n"
                                                     "! 010203\nA 0a0b0c\nK ffffff\n");
    EXPECT_FALSE(palette.load(file, "palette.pal", errors)); // the repeated K
    EXPECT_EQ(palette.count, 5);
    EXPECT_EQ(palette.color('K'), (Rgba{0x14, 0x10, 0x1c, 255})) << "the first definition stays";
    EXPECT_EQ(palette.color('W'), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(palette.color('a'), (Rgba{0x3a, 0x2f, 0x55, 255}));
    EXPECT_EQ(palette.color('!'), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(palette.color('A'), (Rgba{10, 11, 12, 255})) << "case makes a different id";
    EXPECT_TRUE(palette.contains('a'));
    EXPECT_TRUE(palette.contains('A'));
}

TEST(Palette, UndefinedDotAndHighBytesAreTransparent) {
    Palette palette;
    Lines errors;
    ASSERT_TRUE(palette.load(test::writeFile("palette.pal", "K 14101c\n"), "palette.pal", errors));
    // Where char is signed, 0x80 and 0xff are negative, so an id used directly as an index would
    // fall outside the table.
    for (char id : {'Z', '.', static_cast<char>(0x80), static_cast<char>(0xff), '\0'}) {
        EXPECT_FALSE(palette.contains(id)) << int(id);
        EXPECT_EQ(palette.color(id), Rgba{}) << int(id);
    }
}

TEST(Palette, FailedLoadEmptiesAnEarlierPalette) {
    Palette palette;
    Lines errors;
    ASSERT_TRUE(palette.load(test::writeFile("palette.pal", "K 14101c\n"), "palette.pal", errors));
    const auto missing = test::tempDir() / "no-hay.pal";
    EXPECT_FALSE(palette.load(missing, "palette.pal", errors));
    ASSERT_EQ(errors.size(), 1u);
    // The message names the path that was tried, not the "palette.pal" passed beside it.
    EXPECT_EQ(errors[0], missing.generic_string() + ": no se pudo abrir el archivo");
    EXPECT_EQ(palette.count, 0);
    EXPECT_FALSE(palette.contains('K'));
    EXPECT_EQ(palette.color('K'), Rgba{});
}

} // namespace
} // namespace velmor
