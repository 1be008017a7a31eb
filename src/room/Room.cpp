// Entering a level, rebuilding after a content reload, the level copy with
// its runtime tables, equipment, the two generators, the step in its fixed
// order, the enemy roster, the gusts and the sound queue.
#include "room/Room.h"

#include "room/RoomInternal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace velmor {

using namespace room_detail;

namespace {

// Turns a Level and the content tables into a playable room and advances it step by step. enter
// comes first: it keeps pointers to content and memory, copies the level, lays remembered changes
// over the copy and then spawns the enemies. Each update moves the machinery, then the player,
// turns the player's flags into shots and waves, shows the enemies one snapshot of the player,
// resolves hits and deaths, and erases finished things at the end. Content and memory are not
// copied, so both must outlive their use here.
constexpr double kOpenOnEntry = 1000.0; // openedFor of a chest already open
constexpr double kBellClockIdle = 1000.0;
constexpr float kPlayerMovingSpeed = 1.0f; // px/s sideways that counts as moving
constexpr float kGustAhead = 8.0f;         // px in front of the player's centre
constexpr float kHarpoonMouthY = 5.0f;     // px below the player's top
constexpr float kWaveAhead = 14.0f;        // clapper wave: px ahead of the centre
constexpr float kWaveAboveFeet = 6.0f;
// Multiplies the blow's own damage: a swing of 10 with a melee multiplier of 1.5 sends out a wave
// of 10 × 0.6 × 1.5 = 9.
constexpr float kWaveDamageShare = 0.6f;
constexpr double kWaveLifetime = 0.9;
constexpr float kWaveShakeSeconds = 0.3f;
constexpr float kWaveShakeStrength = 2.0f;
// Full side of the square centred on a gust, so it reaches 8 px to each side.
constexpr float kGustBox = 16.0f;
constexpr float kGustSourceBehind = 100.0f; // the push comes from this far behind the enemy
constexpr float kDustAboveFeet = 4.0f;

// The size must match the list. With fewer entries the rest would be filled with the enumerator of
// value 0, and that behaviour would silently count as a guard.
constexpr std::array<EnemyBehavior, 18> kGuardKinds = {
    EnemyBehavior::Skeleton,    EnemyBehavior::Archer,         EnemyBehavior::ShieldBearer,
    EnemyBehavior::Smith,       EnemyBehavior::Armoured,       EnemyBehavior::Drowned,
    EnemyBehavior::Scribe,      EnemyBehavior::Lamplighter,    EnemyBehavior::Lancer,
    EnemyBehavior::Crossbowman, EnemyBehavior::StandardBearer, EnemyBehavior::Drummer,
    EnemyBehavior::Jailer,      EnemyBehavior::Prisoner,       EnemyBehavior::Wardens,
    EnemyBehavior::Lookout,     EnemyBehavior::BellRinger,     EnemyBehavior::TheFirst,
};

TileDef solidTile(std::string sprite) {
    TileDef def;
    def.kind = TileKind::Solid;
    def.sprite = std::move(sprite);
    return def;
}

} // namespace

bool isGuardKind(EnemyBehavior behavior) {
    return std::find(kGuardKinds.begin(), kGuardKinds.end(), behavior) != kGuardKinds.end();
}

// ------------------------------------------------------------------ entry

void Room::enter(const GameContent& newContent, const Level& newLevel, const std::string& spawn,
                 WorldMemory& newMemory) {
    // Both first: loading the level reads the memory.
    content = &newContent;
    // Kept as a pointer: refresh does not take a memory, so it goes on with the one given here.
    memory = &newMemory;
    loadLevel(newLevel);
    // These three are set here and again in refresh, so that a content reload also reaches the
    // player.
    player.progression = newContent.progressionTuning;
    player.magic = newContent.magicTuning;
    player.statusTuning = newContent.statusTuning;

    // Looked up in the room's own copy. An unknown name falls back to the first spawn point; in a
    // level without any, the player stays where it was.
    const SpawnPoint* point = level.findSpawn(spawn);
    if (point == nullptr && !level.spawns.empty()) point = &level.spawns.front();
    if (point != nullptr) player.spawnAt(point->x, point->y);
    syncEquipment();

    // Things in flight are dropped on entry alone; refresh has no such clearing, so a reload
    // leaves them flying. The sound queue is left out on purpose of these clears, as sounds
    // outlive the entry.
    arrows.clear();
    thrownPotions.clear();
    rocks.clear();
    clouds.clear();
    rains.clear();
    spits.clear();
    mycelium.clear();
    spellShots.clear();
    bolts.clear();
    gusts.clear();
    orbs.clear();
    effects.clear();
    popups.clear();
    particles.clear();
    hitStop = 0;

    // Needs the chest table that loadLevel built, because a chest already open wakes its group.
    spawnEnemies();
    addSealEffects();
}

