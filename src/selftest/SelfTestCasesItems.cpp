// Items, potions and statuses: chests, the potion counts and quick slots,
// every potion's effect, alchemy and ingredient drops, poison, sleep, fear
// and the slowing bolt.
#include "selftest/SelfTest.h"
#include "selftest/SelfTestShared.h"
#include "selftest/SelfTestWorld.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmor::selftest {
namespace {

using Rows = std::vector<std::string>;

// No keys held; stepping with it lets time pass with no input from the player.
const Keys kNone{};

// Health of the zombie the silk bolt slows.
constexpr float kZombieHealth = 1000.0f;
// Bounds of the drives that wait for something.
constexpr int kMaxFreezeWait = 90;
constexpr int kBlackDraughts = 20;
// Forty kills give the drop rate a sample to be judged on. With a drop chance of 0.5 the case
// expects 20 spores and accepts 11 to 29.
constexpr int kSporeTries = 40;

// The message is built by the caller before the outcome is known, so it has to read sensibly for a
// pass as well as for a failure.
Result check(bool ok, std::string message) {
    return {ok, std::move(message)};
}

std::string num(int value) {
    return std::to_string(value);
}

// Returns null when the id is not in the data, which callers turn into a missing-data result. The
// pointer refers to the entry inside d.potions, so it must not outlive d.
const PotionDef* potionOf(const RunnerData& d, const std::string& id) {
    const auto found = d.potions.find(id);
    return found == d.potions.end() ? nullptr : &found->second;
}

// Gives one potion and drinks (or throws) it at once.
bool giveAndDrink(World& w, const std::string& id) {
    // The potion goes through the inventory first so there is one to spend. The cases here ignore
    // the returned flag, so a refused drink only shows up in their later checks.
    w.player.inventory.addPotion(id, 1);
    return w.room.drinkPotion(id);
}

// ------------------------------------------------- chests and inventory

Result chestGivesPotionsAndWeapon(const RunnerData& d) {
    World w({"..........", ".@p.......", "##########"}, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    w.step(keys({Action::Right}), 10);
    w.tap(keys({Action::Up}), 5);
    const Inventory& inv = w.player.inventory;
    const int greens = inv.count("pocion_verde");
    const bool iron = inv.hasWeapon("espada_hierro");
    // The last condition makes sure that gaining the iron sword does not equip it: the short sword
    // must still be in hand.
    return check(greens == 2 && iron && inv.slots[0] == "pocion_verde" && w.player.melee.id == "espada_corta",
                 "verdes " + num(greens) + ", espada de hierro: " + (iron ? "sí" : "no") + ", ranura 1: " +
                     inv.slots[0]);
}

Result quickSlotsFillAndMove(const RunnerData&) {
    Inventory inv;
    inv.reset();
    inv.addPotion("pocion_verde", 1);
    inv.addPotion("pocion_roja", 2);
    inv.addPotion("pocion_verde", 1);
    // Adding green a second time must raise its count to 2 without taking another slot, so red
    // sits in slot 1 and slot 2 stays empty.
    const bool automatic = inv.slots[0] == "pocion_verde" && inv.slots[1] == "pocion_roja" && inv.slots[2].empty() &&
                           inv.count("pocion_verde") == 2;
    inv.assign(2, "pocion_verde");
    // Assigning moves the potion, so its old slot 0 must be empty afterwards and the same id never
    // sits in two slots.
    const bool assigned = inv.slots[0].empty() && inv.slots[2] == "pocion_verde";
    inv.takePotion("pocion_roja");
    inv.takePotion("pocion_roja");
    // Both reds are gone by now, so this third take must fail and leave the count at 0, not below.
    // If an earlier check failed, the take is skipped and the case fails anyway.
    const bool thirdTaken = automatic && assigned && inv.takePotion("pocion_roja");
    return check(automatic && assigned && !thirdTaken && inv.count("pocion_roja") == 0,
                 std::string("ranuras automáticas: ") + (automatic ? "bien" : "mal") + ", asignar: " +
                     (assigned ? "bien" : "mal"));
}

Result slotKeyDrinks(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    // The order matters: the first potion added lands in slot 0, which Potion1 drinks, and the
    // second in slot 1, which Potion2 drinks.
    w.player.inventory.addPotion("pocion_turquesa", 2);
    w.player.inventory.addPotion("pocion_verde", 1);
    w.tap(keys({Action::Potion1}), 40);
    w.tap(keys({Action::Potion2}), 5);
    const Inventory& inv = w.player.inventory;
    return check(inv.count("pocion_turquesa") == 1 && inv.count("pocion_verde") == 0,
                 "quedan " + num(inv.count("pocion_turquesa")) + " turquesas y " + num(inv.count("pocion_verde")) +
                     " verdes");
}

// ---------------------------------------------------------------- potions

Result greenRegenerates(const RunnerData& d) {
    const PotionDef* green = potionOf(d, "pocion_verde");
    if (!green) return missingData("pocion_verde");
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    const int amount = roundedInt(green->cantidad);
    // The damage equals what the potion restores, so there is room to see the healing. The health
    // actually left is read after 60 frames instead of being assumed.
    w.player.hurt(amount, 1000, d.combatTuning, true);
    w.step(kNone, 60);
    const int hurt = w.player.health;
    giveAndDrink(w, "pocion_verde");
    const int half = framesIn(0.5f * green->duracion);
    w.step(kNone, half);
    const int middle = w.player.health;
    // The five extra frames absorb rounding in the two halves, so the last of the healing has
    // arrived before the final reading.
    w.step(kNone, half + 5);
    const int final = w.player.health;
    const int expected = std::min(d.maxHealth, hurt + amount);
    // The reading halfway must lie strictly between start and end, which rules out healing all at
    // once. With 100 maximum health and a potion of 30, health starts at 70, must be 71 to 99
    // halfway and exactly 100 at the end.
    return check(middle > hurt && middle < expected && final == expected,
                 "vida: herido " + num(hurt) + ", a mitad " + num(middle) + ", al final " + num(final) +
                     " (esperada " + num(expected) + ")");
}

Result furyMultipliesAndSteadies(const RunnerData& d) {
    const PotionDef* red = potionOf(d, "pocion_roja");
    if (!red) return missingData("pocion_roja");
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.room.addEnemy("prueba", d.dummyType, 2, 1);
    w.step(kNone, 10);
    // The wait covers the swing, the sword's final pause and 30 more frames, so the second swing
    // is not held back by the first.
    w.tap(keys({Action::Sword}), framesIn(d.swordStats->pausa_final) + d.swingFrames + 30);
    const float normal = d.dummyType.vida - healthAt(w.room, 0);
    giveAndDrink(w, "pocion_roja");
    // Health is read again after drinking, so the difference below measures the second blow alone.
    const float before = healthAt(w.room, 0);
    w.tap(keys({Action::Sword}), d.swingFrames + 2);
    const float fury = before - healthAt(w.room, 0);
    const float x0 = w.player.box.x;
    w.step(kNone, 70);
    // The hit comes from 20 units to the right of where the player stood, after 70 frames. Fury
    // must still be running then for the lack of knockback to mean anything.
    w.player.hurt(1, x0 + 20, d.combatTuning, true);
    w.step(kNone, 10);
    const float shift = std::fabs(w.player.box.x - x0);
    // Damage is compared as a product: if a normal blow takes 10 and fuerza is 1.5, the furious
    // one must take 15, within 0.01. Any shift of half a unit or more counts as knockback.
    return check(std::fabs(fury - normal * red->fuerza) <= 0.01f && shift < 0.5f,
                 "golpe normal " + fmt(normal) + ", con furia " + fmt(fury) +
                     (shift >= 0.5f ? "; el golpe lo empujó" : ""));
}

Result blueKeepsAir(const RunnerData& d) {
    World w({"@.........", "~~~~~~~~~~", "~~~~~~~~~~", "~~~~~~~~~~", "~~~~~~~~~~", "##########"},
            d.playerTuning, d.combatTuning);
    giveAndDrink(w, "pocion_azul");
    // Waits two seconds beyond the tuned air time, so that air which was being spent would have
    // run out.
    w.step(kNone, framesIn(2.0f + d.combatTuning.aire));
    const Player& p = w.player;
    // A maximum of zero or less is treated as full, which avoids dividing by zero.
    const float fraction = p.maxAir <= 0 ? 1.0f : p.air / p.maxAir;
    // The head must really be under water, or full air would prove nothing. Comparing with exactly
    // 1 works because a value divided by itself gives 1, and full health shows that no drowning
    // damage was taken.
    return check(p.headUnderwater && (p.maxAir <= 0 || fraction == 1.0f) && p.health == d.maxHealth,
                 "aire " + fmt(fraction) + ", vida " + num(p.health));
}

Result turquoiseRestoresEnergy(const RunnerData& d) {
    const PotionDef* turquoise = potionOf(d, "pocion_turquesa");
    if (!turquoise) return missingData("pocion_turquesa");
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    // The gust is used first to lower the energy, because a full gauge could not show a refill.
    w.tap(keys({Action::Gust}), 5);
    const int spent = w.player.energy;
    giveAndDrink(w, "pocion_turquesa");
    const int most = w.player.maxEnergy();
    // Despite its name, spent holds the energy left after the gust. With a maximum of 100, 80 left
    // and a potion of 50, the result must be 100, not 130. No frame passes between the readings,
    // so nothing gained over time is mixed in.
    return check(spent < most && w.player.energy == std::min(most, spent + roundedInt(turquoise->cantidad)),
                 "energía: tras la Ráfaga " + num(spent) + ", tras beber " + num(w.player.energy));
}

// An enemy that is not there reads as 0, the same as one that is not frozen.
float frozenAt(const Room& room, std::size_t index) {
    const Enemy* enemy = enemyAt(room, index);
    return enemy ? enemy->frozen : 0.0f;
}

Result orangeFreezesWhereItBreaks(const RunnerData& d) {
    const PotionDef* orange = potionOf(d, "pocion_naranja");
    if (!orange) return missingData("pocion_naranja");
    World w(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("slime_verde", d.enemyTypes.at("slime_verde"), 7, 1);
    w.step(kNone, 5);
    giveAndDrink(w, "pocion_naranja");
    // Advances frame by frame until the thrown potion takes hold, so that the position and the
    // waits below are measured from the first frozen frame. The bound stops a miss from looping
    // forever.
    for (int i = 0; i < kMaxFreezeWait && !(frozenAt(w.room, 0) > 0); ++i) w.step(kNone, 1);
    const bool frozen = frozenAt(w.room, 0) > 0;
    const Enemy* slime = enemyAt(w.room, 0);
    const float x0 = slime ? slime->box.x : 0.0f;
    // Checks at 0.8 of the duration and again at 1.2, once on each side of the end. For a
    // five-second freeze that is after 4 seconds, still frozen, and after 6, thawed.
    w.step(kNone, framesIn(0.8f * orange->duracion));
    // The slime is looked up again because the pointer taken before stepping may no longer be
    // valid.
    slime = enemyAt(w.room, 0);
    const bool still = slime && std::fabs(slime->box.x - x0) <= 0.01f && slime->frozen > 0;
    w.step(kNone, framesIn(0.4f * orange->duracion));
    const bool thawed = !(frozenAt(w.room, 0) > 0);
    return check(frozen && still && thawed && w.room.thrownPotions.empty(),
                 std::string(frozen ? "" : "no quedó inmóvil; ") + (still ? "" : "se movió; ") +
                     (thawed ? "bien" : "no se le pasó"));
}

Result blackGivesVariedEffects(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning);
    w.step(kNone, 5);
    w.player.inventory.addPotion("pocion_negra", kBlackDraughts);
    std::vector<std::string> seen;
    for (int i = 0; i < kBlackDraughts; ++i) {
        w.room.drinkPotion("pocion_negra");
        // Popups are read right after the drink, before any frame passes that might remove them.
        // One left over from an earlier draught does no harm, since each text is kept once.
        for (const Popup& popup : w.room.popups) {
            const std::string& text = popup.text;
            // Searching from position 0 only makes this a prefix test: just the texts that begin
            // with three dots count as effects.
            if (text.size() > 2 && text.rfind("...", 0) == 0 && std::find(seen.begin(), seen.end(), text) == seen.end()) {
                seen.push_back(text);
            }
        }
        w.step(kNone, 30);
    }
    std::string list;
    for (const std::string& effect : seen) list += effect + " ";
    const bool bad = std::find(seen.begin(), seen.end(), "...te sienta mal") != seen.end();
    return check(bad && seen.size() >= 3 && w.player.health > 0, "efectos vistos: " + list);
}

// --------------------------------------------------------------- statuses

Result poisonNeverKills(const RunnerData& d) {
    World w(kShortWorld, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.player.afflict(Status::Poison, 60);
    // One poison interval plus two frames, so exactly one bite should have landed. From 100 health
    // and a bite of 2, the first reading must be 98.
    w.step(kNone, framesIn(d.statusTuning.veneno_cada) + 2);
    const int first = w.player.health;
    const int expected = d.maxHealth - roundedInt(d.statusTuning.veneno_danio);
    w.step(kNone, 3600);
    // After the long wait the player must be alive with exactly 1 health: poison has to wear
    // health down that far and then stop.
    const bool floor = !w.player.dead && w.player.health == 1;
    giveAndDrink(w, "pocion_morada");
    // Two things are asked of the purple potion: the running poison is gone, and a fresh dose is
    // refused.
    const bool guarded = !(statusSecondsLeft(w.player, Status::Poison) > 0) && !w.player.afflict(Status::Poison, 5);
    if (first != expected) return check(false, "no quitó vida");
    if (floor) return check(guarded, "la morada no curó o no protegió");
    return check(false, "mató o no bajó hasta 1");
}

Result sleepHoldsUntilHit(const RunnerData& d) {
    World w(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.step(kNone, 10);
    w.player.afflict(Status::Sleep, 3);
    const float x0 = w.player.box.x;
    w.step(keys({Action::Right}), 30);
    // Holding Right must not move the sleeper, and the animation must be the fainted one.
    const bool slept = std::fabs(w.player.box.x - x0) <= 0.5f && w.player.anim == "desmayo";
    w.player.hurt(1, 0, d.combatTuning, true);
    // Read with no frame in between, so it is the hit itself that must end the sleep, not the
    // passing of time.
    const float sleepLeft = statusSecondsLeft(w.player, Status::Sleep);
    giveAndDrink(w, "pocion_amarilla");
    const bool sleptAgain = w.player.afflict(Status::Sleep, 3);
    if (!slept) return check(false, "se movió dormido");
    if (sleepLeft > 0) return check(false, "el golpe no lo despertó");
    return check(!sleptAgain, "la amarilla no protege");
}

Result fearFleesAndWhiteCures(const RunnerData& d) {
    const PotionDef* white = potionOf(d, "pocion_blanca");
    if (!white) return missingData("pocion_blanca");
    World w(kWideWorld30, d.playerTuning, d.combatTuning, &d.enemyTypes);
    // Starting well inside the map leaves room to flee to the left.
    w.player.spawnAt(10, 1);
    w.step(kNone, 5);
    const bool scared = w.player.frighten(3, 320);
    const float centre0 = w.player.centerX();
    w.step(keys({Action::Sword}), 1);
    w.step(kNone, 2);
    // A swing still at 0 after the sword key means that the attack was refused because of fear.
    const int swing = w.player.swing;
    w.step(kNone, 30);
    const float centre1 = w.player.centerX();
    giveAndDrink(w, "pocion_blanca");
    w.step(kNone, 2);
    const float fearLeft = statusSecondsLeft(w.player, Status::Fear);
    // The status is gone by now, so this second fright tests protection, not just the cure.
    const bool scaredAgain = w.player.frighten(3, 320);
    if (!scared) return check(false, "no se asustó");
    if (swing != 0) return check(false, "con miedo atacó");
    // Fleeing means moving more than 4 units to the left of where the fright began, with no keys
    // held.
    if (!(centre1 < centre0 - 4)) return check(false, "no se apartó");
    if (fearLeft > 0) return check(false, "la blanca no quitó el miedo");
    if (scaredAgain) return check(false, "la blanca no protegió del miedo");
    return check(white->efecto == PotionEffect::Courage, "la blanca no es de valor");
}

// ------------------------------------------------ alchemy and ingredients

Result brewingNeedsRecipeAndIngredients(const RunnerData& d) {
    Result guard;
    if (realContentMissing(d, guard)) return guard;
    RealRoom r(d.realContent, "1-1", "jugador");
    if (!r.entered) return missingData("el nivel 1-1");
    Inventory& inv = r.player.inventory;
    // Starting from no ingredients lets the later empty check prove that the brew used exactly the
    // two spores and the one sap added here.
    inv.ingredients.clear();
    inv.addIngredient("esporas", 2);
    inv.addIngredient("savia_roble", 1);
    // The ingredients are already there, so only the lack of a recipe can explain the refusal.
    const bool withoutRecipe = r.room.knownRecipes().empty() && !r.room.brew("pocion_morada");
    inv.addKeyItem("receta_morada");
    const std::vector<const Recipe*> known = r.room.knownRecipes();
    // The size test comes first so that known[0] is read only when there is one.
    const bool knows = known.size() == 1 && r.room.canBrew(*known[0]);
    const bool brewed = r.room.brew("pocion_morada") && inv.count("pocion_morada") == 1 && inv.ingredients.empty();
    // The recipe is still known but the ingredients are used up, so a second brew must fail.
    const bool again = r.room.brew("pocion_morada");
    if (!withoutRecipe) return check(false, "se hizo sin receta");
    if (!knows) return check(false, "no conoce la receta");
    return check(brewed && !again, brewed ? "se hizo sin ingredientes" : "no salió la poción");
}

Result mushroomDropsSpores(const RunnerData& d) {
    // A copy is edited, so the shared enemy type stays as loaded for the other cases.
    auto mushroom = typeCopy(d.enemyTypes, "hongo_esporero", {});
    if (!mushroom) return missingData("hongo_esporero");
    mushroom->hasCloud = false;
    World w(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    for (int i = 0; i < kSporeTries; ++i) {
        // Each mushroom gets a blow of 1000 as soon as it is added, and the three frames after it
        // let the room deal with the death and its drop.
        hitOf(w.room.addEnemy("hongo_esporero", *mushroom, 15, 1), 1000);
        w.step(kNone, 3);
    }
    const int spores = w.player.inventory.ingredientCount("esporas");
    const float expected = static_cast<float>(kSporeTries) * mushroom->dropChance;
    return check(static_cast<float>(spores) > 0.5f * expected && static_cast<float>(spores) < 1.5f * expected,
                 num(spores) + " de " + num(kSporeTries) + " (esperadas unas " + fmt(expected) + ")");
}

Result trollTooBigToFreeze(const RunnerData& d) {
    const auto troll = d.enemyTypes.find("trol");
    if (troll == d.enemyTypes.end()) return missingData("trol");
    World w({"....................", "....................", "....................", ".@..................",
             "####################"},
            d.playerTuning, d.combatTuning, &d.enemyTypes);
    w.room.addEnemy("trol", troll->second, 6, 3);
    giveAndDrink(w, "pocion_naranja");
    bool warned = false;
    for (int i = 0; i < 60; ++i) {
        w.step(kNone, 1);
        // Checked on every frame, because the warning may disappear before the loop ends.
        warned = warned || popupReads(w.room, "¡Demasiado grande!");
    }
    if (!warned) return check(false, "no avisó de que es demasiado grande");
    // Staying unfrozen only counts once the warning has been seen; otherwise a throw that missed
    // would pass as immunity.
    return check(!(frozenAt(w.room, 0) > 0), "quedó inmóvil");
}

Result greySightAndSilkBolt(const RunnerData& d) {
    const PotionDef* grey = potionOf(d, "pocion_gris");
    if (!grey) return missingData("pocion_gris");
    auto zombie = typeCopy(d.enemyTypes, "zombi", {kVelocidad, kDanioContacto});
    if (!zombie) return missingData("zombi");
    // Enough health to survive the bolt, so its slowdown can still be read afterwards.
    zombie->vida = kZombieHealth;
    World w(kWideWorld20, d.playerTuning, d.combatTuning, &d.enemyTypes);
    giveAndDrink(w, "pocion_gris");
    const bool sees = w.player.sightTime > 0 && std::fabs(w.player.sightTime - grey->duracion) <= 0.1f;
    // Half a second past the potion's duration, by which time the sight must have run out.
    w.step(kNone, framesIn(grey->duracion + 0.5f));
    const float sightLeft = w.player.sightTime;
    w.room.addEnemy("zombi", *zombie, 8, 1);
    w.player.inventory.addWeapon("ballesta_seda");
    w.room.equipWeapon("ballesta_seda");
    w.tap(keys({Action::Bow}), 30);
    const Enemy* target = enemyAt(w.room, 0);
    // Lost health proves that the bolt struck, and the slow timer that it had its effect.
    const bool slowed = target && target->slowed > 0 && target->hp < kZombieHealth;
    if (!sees) return check(false, "no ve al beberla");
    if (sightLeft > 0) return check(false, "sigue viendo al acabarse");
    return check(slowed, "el virote de seda no ralentizó");
}

// Each row holds the case's number, its description and the function that runs it. A case function
// left out of this table is not handed to the caller.
const Case kCases[] = {
    {63, "cofre: da sus pociones y su arma", chestGivesPotionsAndWeapon},
    {64, "inventario: cada poción nueva ocupa la primera ranura libre y asignarla la mueve",
     quickSlotsFillAndMove},
    {65, "pociones: 1 bebe la de la ranura 1 y gasta una", slotKeyDrinks},
    {66, "pócima verde: devuelve su vida poco a poco", greenRegenerates},
    {67, "Furia de Trol: multiplica el daño de la espada y quita el retroceso", furyMultipliesAndSteadies},
    {68, "pócima azul: bajo el agua no se gasta el aire", blueKeepsAir},
    {69, "pócima turquesa: repone energía", turquoiseRestoresEnergy},
    {70, "pócima naranja: se lanza e inmoviliza a los enemigos donde se rompe", orangeFreezesWhereItBreaks},
    {71, "pócima negra: da efectos distintos, buenos y malos", blackGivesVariedEffects},
    {77, "veneno: quita vida poco a poco, nunca mata, y la pócima morada lo cura y protege", poisonNeverKills},
    {78, "sueño: Aren dormido no obedece; un golpe lo despierta; la amarilla protege", sleepHoldsUntilHit},
    {104, "alquimia: con la receta y los ingredientes sale la poción; sin la receta o sin ingredientes, no",
     brewingNeedsRecipeAndIngredients},
    {105, "ingredientes: el hongo esporero suelta esporas a veces (con su probabilidad, más o menos)",
     mushroomDropsSpores},
    {119, "trol: la pócima naranja normal no basta para inmovilizarlo", trollTooBigToFreeze},
    {186,
     "pócima gris: Aren ve en la oscuridad durante lo que dura; la Ballesta de Seda ralentiza lo que atraviesa",
     greySightAndSilkBolt},
    {223, "miedo: Aren no ataca y se aparta de lo que lo asusta; la pócima blanca lo quita y lo protege",
     fearFleesAndWhiteCures},
};

} // namespace

// The span points into the static table, so it stays valid while the program runs and nothing is
// copied.
std::span<const Case> itemCases() {
    return kCases;
}

} // namespace velmor::selftest
