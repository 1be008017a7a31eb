// Combat resolution: the sword against enemies, arrows, picking arrows up,
// enemy strikes and body contact, with their impacts.
#include "actors/Combat.h"

#include "actors/brains/Brain.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Each test fills a Fight with a player, enemies and arrows at fixed places, calls resolve, and
// reads health, speeds and the list of impacts. Nothing moves between calls, so a second resolve
// meets the same overlaps, and what stops a repeated hit is the memory kept by swings, arrows and
// the player. Impacts pile up over the calls of one Fight. Enemies made here have 20 health, a 12
// by 14 box and no contact damage, so a test gets only the harm it asks for. The last test calls
// strike directly, without a Fight.
EnemyType foeType(EnemyBehavior behavior = EnemyBehavior::Crawler) {
    EnemyType t;
    t.comportamiento = behavior;
    t.vida = 20;
    t.danio_contacto = 0;
    t.caja_ancho = 12;
    t.caja_alto = 14;
    t.retroceso = 1;
    return t;
}

// The four damages differ, so the health an enemy loses tells which swing was used. The blade is
// live from 0.05 s up to, but not including, 0.2 s of the swing.
WeaponStats sword() {
    WeaponStats w;
    w.id = "espada_corta";
    w.golpes = 3;
    w.danio_1 = 2;
    w.danio_2 = 3;
    w.danio_3 = 5;
    w.danio_4 = 7;
    w.duracion = 0.3f;
    w.activo_desde = 0.05f;
    w.activo_hasta = 0.2f;
    w.alcance = 20;
    w.alto = 16;
    w.empuje = 40;
    w.pogo = 250;
    return w;
}

// The player stands with its centre at (104, 57), facing right; its sword
// reaches from x 104 to 124 over y 49 to 65.
struct Fight {
    Player player;
    std::vector<Enemy> enemies;
    std::vector<Arrow> arrows;
    CombatTuning combat;
    std::vector<Impact> impacts;

    // The weakness and resistance factors, 1.5 and 0.5, differ from 1 and from each other, so the
    // health left shows which one applied. The player starts with room in the quiver: 5 arrows of
    // 10.
    Fight() {
        player.box = {100, 50, 8, 14};
        player.health = 20;
        player.arrows = 5;
        player.melee = sword();
        combat.invulnerable = 1;
        combat.aturdido = 0.3f;
        combat.retroceso_x = 100;
        combat.retroceso_y = 50;
        combat.flechas_maximas = 10;
        combat.debilidad_multiplica = 1.5f;
        combat.resistencia_multiplica = 0.5f;
    }

    // At the default y of 50 an enemy spans 50 to 64, level with the blade. The reference holds
    // only until the next add, which may move the whole vector, so tests set an enemy up before
    // adding another or go through enemies[i].
    Enemy& add(const EnemyType& type, float x, float y = 50) {
        enemies.emplace_back("enemigo", type, 0.0);
        enemies.back().box.x = x;
        enemies.back().box.y = y;
        return enemies.back();
    }

    // A time of 0.1 lies within the live window of sword(). The count identifies the swing: an
    // enemy already hit under one count is not hit again until the count changes.
    void swing(int n, int count) {
        player.swing = n;
        player.swingTime = 0.1;
        player.swingCount = count;
    }

    // The flight is level, with vy 0. As with add, the reference is good only until the next shot
    // is added.
    Arrow& shoot(float x, float y, float vx, const ArrowShot& shot) {
        arrows.emplace_back(x, y, vx, 0.0f, shot);
        return arrows.back();
    }

    void resolve() { resolveCombat(player, enemies, arrows, combat, impacts); }
};

// ------------------------------------------------------------------ sword

