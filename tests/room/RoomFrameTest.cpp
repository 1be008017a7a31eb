// One step of the room: the player's shots and gusts, the clapper's wave,
// impacts and their feedback, the enemy roster with its boss and guard
// rules, and the removal of what has expired.
#include "RoomTestWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

// Ten cells wide and three rows high, with the player starting at the left edge of the middle row.
// Nothing stands between them and the far side, so a shot or gust meets no obstacle.
const std::vector<std::string> kFlat = {"..........", "@.........", "##########"};

// At the starting level the bow shoots in the very step of the press. The wind arrow test below
// has to release the button first, because there the press is held to charge.
TEST(RoomFrame, AnOrdinaryArrowSoundsOnlyTheBow) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.enter("a");
    w.step({Action::Bow});
    ASSERT_EQ(w.room.arrows.size(), 1u);
    const Arrow& arrow = w.room.arrows[0];
    const WeaponStats& bow = w.content.weapons.at("arco");
    EXPECT_FALSE(arrow.shot.wind);
    EXPECT_EQ(arrow.shot.damageType, DamageType::Arrow);
    EXPECT_FLOAT_EQ(arrow.shot.damage, bow.danio);
    // The tuning value perfora is a float while a shot counts its pierces in whole numbers, so the
    // expectation rounds it as the room must.
    EXPECT_EQ(arrow.shot.pierce, nearestWhole(bow.perfora));
    EXPECT_GT(arrow.vx, 0.0f);
    // Comparing the whole list, not just a count, also fails if a gust or any other sound slips in
    // beside the bow.
    EXPECT_EQ(w.soundNames(), std::vector<std::string>{"arco"});
}

// Holding the bow at this level gathers a charge and the shot leaves on release, so the 45 held
// steps (0.75 s) must leave no arrow and the single idle step after them must produce one.
TEST(RoomFrame, AWindArrowSoundsTheGustBeforeTheBow) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.enter("a");
    Player& p = w.room.player;
    // The level is set before restoreStats so that the restored stats belong to the new level.
    p.level = 6; // flecha_viento_nivel
    p.restoreStats(w.content.combatTuning);
    w.steps(45, {Action::Bow}); // longer than flecha_viento_carga
    EXPECT_TRUE(w.room.arrows.empty());
    w.step();
    ASSERT_EQ(w.room.arrows.size(), 1u);
    const Arrow& arrow = w.room.arrows[0];
    const WeaponStats& bow = w.content.weapons.at("arco");
    const MagicTuning& magic = w.content.magicTuning;
    EXPECT_TRUE(arrow.shot.wind);
    EXPECT_EQ(arrow.shot.damageType, DamageType::Wind);
    EXPECT_FLOAT_EQ(arrow.shot.damage, bow.danio * magic.flecha_viento_danio);
    EXPECT_EQ(arrow.shot.gravity, 0.0f);
    // Rounding happens twice: first the bow's own pierce, then the sum with the wind bonus. The
    // order matters for fractions: 0.4 and a bonus of 0.4 give 0 this way, while rounding 0.8 once
    // would give 1.
    EXPECT_EQ(arrow.shot.pierce,
              nearestWhole(static_cast<float>(nearestWhole(bow.perfora)) + magic.flecha_viento_perfora));
    EXPECT_FLOAT_EQ(arrow.vx, bow.velocidad * magic.flecha_viento_velocidad);
    // The order in the list is the order of playing, so the gust has to be queued before the bow.
    EXPECT_EQ(w.soundNames(), (std::vector<std::string>{"rafaga", "arco"}));
}

