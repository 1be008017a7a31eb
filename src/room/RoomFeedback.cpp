// What the player sees and hears of a step: effects, floating texts,
// particle bursts, experience orbs, the player's own sounds, hit-stop
// requests, and the seal's slimes and roots on level entry.
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor {

using namespace room_detail;

namespace {

constexpr float kSayAbove = 4.0f;     // px above the player's top
constexpr float kFactorAbove = 2.0f;  // px above the enemy's top
constexpr float kFactorNear = 24.0f;  // px: one announcement per spot ...
constexpr double kFactorRecent = 0.4; // ... per this many seconds
constexpr float kTwoPi = 6.2831855f;

// Applied when a particle ends its move inside a solid or breakable cell. The vertical speed is
// reversed and cut to a quarter, the horizontal speed keeps its direction and half its size: (60,
// 80) becomes (30, -20).
constexpr float kBounceVertical = -0.25f;
constexpr float kBounceHorizontal = 0.5f;

// Limits the orbs of one spawn; a larger reward makes each orb worth more instead of adding orbs.
constexpr int kMostOrbs = 8;
constexpr float kOrbFallTime = 0.4f;
constexpr float kOrbGravity = 400.0f;
constexpr float kOrbPickup = 6.0f;
constexpr float kOrbSpeedStart = 60.0f;
constexpr float kOrbSpeedGain = 400.0f; // px/s per second after falling
// Reached half a second after homing starts: 60 + 400 * 0.5 = 260.
constexpr float kOrbSpeedMost = 260.0f;

// Seal decorations.
constexpr std::array<const char*, 4> kSlimes = {"slime_verde", "slime_azul", "slime_rojo", "slime_amarillo"};
constexpr int kMostSlimes = 8;
// Random cells may never fit, so the tries are bounded and a cramped level ends up with fewer
// slimes than wanted.
constexpr int kSlimeAttempts = 400;
constexpr int kMostRoots = 20;
constexpr int kRootAttempts = 600;
constexpr int kSlimeClearX = 9; // cells kept free around spawns and doors
constexpr int kSlimeClearY = 5;
constexpr std::uint32_t kFnvStart = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

bool solidOrBreakable(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

} // namespace

// The effect lasts as long as its animation; without content the lifetime is 0.
void Room::addEffect(const std::string& sprite, const std::string& anim, float x, float y) {
    const double lifetime = content != nullptr ? content->animDuration(sprite, anim) : 0.0;
    effects.push_back(Effect{sprite, anim, x, y, 0.0, lifetime});
}

void Room::addPopup(std::string text, Popup::Kind kind, float x, float y) {
    popups.push_back(Popup{std::move(text), kind, x, y, 0.0});
}

// Repeats are recognised by text alone, whatever their kind or position, so a caller may repeat a
// message every step and still show it once while the first popup is in the list.
void Room::say(const std::string& text) {
    const bool shown =
        std::any_of(popups.begin(), popups.end(), [&](const Popup& p) { return p.text == text; });
    if (shown) return;
    addPopup(text, Popup::Kind::Gold, player.centerX(), player.box.y - kSayAbove);
}

// A factor of exactly 1 is silent. Otherwise the same word is held back while a recent one hangs
// nearby, measured only horizontally: with one at x = 100 aged 0.3 s, a hit at x = 120 adds
// nothing, but one at x = 124 does.
void Room::announceFactor(const Enemy& enemy, float factor) {
    if (factor == 1.0f) return;
    const bool weak = factor > 1.0f;
    const char* text = weak ? "¡Eficaz!" : "Resiste";
    const float x = enemy.centerX();
    const float y = enemy.box.y - kFactorAbove;
    for (const Popup& popup : popups) {
        if (popup.text == text && std::fabs(popup.x - x) < kFactorNear && popup.age < kFactorRecent) return;
    }
    addPopup(text, weak ? Popup::Kind::Gold : Popup::Kind::Plain, x, y);
}

// Throws count particles in random directions, each with 35 to 100 % of the speed and 60 to 100 %
// of the life. Each character of colours is one colour, handed out in turn: 5 particles with "WfY"
// get W, f, Y, W, f. An empty string must return early, since the modulo below would divide by
// zero.
void Room::burst(float x, float y, int count, float speed, std::string_view colours, float life,
                 float gravity, float lift) {
    if (colours.empty() || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        const float angle = sparkRandom(0.0f, kTwoPi);
        const float s = speed * sparkRandom(0.35f, 1.0f);
        const float l = life * sparkRandom(0.6f, 1.0f);
        Particle particle;
        particle.x = x;
        particle.y = y;
        particle.vx = std::cos(angle) * s;
        // y grows downwards, so subtracting lift pushes the whole burst upwards.
        particle.vy = std::sin(angle) * s - lift;
        particle.life = l;
        // life counts down in updateParticles while maxLife keeps the starting value.
        particle.maxLife = l;
        particle.gravity = gravity;
        particle.colour = colours[static_cast<std::size_t>(i) % colours.size()];
        particles.push_back(particle);
    }
}

void Room::celebrate() {
    burst(player.centerX(), player.centerY(), 26, 90.0f, "Y>W+", 0.9f, 120.0f, 60.0f);
}

void Room::feelImpacts(const std::vector<Impact>& impacts) {
    for (const Impact& impact : impacts) {
        if (impact.kind == Impact::Sword) {
            // The kill is tested before the boss, so killing a boss gives 0.08 s and not 0.055 s.
            hitStop = std::max(hitStop, impact.killed ? 0.08f : impact.boss ? 0.055f : 0.035f);
            burst(impact.x, impact.y, impact.killed ? 9 : 5, 95.0f, "WfY", 0.22f, 200.0f, 0.0f);
        } else if (impact.kind == Impact::ArrowHit) {
            burst(impact.x, impact.y, 3, 70.0f, "WY", 0.18f, 200.0f, 0.0f);
            // Arrows stop the action only when they kill; an ordinary arrow hit just throws
            // sparks.
            if (impact.killed) hitStop = std::max(hitStop, 0.035f);
        }
    }
    if (player.hasEvent(PlayerEvent::Hurt) && !player.dead) {
        hitStop = std::max(hitStop, 0.09f);
        burst(player.centerX(), player.centerY(), 7, 80.0f, "!rW", 0.3f, 220.0f, 0.0f);
    }
    // A block raised just in time lands harder.
    if (player.hasEvent(PlayerEvent::Blocked) && player.blocking && player.blockTime < 0.25f)
        hitStop = std::max(hitStop, 0.11f);
}

// Speed is updated before position, then the particle's point is tested against the level. Dead
// particles are erased after the loop, because erasing inside it would invalidate the iteration.
void Room::updateParticles(double dt) {
    const auto d = static_cast<float>(dt);
    for (Particle& p : particles) {
        p.vy += p.gravity * d;
        p.x += p.vx * d;
        p.y += p.vy * d;
        p.life -= d;
        if (solidOrBreakable(level.kindAt(cellOf(p.x), cellOf(p.y)))) {
            p.vy = kBounceVertical * p.vy;
            p.y -= 1.0f;
            p.vx = kBounceHorizontal * p.vx;
        }
    }
    std::erase_if(particles, [](const Particle& p) { return p.life <= 0; });
}

// Splits xp into at most 8 orbs without losing any. The first xp % n orbs carry one more: 19 xp
// gives 8 orbs, three of 3 and five of 2. With fewer than 8 xp there is one orb per point, so no
// orb is worth 0.
void Room::spawnOrbs(float x, float y, int xp) {
    if (xp <= 0) return;
    const int n = std::min(xp, kMostOrbs);
    for (int i = 0; i < n; ++i) {
        Orb orb;
        orb.x = x;
        orb.y = y;
        orb.vx = random(-50.0f, 50.0f);
        // Negative is upwards: every orb hops up first and then falls in updateOrbs.
        orb.vy = random(-140.0f, -70.0f);
        orb.xp = xp / n + (i < xp % n ? 1 : 0);
        orbs.push_back(orb);
    }
}

// An orb falls freely for 0.4 s, then flies to the player and pays its xp on contact. Orbs are not
// tested against the level here, so walls do not hold them back. Collected orbs are only marked
// and skipped; this method does not erase them.
void Room::updateOrbs(double dt) {
    const auto d = static_cast<float>(dt);
    const float tx = player.centerX();
    const float ty = player.centerY();
    // Several orbs may arrive in the same step; they share one chime.
    bool chimed = false;
    for (Orb& orb : orbs) {
        if (orb.collected) continue;
        orb.age += d;
        // With the player dead the orbs hang still, though their age keeps counting.
        if (player.dead) {
            orb.vx = orb.vy = 0;
        } else if (orb.age < kOrbFallTime) {
            orb.vy += kOrbGravity * d;
        } else {
            const float dx = tx - orb.x;
            const float dy = ty - orb.y;
            const float dist = std::hypot(dx, dy);
            // Besides collecting the orb, this keeps the divisions by dist below away from zero:
            // past this point dist is above 6.
            if (dist <= kOrbPickup) {
                if (!chimed) sound("xp", tx, ty);
                chimed = true;
                player.addXp(orb.xp);
                orb.collected = true;
                continue;
            }
            const float speed =
                std::min((orb.age - kOrbFallTime) * kOrbSpeedGain + kOrbSpeedStart, kOrbSpeedMost);
            // The velocity is replaced, not accelerated, so the orb drops what is left of its fall
            // and heads straight for the player's current centre. At age 0.65 s its speed is 0.25
            // * 400 + 60 = 160 px/s.
            orb.vx = dx / dist * speed;
            orb.vy = dy / dist * speed;
        }
        orb.x += orb.vx * d;
        orb.y += orb.vy * d;
    }
}

void Room::playerSounds() {
    const float x = player.centerX();
    const float y = player.centerY();
    if (player.hasEvent(PlayerEvent::Jump)) sound("salto", x, y);
    if (player.hasEvent(PlayerEvent::Swing)) {
        // Keeps the sound name within espada1 to espada4 whatever the swing counter holds.
        const int swing = std::clamp(player.swing, 1, 4);
        sound(joined({"espada", std::to_string(swing)}), x, y);
    }
    if (player.arrowFired) sound("arco", x, y);
    if (player.gustCast) sound("rafaga", x, y);
    if (player.airJumpCast) sound("impulso", x, y);
    if (player.hasEvent(PlayerEvent::Dash)) sound("paso", x, y);
    if (player.hasEvent(PlayerEvent::Faint)) sound("desmayo", x, y);
    if (player.hardLanding) sound("aterrizaje", x, y);
    if (player.hasEvent(PlayerEvent::Splash)) sound("agua", x, y);
}

// Old decorations are cleared before the conditions are tested, so a level that does not qualify
// ends up with none. Slimes are appended to enemies, which is not cleared here: a second call on
// the same list would add them again.
void Room::addSealEffects() {
    sealDecos.clear();
    if (content == nullptr || level.zone <= 3 || level.peligro <= 1.0f || !bossId.empty()) return;
    const int nails = nailsTaken();
    if (nails <= 0) return;

    // A level always gets the same slimes and roots for the same nail count:
    // the draws come from a state seeded by the level id, not from rng.
    std::uint32_t state = kFnvStart;
    for (const char byte : level.id) {
        // FNV-1a: xor first, then multiply. The cast to unsigned char keeps bytes above 127 from
        // being sign-extended, which would make the seed depend on the platform's char.
        state ^= static_cast<unsigned char>(byte);
        state *= kFnvPrime;
    }
    auto draw = [&]() {
        // Uses the upper 24 bits of the state, the same part that mapDraw takes.
        state = lcgStep(state);
        return state >> 8;
    };
    // At least 1, because these sizes are divisors in the modulo of each draw.
    const auto width = static_cast<std::uint32_t>(std::max(level.width, 1));
    // The last row is left out so that the cell below a slime is still in the level: with height
    // 12, y runs from 0 to 10 and y + 1 reaches at most 11.
    const auto slimeRows = static_cast<std::uint32_t>(std::max(level.height - 1, 1));
    const auto rootRows = static_cast<std::uint32_t>(std::max(level.height, 1));

    // True within 9 columns and 5 rows of a spawn or door, on either side, so a slime cannot
    // appear right beside an arriving player.
    auto nearEntrance = [&](std::int32_t x, std::int32_t y) {
        auto near = [&](std::int32_t px, std::int32_t py) {
            return std::abs(px - x) <= kSlimeClearX && std::abs(py - y) <= kSlimeClearY;
        };
        return std::any_of(level.spawns.begin(), level.spawns.end(),
                           [&](const SpawnPoint& s) { return near(s.x, s.y); }) ||
               std::any_of(level.doors.begin(), level.doors.end(),
                           [&](const Door& door) { return near(door.x, door.y); });
    };

    const int wantedSlimes = std::min(nails, kMostSlimes);
    int placed = 0;
    for (int attempt = 0; attempt < kSlimeAttempts && placed < wantedSlimes; ++attempt) {
        // Both draws happen before anything is rejected, so each try uses exactly two. Changing
        // their order or number moves the slimes, and also the roots, which continue from the same
        // state.
        const auto x = static_cast<std::int32_t>(draw() % width);
        const auto y = static_cast<std::int32_t>(draw() % slimeRows);
        if (level.kindAt(x, y) != TileKind::Empty || !solidOrBreakable(level.kindAt(x, y + 1)) ||
            nearEntrance(x, y))
            continue;
        // Types rotate by the number placed, not by the try: the fifth slime is of the first type
        // again.
        const std::string id = kSlimes[static_cast<std::size_t>(placed) % kSlimes.size()];
        const EnemyType* type = content->findEnemy(id);
        if (type == nullptr) continue;
        enemies.emplace_back(id, scaledForDanger(*type, level.peligro), x, y,
                             content->animDuration(id, "morir"));
        ++placed;
    }

    // Two roots per nail, so 3 nails want 6 roots and the cap of 20 is reached at 10 nails.
    const int wantedRoots = std::min(2 * nails, kMostRoots);
    int rooted = 0;
    for (int attempt = 0; attempt < kRootAttempts && rooted < wantedRoots; ++attempt) {
        const auto x = static_cast<std::int32_t>(draw() % width);
        const auto y = static_cast<std::int32_t>(draw() % rootRows);
        // A root needs an empty cell with a wall directly to its left. Roots may stand near
        // entrances, as they are only decorations and not enemies.
        if (level.kindAt(x, y) != TileKind::Empty || !solidOrBreakable(level.kindAt(x - 1, y))) continue;
        Placement root;
        root.sprite = "raiz_latiente";
        root.anim = "base";
        root.x = x;
        root.y = y;
        sealDecos.push_back(std::move(root));
        ++rooted;
    }
}

} // namespace velmor
