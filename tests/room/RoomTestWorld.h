/*
 * Tests draw a level as rows of characters, which become level text and go through the real parser
 * into a content copy that belongs to the test alone. The order is addLevel, then enter, then
 * step, steps or press; a test may also call single update methods of the room directly. Each step
 * turns the held actions into input state and then advances the room by one frame. Afterwards the
 * tests read the room's own lists, and the small counters here search its sounds, popups and
 * effects.
 */
#pragma once
// A room to step at 1/60 s: levels drawn as text and parsed by the level
// parser, a small content (the shipped tunings and weapons, the rest made
// here so each test knows every number), a world memory and an input.
#include "content/GameContent.h"
#include "foundation/Actions.h"
#include "level/LevelFile.h"
#include "room/Room.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

// Sixtieths are not exact in binary, so sixty of them need not add up to precisely one second.
// Checks near a deadline should leave a step of slack.
inline constexpr double kFrame = 1.0 / 60.0;

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". Empty text gives no lines.
inline std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lands past the
        // size and the loop ends.
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Symbols every test level knows; a test adds its own in `legend`.
inline constexpr std::string_view kBaseLegend = "# = tile:piedra solido\n"
                                                "B = tile:ladrillo rompible\n"
                                                "S = tile:losa rompible sismo\n"
                                                "F = tile:falso falso\n"
                                                "G = tile:hueco falso\n"
                                                "~ = tile:agua liquido\n"
                                                "= = tile:tabla plataforma\n"
                                                "@ = spawn:inicio\n";

// The text of a level file: header lines, the base legend plus `legend`,
// and the map rows.
inline std::string levelText(std::string_view id, const std::vector<std::string>& rows,
                             std::string_view legend = "", std::string_view header = "") {
    std::string text = "level " + std::string(id) + " \"Prueba\"\n";
    // The width comes from the first row alone, so the rows should be equally long; three rows of
    // 18 characters give "18x3". Without any rows, at(0) throws.
    text += "size " + std::to_string(rows.at(0).size()) + "x" + std::to_string(rows.size()) + "\n";
    // The header goes in as it stands, so each of its lines must bring its own newline.
    text += header;
    text += "legend\n";
    text += kBaseLegend;
    // The same holds for the legend: without a final newline its last symbol would run into the
    // "end" that follows.
    text += legend;
    text += "end\nmap\n";
    for (const std::string& row : rows) text += row + "\n";
    text += "end\n";
    return text;
}

// Tests calculate with these numbers: the 12 by 10 box gives half sizes of 6 and 5, and one hit of
// a spellDef spell takes 10 health down to 6.
inline EnemyType crawlerType(float health = 10) {
    EnemyType type;
    type.comportamiento = EnemyBehavior::Crawler;
    type.vida = health;
    type.caja_ancho = 12;
    type.caja_alto = 10;
    type.xp = 3;
    return type;
}

// The trigger is stored in al, such as "nota:raices" or "jefe:rey"; by default it is empty.
inline NoteDef noteDef(std::string id, NoteVoice voice, std::string title, std::string trigger = "") {
    NoteDef note;
    note.id = std::move(id);
    note.voice = voice;
    note.titulo = std::move(title);
    note.paginas = {"..."};
    note.al = std::move(trigger);
    return note;
}

// Amount and duration are left at the defaults of PotionDef for the caller to fill in.
inline PotionDef potionDef(std::string id, std::string name, PotionEffect effect) {
    PotionDef potion;
    potion.id = std::move(id);
    potion.nombre = std::move(name);
    potion.efecto = effect;
    return potion;
}

// With velocidad 120 a shot moves 2 px per frame, and in its 2 s it could cover 240 px. Fields
// that matter to some kinds only, such as alcance, saltos or alto, keep their defaults until a
// test sets them.
inline SpellDef spellDef(std::string id, SpellKind kind, DamageType element) {
    SpellDef spell;
    spell.id = std::move(id);
    // This reads spell.id rather than the parameter, which was moved from on the line before.
    spell.conjuro = "Verbum " + spell.id;
    spell.tipo = kind;
    spell.elemento = element;
    spell.coste = 1;
    spell.recarga = 0.5f;
    spell.danio = 4;
    spell.velocidad = 120;
    spell.duracion = 2;
    return spell;
}