TEST(CombatSword, DamageTypeMeetsWeaknessAndResistance) {
    struct Case {
        DamageType sword;
        std::vector<DamageType> weak, resist;
        float factor;
    };
    const Case cases[] = {
        {DamageType::Slash, {}, {}, 1.0f},
        {DamageType::Fire, {DamageType::Fire}, {}, 1.5f},
        {DamageType::Slash, {DamageType::Fire}, {DamageType::Slash}, 0.5f},
        {DamageType::Blunt, {DamageType::Fire}, {DamageType::Slash}, 1.0f},
        {DamageType::Fire, {DamageType::Fire}, {DamageType::Fire}, 1.5f}, // weakness wins
    };
    // A fresh Fight per row keeps health, impacts and swing memory from carrying over.
    for (const Case& c : cases) {
        Fight f;
        f.player.melee.tipo_danio = c.sword;
        EnemyType type = foeType();
        type.debilidad = c.weak;
        type.resistencia = c.resist;
        // At x 110 the enemy spans 110 to 122, wholly within the blade's reach, and its centre
        // (116, 57) is where the impact must appear.
        f.add(type, 110);
        f.swing(3, 1); // 5 damage
        f.resolve();
        ASSERT_EQ(f.impacts.size(), 1u);
        EXPECT_FLOAT_EQ(f.impacts[0].factor, c.factor);
        // Swing 3 deals 5, so a weakness leaves 20 - 7.5 = 12.5 and a resistance 17.5. No row
        // comes near a kill.
        EXPECT_FLOAT_EQ(f.enemies[0].hp, 20 - 5 * c.factor);
        EXPECT_EQ(f.enemies[0].lastDamage, c.sword);
        EXPECT_EQ(f.impacts[0].kind, Impact::Sword);
        EXPECT_FLOAT_EQ(f.impacts[0].x, 116);
        EXPECT_FLOAT_EQ(f.impacts[0].y, 57);
        EXPECT_FALSE(f.impacts[0].killed);
        EXPECT_FALSE(f.impacts[0].boss);
    }
}

TEST(CombatSword, EachSwingHasItsDamageTimesTheStrengthMultiplier) {
    struct Case {
        int swing;
        int fuerza;
        float fury;
        float damage;
    };
    // The first point of fuerza adds nothing: 3 points give 1 + 2 * 0.5 = 2, so swing 2 deals 3 *
    // 2 = 6. Fury multiplies on top, and the last row is 5 * 2 * 2 = 20.
    const Case cases[] = {
        {1, 1, 0, 2}, {2, 1, 0, 3}, {3, 1, 0, 5}, {4, 1, 0, 7}, {2, 3, 0, 6}, {1, 1, 2, 4}, {3, 3, 2, 20},
    };
    for (const Case& c : cases) {
        Fight f;
        f.player.progression.fuerza_por_punto = 0.5f;
        f.player.fuerza = c.fuerza;
        // A fury of 0 in the table means that none is started, not a multiplier of 0.
        if (c.fury > 0) f.player.startFury(5, c.fury, 0, "furia");
        f.add(foeType(), 110).hp = 100;
        f.swing(c.swing, 1);
        f.resolve();
        EXPECT_FLOAT_EQ(f.enemies[0].hp, 100 - c.damage) << c.swing << " " << c.fuerza << " " << c.fury;
        // The push is 40 in each row, so neither strength nor fury scales it.
        EXPECT_FLOAT_EQ(f.enemies[0].vx, 40); // pushed away by the weapon's empuje
    }
}

TEST(CombatSword, OneHitPerSwingAndOnlyWhileTheBladeIsLive) {
    Fight f;
    f.add(foeType(), 110);
    f.swing(1, 7);
    f.resolve();
    f.resolve(); // still inside the box, same swing
    EXPECT_FLOAT_EQ(f.enemies[0].hp, 18);
    // Still one impact after the second call, which adds none and does not clear the list either.
    EXPECT_EQ(f.impacts.size(), 1u);
    // A new count lets the same enemy be hit again: 18 - 3 = 15.
    f.swing(2, 8);
    f.resolve();
    EXPECT_FLOAT_EQ(f.enemies[0].hp, 15);

    // One time before the window, one on its end and one after it. The cast matters: 0.2f widened
    // to double is not the double 0.2, and the boundary has to equal the weapon's own float
    // exactly.
    for (double t : {0.04, static_cast<double>(0.2f), 0.25}) { // activo_hasta itself is out
        Fight g;
        g.add(foeType(), 110);
        g.swing(1, 1);
        g.player.swingTime = t;
        g.resolve();
        EXPECT_FLOAT_EQ(g.enemies[0].hp, 20) << t;
        EXPECT_TRUE(g.impacts.empty());
    }
}