// Swaps content and level under a running visit. The memory and the player's position are kept,
// while enemies start afresh at their placements. The content pointer is replaced first, since
// syncEquipment and spawnEnemies look everything up through it.
void Room::refresh(const GameContent& newContent, const Level& newLevel) {
    content = &newContent;
    loadLevel(newLevel);
    player.progression = newContent.progressionTuning;
    player.magic = newContent.magicTuning;
    player.statusTuning = newContent.statusTuning;
    player.clampStats(newContent.combatTuning);
    syncEquipment();
    spawnEnemies();
}

void Room::loadLevel(const Level& source) {
    // A full copy: the tile types added and the cells cleared below change this room's level and
    // leave the source as it was.
    level = source;

    pressCeilings.clear();
    clock = 0;
    trapBosses.clear();
    crumbles.clear();
    bellRings = 0;
    bellClock = kBellClockIdle;

    setupWater();
    setupLifts();
    setupGates();

    // One flag per decoration, indexed like level.decos, so it is sized after the copy.
    lanternsOut.assign(level.decos.size(), false);
    scrapedNote.clear();
    iceCells.clear();

    // A level full of tile types gets no ice or earth walls (index 0 means
    // none) rather than an index that wraps round to the empty type.
    iceTile = level.addTileDef(solidTile("tile_hielo")).value_or(0);
    earthWalls.clear();
    // Asked for after the ice, so if one more type still fits, ice gets it and earth walls get 0.
    earthWallTile = level.addTileDef(solidTile("tile_muro_tierra")).value_or(0);

    // The null test covers a level loaded before enter has supplied a memory.
    if (memory != nullptr && !memory->walls.empty()) {
        for (std::int32_t y = 0; y < level.height; ++y) {
            for (std::int32_t x = 0; x < level.width; ++x) {
                // Both tests matter: a remembered key whose cell is no longer breakable, say after
                // a level edit, leaves that cell alone.
                if (level.kindAt(x, y) == TileKind::Breakable && memory->walls.contains(cellKey(x, y)))
                    level.clearCell(x, y);
            }
        }
    }

    chests.clear();
    chests.reserve(level.chests.size());
    for (const Chest& chest : level.chests) {
        const bool opened = holds(memory, &WorldMemory::chests, cellKey(chest.x, chest.y));
        // Kept in the order of level.chests. A remembered chest starts with 1000 seconds on
        // openedFor, so it counts as opened long ago rather than just now.
        chests.push_back({chest, opened, opened ? kOpenOnEntry : 0.0});
    }

    // Secret areas: 4-connected groups of false tiles, numbered in row-major
    // order of their first cell.
    const std::size_t cellCount = level.cells.size();
    // -1 marks a cell that belongs to no area; it also serves as the fill's "not visited yet".
    secretArea.assign(cellCount, -1);
    secretKeys.clear();
    std::vector<std::pair<std::int32_t, std::int32_t>> stack;
    for (std::int32_t y = 0; y < level.height; ++y) {
        for (std::int32_t x = 0; x < level.width; ++x) {
            // False cells already numbered by an earlier fill are skipped, so each group is
            // started once. With false cells at (2,1), (3,1) and (5,1), the first two become area
            // 0 and the third area 1.
            if (level.kindAt(x, y) != TileKind::False || secretArea[cellIndex(level, x, y)] >= 0) continue;
            const auto area = static_cast<std::int32_t>(secretKeys.size());
            // The area's number is its index here. Its memory key is the leftmost cell of its top
            // row, so a level edit that changes that cell also changes the key.
            secretKeys.push_back(cellKey(x, y));
            secretArea[cellIndex(level, x, y)] = area;
            stack.assign(1, {x, y});
            // A fill with its own stack instead of recursion, so a large area cannot exhaust the
            // call stack.
            while (!stack.empty()) {
                // Copied out as values, because pop_back on the next line destroys the pair.
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                constexpr std::array<std::pair<int, int>, 4> kSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
                for (const auto& [dx, dy] : kSteps) {
                    const std::int32_t nx = cx + dx;
                    const std::int32_t ny = cy + dy;
                    // The bounds test comes first; kindAt and the cell index below then see valid
                    // coordinates.
                    if (!insideGrid(level, nx, ny) || level.kindAt(nx, ny) != TileKind::False) continue;
                    std::int32_t& slot = secretArea[cellIndex(level, nx, ny)];
                    if (slot >= 0) continue;
                    // Numbered when pushed, not when popped, so a cell with several false
                    // neighbours goes on the stack once.
                    slot = area;
                    stack.emplace_back(nx, ny);
                }
            }
        }
    }

    // Covers: an item next to a secret wall hides behind that wall's sprite.
    covers.assign(cellCount, Cover{});
    // Reads secretArea, so it must run after the fill. Sides are tried right, left, below, above,
    // and the first one in a secret area gives both the area and the sprite. Items outside the
    // grid, or with no such neighbour, keep the empty Cover.
    auto coverItem = [&](std::int32_t x, std::int32_t y) {
        if (!insideGrid(level, x, y)) return;
        constexpr std::array<std::pair<int, int>, 4> kSides = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
        for (const auto& [dx, dy] : kSides) {
            const std::int32_t nx = x + dx;
            const std::int32_t ny = y + dy;
            if (!insideGrid(level, nx, ny)) continue;
            const std::int32_t area = secretArea[cellIndex(level, nx, ny)];
            if (area < 0) continue;
            covers[cellIndex(level, x, y)] = Cover{area, level.defAt(nx, ny).sprite};
            return;
        }
    };
    for (const Chest& chest : level.chests) coverItem(chest.x, chest.y);
    for (const Placement& deco : level.decos) coverItem(deco.x, deco.y);
    for (const NotePlacement& note : level.notes) coverItem(note.x, note.y);
}

