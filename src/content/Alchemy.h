#pragma once
// Ingredients and the recipes that brew potions from them.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

// One section of "data/ingredientes.cfg".
struct IngredientDef {
    std::string id;
    std::string nombre;
    std::string descripcion;
};

// One section of "data/recetas.cfg"; the id is the potion it brews.
//
// `ingredientes` keeps the pairs as written, and one ingredient may appear in
// several of them ("hongo hongo:2" needs three hongo). Whatever decides
// whether a recipe can be brewed must add the needs up per ingredient
// (recipeNeeds does); testing each pair on its own lets a recipe pass with
// too few ingredients.
struct Recipe {
    std::string id;
    std::string receta;                                    // key item that teaches the recipe
    std::vector<std::pair<std::string, int>> ingredientes; // each count at least 1
    int cantidad = 1;                                      // potions one brew yields
};

using IngredientMap = std::map<std::string, IngredientDef, std::less<>>;
using RecipeMap = std::map<std::string, Recipe, std::less<>>;

// Largest "cantidad" a recipe may give; it is a whole number of potions.
inline constexpr float kMaxRecipeYield = 10000.0f;

// Reads "data/ingredientes.cfg" (displayName starts every error line).
// Appends one line per problem and goes on; replaces out only when it
// appended none.
bool loadIngredients(const std::filesystem::path& path, std::string_view displayName, IngredientMap& out,
                     std::vector<std::string>& errors);

// Reads "data/recetas.cfg"; every ingredient named must be in ingredients.
// Same error and output rules as loadIngredients.
bool loadRecipes(const std::filesystem::path& path, std::string_view displayName,
                 const IngredientMap& ingredients, RecipeMap& out, std::vector<std::string>& errors);

// What one brew uses of each ingredient, the pairs of one id added up (the
// sum stops at the int maximum, which no inventory holds).
std::map<std::string, int, std::less<>> recipeNeeds(const Recipe& recipe);

} // namespace velmor
