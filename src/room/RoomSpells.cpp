// The room's side of magic: casting the equipped staff's spells, their shots,
// earth walls, lightning, rains and ice, plus the whirlwind's hits and the
// healing of enemies by veins and healing pools.
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmor {

using namespace room_detail;

namespace {

// Casting turns a spell into records in the room's lists (shots, rains, clouds, bolts, walls,
// ice), and the update methods then age those records step by step and erase them once their time
// is up. castSpell checks and pays, performSpell builds, and a lightning strike lands its damage
// at once instead of waiting for an update. Earth and ice also write tiles into the level grid, so
// their records must live until the old tile has been put back. Damage goes through strike, whose
// returned factor is passed to announceFactor. The update methods for shots, rains and the
// whirlwind read content without a null test, so content must be loaded before they run.
constexpr float kCastAbove = 4.0f; // incantation popup, px above the player's top
constexpr float kShotAhead = 8.0f; // px ahead of the player's centre
constexpr float kQuakeAboveFeet = 6.0f;
constexpr float kQuakeShakeSeconds = 0.3f;
constexpr float kQuakeShakeStrength = 1.5f;
constexpr float kHideSeconds = 0.3f; // oculto renewed per touch of the cloud
constexpr float kRainHeight = 64.0f;
constexpr float kRainGap = 4.0f; // px between the player and the rain
constexpr float kRainTick = 0.5f;
// Side of the square hit box centred on a shot; it is used against enemies only, since walls are
// tested with the centre point.
constexpr float kShotBox = 10.0f;
constexpr float kQuakeSeconds = 1.2f;
constexpr float kFreezeSeconds = 1.5f;
constexpr float kIceSeconds = 8.0f;
constexpr float kBoltStartAhead = 6.0f;
constexpr float kBoltStartAbove = 2.0f;
constexpr float kBoltBehindLimit = 8.0f; // the first jump never goes further back
constexpr float kBoltKnockback = 60.0f;
constexpr float kBoltMissLength = 40.0f;
constexpr float kVeinReach = 96.0f;
constexpr float kVeinGuardReach = 384.0f;
constexpr float kPoolHealing = 2.0f; // health per second in a healing pool

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Slot 0 picks hechizo_1 and any other value picks hechizo_2. The player is asked last, so a
// missing staff or spell returns before the player's own castSpell is given the cost and recharge
// time. True means the spell was performed.
bool Room::castSpell(int slot) {
    if (content == nullptr) return false;
    const StaffDef* staff = content->findStaff(player.inventory.staff);
    if (staff == nullptr) return false;
    const SpellDef* spell = content->findSpell(slot == 0 ? staff->hechizo_1 : staff->hechizo_2);
    if (spell == nullptr) return false;
    if (!player.castSpell(slot, spell->coste, spell->recarga)) return false;
    addPopup(joined({"¡", spell->conjuro, "!"}), Popup::Kind::Cyan, player.centerX(),
             player.box.y - kCastAbove);
    performSpell(*spell);
    return true;
}

// Builds the effect without checking cost or recharge, which castSpell has done by then. The
// lightning branch reads content, so it must not be null here.
void Room::performSpell(const SpellDef& spell) {
    const float d = facingSign(player);
    const float cx = player.centerX();
    const float cy = player.centerY();
    const Box& box = player.box;

    // Starts a shot ahead of the player on the side he faces: with centre 100 and d = -1 it starts
    // at x = 92 and vx is negative. Only the height differs between callers. desarma keeps its
    // default of false, so shots cast here never knock reassembling enemies down.
    auto shot = [&](float y) {
        SpellShot s;
        s.spell = spell.id;
        s.kind = spell.tipo;
        s.element = spell.elemento;
        s.x = cx + kShotAhead * d;
        s.y = y;
        s.vx = d * spell.velocidad;
        s.damage = spell.danio;
        s.knockback = spell.empuje;
        s.lifetime = spell.duracion;
        spellShots.push_back(std::move(s));
    };

    switch (spell.tipo) {
    case SpellKind::Bolt:
    case SpellKind::Stream:
        shot(cy - 1.0f);
        break;
    case SpellKind::Quake:
        // The centre sits 6 px above the feet because updateSpellShots probes the ground 8 px
        // below it. With the feet at y = 160 the centre is 154 and the probe 162, just inside the
        // floor. Changing one number without the other can make the wave end at once.
        shot(box.y + box.h - kQuakeAboveFeet);
        // Taking the larger value keeps a longer or stronger shake that is already running.
        shakeSeconds = std::max(shakeSeconds, kQuakeShakeSeconds);
        shakeStrength = std::max(shakeStrength, kQuakeShakeStrength);
        break;
    case SpellKind::Wall:
        raiseEarthWall(spell);
        break;
    case SpellKind::Lightning:
        strikeLightning(spell);
        break;
    // The cloud joins the same list as the spore clouds, so updateClouds ages and removes it. Its
    // vx stays 0, so it does not drift away from where it was cast.
    case SpellKind::Cloud: {
        SporeCloud cloud;
        cloud.x = cx;
        cloud.y = cy;
        cloud.radius = spell.alcance;
        cloud.lifetime = spell.duracion;
        cloud.status = Status::Hidden;
        cloud.statusSeconds = kHideSeconds;
        clouds.push_back(cloud);
        break;
    }
    case SpellKind::Rain: {
        Rain rain;
        rain.width = spell.alcance;
        rain.height = kRainHeight;
        // The box stands on the level of the player's feet: with the feet at y = 200 it covers 136
        // to 200. Its near edge is kRainGap from the player on either side. The tick field stays
        // 0, so the first updateRains step already deals damage.
        rain.y = box.y + box.h - kRainHeight;
        rain.x = player.facingLeft ? box.x - kRainGap - spell.alcance : box.x + box.w + kRainGap;
        rain.lifetime = spell.duracion;
        rain.damage = spell.danio;
        rains.push_back(std::move(rain));
        break;
    }
    }
    sound(joined({"hechizo_", damageTypeName(spell.elemento)}), cx, cy);
}

// Raises a column of tiles upwards from the feet row, in the cell next to the player. The first
// cell that is outside the grid, not empty, or touched by the player or a living enemy ends the
// column, so a wall has no gaps and may come out shorter than asked, or not at all.
void Room::raiseEarthWall(const SpellDef& spell) {
    if (earthWallTile == 0) return; // the level had no room for the wall's tile type
    const Box& box = player.box;
    // The 0.01 keeps a right edge lying exactly on a cell border in the cell to its left; without
    // it the wall would rise one column too far away.
    const std::int32_t column = player.facingLeft ? cellOf(box.x) - 1 : cellOf(box.x + box.w - 0.01f) + 1;
    const std::int32_t feetRow = cellOf(box.y + box.h - 1.0f);
    // Rounds the height and raises at least one cell: 2.5 gives 3, and 0.2 gives 1.
    const long count = std::max(1L, std::lroundf(spell.alto));
    for (long i = 0; i < count; ++i) {
        const std::int32_t row = feetRow - static_cast<std::int32_t>(i);
        if (column < 0 || column >= level.width || row < 0 || row >= level.height) break;
        // Only empty cells are replaced, which is why EarthWall keeps no old tile and
        // updateEarthWalls simply writes 0 back.
        if (level.kindAt(column, row) != TileKind::Empty) break;
        const Box cell = cellBox(column, row);
        if (overlaps(cell, box)) break;
        const bool onEnemy = std::any_of(enemies.begin(), enemies.end(),
                                         [&](const Enemy& e) { return !e.dead && overlaps(cell, e.box); });
        if (onEnemy) break;
        level.cells[cellIndex(level, column, row)] = earthWallTile;
        earthWalls.push_back(EarthWall{column, row, spell.duracion});
        addEffect("polvo", "base", cellCentre(column), cellCentre(row));
    }
}

// Chains from enemy to enemy, taking the nearest living one not struck yet. The first pass
// measures alcance from the player and later passes measure salto_alcance from the last enemy hit.
// saltos counts the jumps after the first strike, so 2 allows up to three strikes. The chain ends
// early when nobody is in range.
void Room::strikeLightning(const SpellDef& spell) {
    const float d = facingSign(player);
    float sx = player.centerX() + kBoltStartAhead * d;
    float sy = player.centerY() - kBoltStartAbove;
    const float startX = sx;
    const float startY = sy;
    const long jumps = std::lroundf(spell.saltos);
    std::vector<int> struck;
    for (long i = 0; i <= jumps; ++i) {
        const float range = i == 0 ? spell.alcance : spell.salto_alcance;
        Enemy* target = nullptr;
        float best = 0;
        for (Enemy& enemy : enemies) {
            if (enemy.dead || contains(struck, enemy.uid)) continue;
            const float ex = enemy.centerX();
            const float ey = enemy.centerY();
            // Multiplying by d makes ahead positive for both facings. Facing left from sx = 100,
            // an enemy at 110 gives -10 and is skipped, while one at 106 gives -6 and still
            // counts. Later jumps may go in any direction.
            if (i == 0 && d * (ex - sx) < -kBoltBehindLimit) continue;
            const float distance = std::hypot(ex - sx, ey - sy);
            if (distance > range) continue;
            // A later enemy at the same distance replaces an earlier one.
            if (target == nullptr || distance <= best) {
                target = &enemy;
                best = distance;
            }
        }
        if (target == nullptr) break;
        // The centre is copied before the strike so that the bolt, the spark and the start of the
        // next jump share one point, whatever the hit does to the enemy. target points into
        // enemies, so nothing may add or remove enemies before its uid is read below.
        const float ex = target->centerX();
        const float ey = target->centerY();
        bolts.push_back(Bolt{sx, sy, ex, ey, 0.0});
        float damage = spell.danio;
        // The bonus starts from the spell's base damage for each target and does not build up:
        // with danio 10 and a multiplier of 1.5 an enemy in water takes 15 and the next one on dry
        // land takes 10.
        if (level.kindAt(cellOf(ex), cellOf(ey)) == TileKind::Liquid) damage *= spell.agua_multiplica;
        const float factor =
            strike(*target, damage, DamageType::Lightning, sx, kBoltKnockback, content->combatTuning, false);
        announceFactor(*target, factor);
        addEffect("chispa", "base", ex, ey);
        struck.push_back(target->uid);
        sx = ex;
        sy = ey;
    }
    // With no target, a short bolt is still drawn, 40 px ahead and down to the level of the feet.
    if (struck.empty()) {
        bolts.push_back(Bolt{startX, startY, startX + kBoltMissLength * d, player.box.y + player.box.h, 0.0});
    }
}

// Each shot moves first, then hits enemies, then meets the terrain. Finished shots are only marked
// and get erased after the loop, because erasing inside it would invalidate the iteration.
void Room::updateSpellShots(double dt) {
    const CombatTuning& combat = content->combatTuning;
    for (SpellShot& shot : spellShots) {
        shot.age += dt;
        shot.x += shot.vx * static_cast<float>(dt);
        const Box hit{shot.x - kShotBox * 0.5f, shot.y - kShotBox * 0.5f, kShotBox, kShotBox};
        for (Enemy& enemy : enemies) {
            if (enemy.dead || !overlaps(enemy.box, hit) || contains(shot.hitIds, enemy.uid)) continue;
            shot.hitIds.push_back(enemy.uid);
            // Puts the source of the blow one second of travel behind the shot, so it lies on the
            // side the shot came from even when its centre has already passed the enemy's. At x =
            // 200 and vx = 180 the source is 20.
            const float from = shot.x - shot.vx;
            const float factor =
                strike(enemy, shot.damage, shot.element, from, shot.knockback, combat, false);
            announceFactor(enemy, factor);
            if (shot.kind == SpellKind::Quake) enemy.quake(kQuakeSeconds);
            if (shot.desarma && !enemy.dead && enemy.type.rearmar > 0 && !enemy.bonePile &&
                enemy.type.jefe.empty())
                enemy.takeHit(enemy.hp + 1.0f, from, shot.knockback, DamageType::Blunt, false);
            // Enemies of a boss fight are never frozen by a shot.
            if (shot.element == DamageType::Ice && !enemy.dead && enemy.type.jefe.empty())
                enemy.freeze(kFreezeSeconds);
            addEffect("chispa", "base", enemy.centerX(), enemy.centerY());
            // A bolt ends on the first enemy in list order, even if its box touches two. Streams
            // and quakes pass on through, and hitIds keeps them from hitting the same enemy in the
            // next step.
            if (shot.kind == SpellKind::Bolt) {
                shot.done = true;
                break;
            }
        }
        const std::int32_t c = cellOf(shot.x);
        const std::int32_t r = cellOf(shot.y);
        // A shot ended by an enemy above still goes through the terrain steps, so it can burn webs
        // or freeze water on its last step.
        if (shot.element == DamageType::Fire) burnWebs(shot.x, shot.y);
        if (shot.kind == SpellKind::Quake) {
            // The wave ends where the ground ends, and right after breaking a floor tile.
            const std::int32_t ground = cellOf(shot.y + 8.0f);
            if (level.kindAt(c, ground) == TileKind::Breakable) breakWall(c, ground);
            if (level.kindAt(c, ground) == TileKind::Empty) shot.done = true;
        }
        // Freezing the cell below as well lets a shot that skims just over the water turn its
        // surface to ice.
        if (shot.element == DamageType::Ice) {
            freezeWater(c, r);
            freezeWater(c, r + 1);
        }
        // Read after the freezing, so a cell that has just become ice is judged by its new tile.
        const TileKind here = level.kindAt(c, r);
        if (here == TileKind::Solid || here == TileKind::Breakable || shot.age >= shot.lifetime)
            shot.done = true;
        if (shot.done)
            addEffect(shot.kind == SpellKind::Bolt ? "estallido" : "polvo", "base", shot.x, shot.y);
    }
    std::erase_if(spellShots, [](const SpellShot& shot) { return shot.done; });
}

void Room::freezeWater(int x, int y) {
    if (iceTile == 0) return; // the level had no room for the ice tile type
    // Only a surface cell freezes: liquid here and something other than liquid above it.
    if (level.kindAt(x, y) != TileKind::Liquid || level.kindAt(x, y - 1) == TileKind::Liquid) return;
    // kindAt reads liquid only inside the grid, so the index is valid.
    std::uint8_t& cell = level.cells[cellIndex(level, x, y)];
    // The old tile must be stored before the next line overwrites it, since cell refers straight
    // into the grid.
    iceCells.push_back(IceCell{x, y, cell, kIceSeconds});
    cell = iceTile;
}

void Room::updateIce(double dt) {
    for (IceCell& ice : iceCells) {
        ice.timeLeft -= static_cast<float>(dt);
        if (ice.timeLeft > 0) continue;
        std::uint8_t& cell = level.cells[cellIndex(level, ice.x, ice.y)];
        // The water goes back only where the ice still stands. A cell that something else has
        // changed meanwhile, such as a water group draining its row, keeps its new tile.
        if (cell == iceTile) cell = ice.tile;
        addEffect("chispa", "base", cellCentre(ice.x), static_cast<float>(ice.y) * kCellSize);
    }
    std::erase_if(iceCells, [](const IceCell& ice) { return ice.timeLeft <= 0; });
}

void Room::updateEarthWalls(double dt) {
    for (EarthWall& wall : earthWalls) {
        wall.timeLeft -= static_cast<float>(dt);
        if (wall.timeLeft > 0) continue;
        std::uint8_t& cell = level.cells[cellIndex(level, wall.x, wall.y)];
        // Clears the cell only if it still holds the wall, so a tile written there later survives.
        if (cell == earthWallTile) cell = 0;
        addEffect("polvo", "base", cellCentre(wall.x), cellCentre(wall.y));
    }
    std::erase_if(earthWalls, [](const EarthWall& wall) { return wall.timeLeft <= 0; });
}

// An enemy is corroded once, on its first touch of the rain, and that happens before any damage of
// the same step. Damage comes only on a tick, so one that walks in between two ticks is corroded
// at once and hurt later.
void Room::updateRains(double dt) {
    const CombatTuning& combat = content->combatTuning;
    for (Rain& rain : rains) {
        rain.age += dt;
        rain.tick -= static_cast<float>(dt);
        const bool tick = rain.tick <= 0;
        // The wait restarts in full and the overshoot is dropped, so the gap is the first whole
        // number of steps reaching 0.5 s: with steps of 0.2 s a tick comes every 0.6 s.
        if (tick) rain.tick = kRainTick;
        const Box area{rain.x, rain.y, rain.width, rain.height};
        for (Enemy& enemy : enemies) {
            if (enemy.dead || !overlaps(enemy.box, area)) continue;
            if (!contains(rain.hitIds, enemy.uid)) {
                rain.hitIds.push_back(enemy.uid);
                enemy.corrode();
            }
            if (tick) {
                // The enemy's own centre as the source and a knockback of 0 leave the rain with no
                // direction to push in.
                const float factor =
                    strike(enemy, rain.damage, DamageType::Acid, enemy.centerX(), 0.0f, combat, false);
                announceFactor(enemy, factor);
            }
        }
    }
    std::erase_if(rains, [](const Rain& rain) { return rain.age >= rain.lifetime; });
}

void Room::updateWhirlwind(double dt) {
    // Cooldowns run down even while no whirlwind is active, so stopping and starting again does
    // not grant an early second hit.
    for (WhirlwindHit& hit : whirlwindHits) hit.cooldown -= static_cast<float>(dt);
    if (player.whirlwindTimer <= 0) return;
    const MagicTuning& magic = content->magicTuning;
    const float px = player.centerX();
    const float py = player.centerY();
    for (Enemy& enemy : enemies) {
        if (enemy.dead) continue;
        // Half the larger side is added so that big enemies are reached at their edge: a radius of
        // 30 and a box of 16 by 24 give 42.
        const float reach = magic.torbellino_radio + std::max(enemy.box.w, enemy.box.h) * 0.5f;
        if (std::hypot(enemy.centerX() - px, enemy.centerY() - py) > reach) continue;
        auto entry = std::find_if(whirlwindHits.begin(), whirlwindHits.end(),
                                  [&](const WhirlwindHit& h) { return h.uid == enemy.uid; });
        if (entry != whirlwindHits.end() && entry->cooldown > 0) continue;
        if (entry == whirlwindHits.end()) {
            whirlwindHits.push_back(WhirlwindHit{enemy.uid, 0.0f});
            // The iterator is taken again because push_back may have moved the list.
            entry = whirlwindHits.end() - 1;
        }
        entry->cooldown = magic.torbellino_golpe_cada;
        const float factor = strike(enemy, magic.torbellino_danio, DamageType::Wind, px,
                                    magic.torbellino_empuje, content->combatTuning, false);
        announceFactor(enemy, factor);
        addEffect("chispa", "base", enemy.centerX(), enemy.centerY());
    }
}

void Room::updateVeins(double dt) {
    // The living veins, found once: healing changes no vein, so they stay the
    // same for the whole pass and the step stays linear in the enemies.
    std::vector<const Enemy*> veins;
    for (const Enemy& e : enemies)
        if (!e.dead && e.type.comportamiento == EnemyBehavior::Vein) veins.push_back(&e);
    for (Enemy& e : enemies) {
        if (e.dead || e.type.comportamiento == EnemyBehavior::Vein) continue;
        float healing = 0;
        bool veinNear = false;
        for (const Enemy* vein : veins) {
            const float dx = vein->centerX() - e.centerX();
            // Veins add up: two veins of curacion 3 in reach give 6 per second, and a healing pool
            // raises that to 8. A step of 0.5 s then heals 4.
            if (std::hypot(dx, vein->centerY() - e.centerY()) <= kVeinReach) healing += vein->type.curacion;
            // Guarding looks at the horizontal distance alone, so a vein far above or below still
            // counts.
            if (std::fabs(dx) <= kVeinGuardReach) veinNear = true;
        }
        if (level.defAt(cellOf(e.centerX()), cellOf(e.box.y + e.box.h - 1.0f)).cura) healing += kPoolHealing;
        if (healing > 0) e.heal(healing * static_cast<float>(dt));
        // Written anew each step, so the golem loses its guard in the first pass after the last
        // vein in reach has died.
        if (e.type.comportamiento == EnemyBehavior::AncientGolem) e.guarded = veinNear;
    }
}

} // namespace velmor
