// The room's side of what enemies do: the event bits their behaviours raise,
// resolved once per step in a fixed order; deaths with their rewards and
// children; hatching, summons and dropped pieces; spore clouds, rocks,
// slams, root spikes and the mycelium carpet; enemy shots; auras, the warden
// pair, alarms, group healing and bone pieces; boss groups with their doors
// and bar; and the Heart with its seal nails and the collapse.
//
// Handlers that append enemies copy the acting enemy first and refer to the
// others by position, because appending may move the list.
#include "room/RoomEnemies.h"

#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace velmor {

using namespace room_detail;

namespace {

// Popup kinds by what they say.
constexpr Popup::Kind kMessage = Popup::Kind::Plain;
constexpr Popup::Kind kAnnouncement = Popup::Kind::Gold;
constexpr Popup::Kind kHealing = Popup::Kind::Red;
constexpr Popup::Kind kDamageNumber = Popup::Kind::Cyan;

bool is(const Enemy& e, EnemyBehavior behavior) {
    return e.type.comportamiento == behavior;
}

// An enemy belongs to a boss group when its type names one in jefe. Flame surges, alarms and the
// stun of a fallen standard pass grouped enemies over, updateThrone does not count them as guards,
// and healGroup works inside one group.
bool grouped(const Enemy& e) {
    return !e.type.jefe.empty();
}

float bottomOf(const Box& box) {
    return box.y + box.h;
}

float centreDistance(const Enemy& a, const Enemy& b) {
    return std::hypot(a.centerX() - b.centerX(), a.centerY() - b.centerY());
}

// From (x, y) to the nearest point of the box; 0 inside it.
float distanceToBox(float x, float y, const Box& box) {
    // Clamping each coordinate into the box gives its nearest point. For a box spanning x 10 to
    // 30, a point at x 35 level with it clamps to 30 and lies 5 away; a point inside clamps to
    // itself.
    const float nx = std::clamp(x, box.x, box.x + box.w);
    const float ny = std::clamp(y, box.y, box.y + box.h);
    return std::hypot(x - nx, y - ny);
}

Box squareAround(float x, float y, float half) {
    return Box{x - half, y - half, half * 2.0f, half * 2.0f};
}

// Clearing dormant matters as much as setting the other two flags: updateThrone leaves dormant
// guards out, so a guard woken here starts to count towards keeping the throne's holder guarded.
void wake(Enemy& e) {
    e.awake = true;
    e.alerted = true;
    e.dormant = false;
}

bool solidOrBreakable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

bool groundKind(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Platform || kind == TileKind::Breakable;
}

// The underside of the first solid or breakable cell above row `row` of the
// column, looking up to kCeilingRows rows; `openSky` when there is none.
float ceilingAbove(const Level& level, std::int32_t column, std::int32_t row, float openSky) {
    // The scan starts at the given row itself and moves up, since y grows downwards. With row 10
    // and the nearest solid cell at row 7, the result is the top of row 8, which is the underside
    // of row 7. Platforms do not count as a ceiling.
    for (std::int32_t r = row; r > row - kCeilingRows; --r) {
        if (solidOrBreakable(level.kindAt(column, r))) return static_cast<float>(r + 1) * kCellSize;
    }
    return openSky;
}

std::string signedNumber(std::string_view sign, int n) {
    return joined({sign, std::to_string(n)});
}

// Palette characters of a death burst, by the first row that matches.
std::string_view burstColours(const Enemy& e) {
    struct Row {
        std::string_view idPart;
        std::string_view colours;
    };
    static constexpr Row kBefore[] = {{"slime_verde", "mM)"},
                                      {"slime_amarillo", "y+="},
                                      {"slime_azul", "uU^"},
                                      {"slime_rojo", "rR!"},
                                      {"devorador", "rR!"}};
    static constexpr Row kAfter[] = {{"zombi", "M(="},    {"murcielago", "Oo3"}, {"hongo", "o56"},
                                     {"micotico", "o56"}, {"arana", "[bH"},      {"cria", "[bH"}};
    // The rows match any part of the id, so their order decides between overlapping names. The
    // guard test sits between the two tables: a guard kind whose id contains "zombi" gets the
    // guard colours and not the zombie row.
    for (const Row& row : kBefore) {
        if (e.id.find(row.idPart) != std::string::npos) return row.colours;
    }
    if (isGuardKind(e.type.comportamiento)) return "HhW";
    for (const Row& row : kAfter) {
        if (e.id.find(row.idPart) != std::string::npos) return row.colours;
    }
    return "SLG";
}

} // namespace

// ================================================================= events

namespace {

// Energy taken by a drain or the Heart's pulse, shown over the player.
void drainEnergy(Room& room, float energia) {
    Player& p = room.player;
    // A negative amount is raised to 0, so a drain cannot give energy. The popup shows what was
    // really lost: with 3 energy and a drain of 5 it reads -3, and with no energy left nothing is
    // shown.
    const int amount = std::max(0, nearestInt(energia));
    const int before = p.energy;
    p.energy = std::max(0, before - amount);
    const int lost = before - p.energy;
    if (lost > 0) {
        room.addPopup(joined({"-", std::to_string(lost), " EN"}), kDamageNumber, p.centerX(),
                      p.box.y - kPlayerNumberAbove);
    }
}

void afflictAndSay(Room& room, Status status, float seconds) {
    // The status name is said only when afflict returns true. Clouds, the mycelium carpet and a
    // latched creeper call this again on every step the contact lasts, so the return value is what
    // limits the message.
    if (room.player.afflict(status, seconds)) room.say(statusName(status));
}

// One Spit from a behaviour's shot, with its launch sound.
void launchSpit(Room& room, const Enemy& e, float vx, float vy) {
    const EnemyType& type = e.type;
    // The values set before the switch describe an acid shot that falls in an arc, and each case
    // overrides what differs. Cases that carry no status set statusSeconds to 0 and leave status
    // at Acid, so a new case without a status must clear the seconds too.
    Spit spit;
    spit.x = e.centerX();
    spit.y = e.box.y + kShotStartBelowTop;
    spit.vx = vx;
    spit.vy = vy;
    spit.damage = type.shotDamage;
    spit.statusSeconds = type.estado_duracion;
    spit.status = Status::Acid;
    spit.gravity = kShotGravity;
    spit.sprite = "escupitajo";
    const char* launchSound = "escupitajo";
    const float h = e.box.h;
    switch (type.comportamiento) {
    case EnemyBehavior::Archer:
        spit.y = e.box.y + 0.35f * h;
        spit.gravity = 60;
        spit.statusSeconds = 0;
        spit.sprite = "flecha_hueso";
        spit.deflectable = true;
        launchSound = "arco";
        break;
    case EnemyBehavior::Smith:
    case EnemyBehavior::Armourer:
        spit.y = e.box.y + 0.3f * h;
        spit.gravity = 420;
        spit.statusSeconds = 0;
        spit.sprite = "hierro_rojo";
        launchSound = "lanzar_hierro";
        break;
    case EnemyBehavior::Spider:
    case EnemyBehavior::Weaver:
        spit.sprite = "bola_telarana";
        spit.status = Status::Slow;
        break;
    case EnemyBehavior::EyedRoot:
        spit.statusSeconds = 0;
        spit.sprite = "bola_savia";
        break;
    case EnemyBehavior::Ferryman:
        spit.gravity = 200;
        spit.statusSeconds = 0;
        spit.sprite = "garfio";
        spit.deflectable = true;
        launchSound = "arco";
        break;
    case EnemyBehavior::Crossbowman:
        spit.y = e.box.y + 0.35f * h;
        spit.gravity = 0;
        spit.statusSeconds = 0;
        spit.sprite = "virote";
        spit.deflectable = true;
        launchSound = "arco";
        break;
    case EnemyBehavior::Jailer:
    case EnemyBehavior::Wardens:
        spit.y = e.box.y + 0.4f * h;
        spit.gravity = 0;
        spit.statusSeconds = 0;
        spit.sprite = "garfio_hierro";
        // The owner ties the hook to its thrower: updateSpits ends an unreflected hook once that
        // enemy is dead, missing or a bone pile. The range ends it by distance travelled, and the
        // pull makes a successful hit yank the player towards the owner.
        spit.owner = e.uid;
        spit.pull = type.tiron;
        spit.range = type.alcance_garfio;
        launchSound = "garfio";
        break;
    case EnemyBehavior::Archivist:
        spit.y = e.box.y + 0.3f * h;
        spit.gravity = 420;
        spit.statusSeconds = 0;
        spit.sprite = "tomo";
        launchSound = "tomo";
        break;
    default:
        break;
    }
    room.spits.push_back(std::move(spit));
    room.sound(launchSound, e.centerX(), e.box.y);
}

} // namespace