TEST(CombatSword, SkipsTheDeadAndTheOutOfReach) {
    Fight f;
    Enemy& dead = f.add(foeType(), 110);
    dead.dead = true;
    f.add(foeType(), 125);                // just beyond the blade's end at 124
    f.add(foeType(), 110, 66);            // below the blade
    // Spans x 90 to 102 and so ends short of the blade, which starts at 104.
    Enemy& behind = f.add(foeType(), 90); // behind the player, facing right
    (void)behind;
    f.swing(1, 1);
    f.resolve();
    EXPECT_TRUE(f.impacts.empty());
    for (const Enemy& e : f.enemies) EXPECT_FLOAT_EQ(e.hp, 20);

    // The swing count stays 1. Missing an enemy does not use the swing up for it, so turning round
    // lets the same swing hit the fourth one.
    f.player.facingLeft = true;
    f.resolve();
    EXPECT_FLOAT_EQ(f.enemies[3].hp, 18); // the blade now reaches left
}

TEST(CombatSword, KillsAndBossesShowInTheImpact) {
    Fight f;
    EnemyType boss = foeType();
    boss.jefe = "reina";
    // Swing 1 deals exactly the 2 health left, so reaching 0 is already a kill. A non-empty jefe
    // is what marks the impact as a boss's.
    f.add(boss, 110).hp = 2;
    f.swing(1, 1);
    f.resolve();
    ASSERT_EQ(f.impacts.size(), 1u);
    EXPECT_TRUE(f.impacts[0].killed);
    EXPECT_TRUE(f.impacts[0].boss);
    EXPECT_TRUE(f.enemies[0].dead);

    // A collapse into a bone pile counts as a kill for the feedback.
    Fight g;
    EnemyType bones = foeType(EnemyBehavior::Skeleton);
    bones.rearmar = 2;
    g.add(bones, 110).hp = 1;
    g.swing(1, 1);
    g.resolve();
    ASSERT_EQ(g.impacts.size(), 1u);
    EXPECT_TRUE(g.impacts[0].killed);
    // The enemy is a bone pile and not dead, yet the impact says killed. Code that needs to know
    // whether an enemy is gone for good must look at dead, not at the impact.
    EXPECT_TRUE(g.enemies[0].bonePile);
    EXPECT_FALSE(g.enemies[0].dead);
}

TEST(CombatSword, DownwardStrikeHitsOneEnemyAndBounces) {
    Fight f;
    f.player.pogoSwing = true;
    f.player.vy = 200;
    // The downward box spans x 97..111 from y 62 down to 74.
    f.add(foeType(), 98, 64);
    // Both boxes overlap the downward box, from y 64 on and at x 98 to 110 and 100 to 112. The
    // first in the list takes the hit and the other keeps its 20.
    f.add(foeType(), 100, 64);
    f.swing(1, 1);
    f.resolve();
    EXPECT_FLOAT_EQ(f.enemies[0].hp, 18);
    EXPECT_FLOAT_EQ(f.enemies[1].hp, 20);
    EXPECT_EQ(f.impacts.size(), 1u);
    // The bounce replaces the fall speed of 200 with the weapon's pogo upwards; the two are not
    // added together.
    EXPECT_FLOAT_EQ(f.player.vy, -250);
    // The hit ends the swing at once, so the same strike cannot go on to the second enemy in a
    // later call.
    EXPECT_EQ(f.player.swing, 0);
    EXPECT_FALSE(f.player.pogoSwing);
}

TEST(CombatSword, LastHitOfTheComboBreaksGuardWithTheRightWeapon) {
    struct Case {
        bool rompe;
        int golpes, swing;
        bool breaks;
    };
    // Guard breaks only when the weapon has rompe_escudos and the swing number equals golpes.
    // Swing 3 breaks it with a combo of 3 but not with one of 4.
    const Case cases[] = {{true, 3, 3, true},
                          {true, 3, 2, false},
                          {true, 4, 3, false},
                          {true, 4, 4, true},
                          {false, 3, 3, false}};
    for (const Case& c : cases) {
        Fight f;
        f.player.melee.rompe_escudos = c.rompe;
        f.player.melee.golpes = c.golpes;
        f.add(foeType(), 110).hp = 100;
        f.swing(c.swing, 1);
        f.resolve();
        EXPECT_EQ(f.enemies[0].lastHitBreaksGuard, c.breaks) << c.rompe << c.golpes << c.swing;
    }
}