// Each row starts a fresh world, because a harpoon in flight or a latch from one case would change
// the next. The ring row differs from the first row only by the ring in its path.
TEST(RoomFrame, TheHarpoonFliesAlongItsAimOrCatchesARing) {
    struct Case {
        Keys keys;
        bool ring;
        float vx, vy; // of the harpoon; both 0 when none flies
    };
    // On the diagonal the speed stays 420 in total, so each axis gets 420 / 1.414, about 297. Up
    // is negative y, hence the minus signs in the table.
    const float s = 420.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{Action::Bow}, false, 420, 0},
        {{Action::Bow, Action::Up}, false, 0, -420},
        {{Action::Bow, Action::Up, Action::Right}, false, s, -s},
        {{Action::Bow}, true, 0, 0},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        // The ring sits in column 5 at the player's own height, in the line of a level shot. The
        // definition of O is passed in both cases and goes unused where the map has no O.
        w.addLevel("a", {"..........", c.ring ? "@....O...." : "@.........", "##########"},
                   "O = tile:anilla anilla\n");
        w.enter("a");
        Player& p = w.room.player;
        p.inventory.addWeapon("arpon");
        ASSERT_TRUE(w.room.equipWeapon("arpon"));
        // Read before the step, since the launch height is expected from where the body was. For
        // the shot straight up, one step covers 420 / 60 = 7 px, so the harpoon ends 2 px above
        // this top.
        const float top = p.box.y;
        w.step(c.keys);
        EXPECT_EQ(w.soundNames(), std::vector<std::string>{"arpon"});
        // With a ring in reach the same press latches the player in that step and no harpoon joins
        // the arrows, although the sound is the same.
        if (c.ring) {
            EXPECT_TRUE(w.room.arrows.empty());
            EXPECT_TRUE(p.hasEvent(PlayerEvent::Latch));
            continue;
        }
        ASSERT_EQ(w.room.arrows.size(), 1u);
        const Arrow& harpoon = w.room.arrows[0];
        EXPECT_TRUE(harpoon.shot.harpoon);
        EXPECT_EQ(harpoon.shot.gravity, 0.0f);
        EXPECT_EQ(harpoon.shot.pierce, 0);
        EXPECT_FLOAT_EQ(harpoon.shot.range, w.content.weapons.at("arpon").alcance_gancho * 16.0f);
        EXPECT_NEAR(harpoon.vx, c.vx, 1e-3);
        EXPECT_NEAR(harpoon.vy, c.vy, 1e-3);
        // It starts at the body's centre, 5 px below the top, and flies one step.
        EXPECT_NEAR(harpoon.y, top + 5 + c.vy * kFrame, 0.01);
    }
}

// Down together with the gust button gives a whirlwind in place of a gust, which is why the gust
// list is checked as empty at the end.
TEST(RoomFrame, AWhirlwindStartsWithItsEffectAndClearsItsHits) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.enter("a");
    Player& p = w.room.player;
    p.level = 9; // torbellino_nivel
    p.restoreStats(w.content.combatTuning);
    // A leftover entry stands for an earlier whirlwind. Hits carried over into a new one could
    // make it pass over enemies it has not struck yet.
    w.room.whirlwindHits.push_back({99, 5});
    w.step(); // land first
    w.step({Action::Gust, Action::Down});
    ASSERT_TRUE(p.hasEvent(PlayerEvent::Whirlwind));
    EXPECT_EQ(w.effectCount("torbellino"), 1);
    EXPECT_EQ(w.soundNames(), std::vector<std::string>{"torbellino"});
    EXPECT_TRUE(w.room.whirlwindHits.empty());
    EXPECT_TRUE(w.room.gusts.empty());
}

// The sequence is land, jump, let go, press again. The second press counts as an air jump only
// because the player is still off the ground when it comes, which the assertion on grounded
// confirms.
TEST(RoomFrame, AnAirJumpLeavesItsMarkAtTheFeet) {
    RoomWorld w;
    w.addLevel("a", {"..........", "..........", "..........", "@.........", "##########"});
    w.enter("a");
    Player& p = w.room.player;
    p.level = 4; // impulso_nivel
    p.restoreStats(w.content.combatTuning);
    w.step(); // land first
    w.steps(10, {Action::Jump});
    ASSERT_FALSE(p.grounded);
    // Sounds pile up across steps until someone clears them. Emptying the list here keeps the
    // first jump out of the final count.
    w.room.sounds.clear();
    // One step without the button, because a jump that is still held would be no new press.
    w.step();
    w.step({Action::Jump});
    ASSERT_TRUE(p.airJumpCast);
    ASSERT_EQ(w.effectCount("impulso"), 1);
    // Dereferencing the result of find_if is valid because the assertion above has already stopped
    // the test if no such effect exists.
    const Effect& mark = *std::find_if(w.room.effects.begin(), w.room.effects.end(),
                                       [](const Effect& e) { return e.sprite == "impulso"; });
    // The player's position is read after the step, so the mark has to lie where the feet are once
    // the step is over.
    EXPECT_FLOAT_EQ(mark.x, p.centerX());
    EXPECT_FLOAT_EQ(mark.y, p.box.y + p.box.h);
    EXPECT_EQ(w.soundCount("impulso"), 1);
}