// Player::equip also writes the inventory's equipped ids; the room's callers
// own those ids, so they are put back as they were.
void Room::equipKeepingIds(const WeaponStats& weapon) {
    // Copies, not references: equip overwrites the originals before they are put back.
    std::string melee = player.inventory.melee;
    std::string ranged = player.inventory.ranged;
    player.equip(weapon);
    player.inventory.melee = std::move(melee);
    player.inventory.ranged = std::move(ranged);
}

void Room::syncEquipment() {
    if (content == nullptr) return;
    // An id the content lacks stays in the inventory (a later content may
    // know it again); the slot's default is held meanwhile.
    const Inventory& inventory = player.inventory;
    const WeaponStats* melee = content->findWeapon(inventory.melee);
    if (melee == nullptr) melee = content->findWeapon(kStartingMelee);
    if (melee != nullptr) equipKeepingIds(*melee);
    // Still the wanted id although a melee weapon was just equipped, because equipKeepingIds
    // restored both. If neither this id nor the default is known, the weapon in hand stays.
    const WeaponStats* ranged = content->findWeapon(inventory.ranged);
    if (ranged == nullptr) ranged = content->findWeapon(kStartingRanged);
    if (ranged != nullptr) equipKeepingIds(*ranged);
}

// Puts an owned, known weapon in hand but does not record it as equipped. The caller has to write
// the inventory id, or the next syncEquipment, on entry or refresh, brings the former weapon back.
bool Room::equipWeapon(const std::string& id) {
    if (content == nullptr) return false;
    const WeaponStats* weapon = content->findWeapon(id);
    if (weapon == nullptr || !player.inventory.hasWeapon(id)) return false;
    equipKeepingIds(*weapon);
    return true;
}

// Unlike equipWeapon, this writes the equipped id itself. Ownership is checked among the key
// items, and a refusal leaves the present staff in place.
bool Room::equipStaff(const std::string& id) {
    if (content == nullptr || content->findStaff(id) == nullptr || !player.inventory.hasKeyItem(id))
        return false;
    player.inventory.staff = id;
    return true;
}

