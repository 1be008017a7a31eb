/*
 * Checks loadZoneNames by writing small config texts to a temporary file and looking at what comes
 * back. load() does the writing and the call, then returns the result flag, the map and the error
 * lines together in a ZoneLoad for the tests to inspect. The map it passes in already holds one
 * entry, which tells a replaced map (success) from an untouched one (failure). The error table
 * compares whole message lists, so wording, positions and order are all fixed by it.
 */
#include "content/Zones.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

struct ZoneLoad {
    bool ok = false;
    ZoneMap zones;
    Lines errors;
};

// The loader takes two paths: the temporary file it opens, and the short name that the messages in
// the error table begin with. Expected texts therefore do not depend on where the temporary folder
// lies.
ZoneLoad load(const std::string& text) {
    ZoneLoad result;
    result.zones[99] = ZoneInfo{"antes", 0}; // must survive a failed load
    const auto path = test::writeFile("zonas.cfg", text);
    result.ok = loadZoneNames(path, "data/zonas.cfg", result.zones, result.errors);
    return result;
}

TEST(Zones, LoadsNamesAndFloors) {
    const ZoneLoad r = load("[1]\nnombre = Las Raíces\n"
                            "[3]\nnombre = El Aljibe\npiso = 2\n"
                            "[007]\nnombre = Siete\npiso = 2.9\n");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // Three and not four: a successful load replaces the map instead of merging into it, so the
    // seeded entry 99 is gone.
    ASSERT_EQ(r.zones.size(), 3u);
    EXPECT_EQ(r.zones.at(1).nombre, "Las Raíces");
    EXPECT_EQ(r.zones.at(1).piso, 0); // no "piso": no dungeon floor
    EXPECT_EQ(r.zones.at(3).piso, 2);
    EXPECT_EQ(r.zones.at(7).nombre, "Siete"); // leading zeros accepted
    EXPECT_EQ(r.zones.at(7).piso, 2);         // cut to its whole part
}

struct ZoneErrorCase {
    const char* label;
    std::string text;
    Lines errors;
};

TEST(Zones, ReportsEveryBadSectionAndKeepsTheOldMap) {
    // Positions are line:column, counted from 1. In 'piso = -1' the value starts at column 8,
    // hence 3:8; an empty 'nombre =' points to column 9, just past the equals sign; a missing key
    // points to its section header. 4294967297 is 2^32 + 1 and would wrap to zone 1 if cut to 32
    // bits. Two stray keys before the first section give one error. Zones are compared as numbers,
    // so [01] repeats [1], and a section dropped for a bad key still claims its number.
    const std::vector<ZoneErrorCase> cases = {
        {"zone 0",
         "[0]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[0]' tiene que ser un número de zona desde 1"}},
        {"negative zone",
         "[-2]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[-2]' tiene que ser un número de zona desde 1"}},
        {"plus sign",
         "[+1]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[+1]' tiene que ser un número de zona desde 1"}},
        {"trailing letters",
         "[1a]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[1a]' tiene que ser un número de zona desde 1"}},
        {"a word",
         "[uno]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[uno]' tiene que ser un número de zona desde 1"}},
        {"beyond 32 bits",
         "[4294967297]\nnombre = X\n",
         {"data/zonas.cfg:1:1: la sección '[4294967297]' tiene que ser un número de zona desde 1"}},
        {"key before any section",
         "nombre = X\notra = 1\n[1]\nnombre = Y\n",
         {"data/zonas.cfg:1:1: cada clave va dentro de una sección '[número de zona]'"}},
        {"missing nombre", "[2]\npiso = 1\n", {"data/zonas.cfg:1:1: falta la clave 'nombre' en [2]"}},
        {"empty nombre", "[2]\nnombre =\n", {"data/zonas.cfg:2:9: valor inválido '' para 'nombre' en [2]"}},
        {"negative floor",
         "[2]\nnombre = X\npiso = -1\n",
         {"data/zonas.cfg:3:8: 'piso' no puede ser menor que 0 en [2]"}},
        {"floor not a number",
         "[2]\nnombre = X\npiso = dos\n",
         {"data/zonas.cfg:3:8: valor numérico inválido 'dos' en [2]"}},
        {"floor not finite",
         "[2]\nnombre = X\npiso = inf\n",
         {"data/zonas.cfg:3:8: valor numérico inválido 'inf' en [2]"}},
        {"floor too large for a floor number",
         "[2]\nnombre = X\npiso = 3e9\n",
         {"data/zonas.cfg:3:8: valor numérico inválido '3e9' en [2]"}},
        {"floor just above the largest",
         "[2]\nnombre = X\npiso = 101\n",
         {"data/zonas.cfg:3:8: valor numérico inválido '101' en [2]"}},
        {"foreign key",
         "[2]\nnombre = X\ncolor = rojo\n",
         {"data/zonas.cfg:3:1: clave desconocida 'color' en [2]"}},
        {"repeated key",
         "[2]\nnombre = X\nnombre = Y\n",
         {"data/zonas.cfg:3:1: la clave 'nombre' está repetida en [2]"}},
        {"one zone written twice",
         "[1]\nnombre = A\n[01]\nnombre = B\n",
         {"data/zonas.cfg:3:1: la sección '01' está repetida"}},
        {"same number after a dropped section",
         "[1]\nnombre = A\ncolor = x\n[0001]\nnombre = B\n",
         {"data/zonas.cfg:3:1: clave desconocida 'color' en [1]",
          "data/zonas.cfg:4:1: la sección '0001' está repetida"}},
        {"every bad section is reported",
         "[0]\nnombre = X\n[5]\n[6]\nnombre = Y\npiso = -3\n",
         {"data/zonas.cfg:1:1: la sección '[0]' tiene que ser un número de zona desde 1",
          "data/zonas.cfg:3:1: falta la clave 'nombre' en [5]",
          "data/zonas.cfg:6:8: 'piso' no puede ser menor que 0 en [6]"}},
    };
    for (const ZoneErrorCase& c : cases) {
        const ZoneLoad r = load(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        // Good sections of a bad file must not leak into the map either, such as [1] in the
        // repeated zone case.
        ASSERT_EQ(r.zones.size(), 1u) << c.label;
        EXPECT_EQ(r.zones.at(99).nombre, "antes") << c.label;
    }
}

// Together with the 101 row of the error table this fixes the upper limit at 100, inclusive.
TEST(Zones, HighestFloorIsAccepted) {
    const ZoneLoad r = load("[2]\nnombre = X\npiso = 100\n");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.zones.at(2).piso, 100);
}

TEST(Zones, EmptyFileGivesAnEmptyMapAndMissingFileFails) {
    // A file holding just a comment is valid and still replaces the map, so entry 99 has to
    // disappear.
    const ZoneLoad r = load("# sin zonas\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.zones.empty());

    ZoneMap zones{{1, ZoneInfo{"A", 0}}};
    Lines errors;
    EXPECT_FALSE(loadZoneNames(test::tempDir() / "no_existe.cfg", "data/zonas.cfg", zones, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Only this part of the message is compared; the path in front of it is left open.
    EXPECT_NE(errors[0].find(": no se pudo abrir el archivo"), std::string::npos);
    EXPECT_EQ(zones.size(), 1u);
}

} // namespace
} // namespace velmor