// The counter belongs to the room and outlives a change of level. If enter reset it, the ids would
// read 0, 1, 0 and a new gust could be taken for an old one.
TEST(RoomFrame, GustIdsKeepGrowingAcrossLevels) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.addLevel("b", kFlat);
    w.enter("a");
    std::vector<int> ids;
    // A failed assertion inside the lambda leaves only the lambda, which must therefore return
    // void. The restored stats give each gust the same starting conditions.
    auto gust = [&] {
        w.press({Action::Gust});
        ASSERT_FALSE(w.room.gusts.empty());
        ids.push_back(w.room.gusts.back().id);
        w.steps(60); // past the cooldown; the gust is gone
        w.room.player.restoreStats(w.content.combatTuning);
    };
    gust();
    gust();
    w.enter("b");
    gust();
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    // The counter holds the next free id, one above the last one given out.
    EXPECT_EQ(w.room.nextGustId, 3);
}

// The gust overlaps an enemy for several steps and goes on to the one behind it. Both must end
// with exactly one portion of damage taken from their 10 hp, which shows that hits are remembered
// and that the first enemy does not stop the gust.
TEST(RoomFrame, AGustStrikesEachEnemyOnce) {
    RoomWorld w;
    // Changed before enter, so the enemies spawned from this type already have it. A pushed enemy
    // could leave the path of the gust or meet it differently.
    w.content.enemies["babosa"].retroceso = 0; // stays where the gust finds it
    w.addLevel("a", {"..........", "@.xx......", "##########"}, "x = enemy:babosa\n");
    w.enter("a");
    w.press({Action::Gust});
    w.steps(40);
    ASSERT_EQ(w.room.enemies.size(), 2u);
    for (const Enemy& e : w.room.enemies) EXPECT_FLOAT_EQ(e.hp, 10 - w.content.magicTuning.rafaga_danio);
    EXPECT_TRUE(w.room.popups.empty()); // a neutral hit says nothing
}

// Breaking a wall has three results that must agree: the tile becomes empty, the memory keeps the
// cell's key, and the sound plays once. A wall marked S, left for the quake, must show none of
// them.
TEST(RoomFrame, AGustBreaksOnlyAWallThatAQuakeDoesNotGuard) {
    struct Case {
        char wall;
        bool broken;
    };
    for (const Case& c : {Case{'B', true}, Case{'S', false}}) {
        RoomWorld w;
        w.addLevel("a", {"..........", std::string("@..") + c.wall + "......", "##########"});
        w.enter("a");
        w.press({Action::Gust});
        w.steps(30);
        EXPECT_EQ(w.room.level.kindAt(3, 1) == TileKind::Empty, c.broken) << c.wall;
        // The wall stands in column 3 of row 1 of level "a", which gives the key a:3:1. The memory
        // holds on to it after the room has changed its tile.
        EXPECT_EQ(w.memory.walls.contains("a:3:1"), c.broken) << c.wall;
        EXPECT_EQ(w.soundCount("muro_roto"), c.broken ? 1 : 0) << c.wall;
    }
}