// Each draw advances the shared state, so adding or reordering calls shifts every later draw. From
// the seed 12345 the first state is 12345 × 1664525 + 1013904223, wrapped to 87628868.
float Room::random(float lo, float hi) {
    rng = lcgStep(rng);
    return mapDraw(rng, lo, hi);
}

// Has its own state, so the number of sparks drawn does not disturb the world generator's
// sequence.
float Room::sparkRandom(float lo, float hi) {
    particleRng = lcgStep(particleRng);
    return mapDraw(particleRng, lo, hi);
}

void Room::sound(std::string name, float x, float y) {
    sounds.push_back(SoundEvent{std::move(name), x, y});
}

// ---------------------------------------------------------------- the step

void Room::update(double dt, const ActionState& input) {
    if (content == nullptr) return; // never entered
    const GameContent& c = *content;
    const CombatTuning& combat = c.combatTuning;
    const MagicTuning& magic = c.magicTuning;
    // Read before the player moves, so this step's shots, gusts and waves go the way the player
    // faced when the step began.
    const float d = facingSign(player);

    // Traps, crumbling cells, lifts and swings go before player.update, which then moves through
    // the level as they left it.
    updateTraps(dt);
    updateWebs();
    updateCrumbles(dt);
    bellClock += dt;
    updateLifts(dt);
    updateSwings(dt, input);

    player.update(dt, input, level, c.playerTuning, combat);
    const Box& box = player.box;
    // Positions are taken once, right after the move, and serve everything the player launches in
    // this step. They are copies, so later changes to the player do not alter them.
    const float cx = player.centerX();
    const float cy = player.centerY();
    const float feetX = cx;
    const float feetY = box.y + box.h;

    // Counted down before usePotions, so a cooldown that ends in this step is already over when
    // the input is read.
    potionCooldown -= static_cast<float>(dt);
    usePotions(input);

    if (player.arrowFired) {
        const WeaponStats& bow = player.ranged;
        ArrowShot shot;
        shot.damage = bow.danio;
        shot.knockback = bow.shotKnockback;
        shot.gravity = bow.gravedad;
        shot.pierce = nearestWhole(bow.perfora);
        shot.damageType = DamageType::Arrow;
        shot.slow = bow.ralentiza;
        // A separate local, since the speed goes to the Arrow as a velocity and not through the
        // shot record. The sign of d gives the direction: 200 facing left becomes -200.
        float speed = bow.velocidad;
        if (player.windArrow) {
            shot.damage *= magic.flecha_viento_danio;
            shot.gravity = 0;
            // The bonus is added to the bow's pierce rather than multiplied: 1 plus a bonus of 2
            // passes 3.
            shot.pierce = nearestWhole(static_cast<float>(shot.pierce) + magic.flecha_viento_perfora);
            shot.damageType = DamageType::Wind;
            shot.wind = true;
            speed *= magic.flecha_viento_velocidad;
            sound("rafaga", cx, cy);
        }
        arrows.emplace_back(player.arrowOriginX(), player.arrowOriginY(), speed * d, 0.0f, shot);
    }

    if (player.harpoonThrown) {
        const WeaponStats& harpoon = player.ranged;
        float ax = static_cast<float>(player.aimX);
        float ay = static_cast<float>(player.aimY);
        const float length = std::hypot(ax, ay);
        // The player keeps the aim non-zero; should it not, throw straight ahead.
        if (length > 0) {
            // Dividing by the length keeps diagonal throws from being faster. An aim of (1, 1)
            // becomes about (0.71, 0.71), so a speed of 300 gives 212 on each axis and still 300
            // along the path.
            ax /= length;
            ay /= length;
        } else {
            ax = d;
            ay = 0;
        }
        ArrowShot shot;
        shot.damage = harpoon.danio;
        shot.knockback = harpoon.shotKnockback;
        shot.gravity = 0;
        shot.pierce = 0;
        shot.damageType = DamageType::Arrow;
        shot.harpoon = true;
        // The weapon gives its reach in cells; the shot wants pixels.
        shot.range = static_cast<float>(harpoon.alcance_gancho) * kCellSize;
        shot.slow = 0;
        arrows.emplace_back(cx, box.y + kHarpoonMouthY, harpoon.velocidad * ax, harpoon.velocidad * ay, shot);
        sound("arpon", cx, cy);
    }
    if (player.hasEvent(PlayerEvent::Latch)) sound("arpon", cx, cy);

    // Runs after the launches above, so a new arrow already moves in its first step, and before
    // resolveCombat, which tests the new positions.
    for (Arrow& arrow : arrows) arrow.update(dt, level, combat.flecha_clavada);

    if (player.gustCast) {
        const std::int32_t id = nextGustId;
        // Numbers go on across levels, so an enemy that has registered one gust never takes a
        // later one for the same.
        nextGustId += 1;
        gusts.emplace_back(id, cx + kGustAhead * d, cy, d, magic.rafaga_velocidad, magic.rafaga_duracion);
    }
    if (player.airJumpCast) addEffect("impulso", "base", feetX, feetY);
    if (player.hasEvent(PlayerEvent::Whirlwind)) {
        addEffect("torbellino", "base", cx, cy);
        sound("torbellino", cx, cy);
        // Emptied at the start of a whirlwind, so hits recorded during the last one do not carry
        // over.
        whirlwindHits.clear();
    }

    useStaff(input);
    strikeNail(input);
    if (input.pressed(Action::Spell1)) castSpell(0);
    if (input.pressed(Action::Spell2)) castSpell(1);
    playerSounds();
    if (player.hardLanding) addEffect("polvo", "base", feetX, feetY - kDustAboveFeet);

    // The clapper's shock wave rolls from the last blow of a combo on the ground.
    const WeaponStats& melee = player.melee;
    // All four must hold: a swing began in this step, the weapon has a wave, the swing is the
    // combo's last (3 of 3, for instance), and the player stands on the ground.
    if (player.hasEvent(PlayerEvent::Swing) && melee.onda > 0 && player.swing == melee.golpes &&
        player.grounded) {
        // The wave travels as an ordinary spell shot, so updateSpellShots carries it from this
        // same step on.
        SpellShot wave;
        wave.spell = "badajo";
        wave.kind = SpellKind::Quake;
        wave.element = DamageType::Blunt;
        wave.x = cx + kWaveAhead * d;
        wave.y = feetY - kWaveAboveFeet;
        wave.vx = melee.onda * d;
        wave.damage = swingDamage(melee, player.swing) * kWaveDamageShare * player.meleeMultiplier();
        wave.knockback = melee.empuje;
        wave.lifetime = kWaveLifetime;
        wave.desarma = melee.desarma;
        spellShots.push_back(std::move(wave));
        // The larger value wins, so a longer or stronger shake already pending is not cut short.
        shakeSeconds = std::max(shakeSeconds, kWaveShakeSeconds);
        shakeStrength = std::max(shakeStrength, kWaveShakeStrength);
        sound("pisoton", feetX, feetY);
    }

    // One snapshot of the player after the move, shared by the whole roster, so no enemy's answer
    // depends on its place in the list.
    EnemySenses senses;
    senses.level = &level;
    senses.gravity = c.playerTuning.gravedad;
    senses.maxFall = c.playerTuning.caida_maxima;
    senses.friction = combat.enemigo_frenado;
    senses.spikeDamage = combat.enemigo_danio_pinchos;
    senses.player = player.box;
    // Being in the air counts as moving even at no sideways speed. On the ground, exactly 1 px/s
    // does not count yet.
    senses.playerMoving = std::fabs(player.vx) > kPlayerMovingSpeed || !player.grounded;
    senses.playerVisible = !player.dead && player.statusTime[static_cast<std::size_t>(Status::Hidden)] <= 0;
    senses.playerInWater = player.inWater;
    senses.playerJumped = player.hasEvent(PlayerEvent::Jump) || player.hasEvent(PlayerEvent::Stroke);
    senses.playerBlocking = player.blocking;
    senses.playerShot = player.arrowFired;

    updateAuras();
    updateWardens(dt);
    updateThrone();

    const std::size_t thinking = enemies.size();
    for (std::size_t i = 0; i < thinking; ++i) enemies[i].update(dt, senses);

    std::vector<Impact> impacts;
    resolveCombat(player, enemies, arrows, combat, impacts);

    updateWhirlwind(dt);
    updateSpellShots(dt);
    updateEarthWalls(dt);
    updateIce(dt);
    updateRains(dt);
    updateVeins(dt);

    // Aged before the test, so a bolt cast in this step already loses dt. At 60 steps a second it
    // lasts about 15 steps.
    for (Bolt& bolt : bolts) bolt.age += dt;
    std::erase_if(bolts, [](const Bolt& bolt) { return bolt.age >= kBoltLifetime; });

    feelImpacts(impacts);
    for (const Impact& impact : impacts) {
        // An unmodified hit has a factor of exactly 1 and gets no announcement.
        if (impact.factor != 1.0f) {
            for (const Enemy& enemy : enemies) {
                // An impact holds no link to its enemy, so the enemy is found by position: within
                // one full width and height of its centre, first in roster order. The break keeps
                // two overlapping enemies from both being announced.
                if (std::fabs(enemy.centerX() - impact.x) < enemy.box.w &&
                    std::fabs(enemy.centerY() - impact.y) < enemy.box.h) {
                    announceFactor(enemy, impact.factor);
                    break;
                }
            }
        }
        addEffect("chispa", "base", impact.x, impact.y);
    }
    // One sound per step at the first impact, however many blows landed together.
    if (!impacts.empty()) sound("golpe", impacts.front().x, impacts.front().y);
    if (player.hasEvent(PlayerEvent::Blocked)) sound("bloqueo", player.centerX(), player.centerY());

    updateGusts(dt);
    updateThrown(dt);
    resolveEnemyEvents();
    updateBonePiles();
    updateClouds(dt);
    updateSpits(dt);
    updateMycelium();
    updateRocks(dt);
    updateHeart(dt);
    breakWalls();
    breakLanterns();
    revealSecrets();
    openChests(input);
    useWheels(input);
    useLevers(input);

    // Enemies born of a death join the roster after the loop and think from
    // the next step; the loop never sees them.
    std::vector<Enemy> spawned;
    const std::size_t dying = enemies.size();
    for (std::size_t i = 0; i < dying; ++i) {
        // onEnemyDied holds a reference into enemies, which growing that vector could leave
        // dangling; newborns therefore go to the separate list.
        if (enemies[i].consumeDeath()) onEnemyDied(enemies[i], spawned);
    }
    for (Enemy& enemy : spawned) enemies.push_back(std::move(enemy));

    checkBoss();
    updateOrbs(dt);
    updateParticles(dt);

    for (Effect& effect : effects) effect.age += dt;
    for (Popup& popup : popups) popup.age += dt;
    for (ChestState& chest : chests) {
        if (chest.opened) chest.openedFor += dt;
    }

    // Erasing waits until here, so the steps above could still see what ended in this one, such as
    // a gust that has just met a wall. A dead enemy stays until its death clock reaches the length
    // of its "morir" animation; one marked gone leaves at once.
    std::erase_if(enemies,
                  [](const Enemy& e) { return e.gone || (e.dead && e.deathClock >= e.deathDuration); });
    std::erase_if(arrows, [](const Arrow& arrow) { return arrow.done; });
    std::erase_if(gusts, [](const Gust& gust) { return gust.done; });
    std::erase_if(orbs, [](const Orb& orb) { return orb.collected; });
    std::erase_if(effects, [](const Effect& effect) { return effect.age >= effect.lifetime; });
    std::erase_if(popups, [](const Popup& popup) { return popup.age >= kPopupLifetime; });
}