TEST(CombatSword, DisarmingBlowCollapsesRebuildingEnemies) {
    struct Case {
        const char* name;
        float rearmar;
        const char* jefe;
        bool alreadyBones;
        bool collapses;
    };
    const Case cases[] = {
        {"rebuilding enemy", 2, "", false, true},
        {"never rebuilds", 0, "", false, false},
        {"part of a boss fight", 2, "general", false, false},
    };
    for (const Case& c : cases) {
        Fight f;
        // Against an enemy that can rebuild, this blow skips the damage sum: 100 health would
        // outlast it by far, yet the enemy falls to bones. With rearmar 0 or a jefe set it is an
        // ordinary hit.
        f.player.melee.desarma = true;
        f.player.melee.tipo_danio = DamageType::Fire;
        EnemyType type = foeType(EnemyBehavior::Skeleton);
        type.rearmar = c.rearmar;
        type.jefe = c.jefe;
        type.debilidad = {DamageType::Fire};
        f.add(type, 110).hp = 100;
        f.swing(1, 1);
        f.resolve();
        ASSERT_EQ(f.impacts.size(), 1u) << c.name;
        EXPECT_EQ(f.enemies[0].bonePile, c.collapses) << c.name;
        if (c.collapses) {
            // The factor is 1 although the enemy is weak to fire, since a collapse does not go
            // through weakness.
            EXPECT_FLOAT_EQ(f.impacts[0].factor, 1) << c.name;
            EXPECT_TRUE(f.impacts[0].killed) << c.name;
            EXPECT_FALSE(f.impacts[0].boss) << c.name;
        } else {
            EXPECT_FLOAT_EQ(f.impacts[0].factor, 1.5f) << c.name;
            // The ordinary path, with the weakness applied: 100 - 2 * 1.5 = 97.
            EXPECT_FLOAT_EQ(f.enemies[0].hp, 97) << c.name;
        }
    }

    // Bones already lying take an ordinary (non-blunt) blow and stay.
    Fight f;
    f.player.melee.desarma = true;
    EnemyType type = foeType(EnemyBehavior::Skeleton);
    type.rearmar = 2;
    Enemy& bones = f.add(type, 110);
    // A blow of 100 against 20 health makes the pile the way play does, through a lethal hit, so
    // the sword meets an enemy in a real collapsed state.
    bones.takeHit(100, 0, 0, DamageType::Slash, false);
    ASSERT_TRUE(bones.bonePile);
    f.swing(1, 1);
    f.resolve();
    EXPECT_TRUE(f.enemies[0].bonePile);
    EXPECT_FALSE(f.enemies[0].dead);
}

// ----------------------------------------------------------------- arrows

ArrowShot arrowShot(int pierce) {
    ArrowShot shot;
    shot.damage = 4;
    shot.knockback = 30;
    shot.pierce = pierce;
    return shot;
}

// An arrow hits up to pierce + 1 enemies: with 0 it stops at the first, with 1 at the second. With
// 5 it hits all three here and flies on, having passes left.
TEST(CombatArrows, PierceCountsTheEnemiesPassedThrough) {
    struct Case {
        int pierce;
        int hit;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{5, 3}}) {
        Fight f;
        // Three enemies stacked where the tip is: the list order decides.
        for (int i = 0; i < 3; ++i) f.add(foeType(), 200, 20);
        // The tip is at x 203, so its box spans 201 to 205 by 25 to 29, inside all three enemies
        // at once. One call is enough for every hit.
        Arrow& a = f.shoot(198, 27, 300, arrowShot(c.pierce));
        f.resolve();
        int hit = 0;
        for (const Enemy& e : f.enemies) hit += e.hp < 20 ? 1 : 0;
        EXPECT_EQ(hit, c.hit) << c.pierce;
        EXPECT_EQ(f.impacts.size(), static_cast<std::size_t>(c.hit));
        // Done exactly when the hits exceed pierce, that is, when the last enemy was one too many
        // to pass through.
        EXPECT_EQ(a.done, c.hit <= c.pierce ? false : true) << c.pierce;
        EXPECT_FLOAT_EQ(f.enemies[0].hp, 16);
        EXPECT_EQ(f.impacts[0].kind, Impact::ArrowHit);
        EXPECT_FLOAT_EQ(f.impacts[0].x, 203); // the tip box's centre
        EXPECT_FLOAT_EQ(f.impacts[0].y, 27);
    }
}