// Each pending event is taken from the enemy and handled in the order written here, enemy by
// enemy. Summons, hatchings and dropped pieces are only noted during the pass and carried out
// after it, because they add to the list being walked.
void Room::resolveEnemyEvents() {
    // Positions, not references: the deferred handlers append to the list.
    std::vector<std::size_t> summons;
    std::vector<std::size_t> hatches;
    std::vector<std::pair<std::size_t, std::int32_t>> pieces;
    const CombatTuning* combat = content != nullptr ? &content->combatTuning : nullptr;

    // The count is fixed before the loop. A flame surge can append an enemy during the pass, and
    // that newcomer lies beyond the count, so its own events wait for the next call.
    const std::size_t count = enemies.size();
    for (std::size_t i = 0; i < count; ++i) {
        // enemies[i] is looked up anew after every handler: the flame surge
        // appends at once.
        if (enemies[i].takeEvent(EnemyEvent::Rocks)) dropRocks(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::Slam)) slam(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::HealGroup)) healGroup(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::Puff)) puff(enemies[i]);
        float shotVx = 0;
        float shotVy = 0;
        if (enemies[i].consumeSpit(shotVx, shotVy)) launchSpit(*this, enemies[i], shotVx, shotVy);
        if (enemies[i].takeEvent(EnemyEvent::Waves)) colossusWaves(enemies[i]);

        // The number is copied and cleared at once, so the same pieces are not dropped again on
        // the next step. The copy travels with the enemy's position to the deferred call below.
        const std::int32_t dropped = enemies[i].piecesToDrop;
        enemies[i].piecesToDrop = 0;
        if (dropped > 0) pieces.emplace_back(i, dropped);

        if (enemies[i].takeEvent(EnemyEvent::BlockHint)) {
            const Enemy& e = enemies[i];
            addPopup("¡Bloquea!", kMessage, e.centerX(), e.box.y - kBlockHintAbove);
        }
        if (enemies[i].takeEvent(EnemyEvent::Poison))
            afflictAndSay(*this, Status::Poison, enemies[i].type.estado_duracion);
        if (enemies[i].takeEvent(EnemyEvent::Hatch)) hatches.push_back(i);
        if (enemies[i].takeEvent(EnemyEvent::Alarm)) raiseAlarm(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::RingBell)) ringBell(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::FlameSurge)) flameSurge(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::RootStrike)) rootStrike(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::HeartPulse)) heartPulse(enemies[i]);
        if (enemies[i].takeEvent(EnemyEvent::Collapse)) startCollapse(enemies[i]);

        if (enemies[i].takeEvent(EnemyEvent::GreatBellBreaks)) {
            const Enemy& e = enemies[i];
            float bx = e.centerX();
            float by = e.centerY();
            e.greatBell(bx, by);
            const float dustY = by + kGreatBellDustBelow;
            addEffect("polvo", "base", bx - kGreatBellDustSide, dustY);
            addEffect("polvo", "base", bx, dustY);
            addEffect("polvo", "base", bx + kGreatBellDustSide, dustY);
            sound("muro_roto", bx, by);
            // Shake length and strength are each raised with max, so a longer or stronger shake
            // already running is not cut down. The two are merged separately: overlapping events
            // can leave the length of one with the strength of the other. Every shake in this file
            // follows this pattern.
            shakeSeconds = std::max(shakeSeconds, kGreatBellShakeBreakSeconds);
            shakeStrength = std::max(shakeStrength, kGreatBellShakeBreakStrength);
            say("¡La campana mayor se rompe!");
        }

        // Taken even while the player is dead, so nothing is stored up.
        if (enemies[i].takeEvent(EnemyEvent::Drain) && !player.dead)
            drainEnergy(*this, enemies[i].type.energia);

        // Being latched is a state and not an event, so the slow is renewed on every step for as
        // long as the creeper holds on.
        if (is(enemies[i], EnemyBehavior::Creeper) && enemies[i].latched)
            afflictAndSay(*this, Status::Slow, kCreeperSlowSeconds);

        if (enemies[i].takeEvent(EnemyEvent::Rebuild)) {
            const int self = enemies[i].uid;
            // The bone timer of every other warden lying in pieces is set to 0. The acting enemy
            // is skipped by uid, and the loop may hold references because nothing inside it
            // appends.
            for (Enemy& other : enemies) {
                if (other.uid == self || other.dead || !other.bonePile || !is(other, EnemyBehavior::Wardens))
                    continue;
                other.boneTimer = 0;
                say("¡Lo vuelve a armar!");
            }
        }

        if (enemies[i].takeEvent(EnemyEvent::Scrape)) {
            const Enemy& e = enemies[i];
            // There is one slot for the scraped note. If two enemies scrape in the same step, the
            // one later in the list overwrites the value of the earlier.
            scrapedNote = e.type.borra;
            sound("muro_roto", e.centerX(), e.centerY());
            say("¡Ha raspado la Orden!");
        }

        // The event is taken first in the condition, so a bite against a dead player is used up
        // and does not land after a respawn. The type's curacion doubles as the bite's damage,
        // with a floor of 1: a value of 0.3 still costs 1 health.
        if (enemies[i].takeEvent(EnemyEvent::Bite) && !player.dead && combat != nullptr) {
            const int damage = std::max(1, nearestInt(enemies[i].type.curacion));
            player.takeDamage(damage, *combat);
            addPopup(signedNumber("-", damage), kDamageNumber, player.centerX(),
                     player.box.y - kPlayerNumberAbove);
            sound("herido", player.centerX(), player.box.y);
        }

        if (enemies[i].takeEvent(EnemyEvent::Summon)) summons.push_back(i);
        if (enemies[i].takeEvent(EnemyEvent::Mycelium)) growMycelium(enemies[i]);
    }

    // Positions stay valid because these handlers only append, but references would not, so the
    // enemy is looked up afresh for each call. Running one after another also lets a later
    // summoner's count include what an earlier one has just added.
    for (std::size_t at : summons) summonFrom(enemies[at]);
    for (std::size_t at : hatches) hatch(enemies[at]);
    for (const auto& [at, n] : pieces) dropPieces(enemies[at], n);
}

// ============================================== deaths, drops and hatching

namespace {

// An enemy of `id` (unscaled unless the caller scaled `type`) launched with
// its bottom centre at (x, y).
Enemy thrownEnemy(const Room& room, const std::string& id, const EnemyType& type, float x, float y, float vx,
                  float vy) {
    // Without content there is no animation to measure, and the thrown enemy gets a death length
    // of 0.
    const double deathLength = room.content != nullptr ? room.content->animDuration(id, "morir") : 0.0;
    return Enemy::thrown(id, type, x, y, vx, vy, deathLength);
}

} // namespace

// Gives the rewards and effects of one death. Children go into the caller's spawned list and not
// into enemies, so the reference to the dead enemy stays valid throughout and the caller decides
// when they join the room.
void Room::onEnemyDied(const Enemy& enemy, std::vector<Enemy>& spawned) {
    if (content == nullptr) return;
    const EnemyType& type = enemy.type;
    const float cx = enemy.centerX();
    const float cy = enemy.centerY();
    const float top = enemy.box.y;
    const float bottom = bottomOf(enemy.box);

    // The potion is given on every death of a type whose premio names a known potion; there is no
    // roll. A name that is not found gives nothing.
    if (const PotionDef* prize = content->findPotion(type.premio)) {
        player.inventory.addPotion(prize->id, 1);
        addPopup(joined({"+", prize->nombre}), kAnnouncement, cx, top - kPrizeAbove);
    }
    if (!type.dropIngredient.empty()) {
        const float r = random(0.0f, 1.0f);
        const auto found = content->ingredients.find(type.dropIngredient);
        // The chance must exceed the roll: with a dropChance of 0.25, a roll of 0.1 drops the
        // ingredient and 0.3 does not. The roll is made before the lookup result is tested, so an
        // unknown ingredient still uses up a random number.
        if (type.dropChance > r && found != content->ingredients.end()) {
            player.inventory.addIngredient(found->first, 1);
            addPopup(joined({"+", found->second.nombre}), kMessage, cx, top - kIngredientAbove);
        }
    }
    sound("enemigo_muere", cx, cy);
    const bool big = grouped(enemy);
    burst(cx, cy, big ? kGroupBurstCount : kBurstCount, big ? kGroupBurstSpeed : kBurstSpeed,
          burstColours(enemy), kBurstLife, kBurstGravity, kBurstLift);
    // Sporers and queens leave no cloud on death even if their type has one. For other types the
    // same cloud values serve both this death cloud and puff.
    if (type.hasCloud && !is(enemy, EnemyBehavior::Sporer) && !is(enemy, EnemyBehavior::Queen))
        addCloud(cx, cy, type.nube_radio, type.nube, type.estado_duracion, type.nube_duracion);
    spawnOrbs(cx, cy, nearestInt(type.xp));

    if (is(enemy, EnemyBehavior::Amalgam)) {
        const std::size_t n = type.fragmentos.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Spreads the fragments evenly from -1 to 1: three of them get -1, 0 and 1. A single
            // fragment is handled apart because n - 1 would be a division by zero. The factor sets
            // both the starting offset and the sideways speed, so the pieces fly outwards.
            const float s = n == 1 ? 0.0f : 2.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 1.0f;
            const std::string& id = type.fragmentos[i];
            const EnemyType* piece = content->findEnemy(id);
            // An unknown fragment id is skipped but keeps its slot, so the remaining pieces do not
            // move over to fill the gap.
            if (piece == nullptr) continue;
            spawned.push_back(thrownEnemy(*this, id, *piece, cx + s * enemy.box.w * kFragmentSpread, bottom,
                                          kFragmentVx * s, kFragmentVy));
        }
        addPopup("¡Se divide!", kAnnouncement, cx, top - kSplitAbove);
    }
    if (is(enemy, EnemyBehavior::Splitter)) {
        if (const EnemyType* child = content->findEnemy(type.crias)) {
            // Children of a splitter are scaled to the level's danger before they are thrown,
            // whereas the fragments of an amalgam above use their type as it stands in the
            // content.
            const EnemyType scaled = scaledForDanger(*child, level.peligro);
            for (const float h : {-1.0f, 1.0f})
                spawned.push_back(thrownEnemy(*this, type.crias, scaled, cx, bottom, kChildVx * h, kChildVy));
        }
    }
}