// --------------------------------------------------------------- enemies

void Room::spawnEnemies() {
    // Boss, warden, nail and collapse state is reset with the roster, and before the content test,
    // so a room without content still ends up empty.
    enemies.clear();
    bossId.clear();
    bossAwoken = false;
    bossFallen = false;
    bossJustDefeated = false;
    bossMaxHealth = 0;
    wardenClock = 0;
    wardenNextSweep = 0;
    rootStrikes.clear();
    nailHintShown = false;
    collapse = false;
    nailsStruck = 0;
    if (content == nullptr) return;

    for (const Placement& placement : level.enemies) {
        const EnemyType* type = content->findEnemy(placement.sprite);
        // A placement whose id the content lacks is skipped, and the rest still spawn.
        if (type == nullptr) continue;
        if (!type->jefe.empty()) {
            // A defeated boss neither returns nor sets bossId, so the id stays empty when no other
            // boss is placed.
            if (bossDefeated(type->jefe)) continue;
            bossId = type->jefe;
        }
        // The reference holds until the next emplace_back may move the vector, so it is used
        // within this pass alone. The danger scaling yields this enemy's own type and leaves the
        // content's entry unchanged.
        Enemy& enemy =
            enemies.emplace_back(placement.sprite, scaledForDanger(*type, level.peligro), placement.x,
                                 placement.y, content->animDuration(placement.sprite, "morir"));
        const EnemyBehavior behavior = type->comportamiento;
        if (behavior == EnemyBehavior::Heart) {
            if (holds(memory, &WorldMemory::lastPhase, type->jefe)) enemy.resumeRising();
            // The Heart skips the guard rules below, so neither of them can make it dormant.
            continue;
        }
        // A boss is no guard here, even when its behaviour is in the list.
        const bool guard = isGuardKind(behavior) && type->jefe.empty();
        // The lookout stays awake in a level with a bell while the other guards sleep.
        if (level.campana && guard && behavior != EnemyBehavior::Lookout) {
            enemy.dormant = true;
            enemy.wakeRange = 10;
        }
        // Placed after the bell rule, so its range replaces the 10 when both apply, and here the
        // lookout sleeps as well. A guardia of 3 wakes at three cells.
        if (level.guardia > 0 && guard) {
            enemy.dormant = true;
            enemy.wakeRange = level.guardia * kCellSize;
        }
    }

    // Needs the finished roster. A chest remembered as open has already called its group, so those
    // enemies start awake on a later visit or after a refresh.
    for (const ChestState& chest : chests) {
        if (!chest.opened || chest.chest.wakes.empty()) continue;
        for (Enemy& enemy : enemies) {
            if (enemy.type.jefe == chest.chest.wakes) enemy.awake = true;
        }
    }
}