TEST(CombatArrows, ArrowDamageTakesTheBowAndTheTypeFactor) {
    Fight f;
    f.player.destreza = 3;
    f.player.progression.destreza_danio_por_punto = 0.25f;
    EnemyType type = foeType();
    type.resistencia = {DamageType::Arrow};
    f.add(type, 200, 20);
    ArrowShot shot = arrowShot(0);
    shot.slow = 2;
    f.shoot(198, 27, 300, shot);
    f.resolve();
    // As with strength, the first point of destreza adds nothing: 3 points give 1 + 2 * 0.25 =
    // 1.5. So 4 * 1.5 * 0.5 = 3 and 17 health is left.
    EXPECT_FLOAT_EQ(f.enemies[0].hp, 20 - 4 * 1.5f * 0.5f);
    // The impact carries the type factor alone; the bonus from destreza shows only in the damage.
    EXPECT_FLOAT_EQ(f.impacts[0].factor, 0.5f);
    EXPECT_FLOAT_EQ(f.enemies[0].slowed, 2);
    EXPECT_FLOAT_EQ(f.enemies[0].vx, 30); // pushed on along the flight
}

TEST(CombatArrows, AnArrowHitsEachEnemyOnceAndNeverFromAWall) {
    Fight f;
    f.add(foeType(), 200, 20);
    // With pierce 3 the arrow is still flying after its first hit, so only its memory of the
    // enemies hit can stop the second call from hurting again.
    Arrow& a = f.shoot(198, 27, 300, arrowShot(3));
    f.resolve();
    f.resolve();
    EXPECT_FLOAT_EQ(f.enemies[0].hp, 16);

    Fight g;
    g.add(foeType(), 200, 20);
    // Both arrows have their tip inside a living enemy, so they would hit if being stuck or done
    // did not rule them out. They also lie far from the player, which keeps picking up out of this
    // test.
    Arrow& stuck = g.shoot(198, 27, 300, arrowShot(0));
    stuck.stuck = true;
    Arrow& done = g.shoot(198, 27, 300, arrowShot(0));
    done.done = true;
    Enemy& corpse = g.add(foeType(), 200, 20);
    corpse.dead = true;
    g.resolve();
    EXPECT_FLOAT_EQ(g.enemies[0].hp, 20);
    EXPECT_TRUE(g.impacts.empty());
    (void)a;
}

TEST(CombatArrows, HarpoonPullsTheEnemyAndEnds) {
    Fight f;
    f.add(foeType(), 200, 20);
    f.add(foeType(), 200, 20);
    // A pierce of 5 would let a plain arrow through both enemies, but a harpoon ends at its first
    // hit whatever its pierce.
    ArrowShot shot = arrowShot(5);
    shot.harpoon = true;
    shot.range = 112;
    Arrow& a = f.shoot(198, 27, 300, shot);
    f.resolve();
    EXPECT_TRUE(a.done);
    // The pull goes towards the player, whose centre is at 104 against the enemy's 206, and
    // replaces the shot's knockback of 30 along the flight. The negative vy lifts the enemy.
    EXPECT_FLOAT_EQ(f.enemies[0].vx, -220); // towards the player on its left
    EXPECT_FLOAT_EQ(f.enemies[0].vy, -90);
    EXPECT_TRUE(f.enemies[0].knockDown);
    EXPECT_FLOAT_EQ(f.enemies[1].hp, 20);
}