TEST(RoomFrame, TheClapperWaveRollsFromTheLastBlowOnTheGround) {
    RoomWorld w;
    w.addLevel("a", {"....................", "@...................", "####################"});
    w.enter("a");
    Player& p = w.room.player;
    p.inventory.addWeapon("badajo");
    ASSERT_TRUE(w.room.equipWeapon("badajo"));
    const WeaponStats& clapper = w.content.weapons.at("badajo");
    int waves = 0;
    for (int frame = 0; frame < 120 && waves == 0; ++frame) {
        // Pressing on even frames and releasing on odd ones makes a fresh press every second
        // frame, 60 in the 120 frames allowed, so the combo can run on to its last blow.
        w.step(frame % 2 == 0 ? Keys{Action::Sword} : Keys{});
        // The number of the swing is compared with the weapon's count of blows, so any swing
        // before the last that sets off a wave fails here with its number.
        if (p.hasEvent(PlayerEvent::Swing) && p.swing < clapper.golpes) {
            EXPECT_TRUE(w.room.spellShots.empty()) << "swing " << p.swing;
        }
        waves = static_cast<int>(w.room.spellShots.size());
        // The checks below run in the step where the wave appears, and the loop ends after it.
        // Later the wave would have moved and the shake faded.
        if (waves == 0) continue;
        const SpellShot& wave = w.room.spellShots[0];
        EXPECT_EQ(p.swing, clapper.golpes);
        EXPECT_EQ(wave.spell, "badajo");
        EXPECT_EQ(wave.kind, SpellKind::Quake);
        EXPECT_EQ(wave.element, DamageType::Blunt);
        // The wave carries 60% of the third blow's damage, then the player's melee multiplier.
        // With a blow of 10 and a multiplier of 1.5 that makes 10 * 0.6 * 1.5 = 9.
        EXPECT_FLOAT_EQ(wave.damage, clapper.danio_3 * 0.6f * p.meleeMultiplier());
        EXPECT_FLOAT_EQ(wave.knockback, clapper.empuje);
        // The wave runs 6 px above the soles, measured from the bottom of the box, so it stays
        // right if the body's height changes.
        EXPECT_FLOAT_EQ(wave.y, p.box.y + p.box.h - 6);
        EXPECT_GT(wave.vx, 0.0f);
        // These are lower bounds, so a stronger or longer shake from the same step does not fail
        // the test.
        EXPECT_GE(w.room.shakeSeconds, 0.3f);
        EXPECT_GE(w.room.shakeStrength, 2.0f);
        EXPECT_EQ(w.soundCount("pisoton"), 1);
    }
    // Also catches a combo that never reached its wave within the 120 frames, since the count
    // would still be 0 and the checks in the loop would never have run.
    EXPECT_EQ(waves, 1);
}

// The floor and the rhythm of presses match the clapper test, so the weapon is the only
// difference.
TEST(RoomFrame, AComboWithAPlainSwordMakesNoWave) {
    RoomWorld w;
    w.addLevel("a", {"....................", "@...................", "####################"});
    w.enter("a");
    for (int frame = 0; frame < 120; ++frame) w.step(frame % 2 == 0 ? Keys{Action::Sword} : Keys{});
    EXPECT_TRUE(w.room.spellShots.empty());
}

TEST(RoomFrame, ImpactsGiveOneSparkEachAndOneBlowSound) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@x........", "##########"}, "x = enemy:babosa\n");
    w.enter("a");
    // Three enemies in the sword's reach at once.
    w.room.enemies.push_back(w.room.enemies[0]);
    // Copying an element of the container into itself is allowed by push_back, even when the
    // storage has to grow.
    w.room.enemies.push_back(w.room.enemies[0]);
    // The copies start with the uid of the first enemy. They need their own, or a swing that keeps
    // track of whom it struck would take all three for one.
    w.room.enemies[1].uid += 1000;
    w.room.enemies[2].uid += 2000;
    w.step({Action::Sword});
    int frames = 0;
    // Clearing before each further step leaves only the sounds of the latest one, so the count
    // after the loop belongs to the step of impact. The limit of 30 keeps a missed swing from
    // looping forever.
    while (w.soundCount("golpe") == 0 && frames++ < 30) {
        w.room.sounds.clear();
        w.step();
    }
    EXPECT_EQ(w.soundCount("golpe"), 1);
    EXPECT_EQ(w.effectCount("chispa"), 3);
    // Three hits in one step set the pause once: it stays 0.035 s and does not add up to 0.105 s.
    EXPECT_FLOAT_EQ(w.room.hitStop, 0.035f);
    EXPECT_EQ(w.room.particles.size(), 15u); // five per sword hit
}