// Has two quite different outcomes. An armoured enemy sheds plates that are mere effects, and the
// method returns early; any other enemy throws real enemies of its invocar type, which join the
// list.
void Room::dropPieces(const Enemy& enemy, std::int32_t count) {
    if (content == nullptr) return;
    if (is(enemy, EnemyBehavior::Armoured)) {
        const float cx = enemy.centerX();
        // Plates alternate sides by index: three plates fall left, right, left. The popup then
        // depends on the armour left when this deferred call runs, not at the moment of the hit.
        for (std::int32_t i = 0; i < count; ++i)
            addEffect("pieza_armadura", "base", cx + (i % 2 == 0 ? -kPlateSide : kPlateSide),
                      enemy.box.y + kPlateBelowTop);
        addPopup(enemy.armor > 0 ? "¡Clanc!" : "¡Sin armadura!", kAnnouncement, cx,
                 enemy.box.y - kSplitAbove);
        sound("muro_roto", cx, enemy.centerY());
        return;
    }
    const EnemyType* pieceType = content->findEnemy(enemy.type.invocar);
    if (pieceType == nullptr) return;
    const Enemy self = enemy; // appending may move the enemy
    const float cx = self.centerX();
    for (std::int32_t i = 0; i < count; ++i) {
        const float r = random(0.0f, 2.0f);
        // The roll truncated to a whole number picks the side of the first piece, and adding the
        // index alternates from there. A roll of 1.4 gives 1 + 0, odd, so the first goes right;
        // the second gives 1 + 1, even, and goes left.
        const float t = (static_cast<std::int64_t>(r) + i) % 2 != 0 ? 1.0f : -1.0f;
        const float vy = -random(120.0f, 200.0f);
        const float vx = t * random(90.0f, 150.0f);
        // The copy supplies position and id because this append may move the list. The type
        // pointer needs no such care, as it points into the content and not into the list.
        enemies.push_back(thrownEnemy(*this, self.type.invocar, *pieceType,
                                      cx + t * (self.box.w * 0.5f + kPieceGap), bottomOf(self.box), vx, vy));
    }
    addPopup(is(self, EnemyBehavior::Armourer) ? "¡Pierde dos brazos!" : "¡Se le caen los huesos!",
             kAnnouncement, cx, self.box.y - kSplitAbove);
    sound("muro_roto", cx, self.centerY());
}

namespace {

// Counts by id across the whole room, whoever produced them. Several summoners of the same
// creature therefore share one limit instead of having one each.
int livingWithId(const std::vector<Enemy>& enemies, std::string_view id) {
    return static_cast<int>(
        std::count_if(enemies.begin(), enemies.end(), [&](const Enemy& e) { return !e.dead && e.id == id; }));
}

} // namespace

// Throws a batch of the egg's invocar type, spread to both sides of its centre. The egg itself is
// left as it is; this method neither kills nor removes it.
void Room::hatch(const Enemy& egg) {
    if (content == nullptr) return;
    const EnemyType* brood = content->findEnemy(egg.type.invocar);
    if (brood == nullptr) return;
    const Enemy self = egg; // appending may move the egg
    // The rounded value is kept beside its floored form on purpose. The batch is at least 1, and a
    // value below 2 puts the single hatchling in the centre, which avoids dividing by n - 1 when n
    // is 1. A value of 3 gives factors -1, 0 and 1.
    const int m = nearestInt(self.type.invocar_max);
    const int n = std::max(1, m);
    // Only eggs of a boss group are limited, and the test comes before the whole batch. With
    // batches of 3 the limit is 6: at 5 living the egg still hatches and leaves 8, while at 6
    // nothing comes out.
    if (grouped(self) && livingWithId(enemies, self.type.invocar) >= 2 * n) return;
    const float cx = self.centerX();
    for (int i = 0; i < n; ++i) {
        const float s = m < 2 ? 0.0f : 2.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 1.0f;
        const float vy = -random(80.0f, 140.0f);
        enemies.push_back(thrownEnemy(*this, self.type.invocar, *brood, cx + kHatchSpread * s,
                                      bottomOf(self.box), kHatchVx * s, vy));
    }
    addEffect("polvo", "base", cx, self.centerY());
    sound("esporas", cx, self.centerY());
}

// Adds one enemy per call, provided fewer than invocar_max of that id are alive in the room. A
// maximum that rounds to 0 therefore stops summoning altogether, since zero living already meets
// it.
void Room::summonFrom(const Enemy& summoner) {
    if (content == nullptr) return;
    const EnemyType* kind = content->findEnemy(summoner.type.invocar);
    if (kind == nullptr) return;
    if (livingWithId(enemies, summoner.type.invocar) >= nearestInt(summoner.type.invocar_max)) return;
    const Enemy self = summoner; // appending may move the summoner
    // The newcomer appears on the side facing the player and is launched that way: a summoner
    // standing right of the player uses -1, so both the offset and the speed point left.
    const float f = self.centerX() > player.centerX() ? -1.0f : 1.0f;
    const float x = self.centerX() + f * (self.box.w * 0.5f + kSummonGap);
    const float bottom = bottomOf(self.box);
    enemies.push_back(
        thrownEnemy(*this, self.type.invocar, *kind, x, bottom - kSummonRise, kSummonVx * f, kSummonVy));
    addEffect("polvo", "base", x, bottom - kSummonDustRise);
}

void Room::flameSurge(const Enemy& enemy) {
    const Enemy self = enemy; // the summons below appends
    // Waking comes before the summons, so the new enemy is not among those woken here. Bosses and
    // members of their groups are left asleep, as are enemies that are not guards.
    for (Enemy& other : enemies) {
        if (other.uid == self.uid || other.dead || grouped(other) || !isGuardKind(other.type.comportamiento))
            continue;
        wake(other);
    }
    summonFrom(self);
    shakeSeconds = std::max(shakeSeconds, kSurgeShakeSeconds);
    shakeStrength = std::max(shakeStrength, kSurgeShakeStrength);
    sound("llamarada", self.centerX(), self.box.y);
    say("¡Todas las llamas azules arden!");
}

// ================================================================ hazards

void Room::addCloud(float x, float y, float radius, Status status, float statusSeconds, double lifetime) {
    // Drift is not a parameter: a caller that wants a moving cloud sets vx on the last element
    // right after this call, as puff does for the queen.
    SporeCloud cloud;
    cloud.x = x;
    cloud.y = y;
    cloud.radius = radius;
    cloud.status = status;
    cloud.statusSeconds = statusSeconds;
    cloud.lifetime = lifetime;
    clouds.push_back(cloud);
}

void Room::puff(const Enemy& enemy) {
    const EnemyType& type = enemy.type;
    const float cx = enemy.centerX();
    const float top = enemy.box.y;
    const float radius = type.nube_radio;
    sound("esporas", cx, top);
    if (is(enemy, EnemyBehavior::Queen)) {
        // The queen releases one cloud on each side, and they drift apart. Setting the speed
        // through back() relies on addCloud having just appended that very cloud.
        for (const float g : {-1.0f, 1.0f}) {
            addCloud(cx + g * enemy.box.w * kQueenCloudSide, top + kCloudHalfShare * radius, radius,
                     type.nube, type.estado_duracion, type.nube_duracion);
            clouds.back().vx = kQueenCloudDrift * g;
        }
    } else if (is(enemy, EnemyBehavior::Moth)) {
        // Under a moth the cloud hangs below the body, in the path of whoever walks beneath; other
        // kinds release it above their head. Both offsets are shares of the radius, so a larger
        // cloud sits further out.
        addCloud(cx, bottomOf(enemy.box) + kCloudHalfShare * radius, radius, type.nube, type.estado_duracion,
                 type.nube_duracion);
    } else {
        addCloud(cx, top - kCloudAboveShare * radius, radius, type.nube, type.estado_duracion,
                 type.nube_duracion);
    }
    addEffect("polvo", "base", cx, top);
}