// The small content: shipped tunings and weapons, the rest below.
inline const GameContent& baseContent() {
    // The content is built once, at the first call, and shared as const. Worlds copy it, so the
    // files are read a single time and no test can change what another sees.
    static const GameContent base = [] {
        GameContent c;
        std::vector<std::string> errors;
        const auto data = assetsDir() / "data";
        loadPlayerTuning(data / "jugador.cfg", "data/jugador.cfg", c.playerTuning, errors);
        loadCombatTuning(data / "combate.cfg", "data/combate.cfg", c.combatTuning, errors);
        loadProgressionTuning(data / "progresion.cfg", "data/progresion.cfg", c.progressionTuning, errors);
        loadMagicTuning(data / "magia.cfg", "data/magia.cfg", c.magicTuning, errors);
        loadStatusTuning(data / "estados.cfg", "data/estados.cfg", c.statusTuning, errors);
        loadWeapons(data / "armas.cfg", "data/armas.cfg", c.weapons, errors);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list. ASSERT_TRUE would not compile here, because it returns without a value from
        // a lambda that must return the content.
        EXPECT_TRUE(errors.empty()) << errors.front();

        c.enemies["babosa"] = crawlerType();

        PotionDef regen = potionDef("pocion_vida", "Poción de vida", PotionEffect::Regenerate);
        regen.cantidad = 6;
        regen.duracion = 3;
        c.potions[regen.id] = regen;
        PotionDef energy = potionDef("pocion_energia", "Tónico", PotionEffect::Energy);
        energy.cantidad = 2.5f; // rounds to 3
        c.potions[energy.id] = energy;

        c.keyItems["llave"] = KeyItemDef{"llave", "Llave vieja", "", 0};
        c.keyItems["baston_roble"] = KeyItemDef{"baston_roble", "Bastón de roble", "", 0};
        c.keyItems["baston_fresno"] = KeyItemDef{"baston_fresno", "Bastón de fresno", "", 0};
        c.keyItems["receta_verde"] = KeyItemDef{"receta_verde", "Receta verde", "", 0};
        c.keyItems["clavo_uno"] = KeyItemDef{"clavo_uno", "Clavo I", "", 1};

        c.spells["globus"] = spellDef("globus", SpellKind::Bolt, DamageType::Fire);
        c.spells["murus"] = spellDef("murus", SpellKind::Wall, DamageType::Earth);
        // The two ids fill the first and second spell slots and must match keys in spells for a
        // cast to work.
        c.staffs["baston_roble"] = StaffDef{"baston_roble", "globus", "murus"};
        c.staffs["baston_fresno"] = StaffDef{"baston_fresno", "globus", "perdido"}; // second spell unknown

        c.ingredients["musgo"] = IngredientDef{"musgo", "Musgo", ""};
        c.ingredients["seta"] = IngredientDef{"seta", "Seta", ""};
        Recipe recipe;
        recipe.id = "pocion_vida";
        recipe.receta = "receta_verde";
        recipe.ingredientes = {{"musgo", 1}, {"seta", 1}, {"musgo", 2}}; // three musgo in all
        recipe.cantidad = 2;
        c.recipes[recipe.id] = recipe;

        // The loop takes each note by value because the elements of an initializer list are const;
        // the later move then empties only this copy.
        for (NoteDef note : {noteDef("raices", NoteVoice::Chronicler, "Raíces"),
                             noteDef("orilla", NoteVoice::Castaway, "Orilla"),
                             noteDef("diario_uno", NoteVoice::Aren, "Primer día", "nota:raices"),
                             noteDef("diario_dos", NoteVoice::Aren, "Segundo día", "nota:raices"),
                             noteDef("diario_jefe", NoteVoice::Aren, "Tras la pelea", "jefe:rey"),
                             // Only a note that is no diary entry sets off others.
                             noteDef("diario_eco", NoteVoice::Aren, "Eco", "nota:diario_uno")}) {
            // The index is taken before the push, when the size equals the position the note is
            // about to get: 0 for raices, 1 for orilla. After the push it would be one too high,
            // and note.id would already have been moved away.
            c.notes.index[note.id] = c.notes.notes.size();
            c.notes.notes.push_back(std::move(note));
        }

        for (const char* key : {"polvo/base", "chispa/base", "estallido/base", "impulso/base",
                                "torbellino/base", "babosa/morir"})
            c.animDurations[key] = 0.5;
        return c;
    }();
    return base;
}