// A Slash hit on a type that lists Slash as a weakness gives a gold text, on one that lists it as
// a resistance a plain one. The gust test above covers the neutral hit, which shows no text.
TEST(RoomFrame, AWeakOrResistedHitIsAnnouncedOverTheEnemy) {
    struct Case {
        bool weak;
        std::string text;
        Popup::Kind kind;
    };
    for (const Case& c :
         {Case{true, "¡Eficaz!", Popup::Kind::Gold}, Case{false, "Resiste", Popup::Kind::Plain}}) {
        RoomWorld w;
        // Taken by reference, so that the entry goes into the type held by the content. It has to
        // be there before enter spawns an enemy from it.
        EnemyType& type = w.content.enemies["babosa"];
        (c.weak ? type.debilidad : type.resistencia).push_back(DamageType::Slash);
        w.addLevel("a", {"..........", "@x........", "##########"}, "x = enemy:babosa\n");
        w.enter("a");
        w.step({Action::Sword});
        for (int i = 0; i < 20 && w.room.popups.empty(); ++i) w.step();
        ASSERT_EQ(w.room.popups.size(), 1u);
        EXPECT_EQ(w.room.popups[0].text, c.text);
        EXPECT_EQ(w.room.popups[0].kind, c.kind);
    }
}

// Group membership is the jefe field, not the enemy id: the king and its guard share "rey", so one
// entry in the memory keeps both away, while the ungrouped babosa returns.
TEST(RoomFrame, ADefeatedBossGroupIsNotSpawnedAgain) {
    RoomWorld w;
    EnemyType king = crawlerType(40);
    king.jefe = "rey";
    king.nombre_jefe = "El Rey";
    w.content.enemies["rey"] = king;
    EnemyType guard = crawlerType();
    guard.jefe = "rey";
    w.content.enemies["escolta"] = guard;
    w.addLevel("a", {"..........", "@.x..k..y.", "##########"},
               "x = enemy:babosa\nk = enemy:rey\ny = enemy:escolta\n");
    w.enter("a");
    EXPECT_EQ(w.room.enemies.size(), 3u);
    EXPECT_EQ(w.room.bossId, "rey");

    w.memory.bosses.insert("rey");
    // Entering the same level again rebuilds the roster from its placements, which is when the
    // memory of defeated bosses is consulted.
    w.enter("a");
    ASSERT_EQ(w.room.enemies.size(), 1u);
    EXPECT_EQ(w.room.enemies[0].id, "babosa");
    EXPECT_EQ(w.room.bossId, "");
}

// The letter z is a valid placement, but the content has no type of that id. The room leaves it
// out and still spawns the others.
TEST(RoomFrame, PlacementsOfUnknownTypesAreSkipped) {
    RoomWorld w;
    w.addLevel("a", {"..........", "@.x..z....", "##########"}, "x = enemy:babosa\nz = enemy:fantasma\n");
    w.enter("a");
    ASSERT_EQ(w.room.enemies.size(), 1u);
}

// Danger 2 doubles the 10 hp of the babosa to 20. The other enemy belongs to a boss group through
// its jefe field and keeps its own 40.
TEST(RoomFrame, DangerScalesTheRosterButNotTheBossFight) {
    RoomWorld w;
    EnemyType king = crawlerType(40);
    king.jefe = "rey";
    w.content.enemies["escolta"] = king;
    w.addLevel("a", {"..........", "@.x..y....", "##########"}, "x = enemy:babosa\ny = enemy:escolta\n",
               "peligro 2\n");
    w.enter("a");
    ASSERT_EQ(w.room.enemies.size(), 2u);
    EXPECT_FLOAT_EQ(w.room.enemies[0].maxHp, 20);
    EXPECT_FLOAT_EQ(w.room.enemies[1].maxHp, 40);
    EXPECT_EQ(w.room.enemies[0].deathDuration, 0.5);
}