// Moves and ages the clouds, lets gusts blow them away and applies their status. A fading cloud
// keeps drifting until its lifetime ends but is no longer tested against gusts or the player.
void Room::updateClouds(double dt) {
    for (SporeCloud& cloud : clouds) {
        cloud.x += cloud.vx * static_cast<float>(dt);
        cloud.age += dt;
        if (!cloud.fading) {
            for (const Gust& gust : gusts) {
                if (distanceToBox(cloud.x, cloud.y, squareAround(gust.x, gust.y, kGustHalf)) > cloud.radius)
                    continue;
                cloud.fading = true;
                // Jumps the age to where the final fade begins, and max keeps a cloud already
                // nearer its end from living longer. With a lifetime of 6 and a fade of 1, a cloud
                // aged 2 goes to 5, while one aged 5.5 stays there.
                cloud.age = std::max(cloud.lifetime - kCloudFadeSeconds, cloud.age);
                cloud.vx = kCloudBlownSpeed * gust.dir;
                break;
            }
        }
        // A new cloud is harmless until the grace period has passed. The distance is taken to the
        // nearest point of the player's box and compared with a share of the radius, so the reach
        // that matters is not the full radius.
        if (!cloud.fading && !player.dead && cloud.age >= kCloudGrace &&
            distanceToBox(cloud.x, cloud.y, player.box) <= kCloudReachShare * cloud.radius) {
            afflictAndSay(*this, cloud.status, cloud.statusSeconds);
        }
    }
    std::erase_if(clouds, [](const SporeCloud& cloud) { return cloud.age >= cloud.lifetime; });
}

void Room::dropRocks(const Enemy& enemy) {
    sound("pisoton", enemy.centerX(), bottomOf(enemy.box));
    // The stomp is heard even when the type drops no rocks; zero or a negative number ends the
    // method here.
    const int n = nearestInt(enemy.type.rocas);
    if (n <= 0) return;
    const float pcx = player.centerX();
    const float ptop = player.box.y;
    for (int i = 0; i < n; ++i) {
        // Centres the row of rocks on the player: three rocks sit at -1, 0 and 1 spacings, four at
        // -1.5, -0.5, 0.5 and 1.5, each with some jitter. The position is fixed now, so moving
        // away during the delay avoids them.
        const float x = pcx + kRockSpacing * (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) +
                        random(-kRockJitter, kRockJitter);
        // The ceiling is sought from the player's head upwards, so rocks come from the roof of the
        // space the player is in. With no roof in range they start kOpenSky above the head.
        const float c = ceilingAbove(level, cellOf(x), cellOf(ptop), ptop - kOpenSky);
        Rock rock;
        rock.x = x;
        rock.y = c + kRockBelowCeiling;
        // Later rocks wait longer, so the row comes down one after another and not as a single
        // wall.
        rock.delay = kRockDelay + kRockDelayStep * static_cast<float>(i);
        rock.damage = enemy.type.danio_roca;
        rocks.push_back(rock);
        addEffect("polvo", "base", x, c + kRockDustBelowCeiling);
    }
}

void Room::updateRocks(double dt) {
    const auto d = static_cast<float>(dt);
    const float levelBottom = static_cast<float>(level.height) * kCellSize;
    for (Rock& rock : rocks) {
        // A waiting rock neither moves nor hits. The step that uses up the delay still skips the
        // fall, which begins on the next step.
        if (rock.delay > 0) {
            rock.delay -= d;
            continue;
        }
        rock.vy += kRockGravity * d;
        rock.y += rock.vy * d;
        if (!player.dead && content != nullptr &&
            overlaps(squareAround(rock.x, rock.y, kRockHalf), player.box)) {
            // The rock is spent on contact whatever hurt makes of it. The ground test still runs
            // afterwards, but done is a flag, so the dust and sound below are produced once.
            player.hurt(nearestInt(rock.damage), rock.x, content->combatTuning, true);
            rock.done = true;
        }
        // Ground is tested at the rock's lower edge and not its centre. The level's bottom is the
        // backstop for a rock that falls where there is no ground at all.
        const TileKind below = level.kindAt(cellOf(rock.x), cellOf(rock.y + kRockHalf));
        if (groundKind(below) || rock.y > levelBottom) rock.done = true;
        if (rock.done) {
            addEffect("polvo", "base", rock.x, rock.y);
            sound("roca", rock.x, rock.y);
        }
    }
    std::erase_if(rocks, [](const Rock& rock) { return rock.done; });
}

void Room::slam(const Enemy& enemy) {
    const float cx = enemy.centerX();
    const float bottom = bottomOf(enemy.box);
    sound("pisoton", cx, bottom);
    addEffect("polvo", "base", enemy.box.x + kSlamDustSide, bottom - kSlamDustRise);
    addEffect("polvo", "base", enemy.box.x + enemy.box.w - kSlamDustSide, bottom - kSlamDustRise);
    // Sound and dust have already been made, so a slam is noticed even when it misses. A player in
    // the air is spared whatever the distance, which makes jumping the way to avoid it.
    if (player.dead || !player.grounded || content == nullptr) return;
    // The reach is measured between centres: a body 40 wide with an alcance of 30 hits up to 50
    // away. The feet must also be at nearly the same height, so a player on another ledge is not
    // hit.
    if (std::fabs(player.centerX() - cx) <= enemy.box.w * 0.5f + enemy.type.alcance &&
        std::fabs(bottomOf(player.box) - bottom) <= kSlamFeetTolerance) {
        player.hurt(nearestInt(enemy.type.danio_golpe), cx, content->combatTuning, true);
    }
}

namespace {

// A root spike under x, on the first ground below the player's feet.
void raiseSpike(Room& room, float x, float damage) {
    const Level& level = room.level;
    // One pixel is taken off because the bottom of a standing player's box lies exactly on the
    // cell border and would otherwise name the row of the floor. The same adjustment is used for
    // the mycelium, so both agree on the row the player is in.
    const std::int32_t feet = cellOf(bottomOf(room.player.box) - 1.0f);
    const std::int32_t column = cellOf(x);
    for (std::int32_t row = feet; row < feet + kRootRows; ++row) {
        if (!groundKind(level.kindAt(column, row))) continue;
        const float y = static_cast<float>(row) * kCellSize;
        // Ground at or below the rubble line is already buried, so no spike rises there during the
        // collapse.
        if (room.collapse && y >= room.collapseY) return;
        // The spike starts at age 0 and does nothing yet. updateHeart ages it and lets it strike
        // once it breaks through, so the dust made here is the player's warning.
        room.rootStrikes.push_back(RootSpike{x, y, 0.0f, damage, false});
        room.addEffect("polvo", "base", x, y - kRootDustRise);
        return;
    }
}

} // namespace

void Room::rootStrike(const Enemy& enemy) {
    if (player.dead) return;
    const float pcx = player.centerX();
    const float damage = enemy.type.danio_golpe;
    raiseSpike(*this, pcx, damage);
    // In stage 3 a second spike comes up beside the first, on a random side. Both aim at where the
    // player stood when the event was handled.
    if (enemy.stage == 3) {
        const float r = random(0.0f, 1.0f);
        raiseSpike(*this, r < 0.5f ? pcx - kRootSecondSpike : pcx + kRootSecondSpike, damage);
    }
    sound("temblor", pcx, bottomOf(player.box));
}

// Adds at most one cell per call, next to either end of the carpet. The two stored edges mark how
// far it has spread, and the cell list holds what slows the player.
void Room::growMycelium(const Enemy& enemy) {
    const std::int32_t row = cellOf(bottomOf(enemy.box) - 1.0f);
    const auto reach = static_cast<std::int32_t>(enemy.type.vision / kCellSize);
    const std::int32_t middle = cellOf(enemy.centerX());
    // An empty carpet starts from the cells under the enemy's own body, which are not added to the
    // list. The small subtraction keeps a right side lying exactly on a cell border from claiming
    // the next cell. After checkBoss clears the carpet, any new growth starts here again.
    if (mycelium.empty()) {
        myceliumLeft = cellOf(enemy.box.x);
        myceliumRight = cellOf(enemy.box.x + enemy.box.w - 0.01f);
    }
    auto grow = [&](bool left) {
        const std::int32_t candidate = left ? myceliumLeft - 1 : myceliumRight + 1;
        // Written as a difference of 64-bit values: the edges may sit far out.
        if (std::llabs(std::int64_t{candidate} - middle) > reach) return false;
        // The carpet needs an empty cell with solid or breakable ground beneath it. A wall, a gap
        // or a platform therefore stops that side, because growth cannot skip a cell.
        if (level.kindAt(candidate, row) != TileKind::Empty) return false;
        if (!solidOrBreakable(level.kindAt(candidate, row + 1))) return false;
        (left ? myceliumLeft : myceliumRight) = candidate;
        mycelium.push_back(MyceliumCell{candidate, row});
        addEffect("polvo", "base", cellCentre(candidate),
                  static_cast<float>(row + 1) * kCellSize - kMyceliumDustRise);
        return true;
    };
    // The parity of the cell count alternates the side tried first: left with 0 cells, right with
    // 1. If that side refuses, the other is tried, so a carpet blocked on one side keeps growing
    // on the other.
    const bool leftFirst = mycelium.size() % 2 == 0;
    if (!grow(leftFirst)) grow(!leftFirst);
}