TEST(CombatArrows, StuckArrowsArePickedUpUnlessTheQuiverIsFull) {
    Fight f;
    f.player.arrows = 10;
    // Lies at the centre of the player's body, so only the count of arrows decides whether it is
    // taken.
    Arrow& a = f.shoot(104, 57, 0, arrowShot(0));
    a.stuck = true;
    f.resolve();
    EXPECT_FALSE(a.done);
    EXPECT_EQ(f.player.arrows, 10);
    // With room for one the same arrow is taken on the next call: a full quiver leaves it in place
    // rather than using it up.
    f.player.arrows = 9;
    f.resolve();
    EXPECT_TRUE(a.done);
    EXPECT_EQ(f.player.arrows, 10);

    Fight flying;
    flying.player.arrows = 3;
    flying.shoot(104, 57, 300, arrowShot(0));
    flying.resolve();
    EXPECT_EQ(flying.player.arrows, 3);
    EXPECT_FALSE(flying.arrows[0].done);

    Fight dead;
    dead.player.arrows = 3;
    dead.player.dead = true;
    dead.shoot(104, 57, 0, arrowShot(0)).stuck = true;
    dead.resolve();
    EXPECT_EQ(dead.player.arrows, 3);

    Fight apart;
    apart.player.arrows = 3;
    // The pick-up box reaches 6 px to each side, so it starts at 108.1, just right of the body,
    // which ends at 108.
    apart.shoot(104 + 10.1f, 57, 0, arrowShot(0)).stuck = true; // pick-up box ends at the body
    apart.resolve();
    EXPECT_EQ(apart.player.arrows, 3);
}

// ------------------------------------------------------ enemies on the player

// A troll whose strike box covers the player.
Enemy& striker(Fight& f, float x, float danio) {
    EnemyType type = foeType(EnemyBehavior::Troll);
    type.alcance = 20;
    type.danio_golpe = danio;
    Enemy& e = f.add(type, x);
    // Turned towards the player, since the strike box extends 20 px ahead of the body. From x 120
    // it covers 100 to 120, and from x 80 it covers 92 to 112, both over the player at 100 to 108.
    e.facing = x < 100 ? 1 : -1;
    // The strike phase is set directly, because no enemy update runs here to bring the troll to
    // it.
    e.phase = kBruteStrike;
    e.phaseTimer = 0.3f;
    return e;
}

TEST(CombatStrikes, StrikeDamageIsRoundedHalfUp) {
    struct Case {
        float danio;
        int health;
    };
    // 2.5 costs 3 health, where rounding half to even would give 2, and 2.49 costs 2. A strike of
    // 0 costs nothing but still knocks the player back and adds an impact.
    for (const Case& c : {Case{3, 17}, Case{2.5f, 17}, Case{2.49f, 18}, Case{0, 20}}) {
        Fight f;
        striker(f, 120, c.danio);
        f.resolve();
        EXPECT_EQ(f.player.health, c.health) << c.danio;
        ASSERT_EQ(f.impacts.size(), 1u) << c.danio; // even a strike of 0 lands
        EXPECT_EQ(f.impacts[0].kind, Impact::OnPlayer);
        EXPECT_FLOAT_EQ(f.impacts[0].x, 104);
        EXPECT_FLOAT_EQ(f.impacts[0].y, 57);
        EXPECT_FLOAT_EQ(f.impacts[0].factor, 1);
        EXPECT_FLOAT_EQ(f.player.vx, -100); // knocked away from the troll on the right
    }
}

TEST(CombatStrikes, BlockedStrikeLetsTheNextOneLand) {
    Fight f;
    f.player.blocking = true; // facing right, towards the first troll
    striker(f, 120, 3);
    // This troll is behind the player, where the guard does not reach, so its 4 damage lands and
    // leaves 16.
    striker(f, 80, 4);
    f.resolve();
    EXPECT_EQ(f.player.health, 16);
    // Only the strike that landed adds an impact. The blocked one shows as a player event, and
    // both events come from the same call.
    ASSERT_EQ(f.impacts.size(), 1u);
    EXPECT_TRUE(f.player.hasEvent(PlayerEvent::Blocked));
    EXPECT_TRUE(f.player.hasEvent(PlayerEvent::Hurt));
}