// The returned reference is good until enemies next grows or is erased from. The type is used as
// given, without the level's danger scaling, and without content the death lasts 0 seconds.
Enemy& Room::addEnemy(const std::string& id, const EnemyType& type, int x, int y) {
    const double deathDuration = content != nullptr ? content->animDuration(id, "morir") : 0.0;
    return enemies.emplace_back(id, type, x, y, deathDuration);
}

// A single hit from outside resolveCombat. sourceX is where the blow comes from, and the factor
// that strike returns is passed on to be announced.
void Room::hitEnemy(Enemy& enemy, float amount, DamageType type, float sourceX, float knockback) {
    if (content == nullptr) return;
    const float factor = strike(enemy, amount, type, sourceX, knockback, content->combatTuning, false);
    announceFactor(enemy, factor);
}

// Reads content without a test and relies on update having checked it.
void Room::updateGusts(double dt) {
    const MagicTuning& magic = content->magicTuning;
    const CombatTuning& combat = content->combatTuning;
    for (Gust& gust : gusts) {
        gust.update(dt, level);
        // Centred on the gust: at (100, 50) it covers 92 to 108 across and 42 to 58 down.
        const Box reach{gust.x - kGustBox * 0.5f, gust.y - kGustBox * 0.5f, kGustBox, kGustBox};
        for (Enemy& enemy : enemies) {
            // registerGust is asked last, so a gust is entered on an enemy only when it touches a
            // living one. A refusal skips the strike, which keeps a gust lasting several steps
            // from hitting the same enemy in each.
            if (enemy.dead || !overlaps(enemy.box, reach) || !enemy.registerGust(gust.id)) continue;
            // The source lies behind the enemy as the gust travels: moving right, an enemy centred
            // at 200 is struck from 100 and so pushed onward, even if the gust's centre has
            // already passed it.
            const float factor =
                strike(enemy, magic.rafaga_danio, DamageType::Wind,
                       enemy.centerX() - kGustSourceBehind * gust.dir, magic.rafaga_empuje, combat, false);
            announceFactor(enemy, factor);
            addEffect("chispa", "base", enemy.centerX(), enemy.centerY());
        }
        // Looks at the cell where a finished gust stopped; walls marked sismo resist it. The gust
        // is erased at the end of this update, so the wall is tried once.
        if (gust.done && level.kindAt(gust.stopX, gust.stopY) == TileKind::Breakable &&
            !level.defAt(gust.stopX, gust.stopY).sismo) {
            breakWall(gust.stopX, gust.stopY);
        }
    }
}

} // namespace velmor