using Keys = std::initializer_list<Action>;

// Members are destroyed in reverse order, so content and memory, declared before the room, outlive
// it. Keep that order, since the room holds pointers into both.
struct RoomWorld {
    // This is a full copy, so a test may change tunings or add enemies and levels freely.
    GameContent content = baseContent();
    WorldMemory memory;
    Room room;
    ActionState input;

    RoomWorld() = default;
    RoomWorld(const RoomWorld&) = delete; // the room points into content and memory
    RoomWorld& operator=(const RoomWorld&) = delete;

    // Parses a level file into the content; the test fails on any error line.
    const Level& addLevel(std::string_view text) {
        Level level;
        std::vector<std::string> errors;
        const bool ok = parseLevel(splitLines(text), "levels/prueba.lvl", SpriteLookup::any(), level, errors);
        EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front());
        // The id is copied out because the level is moved from on the next line, while the return
        // still needs the key. Adding a second level with the same id replaces the first.
        const std::string id = level.id;
        content.levels[id] = std::move(level);
        return content.levels[id];
    }

    const Level& addLevel(std::string_view id, const std::vector<std::string>& rows,
                          std::string_view legend = "", std::string_view header = "") {
        return addLevel(levelText(id, rows, legend, header));
    }

    // Enters a level with a player at full health, energy and arrows.
    void enter(std::string_view id, const std::string& spawn = "inicio") {
        const Level* level = content.findLevel(id);
        // A failed ASSERT leaves only this function. The calling test carries on with a room that
        // was never entered.
        ASSERT_NE(level, nullptr) << id;
        room.enter(content, *level, spawn, memory);
        room.player.restoreStats(content.combatTuning);
    }

    void step(Keys held = {}) {
        // The flags start out all false in every step, so an action missing from held counts as
        // released.
        ActionFlags flags{};
        for (Action action : held) flags[static_cast<std::size_t>(action)] = true;
        // The input must advance before the room updates. It compares these flags with those of
        // the step before, so an action held for two steps is a press only in the first.
        input.advance(flags);
        room.update(kFrame, input);
    }

    void steps(int count, Keys held = {}) {
        // Held actions stay down throughout, so they count as one press and not as count presses.
        for (int i = 0; i < count; ++i) step(held);
    }

    // A fresh press: one step with the actions held, one without.
    void press(Keys held) {
        step(held);
        // The empty step releases the actions; without it a second press in a row would look like
        // holding on. A press therefore takes two frames of room time.
        step();
    }

    std::vector<std::string> soundNames() const {
        std::vector<std::string> names;
        for (const Room::SoundEvent& event : room.sounds) names.push_back(event.name);
        return names;
    }

    // Names must match exactly. The tests rely on sounds staying in the list over many steps, so
    // this counts all so far and not just those of the last frame.
    int soundCount(std::string_view name) const {
        return static_cast<int>(std::count_if(room.sounds.begin(), room.sounds.end(),
                                              [&](const Room::SoundEvent& e) { return e.name == name; }));
    }

    std::vector<std::string> popupTexts() const {
        std::vector<std::string> texts;
        for (const Popup& popup : room.popups) texts.push_back(popup.text);
        return texts;
    }

    // Only effects still in the list are counted. Tests that update nothing but the shots can
    // therefore count every burst afterwards, while full room steps may let effects run out first.
    int effectCount(std::string_view sprite) const {
        return static_cast<int>(std::count_if(room.effects.begin(), room.effects.end(),
                                              [&](const Effect& e) { return e.sprite == sprite; }));
    }

    // Puts the player standing in a cell, still.
    void placePlayer(int cellX, int cellY) { room.player.spawnAt(cellX, cellY); }
};

} // namespace velmor::test