void Room::updateMycelium() {
    if (mycelium.empty() || player.dead || !player.grounded) return;
    const std::int32_t x = cellOf(player.centerX());
    const std::int32_t y = cellOf(bottomOf(player.box) - 1.0f);
    const bool onCarpet = std::any_of(mycelium.begin(), mycelium.end(),
                                      [&](const MyceliumCell& cell) { return cell.x == x && cell.y == y; });
    if (onCarpet) afflictAndSay(*this, Status::Slow, kMyceliumSlowSeconds);
}

// ================================================================== shots

void Room::updateSpits(double dt) {
    const auto d = static_cast<float>(dt);
    const float levelBottom = static_cast<float>(level.height) * kCellSize;
    // Within one step a shot moves, then may expire by range or owner, be turned by a gust, strike
    // something and finally meet a tile. Dead shots stay in the list until the end so each can
    // leave its spark.
    for (Spit& spit : spits) {
        spit.vy += spit.gravity * d;
        spit.x += spit.vx * d;
        spit.y += spit.vy * d;
        spit.travelled += std::hypot(spit.vx, spit.vy) * d;
        if (spit.range > 0 && spit.travelled >= spit.range) spit.dead = true;

        // A negative owner means the shot depends on nobody. A reflected shot no longer needs its
        // thrower either and flies on after that enemy's death.
        if (spit.owner >= 0 && !spit.reflected) {
            const Enemy* owner = enemyById(spit.owner);
            if (owner == nullptr || owner->dead || owner->bonePile) spit.dead = true;
        }

        // A shot that has ended this step strikes nothing more.
        const Box body = squareAround(spit.x, spit.y, kShotHalf);
        if (!spit.dead && spit.deflectable && !spit.reflected) {
            for (const Gust& gust : gusts) {
                if (!overlaps(body, squareAround(gust.x, gust.y, kGustHalf))) continue;
                spit.reflected = true;
                // Taking the absolute speed first sends the shot the way the gust blows, whichever
                // way it was flying: -100 met by a gust to the right becomes 100 times the
                // speed-up. Without vertical speed and gravity it then flies flat.
                spit.vx = std::fabs(spit.vx) * gust.dir * kReflectSpeedup;
                spit.vy = 0;
                spit.gravity = 0;
                addEffect("chispa", "base", spit.x, spit.y);
                break;
            }
        }

        // A shot turned by a gust this step is tested against enemies at once and skips the player
        // from now on. It may strike any living enemy, its own shooter included.
        if (!spit.dead && spit.reflected) {
            for (Enemy& enemy : enemies) {
                if (enemy.dead || !overlaps(enemy.box, body)) continue;
                // The source is placed behind the shot, at its position minus its speed, so it
                // lies on the side the shot came from. The break right after means the loop does
                // not go on over a list that the hit may have altered.
                hitEnemy(enemy, kReflectedDamageFactor * spit.damage, DamageType::Arrow, spit.x - spit.vx,
                         kReflectedKnockback);
                spit.dead = true;
                break;
            }
        } else if (!spit.dead && !player.dead && content != nullptr && overlaps(body, player.box)) {
            const float pcx = player.centerX();
            // The source is set just outside the player's edge on the side the shot came from.
            // Using the shot's own x would fail once it had passed the player's centre, as the
            // player would then seem to be facing away from it.
            const float sourceX = spit.vx > 0 ? player.box.x - kShotSourceBeyond
                                              : player.box.x + player.box.w + kShotSourceBeyond;
            const bool faces = player.facingLeft ? sourceX < pcx : sourceX > pcx;
            if (player.blocking && faces) {
                // A block raised within the parry window sends the shot back; an older block
                // merely stops it. Parrying works on every kind of shot, because deflectable is
                // asked only for gusts. The returned shot starts testing enemies on the next step.
                if (player.blockTime < kParryWindow) {
                    spit.reflected = true;
                    spit.vx = -kReflectSpeedup * spit.vx;
                    spit.vy = 0;
                    spit.gravity = 0;
                    sound("parada", spit.x, spit.y);
                    addPopup("¡Parada!", kMessage, pcx, player.box.y - kParryAbove);
                } else {
                    spit.dead = true;
                    sound("bloqueo", spit.x, spit.y);
                }
                addEffect("chispa", "base", spit.x, spit.y);
            } else {
                // Status and pull follow only if hurt reports that the hit landed, but the shot
                // ends either way. The owner is looked up again because the yank needs its present
                // position, and only hooks have a pull above 0.
                if (player.hurt(nearestInt(spit.damage), spit.x, content->combatTuning, true)) {
                    afflictAndSay(*this, spit.status, spit.statusSeconds);
                    const Enemy* owner = spit.pull > 0 ? enemyById(spit.owner) : nullptr;
                    if (owner != nullptr && player.yank(owner->centerX(), spit.pull))
                        sound("cadena", player.centerX(), player.centerY());
                }
                spit.dead = true;
            }
        }

        // The tile test comes last, so a shot reaching the player and a wall in the same step
        // still hits the player. Liquid stops shots as well, and the level's bottom catches those
        // that fall out.
        const TileKind kind = level.kindAt(cellOf(spit.x), cellOf(spit.y));
        if (kind == TileKind::Solid || kind == TileKind::Platform || kind == TileKind::Liquid ||
            kind == TileKind::Breakable || spit.y > levelBottom)
            spit.dead = true;
        if (spit.dead) addEffect("chispa", "base", spit.x, spit.y);
    }
    std::erase_if(spits, [](const Spit& spit) { return spit.dead; });
}

// ================================================ auras, wardens, alarms

void Room::updateAuras() {
    // Both flags are cleared and rebuilt on each call, so an aura ends by itself when its source
    // dies or moves away. Nothing else has to undo it.
    for (Enemy& e : enemies) {
        e.steadfast = false;
        e.hasted = false;
    }
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        Enemy& p = enemies[i];
        const bool bearer = is(p, EnemyBehavior::StandardBearer);
        if (!bearer && !is(p, EnemyBehavior::Drummer)) continue;
        if (p.dead || p.bonePile) {
            // bannerRaised makes the fall happen once: it is set while the bearer stands and
            // cleared after the stun has been dealt. A bearer that gets up from its bone pile
            // raises the standard again and can drop it again.
            if (!bearer || !p.bannerRaised) continue;
            // The standard falls.
            for (Enemy& other : enemies) {
                if (&other == &p || other.dead || grouped(other) || other.bonePile) continue;
                if (centreDistance(p, other) <= kAuraReach)
                    other.stun = std::max(other.stun, kStandardFallStun);
            }
            sound("estandarte", p.centerX(), p.centerY());
            say("¡Se desordenan!");
            p.bannerRaised = false;
            continue;
        }
        if (bearer) p.bannerRaised = true;
        for (Enemy& other : enemies) {
            if (&other == &p || other.dead || centreDistance(p, other) > kAuraReach) continue;
            (bearer ? other.steadfast : other.hasted) = true;
        }
    }
    for (Enemy& general : enemies) {
        if (!is(general, EnemyBehavior::General)) continue;
        // A general counts as guarded while a standing bearer or drummer is within a rectangle
        // around it. This reach is separate from the radius of the auras above, so helping others
        // and guarding the general can hold at different distances.
        general.guarded = std::any_of(enemies.begin(), enemies.end(), [&](const Enemy& e) {
            return (is(e, EnemyBehavior::StandardBearer) || is(e, EnemyBehavior::Drummer)) && !e.dead &&
                   !e.bonePile && std::fabs(e.centerX() - general.centerX()) <= kSupportReachX &&
                   std::fabs(e.centerY() - general.centerY()) <= kSupportReachY;
        });
    }
}

namespace {

// The first two living wardens of the list, or fewer.
std::vector<std::size_t> livingWardens(const std::vector<Enemy>& enemies) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        // A bone pile still counts as living, since only dead is tested. Positions come out in
        // list order, and both callers take the first two as the pair, which keeps their roles
        // consistent with each other.
        if (!enemies[i].dead && is(enemies[i], EnemyBehavior::Wardens)) found.push_back(i);
    }
    return found;
}

} // namespace

