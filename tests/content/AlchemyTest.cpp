/*
 * Checks that the ingredient and recipe loaders read a config text, place each problem by line and
 * column, and replace the caller's map only when the whole text is accepted. The loader tests
 * write a text to disk, load it into a map that already holds 'vieja', then look at the return
 * value, the errors and whether 'vieja' survived. Recipes go through loadRecipeText, which also
 * supplies the ingredients their lists are checked against. The last test skips files and calls
 * recipeNeeds on recipes built in memory.
 */
#include "content/Alchemy.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, int>>;

// Recipe lists in these tests may name only these three ids; 'ojo', 'sal' and the empty id are
// refused because they are absent here. The name repeats the id and the description stays empty,
// as no recipe test reads either.
IngredientMap knownIngredients() {
    IngredientMap map;
    for (const char* id : {"hongo", "raiz", "agua_negra"}) map[id] = IngredientDef{id, id, ""};
    return map;
}

// Outcome of one load. After a failure, recipes still holds the entry put there before the call.
struct RecipeLoad {
    bool ok = false;
    RecipeMap recipes;
    Lines errors;
};

RecipeLoad loadRecipeText(const std::string& text) {
    RecipeLoad result;
    // Makes both outcomes visible: an accepted file must drop 'vieja', a refused one must leave it
    // in place.
    result.recipes["vieja"] = Recipe{"vieja", "libro", {{"hongo", 1}}, 1};
    const auto path = test::writeFile("recetas.cfg", text);
    // The first argument is the file opened, the second the name printed in errors, so expected
    // messages do not depend on where writeFile put the file.
    result.ok = loadRecipes(path, "data/recetas.cfg", knownIngredients(), result.recipes, result.errors);
    return result;
}

std::string recipe(const std::string& list, const std::string& cantidad = "1") {
    return "[pocion_roja]\nreceta = libro_rojo\ningredientes = " + list + "\ncantidad = " + cantidad + "\n";
}

TEST(Ingredients, LoadsNamesAndDescriptions) {
    IngredientMap map{{"vieja", IngredientDef{"vieja", "V", "v"}}};
    Lines errors;
    const auto path =
        test::writeFile("ingredientes.cfg", "# hongos y raíces\n"
                                            "[hongo]\nnombre = Hongo pálido\ndescripcion = Crece.\n"
                                            "[raiz]\nnombre = Raíz\ndescripcion = Seca.\n");
    ASSERT_TRUE(loadIngredients(path, "data/ingredientes.cfg", map, errors))
        << ::testing::PrintToString(errors);
    // Two sections were read and 'vieja' is gone, so the load replaces the map and does not merge
    // into it.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("hongo").id, "hongo");
    EXPECT_EQ(map.at("hongo").nombre, "Hongo pálido");
    EXPECT_EQ(map.at("raiz").descripcion, "Seca.");
}

TEST(Ingredients, ReportsEveryBadSectionAndKeepsTheOldMap) {
    struct Case {
        const char* label;
        std::string text;
        Lines errors;
    };
    const std::string F = "data/ingredientes.cfg:";
    // A bad key is placed at the key itself, a missing one at its section header: 'precio' gives
    // 3:1, the absent descripcion of [a] gives 1:1. An empty value is placed just after the '=':
    // "nombre =" has 8 characters, hence column 9.
    const std::vector<Case> cases = {
        {"loose keys, once",
         "  nombre = X\ndescripcion = Y\n[a]\nnombre = A\ndescripcion = B\n",
         {F + "1:3: cada clave va dentro de una sección '[id_del_ingrediente]'"}},
        {"missing descripcion and foreign key",
         "[a]\nnombre = A\nprecio = 3\n[b]\nnombre = B\n",
         {F + "3:1: clave desconocida 'precio' en [a]", F + "1:1: falta la clave 'descripcion' en [a]",
          F + "4:1: falta la clave 'descripcion' en [b]"}},
        {"empty nombre",
         "[a]\nnombre =\ndescripcion = B\n",
         {F + "2:9: valor inválido '' para 'nombre' en [a]"}},
    };
    for (const Case& c : cases) {
        IngredientMap map{{"vieja", IngredientDef{"vieja", "V", "v"}}};
        Lines errors;
        const auto path = test::writeFile("ingredientes.cfg", c.text);
        EXPECT_FALSE(loadIngredients(path, "data/ingredientes.cfg", map, errors)) << c.label;
        EXPECT_EQ(errors, c.errors) << c.label;
        EXPECT_EQ(map.size(), 1u) << c.label;
        EXPECT_EQ(map.count("vieja"), 1u) << c.label;
    }
}

TEST(Recipes, ReadsIngredientListsWithCounts) {
    struct Case {
        const char* list;
        Pairs pairs;
    };
    // An id without a count means 1. Blanks and tabs both separate items, leading zeros are
    // dropped, and 2147483647 is the largest count a 32-bit int can hold.
    const std::vector<Case> cases = {
        {"hongo raiz:2 agua_negra:3", {{"hongo", 1}, {"raiz", 2}, {"agua_negra", 3}}},
        {"hongo hongo", {{"hongo", 1}, {"hongo", 1}}}, // pairs stay separate
        {"hongo:02", {{"hongo", 2}}},
        {"\thongo  \t raiz:1\t", {{"hongo", 1}, {"raiz", 1}}},
        {"raiz:2147483647", {{"raiz", 2147483647}}},
    };
    for (const Case& c : cases) {
        const RecipeLoad r = loadRecipeText(recipe(c.list));
        ASSERT_TRUE(r.ok) << c.list << ::testing::PrintToString(r.errors);
        ASSERT_EQ(r.recipes.size(), 1u) << c.list;
        const Recipe& got = r.recipes.at("pocion_roja");
        EXPECT_EQ(got.id, "pocion_roja");
        EXPECT_EQ(got.receta, "libro_rojo");
        EXPECT_EQ(got.ingredientes, c.pairs) << c.list;
        EXPECT_EQ(got.cantidad, 1);
    }
}

