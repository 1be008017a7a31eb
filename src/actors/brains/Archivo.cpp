/*
 * Drives three enemies of one area: one that stands still and raises an alarm, one that reuses the
 * swordsman with a lamp that can go out, and a three-stage boss. The boss's think step moves him
 * through his stages by health, then either sends him to scrape a note or lets him keep his
 * distance and throw. His hit function reaches into that work only through the aux timer, which
 * holds the scraping back. Results leave as raised events, with shot speeds stored in the Enemy
 * before the event.
 */
#include "actors/brains/Archivo.h"

#include "level/Level.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

constexpr float kCellF = static_cast<float>(kCellSize);

// ---- scribe
constexpr float kScribeMaxDy = 56.0f;
constexpr float kScribeAlarmPose = 1.2f;

// ---- archivist
constexpr float kArchivistStage2 = 2.0f / 3.0f; // of his health
constexpr float kArchivistStage3 = 1.0f / 3.0f;
constexpr float kThrowWindUp = 0.45f;
constexpr float kThrowPause[] = {1.0f, 0.7f, 0.55f}; // of "espera", by stage
constexpr float kKeepAwayNear = 60.0f;               // px (|dx|) he backs off inside
constexpr float kKeepAwayFar = 150.0f;               // ... and closes in beyond
constexpr float kRushShare = 1.8f;                   // of his speed, going for the note
constexpr float kNoteReach = 6.0f;                   // px from the note's centre to scrape
constexpr float kMinScrapeTime = 0.1f;
constexpr float kScrapePauseOnHit = 0.7f;
constexpr float kAfterScrapePause = 0.5f;

int sideOf(float d) {
    return d < 0 ? -1 : 1;
}

std::string_view walkOrIdle(const Enemy& e) {
    return std::fabs(e.vx) > 1 ? "caminar" : "idle";
}

// ---------------------------------------------------------------- scribe

void scribeThink(Enemy& e, float dt, const EnemySenses& s) {
    // It never walks. aim times the alarm pose and aux the wait of espera until the next alarm,
    // during which it does not look at the player at all.
    e.vx = 0;
    e.aim -= dt;
    e.aux -= dt;
    if (e.dead || e.aux > 0) return;
    const float dx = EnemyBrain::dxTo(e, s);
    if (!EnemyBrain::notices(e, dx, EnemyBrain::dyTo(e, s), kScribeMaxDy, s)) return;
    e.awake = true;
    e.aim = kScribeAlarmPose;
    e.aux = e.type.espera;
    e.raise(EnemyEvent::Alarm);
    e.facing = sideOf(dx);
}

bool alwaysHarmless(const Enemy&) {
    return true;
}

std::string_view scribeAnim(const Enemy& e) {
    return e.aim > 0 ? "alarma" : "idle";
}

// ---------------------------------------------------------------- lamplighter

bool lamplighterOnHit(Enemy& e, float&, DamageType type, float) {
    // Only wind puts the lamp out, and nothing here lights it again. The hit counts whatever its
    // type.
    if (type == DamageType::Wind) e.lampOut = true;
    return true;
}

// Returns literals rather than building a name, because a string_view into a temporary string
// would dangle. A name without a dark version passes unchanged.
std::string_view lamplighterAnim(const Enemy& e) {
    const std::string_view name = EnemyBrain::bruteAnim(e);
    if (!e.lampOut) return name;
    if (name == "idle") return "idle_apagado";
    if (name == "golpe") return "golpe_apagado";
    if (name == "caminar") return "caminar_apagado";
    if (name == "preparar") return "preparar_apagado";
    return name;
}

// ---------------------------------------------------------------- archivist

void archivistSpawn(Enemy& e) {
    e.stage = 1;
}

// The first note whose id equals the type's borra, or null. The pointer leads into level.notes and
// is used only within the step.
const NotePlacement* noteToScrape(const Enemy& e, const Level& level) {
    for (const NotePlacement& note : level.notes) {
        if (note.noteId == e.type.borra) return &note;
    }
    return nullptr;
}

// The walk towards or away from the player at his speed, where the floor
// allows; he ends the step facing the player either way.
void keepDistance(Enemy& e, float dx, const Level& level) {
    const float gap = std::fabs(dx);
    e.vx = 0;
    if (gap < kKeepAwayNear || gap > kKeepAwayFar) {
        // He turns to the walking direction first, since pathClear probes the side he faces. A
        // player 40 px to the right makes him face left and step back; between 60 and 150 px he
        // stands.
        e.facing = gap < kKeepAwayNear ? -sideOf(dx) : sideOf(dx);
        if (EnemyBrain::pathClear(e, level)) e.vx = static_cast<float>(e.facing) * e.type.velocidad;
    }
    e.facing = sideOf(dx);
}