// A bell puts a skeleton on watch with a range of 10 px. A guard radius counts in tiles of 16 px,
// so 3 gives 48, it also covers the lookout, and it wins over the bell when both are set. Members
// of a boss group and plain crawlers are left alone.
TEST(RoomFrame, BellsAndGuardRadiusPutGuardsOnWatch) {
    struct Case {
        std::string header;
        EnemyBehavior behavior;
        bool grouped;
        bool dormant;
        // In pixels. It is compared only for dormant enemies, so the 0 in the other rows is a
        // filler.
        float wakeRange;
    };
    const Case cases[] = {
        {"campana\n", EnemyBehavior::Skeleton, false, true, 10},
        {"campana\n", EnemyBehavior::Lookout, false, false, 0},
        {"guardia 3\n", EnemyBehavior::Lookout, false, true, 48},
        {"campana\nguardia 2\n", EnemyBehavior::Skeleton, false, true, 32},
        {"campana\n", EnemyBehavior::Skeleton, true, false, 0},
        {"guardia 3\n", EnemyBehavior::Crawler, false, false, 0},
        {"", EnemyBehavior::Skeleton, false, false, 0},
    };
    for (const Case& c : cases) {
        RoomWorld w;
        EnemyType type = crawlerType();
        type.comportamiento = c.behavior;
        if (c.grouped) type.jefe = "rey";
        w.content.enemies["guardia"] = type;
        w.addLevel("a", {"..........", "@......g..", "##########"}, "g = enemy:guardia\n", c.header);
        w.enter("a");
        ASSERT_EQ(w.room.enemies.size(), 1u);
        const Enemy& e = w.room.enemies[0];
        EXPECT_EQ(e.dormant, c.dormant) << c.header << static_cast<int>(c.behavior);
        if (c.dormant) {
            EXPECT_FLOAT_EQ(e.wakeRange, c.wakeRange) << c.header;
        }
    }
}

// The remembered phase makes the boss enter awake and with at most 30 of its 90 hp. Without it the
// boss enters asleep and above that mark. The guard radius of the level must not put it on watch
// in either case.
TEST(RoomFrame, AHeartInItsLastPhaseResumesRisingOnEntry) {
    for (bool lastPhase : {false, true}) {
        RoomWorld w;
        EnemyType heart = crawlerType(90);
        heart.comportamiento = EnemyBehavior::Heart;
        heart.jefe = "corazon";
        heart.nombre_jefe = "El Corazón";
        w.content.enemies["corazon"] = heart;
        w.addLevel("a", {"..........", "@......h..", "##########"}, "h = enemy:corazon\n", "guardia 5\n");
        // Written before enter, because the phase is applied while the roster is being built.
        if (lastPhase) w.memory.lastPhase.insert("corazon");
        w.enter("a");
        ASSERT_EQ(w.room.enemies.size(), 1u);
        const Enemy& e = w.room.enemies[0];
        EXPECT_EQ(e.awake, lastPhase);
        EXPECT_EQ(e.hp <= 30.0f, lastPhase);
        EXPECT_FALSE(e.dormant);
        EXPECT_EQ(w.room.bossId, "corazon");
    }
}

// Nobody presses a button here: the second entry finds the chest already open in the memory and
// wakes the group named by despierta. The babosa, outside that group, sleeps on.
TEST(RoomFrame, AnOpenedChestThatWakesAGroupWakesItOnEveryEntry) {
    RoomWorld w;
    EnemyType king = crawlerType(40);
    king.jefe = "rey";
    w.content.enemies["escolta"] = king;
    w.addLevel("a", {"..........", "@c..y..x..", "##########"},
               "c = chest xp=1 despierta=rey\ny = enemy:escolta\nx = enemy:babosa\n");
    w.enter("a");
    EXPECT_FALSE(w.room.enemies[0].awake);
    w.memory.chests.insert("a:1:1");
    w.enter("a");
    EXPECT_TRUE(w.room.enemies[0].awake);
    EXPECT_FALSE(w.room.enemies[1].awake);
}