TEST(Recipes, YieldIsCutToAWholeNumber) {
    // The fraction is cut, not rounded: 2.7 yields 2. The upper limit of 10000 is itself accepted.
    const std::vector<std::pair<std::string, int>> cases = {{"1", 1}, {"2.7", 2}, {"10000", 10000}};
    for (const auto& [text, yield] : cases) {
        const RecipeLoad r = loadRecipeText(recipe("hongo", text));
        ASSERT_TRUE(r.ok) << text << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.recipes.at("pocion_roja").cantidad, yield) << text;
    }
}

TEST(Recipes, ReportsEveryBadRecipeAndKeepsTheOldMap) {
    struct Case {
        const char* label;
        std::string text;
        Lines errors;
    };
    const std::string F = "data/recetas.cfg:";
    // Malformed counts share one message, placed at the section header and not at the item.
    const std::string badList =
        F + "1:1: [pocion_roja]: ingredientes = <id>[:<cuántos>] separados por espacios";
    // An id is looked up only once the list has the right form and no key is missing: with receta
    // and cantidad absent, the unknown 'ojo' goes unreported. Several unknown ids give one error
    // each, in list order. A yield of 0.5 is below the minimum, while inf, 3e9 and 10001 count as
    // invalid numbers.
    const std::vector<Case> cases = {
        {"count 0", recipe("hongo:0"), {badList}},
        {"count -1", recipe("hongo:-1"), {badList}},
        {"count 2.5", recipe("hongo:2.5"), {badList}},
        {"count +2", recipe("hongo:+2"), {badList}},
        {"count missing", recipe("hongo:"), {badList}},
        {"two colons", recipe("hongo:2:1"), {badList}},
        {"count beyond 32 bits", recipe("hongo:2147483648"), {badList}},
        {"bad item after good ones", recipe("hongo raiz:x"), {badList}},
        {"empty list", recipe(""), {F + "3:15: valor inválido '' para 'ingredientes' en [pocion_roja]"}},
        {"empty id", recipe(":2"), {F + "1:1: [pocion_roja] usa '', que no está en ingredientes.cfg"}},
        {"two unknown ingredients",
         recipe("ojo hongo sal:2"),
         {F + "1:1: [pocion_roja] usa 'ojo', que no está en ingredientes.cfg",
          F + "1:1: [pocion_roja] usa 'sal', que no está en ingredientes.cfg"}},
        {"yield below 1",
         recipe("hongo", "0.5"),
         {F + "4:12: 'cantidad' no puede ser menor que 1 en [pocion_roja]"}},
        {"yield not finite",
         recipe("hongo", "inf"),
         {F + "4:12: valor numérico inválido 'inf' en [pocion_roja]"}},
        {"yield too large for an int",
         recipe("hongo", "3e9"),
         {F + "4:12: valor numérico inválido '3e9' en [pocion_roja]"}},
        {"yield above the largest",
         recipe("hongo", "10001"),
         {F + "4:12: valor numérico inválido '10001' en [pocion_roja]"}},
        {"missing keys leave the list alone",
         "[pocion_roja]\ningredientes = ojo\n",
         {F + "1:1: falta la clave 'cantidad' en [pocion_roja]",
          F + "1:1: falta la clave 'receta' en [pocion_roja]"}},
        {"loose keys, once",
         "receta = x\ncantidad = 1\n" + recipe("hongo"),
         {F + "1:1: cada clave va dentro de una sección '[id_de_la_pocion]'"}},
    };
    for (const Case& c : cases) {
        const RecipeLoad r = loadRecipeText(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        ASSERT_EQ(r.recipes.size(), 1u) << c.label;
        EXPECT_EQ(r.recipes.count("vieja"), 1u) << c.label;
    }
}

TEST(Recipes, EmptyFileIsAnEmptyMap) {
    // No sections is a success, so the seeded 'vieja' must disappear too.
    const RecipeLoad r = loadRecipeText("");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.recipes.empty());
}

TEST(Recipes, NeedsAddUpThePairsOfOneIngredient) {
    // The two hongo pairs, 1 and 2, add up to 3 under one key.
    const Recipe r{"p", "libro", {{"hongo", 1}, {"raiz", 2}, {"hongo", 2}}, 1};
    const auto needs = recipeNeeds(r);
    ASSERT_EQ(needs.size(), 2u);
    EXPECT_EQ(needs.at("hongo"), 3);
    EXPECT_EQ(needs.at("raiz"), 2);

    // The sum stops at the largest int: 2147483647 + 5 stays 2147483647.
    const Recipe huge{"p", "libro", {{"hongo", 2147483647}, {"hongo", 5}}, 1};
    EXPECT_EQ(recipeNeeds(huge).at("hongo"), 2147483647); // no overflow
    EXPECT_TRUE(recipeNeeds(Recipe{}).empty());
}

} // namespace
} // namespace velmor