void archivistThink(Enemy& e, float dt, const EnemySenses& s) {
    // Nothing in this step wakes him: he stands until awake is set from outside.
    if (e.dead || !e.awake) {
        e.vx = 0;
        return;
    }
    const Level& level = *s.level;
    // Both tests may pass in one step: with 300 health, a fall from 250 to 90 takes him from stage
    // 1 straight to stage 3.
    if (e.stage == 1 && e.hp < e.maxHp * kArchivistStage2) e.stage = 2;
    if (e.stage == 2 && e.hp < e.maxHp * kArchivistStage3) {
        e.stage = 3;
        // Replaces whatever he was doing, so a throw still in its wind-up is dropped.
        EnemyBrain::setPhase(e, kArchivistToTheNote, 0);
        e.aim = 0;
    }
    e.aim -= dt;
    e.cooldown -= dt;
    e.aux -= dt;
    // The timers above run in the air too; decisions wait for the ground.
    if (!e.grounded) return;

    // phaseFlag records that the note is dealt with. Once set, stage 3 uses the ordinary fight
    // below.
    if (e.stage == 3 && !e.phaseFlag) {
        if (const NotePlacement* note = noteToScrape(e, level)) {
            if (e.phase == kArchivistScraping) {
                // actionClock is the share of the work done, from 0 to 1: with raspar 4 each
                // second adds a quarter. The lower bound on raspar prevents a division by zero.
                e.vx = 0;
                // A recent hit holds the work back.
                if (e.aux <= 0) e.actionClock += dt / std::max(e.type.raspar, kMinScrapeTime);
                if (e.actionClock >= 1) {
                    e.phaseFlag = true;
                    e.raise(EnemyEvent::Scrape);
                    e.actionClock = 1;
                    EnemyBrain::setPhase(e, kArchivistFighting, 0);
                    e.cooldown = kAfterScrapePause;
                }
                return;
            }
            // note->x is a cell column; half a cell more gives its centre in pixels.
            const float toNote = (static_cast<float>(note->x) + 0.5f) * kCellF - e.centerX();
            if (std::fabs(toNote) <= kNoteReach) {
                e.vx = 0;
                EnemyBrain::setPhase(e, kArchivistScraping, 0);
            } else {
                e.facing = sideOf(toNote);
                e.vx = EnemyBrain::pathClear(e, level)
                           ? static_cast<float>(e.facing) * e.type.velocidad * kRushShare
                           : 0.0f;
            }
            return;
        }
        e.phaseFlag = true; // nothing of his on this wall: he fights on
    }

    const float dx = EnemyBrain::dxTo(e, s);
    const float dy = EnemyBrain::dyTo(e, s);
    if (e.phase == kArchivistThrowing) {
        e.vx = 0;
        if (e.aim > 0) return;
        // The fall during the flight, 0.5 * 420 * 0.75 * 0.75 = 118.125 px. For a player at the
        // same height the book leaves at -157.5 px/s, upwards. shotSpeed must not be negative, as
        // std::clamp needs its bounds in order.
        const float drop = 0.5f * kBookGravity * kBookFlightTime * kBookFlightTime;
        e.shotVx = std::clamp(dx / kBookFlightTime, -e.type.shotSpeed, e.type.shotSpeed);
        e.shotVy = (dy - drop) / kBookFlightTime;
        e.raise(EnemyEvent::Shot);
        EnemyBrain::setPhase(e, kArchivistFighting, 0);
        // The clamp keeps the index inside the three shares. With espera 2 the pauses are 2, 1.4
        // and 1.1 s.
        e.cooldown = e.type.espera * kThrowPause[std::clamp(e.stage, 1, 3) - 1];
        return;
    }

    e.facing = sideOf(dx);
    if (!s.playerVisible) {
        e.vx = 0;
    } else if (e.cooldown <= 0) {
        e.vx = 0;
        // The wind-up is timed by aim, not by the phase timer, hence the 0.
        EnemyBrain::setPhase(e, kArchivistThrowing, 0);
        e.aim = kThrowWindUp;
    } else {
        keepDistance(e, dx, level);
    }
}

// Damage is not reduced and finished work is kept. Each hit restarts the 0.7 s wait, so hits that
// come faster stop the scraping altogether.
bool archivistOnHit(Enemy& e, float&, DamageType, float) {
    if (e.phase == kArchivistScraping) e.aux = kScrapePauseOnHit;
    return true;
}

std::string_view archivistAnim(const Enemy& e) {
    if (e.phase == kArchivistScraping) return "raspar";
    if (e.phase == kArchivistThrowing) return "lanzar";
    return walkOrIdle(e);
}

} // namespace

BehaviorOps EnemyBrain::scribe() {
    BehaviorOps ops;
    ops.think = &scribeThink;
    ops.anim = &scribeAnim;
    ops.harmless = &alwaysHarmless;
    return ops;
}

BehaviorOps EnemyBrain::lamplighter() {
    // Starts from the swordsman's record, so thinking and strike box stay his; only the animation
    // and the hit reaction are replaced.
    BehaviorOps ops = swordsman();
    ops.anim = &lamplighterAnim;
    ops.onHit = &lamplighterOnHit;
    return ops;
}

BehaviorOps EnemyBrain::archivist() {
    BehaviorOps ops;
    ops.onSpawn = &archivistSpawn;
    ops.think = &archivistThink;
    ops.anim = &archivistAnim;
    ops.onHit = &archivistOnHit;
    return ops;
}

} // namespace velmor