TEST(CombatStrikes, OnlyTheFirstLandedStrikeCounts) {
    Fight f;
    striker(f, 120, 3);
    striker(f, 80, 4);
    f.combat.invulnerable = 0; // even without invulnerability the phase ends
    f.resolve();
    // 20 - 3: the first troll in the list counts, and the 4 of the second is dropped. Each call
    // therefore lands at most one strike, and list order decides which.
    EXPECT_EQ(f.player.health, 17);
    EXPECT_EQ(f.impacts.size(), 1u);
}

TEST(CombatStrikes, NoStrikeOnAnInvulnerablePlayerOrFromAStrikeOutOfReach) {
    Fight f;
    f.player.invulnerable = 0.5f;
    striker(f, 120, 3);
    f.resolve();
    EXPECT_EQ(f.player.health, 20);
    EXPECT_TRUE(f.impacts.empty());

    Fight g;
    // From x 120 on, the box is clear of the body, which ends at 108.
    striker(g, 140, 3); // its box starts at 140 - 20
    g.resolve();
    EXPECT_EQ(g.player.health, 20);
}

TEST(CombatContact, TouchHurtsOnceAndAddsNoImpact) {
    Fight f;
    EnemyType type = foeType();
    type.danio_contacto = 2;
    f.add(type, 104);
    // Both enemies overlap the body, at 104 to 116 and 98 to 110, but the cost is 2 and not 4.
    f.add(type, 98);
    f.resolve();
    EXPECT_EQ(f.player.health, 18);
    // Contact changes health and speed only. Feedback that reads the impacts will not learn of it,
    // unlike a strike, which adds an OnPlayer entry.
    EXPECT_TRUE(f.impacts.empty());
    EXPECT_FLOAT_EQ(f.player.vx, -100); // the first enemy's centre lies right of the player's
}

TEST(CombatContact, FrozenDeadHarmlessAndDistantEnemiesDoNotHurt) {
    struct Case {
        const char* name;
        void (*set)(Enemy&);
    };
    // The first four rows stand where the previous test shows that a touch hurts, so only the
    // state set can spare the player. The last moves the box to 108, where the body ends: sharing
    // an edge is not an overlap.
    const Case cases[] = {
        {"frozen", [](Enemy& e) { e.frozen = 1; }},
        {"dead", [](Enemy& e) { e.dead = true; }},
        {"bone pile", [](Enemy& e) { e.bonePile = true; }},
        {"reassembling", [](Enemy& e) { e.reassembling = 0.3f; }},
        {"touching only", [](Enemy& e) { e.box.x = 108; }},
    };
    for (const Case& c : cases) {
        Fight f;
        EnemyType type = foeType();
        type.danio_contacto = 2;
        c.set(f.add(type, 104));
        f.resolve();
        EXPECT_EQ(f.player.health, 20) << c.name;
    }
}

// ----------------------------------------------------------------- strike

TEST(CombatStrike, SharedStrikeAppliesTheFactorAndReturnsIt) {
    // These factors differ from those of Fight, which shows that strike takes them from the tuning
    // it is given. 4 damage leaves 12 with the weakness, 19 with the resistance and 16 with
    // neither.
    CombatTuning combat;
    combat.debilidad_multiplica = 2;
    combat.resistencia_multiplica = 0.25f;
    struct Case {
        DamageType type;
        float factor;
    };
    for (const Case& c :
         {Case{DamageType::Wind, 2}, Case{DamageType::Acid, 0.25f}, Case{DamageType::Ice, 1}}) {
        EnemyType type = foeType();
        type.debilidad = {DamageType::Wind};
        type.resistencia = {DamageType::Acid};
        Enemy e("x", type, 0);
        // The factor returned is the one applied to the damage, so a caller can put it in an
        // impact without working it out again. The 100 is the source's x, and lying right of the
        // enemy it turns the push of 10 into -10.
        EXPECT_FLOAT_EQ(strike(e, 4, c.type, 100, 10, combat, true), c.factor);
        EXPECT_FLOAT_EQ(e.hp, 20 - 4 * c.factor);
        EXPECT_EQ(e.lastDamage, c.type);
        EXPECT_TRUE(e.lastHitBreaksGuard);
        EXPECT_FLOAT_EQ(e.vx, -10); // pushed away from the source on its right
    }
}

} // namespace
} // namespace velmor