// Tells each warden how the other is, then runs their shared clock and the chain. partnerState is
// 0 with no partner, 1 with one standing and 2 with one in a bone pile.
void Room::updateWardens(double dt) {
    const std::vector<std::size_t> wardens = livingWardens(enemies);
    if (wardens.empty()) return;
    if (wardens.size() == 1) {
        enemies[wardens[0]].partnerState = 0;
        enemies[wardens[0]].partnerX = 0;
        return;
    }
    Enemy& a = enemies[wardens[0]];
    Enemy& b = enemies[wardens[1]];
    a.partnerState = b.bonePile ? 2 : 1;
    a.partnerX = b.centerX();
    if (a.bonePile) {
        b.partnerState = 2;
        b.partnerX = a.centerX();
        // With both in pieces at once nobody is left to rebuild the other, and each takes a final
        // blunt hit. If only one lies in pieces the fight goes on, but the clock and the chain
        // stop until it stands again.
        if (b.bonePile) {
            for (std::size_t at : wardens) {
                Enemy& w = enemies[at];
                w.takeHit(1.0f, w.centerX(), 0.0f, DamageType::Blunt, false);
            }
            say("¡Caen los dos a la vez!");
        }
        return;
    }
    b.partnerState = 1;
    b.partnerX = a.centerX();
    if (!(a.awake || b.awake) || b.bonePile) return;

    wardenClock += dt;
    // The whole number of lead periods elapsed, modulo 2, picks which warden gets anchor 0; the
    // other gets 1. With a period of 4 seconds, a clock at 5 gives 1 and picks the second, and a
    // clock at 9 gives 2 and picks the first again.
    const auto k = static_cast<std::size_t>(static_cast<std::int64_t>(wardenClock / kWardenLeadSeconds) % 2);
    enemies[wardens[k]].anchor = 0;
    enemies[wardens[1 - k]].anchor = 1;
    // The first sweep is set a full interval ahead, so the pair does not sweep the moment it
    // wakes. With an interval of 8, the first comes when the clock reaches 8 and the next no
    // sooner than 8 seconds after that.
    if (wardenNextSweep <= 0) wardenNextSweep = a.type.barrido_cada;
    if (wardenClock >= wardenNextSweep && !a.sweeping()) {
        wardenNextSweep = wardenClock + a.type.barrido_cada;
        for (std::size_t at : wardens) enemies[at].counter = 1;
        sound("cadena", (a.centerX() + b.centerX()) * 0.5f, a.box.y);
        say("¡Tensan la cadena!");
    }

    const WardenChain chain = wardenChain();
    if (!chain.present || !chain.taut || player.dead || content == nullptr) return;
    const float feet = std::max(bottomOf(a.box), bottomOf(b.box)) - kChainCatchFeet;
    const float pcx = player.centerX();
    const float left = std::min(chain.x1, chain.x2);
    const float right = std::max(chain.x1, chain.x2);
    // The chain catches only at the bottom of its swing, when its lowest point is near the floor.
    // The player must be between the ends, less a margin on each side, and have their feet down at
    // that height, so a jump clears it.
    if (chain.low >= feet && left + kChainCatchMargin < pcx && pcx < right - kChainCatchMargin &&
        bottomOf(player.box) >= feet) {
        // The nearer end of the chain is passed as the source of the hit.
        const float source = std::fabs(chain.x1 - pcx) < std::fabs(chain.x2 - pcx) ? chain.x1 : chain.x2;
        player.hurt(nearestInt(a.type.danio_cadena), source, content->combatTuning, false);
    }
}

// Works the chain out from the wardens' present state and stores nothing, so updateWardens and
// other callers get the same shape. With fewer than two wardens the result is returned as
// constructed, without present being set.
WardenChain Room::wardenChain() const {
    const std::vector<std::size_t> wardens = livingWardens(enemies);
    WardenChain chain;
    if (wardens.size() < 2) return chain;
    const Enemy& a = enemies[wardens[0]];
    const Enemy& b = enemies[wardens[1]];
    auto end = [](const Enemy& w, float& x, float& y) {
        x = w.centerX() + (w.facing < 0 ? -kChainEndAhead : kChainEndAhead);
        // A standing warden holds its end at a share of its height, while one in pieces leaves it
        // lying just above the floor.
        y = w.bonePile ? bottomOf(w.box) - kChainPileRise : w.box.y + kChainHoldShare * w.box.h;
    };
    end(a, chain.x1, chain.y1);
    end(b, chain.x2, chain.y2);
    const float mid = (chain.y1 + chain.y2) * 0.5f;
    const float ground = std::max(bottomOf(a.box), bottomOf(b.box));
    if (a.sweeping() && b.sweeping()) {
        // The lowest point swings on a cosine around the height of the ends. With mid at 100 and
        // ground at 141 it starts at 60, reaches 140 after half a period and is back at 60 after a
        // full one. The floor on the period keeps the divisor from becoming too small.
        const float period = std::max(kChainSlowestPeriod, a.type.espera);
        chain.low = mid - (ground - 1.0f - mid) *
                              std::cos(2.0f * std::numbers::pi_v<float> * a.sweepClock() / period);
        chain.taut = true;
    } else {
        // A slack chain hangs lower the closer its ends are, but keeps a least sag when they stand
        // far apart. The result is also held above the ground, so it does not sink into the floor
        // when the wardens meet.
        const float sag =
            std::max(kChainSagLeast, kChainSagMost - kChainSagPerPixel * std::fabs(chain.x2 - chain.x1));
        chain.low = std::min(mid + sag, ground - kChainAboveGround);
        chain.taut = false;
    }
    chain.present = true;
    return chain;
}

void Room::raiseAlarm(const Enemy& enemy) {
    const int self = enemy.uid;
    const float x = enemy.centerX();
    const float y = enemy.centerY();
    for (Enemy& other : enemies) {
        if (other.uid == self || other.dead || grouped(other)) continue;
        if (std::fabs(other.centerX() - x) <= kAlarmReachX && std::fabs(other.centerY() - y) <= kAlarmReachY)
            wake(other);
    }
    sound("alarma", x, y);
    say("¡La alarma!");
}

// Reaches the whole room, unlike raiseAlarm, and wakes guards of boss groups too. The message
// appears if there was at least one living guard, even if it was already awake.
void Room::alertGuardians() {
    bool woke = false;
    for (Enemy& enemy : enemies) {
        if (enemy.dead || !isGuardKind(enemy.type.comportamiento)) continue;
        wake(enemy);
        woke = true;
    }
    if (woke) say("¡Los guardianes despiertan!");
}

void Room::healGroup(const Enemy& enemy) {
    if (!grouped(enemy)) return;
    const float amount = enemy.type.curar_grupo;
    const int self = enemy.uid;
    for (Enemy& other : enemies) {
        if (other.uid == self || other.dead || other.type.jefe != enemy.type.jefe) continue;
        // heal returns what was really restored, and that is the figure shown, so a member at full
        // health gives no popup. The healer itself is left out by uid.
        const float healed = other.heal(amount);
        if (!(healed > 0)) continue;
        addEffect("chispa", "base", other.centerX(), other.centerY());
        addPopup(signedNumber("+", nearestInt(healed)), kHealing, other.centerX(), other.box.y - kHealAbove);
    }
}

// Steers loose bone pieces back to the enemy they fell from, and turns them into healing when they
// arrive.
void Room::updateBonePiles() {
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        Enemy& piece = enemies[i];
        if (piece.dead || !is(piece, EnemyBehavior::Bones)) continue;
        Enemy* owner = nullptr;
        for (Enemy& e : enemies) {
            // The owner is any living enemy whose invocar names this piece's id, and with several
            // the last in the list wins. A piece with no owner targets its own centre, so it has
            // nowhere to go.
            if (!e.dead && e.type.invocar == piece.id) owner = &e;
        }
        if (owner == nullptr) {
            piece.targetX = piece.centerX();
            continue;
        }
        piece.targetX = owner->centerX();
        // The piece must have landed as well as touch the owner; otherwise it would be taken back
        // while still flying out of the body. It then leaves as gone, without being marked dead.
        if (!piece.grounded || !overlaps(piece.box, owner->box)) continue;
        const float amount = owner->type.pieza;
        owner->heal(amount);
        addPopup(signedNumber("+", nearestInt(amount)), kHealing, owner->centerX(),
                 owner->box.y - kHealAbove);
        piece.gone = true;
    }
}

// The pointer refers into the enemy list and holds only until that list changes, so use it at once
// and do not keep it across an append. A uid that is not present gives null.
const Enemy* Room::enemyById(std::int32_t uid) const {
    for (const Enemy& enemy : enemies) {
        if (enemy.uid == uid) return &enemy;
    }
    return nullptr;
}

// ================================================================= bosses

bool Room::bossDefeated(std::string_view boss) const {
    return holds(memory, &WorldMemory::bosses, boss);
}

bool Room::bossAwake(std::string_view group) const {
    return std::any_of(enemies.begin(), enemies.end(),
                       [&](const Enemy& e) { return !e.dead && e.awake && e.type.jefe == group; });
}

// Combines two kinds of seal. A door with a boss stays shut until that boss has been defeated; one
// with closedBy shuts only while that group is awake and undefeated, which locks the player in for
// the fight and opens again if the group is no longer awake.
bool Room::doorSealed(const Door& door) const {
    if (!door.boss.empty() && !bossDefeated(door.boss)) return true;
    if (door.closedBy.empty() || bossDefeated(door.closedBy)) return false;
    return bossAwake(door.closedBy);
}

namespace {

// The boss's display name: its type's "nombre_jefe", else the group id.
std::string bossName(const GameContent* content, const std::string& id) {
    const EnemyType* type = content != nullptr ? content->findEnemy(id) : nullptr;
    return type != nullptr && !type->nombre_jefe.empty() ? type->nombre_jefe : id;
}

} // namespace