TEST(RoomFrame, BoltsAndPopupsExpireAtTheirAge) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.enter("a");
    Room& r = w.room;
    // A power of two, 1/1024 s, so that the sums with 0.25 are exact in binary. The second bolt
    // then lands on 0.25 precisely and shows that the limit itself already counts as expired.
    const double tick = 0x1p-10;
    r.bolts.push_back(Bolt{0, 0, 1, 1, 0.25 - 2 * tick}); // 0.2490234375 after the step
    r.bolts.push_back(Bolt{0, 0, 1, 1, 0.25 - tick});     // exactly 0.25 after the step
    r.addPopup("queda", Popup::Kind::Plain, 0, 0);
    r.popups.back().age = 1.19 - tick;
    r.addPopup("se va", Popup::Kind::Plain, 0, 0);
    // This text passes its limit during the step, while the one starting just under 1.19 s stays
    // below 1.2 s and remains.
    r.popups.back().age = 1.2;
    ActionFlags none{};
    w.input.advance(none);
    // The room is updated directly, since the step helper advances by a whole frame of 1/60 s, far
    // too coarse to tell these ages apart.
    r.update(tick, w.input);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].age, 0.25 - tick);
    EXPECT_EQ(w.popupTexts(), std::vector<std::string>{"queda"});
}

// An effect takes its lifetime from the length of its animation. One without a known animation
// gets 0 and is removed in the first step instead of lingering.
TEST(RoomFrame, EffectsLastTheirAnimationAndUnknownOnesOneStep) {
    RoomWorld w;
    w.addLevel("a", kFlat);
    w.enter("a");
    w.room.addEffect("polvo", "base", 10, 10);
    w.room.addEffect("nada", "base", 10, 10);
    EXPECT_EQ(w.room.effects[0].lifetime, 0.5);
    EXPECT_EQ(w.room.effects[1].lifetime, 0.0);
    w.step();
    EXPECT_EQ(w.effectCount("polvo"), 1);
    EXPECT_EQ(w.effectCount("nada"), 0);
    // Together with the step above this makes 31/60 s, about 0.517 s, just over the 0.5 s of the
    // dust.
    w.steps(30);
    EXPECT_EQ(w.effectCount("polvo"), 0);
}

// A dead enemy stays in the roster until its death animation is over, while one marked as gone is
// removed in the next step. Code that keeps indices into the roster has to expect both.
TEST(RoomFrame, TheDeadLeaveAfterTheirDeathAnimationTheLostAtOnce) {
    RoomWorld w;
    w.content.animDurations["babosa/morir"] = 0.2;
    w.addLevel("a", {"..........", "@.....x.x.", "##########"}, "x = enemy:babosa\n");
    w.enter("a");
    Room& r = w.room;
    r.hitEnemy(r.enemies[0], 100, DamageType::Slash, 0, 0);
    ASSERT_TRUE(r.enemies[0].dead);
    r.enemies[1].gone = true;
    w.step();
    ASSERT_EQ(r.enemies.size(), 1u);
    EXPECT_TRUE(r.enemies[0].dead);
    w.steps(10); // 11/60 s
    EXPECT_EQ(r.enemies.size(), 1u);
    // One step came before the ten, so this passes from 11 to 13 sixtieths, from 0.183 s to 0.217
    // s. It jumps over 12/60 = 0.2 s, where rounding would decide the outcome.
    w.steps(2); // 13/60 s
    EXPECT_TRUE(r.enemies.empty());
}

TEST(RoomFrame, OpenedChestsCountTheirSeconds) {
    RoomWorld w;
    w.addLevel("a", {".....", "@c...", "#####"}, "c = chest xp=1\n");
    w.memory.chests.insert("a:1:1");
    w.enter("a");
    w.step();
    // A chest found open in the memory starts at 1000 s instead of 0, so it does not look freshly
    // opened on entry. From there it counts on by one frame per step.
    EXPECT_DOUBLE_EQ(w.room.chests[0].openedFor, 1000.0 + kFrame);
}

} // namespace
} // namespace velmor::test
