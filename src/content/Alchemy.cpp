/*
 * Loads the ingredient and recipe tables from section files and adds up what one brew uses. Both
 * loaders fill a local map through readRecordSections, giving it a callback that turns one section
 * into one record, and move the map into out only on success, so a failed load leaves the caller's
 * table as it was. Ingredients have to be loaded first, since each name in a recipe is looked up
 * in their map.
 */
#include "content/Alchemy.h"

#include "content/SectionFile.h"
#include "foundation/KeyValueFile.h"
#include "foundation/TextFile.h"

#include <limits>

namespace velmor {

namespace {

// "hongo raiz:2": items split at blanks and tabs, each an id with an optional
// ":count" of at least 1. Appends to pairs; false at the first bad item or
// for a list without items.
bool parseList(std::string_view text, std::vector<std::pair<std::string, int>>& pairs) {
    constexpr std::string_view kSeparators = " \t";
    bool any = false;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(kSeparators, at);
        if (at == std::string_view::npos) return any;
        // The last item has no separator after it; find_first_of then gives npos, and min cuts
        // that to the end of the text. "hongo raiz:2" splits into [0,5) and [6,12).
        const std::size_t end = std::min(text.find_first_of(kSeparators, at), text.size());
        const std::string_view item = text.substr(at, end - at);
        at = end;

        const std::size_t colon = item.find(':');
        std::int32_t count = 1;
        // An item without a colon skips the parsing and keeps count 1, while "raiz:0" parses and
        // then fails on count < 1.
        if (colon != std::string_view::npos && (!parseInteger(item.substr(colon + 1), count) || count < 1))
            return false;
        // Pairs read before a bad item stay in the vector. readRecipe can live with that because
        // it drops its whole local recipe on failure.
        pairs.emplace_back(std::string(item.substr(0, colon)), count);
        any = true;
    }
}

void reportSection(const KeyValueSection& section, std::string_view displayName, const std::string& message,
                   std::vector<std::string>& errors) {
    errors.push_back(formatError(displayName, section.line, 1, message));
}

// One recipe section into out; false (with its lines) when it is dropped.
bool readRecipe(const KeyValueSection& section, std::string_view displayName,
                const IngredientMap& ingredients, Recipe& out, std::vector<std::string>& errors) {
    Recipe recipe;
    recipe.id = section.name;
    std::string list;
    float cantidad = 0;
    const std::vector<NumberField> numbers = {{"cantidad", &cantidad, 1.0f, false}};
    const std::vector<TextField> texts = {
        {"receta", &recipe.receta, {}, false},
        {"ingredientes", &list, {}, false},
    };
    if (!assignNumberFields(section, displayName, numbers, errors, texts)) return false;

    // Range-checked as a float, so the conversion is always defined.
    std::int32_t yield = 0;
    // The limit is tested before the conversion: 10000 passes it, 10001 gets the bad value line.
    if (cantidad > kMaxRecipeYield || !truncateToInt32(cantidad, yield)) {
        errors.push_back(badValueLine(displayName, *findEntry(section, "cantidad"), section.name));
        return false;
    }
    recipe.cantidad = yield;

    if (!parseList(list, recipe.ingredientes)) {
        reportSection(section, displayName,
                      "[" + recipe.id + "]: ingredientes = <id>[:<cuántos>] separados por espacios", errors);
        return false;
    }
    bool known = true;
    for (const auto& [ingredient, count] : recipe.ingredientes) {
        // An unknown name doesn't end the loop, so one load reports them all; a name written in
        // two pairs gives two lines.
        if (ingredients.find(ingredient) != ingredients.end()) continue;
        reportSection(section, displayName,
                      "[" + recipe.id + "] usa '" + ingredient + "', que no está en ingredientes.cfg",
                      errors);
        known = false;
    }
    // Filled even when an ingredient is unknown, so callers must go by the result and not by what
    // out holds.
    out = std::move(recipe);
    return known;
}

} // namespace

bool loadIngredients(const std::filesystem::path& path, std::string_view displayName, IngredientMap& out,
                     std::vector<std::string>& errors) {
    IngredientMap local;
    if (!readRecordSections(path, displayName, "id_del_ingrediente", local, errors,
                            [&](const KeyValueSection& section, IngredientDef& ingredient) {
                                ingredient.id = section.name;
                                const std::vector<TextField> texts = {
                                    {"nombre", &ingredient.nombre, {}, false},
                                    {"descripcion", &ingredient.descripcion, {}, false},
                                };
                                return assignNumberFields(section, displayName, {}, errors, texts);
                            }))
        return false;
    out = std::move(local);
    return true;
}

bool loadRecipes(const std::filesystem::path& path, std::string_view displayName,
                 const IngredientMap& ingredients, RecipeMap& out, std::vector<std::string>& errors) {
    RecipeMap local;
    if (!readRecordSections(path, displayName, "id_de_la_pocion", local, errors,
                            [&](const KeyValueSection& section, Recipe& recipe) {
                                return readRecipe(section, displayName, ingredients, recipe, errors);
                            }))
        return false;
    out = std::move(local);
    return true;
}

std::map<std::string, int, std::less<>> recipeNeeds(const Recipe& recipe) {
    std::map<std::string, int, std::less<>> needs;
    for (const auto& [ingredient, count] : recipe.ingredientes) {
        // A new ingredient starts at 0, so "hongo hongo:2" takes hongo from 0 to 1 to 3.
        int& total = needs[ingredient];
        // Compares count with the room left instead of adding first, because signed overflow is
        // undefined. The total is never negative, so the subtraction itself can't overflow.
        total =
            count > std::numeric_limits<int>::max() - total ? std::numeric_limits<int>::max() : total + count;
    }
    return needs;
}

} // namespace velmor