std::optional<std::pair<std::string, float>> Room::bossBar() const {
    // There is no bar before checkBoss has seen the group awake, nor after its defeat has been
    // recorded.
    if (bossId.empty() || !bossAwoken || bossDefeated(bossId)) return std::nullopt;
    const EnemyType* boss = content != nullptr ? content->findEnemy(bossId) : nullptr;
    float wholeHealth = 0;
    float wholeMax = 0;
    float splitHealth = 0;
    float splitMax = 0;
    bool splitting = false;
    for (const Enemy& e : enemies) {
        if (e.dead || e.type.jefe != bossId) continue;
        // Members are summed in two sets, those whose type breaks into fragments kept apart from
        // the rest. Dead members add nothing to either sum.
        if (e.type.fragmentos.empty()) {
            wholeHealth += e.hp;
            wholeMax += e.maxHp;
        } else {
            splitHealth += e.hp;
            splitMax += e.maxHp;
            splitting = true;
        }
    }
    const bool hasPieces = boss != nullptr && !boss->fragmentos.empty();
    const float w = hasPieces ? 0.5f : 1.0f;
    const float base = hasPieces ? 0.5f : 0.0f;
    float share = 0;
    if (splitting) {
        share = base + w * (splitMax >= 1.0f ? splitHealth / splitMax : splitHealth);
    } else {
        // The maximum is the greatest total checkBoss has seen, not that of the survivors. For a
        // group without fragments, two members of 100 with one dead therefore show 100 of 200,
        // half a bar, and not a full one.
        const float most = std::max(bossMaxHealth, wholeMax);
        share = most > 0 ? wholeHealth * w / most : 0.0f;
    }
    return std::make_pair(bossName(content, bossId), std::clamp(share, 0.0f, 1.0f));
}

// Detects the end of a boss fight and records it. The early return on a defeated boss makes
// everything below happen once, even though the dead may still be in the list on later steps.
void Room::checkBoss() {
    if (bossId.empty() || bossDefeated(bossId)) return;
    float wholeMax = 0;
    for (const Enemy& e : enemies) {
        if (!e.dead && e.type.jefe == bossId && e.type.fragmentos.empty()) wholeMax += e.maxHp;
    }
    bossMaxHealth = std::max(bossMaxHealth, wholeMax);
    bool alive = false;
    for (const Enemy& e : enemies) {
        if (e.type.jefe != bossId) continue;
        // Waking is noted before looking at whether the enemy is dead, so a member killed on the
        // step it woke still counts. Without bossAwoken, a room whose group is simply absent would
        // be recorded as a victory.
        if (e.awake) bossAwoken = true;
        if (!e.dead) alive = true;
    }
    if (alive || !bossAwoken) return;

    // The defeat goes into memory first, since doorSealed and bossBar read it from there. From
    // this point the boss's doors open and the bar is gone.
    remember(memory, &WorldMemory::bosses, bossId);
    bossJustDefeated = true;
    sound("jefe_vencido", player.centerX(), player.centerY());
    mycelium.clear();
    // Remaining clouds are pushed to the start of their fade, as a gust would do but without a new
    // drift. From then on they no longer affect the player.
    for (SporeCloud& cloud : clouds) {
        cloud.fading = true;
        cloud.age = std::max(cloud.age, cloud.lifetime - kCloudFadeSeconds);
    }
    addPopup(joined({"¡", bossName(content, bossId), " ha caído!"}), kAnnouncement, player.centerX(),
             player.box.y - kBossFallenAbove);
    writeDiary(joined({"jefe:", bossId}));
    // Chests, doors and cauldrons tied to this boss get a puff of dust to show that they have
    // changed. These loops only draw; nothing is unlocked in them.
    for (const Chest& chest : level.chests) {
        if (chest.boss == bossId) addEffect("polvo", "base", cellCentre(chest.x), cellCentre(chest.y));
    }
    for (const Door& door : level.doors) {
        if (door.boss == bossId)
            addEffect("polvo", "base", cellCentre(door.x), static_cast<float>(door.y) * kCellSize);
    }
    for (const Cauldron& cauldron : level.cauldrons) {
        if (cauldron.boss == bossId)
            addEffect("polvo", "base", cellCentre(cauldron.x), cellCentre(cauldron.y));
    }
}

void Room::updateThrone() {
    for (Enemy& king : enemies) {
        if (king.dead || !is(king, EnemyBehavior::TheFirst)) continue;
        // One awake-able helper is enough: a living guard outside any boss group that is neither
        // dormant nor in pieces. Since wake clears dormant, a flame surge that rouses sleeping
        // guards also gives the king more protectors.
        king.guarded = std::any_of(enemies.begin(), enemies.end(), [&](const Enemy& e) {
            return &e != &king && !e.dead && !e.bonePile && !e.dormant &&
                   isGuardKind(e.type.comportamiento) && !grouped(e);
        });
    }
}

void Room::colossusWaves(const Enemy& enemy) {
    const Box& box = enemy.box;
    // Sends one wave to each side by adding ordinary shots, so blocks, parries and walls treat
    // them as updateSpits treats any other. Their damage comes from the melee value danio_golpe,
    // while their speed is the type's shot speed.
    for (const float direction : {-1.0f, 1.0f}) {
        Spit wave;
        wave.x = box.x + 0.5f * box.w + kWaveStartShare * box.w * direction;
        wave.y = box.y + box.h - kWaveAboveFeet;
        wave.vx = direction * enemy.type.shotSpeed;
        wave.damage = enemy.type.danio_golpe;
        wave.sprite = "onda";
        wave.status = Status::Acid; // inert: no status seconds
        spits.push_back(std::move(wave));
    }
    addEffect("polvo", "base", box.x + kWaveDustSide, box.y + box.h - kWaveDustSide);
    addEffect("polvo", "base", box.x + box.w - kWaveDustSide, box.y + box.h - kWaveDustSide);
    sound("pisoton", box.x + box.w * 0.5f, box.y + box.h);
    shakeSeconds = std::max(shakeSeconds, kStompShakeSeconds);
    shakeStrength =
        std::max(shakeStrength,
                 isBossBehavior(enemy.type.comportamiento) ? kBossStompShakeStrength : kStompShakeStrength);
}

void Room::heartPulse(const Enemy& enemy) {
    const float cx = enemy.centerX();
    const float cy = enemy.centerY();
    sound("latido", cx, cy);
    shakeSeconds = std::max(shakeSeconds, kPulseShakeSeconds);
    shakeStrength = std::max(shakeStrength, kPulseShakeStrength);
    addEffect("latido_onda", "base", cx, cy);
    // Sound, shake and the ring appear at any distance. The drain and the fear need a living
    // player within the type's vision, measured as a circle between the two centres.
    if (player.dead || std::hypot(player.centerX() - cx, player.centerY() - cy) > enemy.type.vision) return;
    drainEnergy(*this, enemy.type.energia);
    if (player.frighten(enemy.type.estado_duracion, cx)) say("¡El latido te llena de miedo!");
}

// ====================================================== Heart and nails

bool Room::nailTaken(int floor) const {
    // Items without a nail carry 0; only the ten floors are nails.
    if (content == nullptr || floor < 1 || floor > kNailFloors) return false;
    const Inventory& inventory = player.inventory;
    // A nail may be a weapon or a key item, so both are searched. Possession is what counts: the
    // answer follows the inventory, and a nail that leaves it is no longer taken.
    for (const auto& [id, weapon] : content->weapons) {
        if (weapon.clavo == floor && inventory.hasWeapon(id)) return true;
    }
    for (const auto& [id, item] : content->keyItems) {
        if (item.clavo == floor && inventory.hasKeyItem(id)) return true;
    }
    return false;
}

// Returns the position of a living Heart past stage 2 that the player can touch, or -1. The box is
// widened by kHeartReach on all sides, which is why its size grows by twice that amount.
int Room::heartInReach() const {
    if (player.dead) return -1;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const Enemy& e = enemies[i];
        if (e.dead || !is(e, EnemyBehavior::Heart) || e.stage <= 2) continue;
        const Box reach{e.box.x - kHeartReach, e.box.y - kHeartReach, e.box.w + 2 * kHeartReach,
                        e.box.h + 2 * kHeartReach};
        if (overlaps(reach, player.box)) return static_cast<int>(i);
    }
    return -1;
}

bool Room::nailReady() const {
    const int i = heartInReach();
    if (i < 0) return false;
    // While some held nail has not been struck, reach is enough. After that one more strike is
    // allowed, but only once the Heart has arrived.
    if (nailsStruck < nailsTaken()) return true;
    return enemies[static_cast<std::size_t>(i)].heartArrived();
}

void Room::strikeNail(const ActionState& input) {
    if (!input.pressed(Action::Up) || !nailReady()) return;
    // The index can be used without a check because nailReady has just returned true, which
    // requires heartInReach to be 0 or more.
    Enemy& heart = enemies[static_cast<std::size_t>(heartInReach())];
    const float cx = player.centerX();
    if (nailsStruck < nailsTaken()) {
        int floor = 0;
        int counted = 0;
        // Finds the held nail whose turn it is, counting in floor order. Holding those of floors
        // 2, 5 and 7 with one already struck, the loop passes 2, stops at 5 and the label is the
        // fifth Roman numeral.
        for (int n = 1; n <= kNailFloors; ++n) {
            if (!nailTaken(n)) continue;
            if (counted == nailsStruck) {
                floor = n;
                break;
            }
            ++counted;
        }
        nailsStruck += 1;
        const std::string label = floor > 0 ? std::string(kRoman[static_cast<std::size_t>(floor - 1)])
                                            : std::to_string(nailsStruck);
        // Each held nail takes a fixed share of the Heart's maximum health, so its effect does not
        // shrink as the Heart weakens.
        heart.takeHit(kNailShare * heart.maxHp, cx, 0.0f, DamageType::Slash, true);
        addPopup(joined({"¡Clavo ", label, "!"}), kDamageNumber, heart.centerX(), heart.box.y - kNailAbove);
        shakeSeconds = std::max(shakeSeconds, kNailShakeSeconds);
        shakeStrength = std::max(shakeStrength, kNailShakeStrength);
    } else {
        nailsStruck += 1;
        // The last strike deals one more than the health that remains, whatever that is, so it
        // does not depend on how much the earlier nails took.
        heart.takeHit(heart.hp + 1.0f, cx, 0.0f, DamageType::Slash, true);
        addPopup("¡El décimo clavo!", kAnnouncement, heart.centerX(), heart.box.y - kNailAbove);
        shakeSeconds = std::max(shakeSeconds, kLastNailShakeSeconds);
        shakeStrength = std::max(shakeStrength, kLastNailShakeStrength);
    }
    addEffect("chispa", "base", (heart.centerX() + cx) * 0.5f, player.centerY());
    sound("clavo_hundido", heart.centerX(), heart.centerY());
}

// Runs the spikes first, whether or not a Heart is alive, then the nail hint, and last the
// collapse, which needs both the collapse flag and a living Heart.
void Room::updateHeart(double dt) {
    const auto d = static_cast<float>(dt);
    for (RootSpike& spike : rootStrikes) {
        const float before = spike.age;
        spike.age = before + d;
        // Comparing the age before and after the step finds the moment the spike breaks through,
        // so its sound and dust come once and not on every step it is out.
        const bool wasOut = before >= kSpikeBreaksAt && before < kSpikeSinksAt;
        const bool out = spike.age >= kSpikeBreaksAt && spike.age < kSpikeSinksAt;
        if (!wasOut && out) {
            sound("raiz_brota", spike.x, spike.y);
            addEffect("polvo", "base", spike.x - kSpikeDustSide, spike.y - kSpikeDustRise);
            addEffect("polvo", "base", spike.x + kSpikeDustSide, spike.y - kSpikeDustRise);
        }
        // The spike hurts for as long as it is out, but hit limits it to one blow. Its box stands
        // on the ground line and reaches upwards, so walking into a raised spike counts too.
        if (out && !spike.hit && !player.dead && content != nullptr &&
            overlaps(
                Box{spike.x - kSpikeHalfWidth, spike.y - kSpikeHeight, 2 * kSpikeHalfWidth, kSpikeHeight},
                player.box)) {
            player.hurt(nearestInt(spike.damage), spike.x, content->combatTuning, false);
            spike.hit = true;
        }
    }
    std::erase_if(rootStrikes, [](const RootSpike& spike) { return spike.age >= kSpikeGoneAt; });

    const auto heart = std::find_if(enemies.begin(), enemies.end(),
                                    [](const Enemy& e) { return !e.dead && is(e, EnemyBehavior::Heart); });
    if (!nailHintShown && nailReady()) {
        nailHintShown = true;
        say("Arriba: hunde un clavo en el Corazón");
    }
    if (!collapse || heart == enemies.end()) return;
    // Rubble and debris wait until this delay has run out, which gives the player a head start.
    if (collapseDelay > 0) {
        collapseDelay -= d;
        return;
    }
    // The rubble rises as y falls, and max stops it at collapseTop, so it does not climb without
    // end.
    collapseY = std::max(collapseTop, collapseY - kRubbleSpeed * d);
    debrisTimer -= d;
    if (debrisTimer <= 0 && !player.dead) {
        debrisTimer = kCollapseRockEvery;
        const float x = player.centerX() + random(-kCollapseRockSpread, kCollapseRockSpread);
        const float ceiling = ceilingAbove(level, cellOf(x), cellOf(player.box.y), player.box.y - kOpenSky);
        float damage = 1;
        for (const Enemy& e : enemies) {
            // Debris does half the Heart's blow, but at least 1: a danio_golpe of 30 gives 15, and
            // one of 1 gives 1 and not 0.5.
            if (is(e, EnemyBehavior::Heart)) damage = std::max(1.0f, 0.5f * e.type.danio_golpe);
        }
        Rock rock;
        rock.x = x;
        rock.y = ceiling + kRockBelowCeiling;
        rock.delay = kRockDelay;
        rock.damage = damage;
        rocks.push_back(rock);
        addEffect("polvo", "base", x, ceiling + kRockDustBelowCeiling);
    }
    // The player is lost once the rubble passes the middle of the body, not at the first touch of
    // the feet. The damage equals all the health left.
    if (!player.dead && collapseY < player.centerY() && content != nullptr) {
        player.hazardDamage(player.health, content->combatTuning);
        say("¡Te traga el derrumbe!");
    }
    for (Enemy& e : enemies) {
        // Other enemies go when even their top edge is below the rubble line, meaning they are
        // wholly buried. The Heart is exempt, because its absence would end the collapse.
        if (!e.dead && !is(e, EnemyBehavior::Heart) && e.box.y > collapseY) e.gone = true;
    }
}

void Room::startCollapse(const Enemy& heart) {
    collapse = true;
    collapseY = static_cast<float>(level.height) * kCellSize;
    collapseDelay = kCollapseDelay;
    debrisTimer = kCollapseRockEvery;
    // The limit lies below the place the Heart climbs to: its home raised by subida cells, plus
    // its height and a gap. With a home at 400, a climb of 160, a height of 40 and a gap of 20,
    // the rubble stops at 300.
    collapseTop = heart.homeY - kCellSize * heart.type.subida + heart.box.h + kRubbleBelowHeart;
    // A Heart outside any group has nothing to resume by; no empty entry is kept.
    if (!heart.type.jefe.empty()) remember(memory, &WorldMemory::lastPhase, heart.type.jefe);
    shakeSeconds = std::max(shakeSeconds, kCollapseShakeSeconds);
    shakeStrength = std::max(shakeStrength, kCollapseShakeStrength);
    sound("derrumbe", heart.centerX(), bottomOf(heart.box));
    say("¡Todo se derrumba! Sube tras el Corazón");
}

// Takes all nails out of the inventory, repairs the equipment slots that named them and returns
// how many were removed. Without content nothing can be recognised as a nail, so nothing changes.
int Room::returnNails() {
    if (content == nullptr) return 0;
    Inventory& inventory = player.inventory;
    int removed = 0;
    std::erase_if(inventory.weapons, [&](const std::string& id) {
        const WeaponStats* weapon = content->findWeapon(id);
        const bool nail = weapon != nullptr && weapon->clavo > 0;
        // Counting inside the predicate is exact because erase_if applies it once to each element.
        removed += nail ? 1 : 0;
        return nail;
    });
    std::erase_if(inventory.keyItems, [&](const std::string& id) {
        const KeyItemDef* item = content->findKeyItem(id);
        const bool nail = item != nullptr && item->clavo > 0;
        removed += nail ? 1 : 0;
        return nail;
    });
    // An equipped weapon that went back is replaced by the last held one of
    // its kind; one that stays is kept.
    auto refill = [&](std::string& slot, std::string_view fallback, WeaponKind kind) {
        // This must run after the removal, as it asks whether the weapon is still held. The
        // fallback is written first and replaced by any held weapon of the right kind, so the slot
        // is not left empty.
        if (inventory.hasWeapon(slot)) return;
        slot = std::string(fallback);
        for (const std::string& id : inventory.weapons) {
            const WeaponStats* weapon = content->findWeapon(id);
            if (weapon != nullptr && weapon->tipo == kind) slot = id;
        }
    };
    refill(inventory.melee, kStartingMelee, WeaponKind::Melee);
    refill(inventory.ranged, kStartingRanged, WeaponKind::Ranged);
    // A staff has no starting fallback, so the slot may end up empty. One that is still held is
    // kept, and an already empty slot is not filled.
    if (!inventory.staff.empty() && !inventory.hasKeyItem(inventory.staff)) {
        inventory.staff.clear();
        for (const std::string& id : inventory.keyItems) {
            if (content->findStaff(id) != nullptr) inventory.staff = id;
        }
    }
    // Comes last, once all three slots have their final values.
    syncEquipment();
    return removed;
}

} // namespace velmor
