// Timed effects on the player: the seven statuses with their damage ticks,
// the wards against them, and the four potion effects.
#include "actors/Player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velmor {
namespace {

// Added on the step regeneration runs out, so float sums still reach the
// rounded total.
constexpr float kRegenerationFinish = 0.001f;

// Keeps values outside the enum from indexing the per-status arrays; at() itself does not check.
bool validStatus(Status status) {
    const auto value = static_cast<std::int32_t>(status);
    return value >= 0 && value < kStatusCount;
}

std::size_t at(Status status) {
    return static_cast<std::size_t>(status);
}

float countDown(float timer, float dt) {
    return std::max(0.0f, timer - dt);
}

// One damage tick of poison or acid while the status runs; never kills.
void tick(Player& p, Status status, float& timer, float every, float damage, float dt) {
    if (!p.hasStatus(status)) return;
    timer -= dt;
    if (timer > 0) return;
    // Adds to the timer instead of resetting it, so the overshoot counts towards the next tick:
    // with one tick per second, -0.02 becomes 0.98.
    timer += every;
    const int amount = nearestWhole(damage);
    if (amount > 0) p.statusDamage(amount);
}

} // namespace

bool Player::hasStatus(Status status) const {
    return validStatus(status) && statusTime[at(status)] > 0;
}

// Returns true only when the status starts. A repeat can lengthen the time but not shorten it, and
// a running ward refuses the status outright.
bool Player::afflict(Status status, float seconds) {
    if (!validStatus(status) || dead || !(seconds > 0) || wardTime[at(status)] > 0) return false;
    float& time = statusTime[at(status)];
    const bool began = !(time > 0);
    time = std::max(time, seconds);
    // Set only at the start, so the first damage waits a full interval and repeated poisoning does
    // not keep pushing the next tick back.
    if (began && status == Status::Poison) poisonTick = statusTuning.veneno_cada;
    if (began && status == Status::Acid) acidTick = statusTuning.acido_cada;
    if (status == Status::Sleep) {
        swing = 0;
        swingQueued = false;
        dashTimer = 0;
    }
    return began;
}

bool Player::frighten(float seconds, float fromX) {
    float& time = statusTime[at(Status::Fear)];
    const bool wasRunning = time > 0;
    if (!dead && seconds > 0 && !(wardTime[at(Status::Fear)] > 0)) time = std::max(time, seconds);
    // Tests the running time, not whether this call was accepted: while fear lasts, a refused call
    // still breaks off the attack and moves the source to fromX.
    if (time > 0) {
        swing = 0;
        swingQueued = false;
        drawing = false;
        fearFromX = fromX;
    }
    return !wasRunning && time > 0;
}

void Player::cure(Status status) {
    if (validStatus(status)) statusTime[at(status)] = 0;
}

void Player::startWard(Status status, float seconds, const std::string& potion) {
    if (!validStatus(status)) return;
    wardTime[at(status)] = seconds;
    wardPotion[at(status)] = potion;
    // The ward blocks only new afflictions, so one already running has to be ended here.
    cure(status);
}

void Player::startRegeneration(float amount, float seconds, const std::string& potion) {
    regenerationTime = seconds;
    // 50 health over 10 s gives 5 per second; no duration gives a rate of 0 instead of a division
    // by zero.
    regenerationRate = seconds > 0 ? amount / seconds : 0;
    regenerationCarry = 0;
    regenerationPotion = potion;
}

void Player::startFury(float seconds, float factor, float defense, const std::string& potion) {
    furyTime = seconds;
    furyFactor = factor;
    furyDefense = defense;
    furyPotion = potion;
}

void Player::startBreathing(float seconds, const std::string& potion) {
    breathingTime = seconds;
    breathingPotion = potion;
    air = maxAir;
}

void Player::startSight(float seconds, const std::string& potion) {
    sightTime = seconds;
    sightPotion = potion;
}

// Times run down before the ticks, so a status that ends in this step deals no last tick. Death
// stops the damage but not the countdowns.
void Player::updateStatuses(float dt) {
    for (float& ward : wardTime) ward = countDown(ward, dt);
    for (float& time : statusTime) time = countDown(time, dt);
    if (dead) return;
    tick(*this, Status::Poison, poisonTick, statusTuning.veneno_cada, statusTuning.veneno_danio, dt);
    tick(*this, Status::Acid, acidTick, statusTuning.acido_cada, statusTuning.acido_danio, dt);
}

void Player::updatePotionEffects(float dt) {
    furyTime = countDown(furyTime, dt);
    breathingTime = countDown(breathingTime, dt);
    sightTime = countDown(sightTime, dt);
    // Death discards the regeneration still left.
    if (!(regenerationTime > 0) || dead) {
        regenerationTime = 0;
        return;
    }
    // The last step heals only for the time left: with 0.01 s remaining, a 0.016 s step counts
    // 0.01.
    const float part = std::min(regenerationTime, dt);
    regenerationTime -= part;
    regenerationCarry += part * regenerationRate;
    if (regenerationTime <= 0) regenerationCarry += kRegenerationFinish;
    if (!(regenerationCarry >= 1)) return;
    // Whole points at once: the same as one at a time, however large the rate.
    const float whole = std::floor(regenerationCarry);
    // The fraction waits for later steps: a carry of 1.15 heals 1 and keeps 0.15.
    regenerationCarry -= whole;
    const std::int64_t healed = std::int64_t{health} + nearestWhole(whole);
    // Healing beyond the maximum is lost. The sum is 64-bit so that a huge rate cannot overflow
    // before the limit applies.
    health = static_cast<int>(std::min<std::int64_t>(maxHealth(), healed));
}

std::vector<ActiveEffect> Player::activeEffects() const {
    std::vector<ActiveEffect> list;
    const auto addTimed = [&](float seconds, const std::string& icon) {
        if (seconds > 0) list.push_back({icon, seconds});
    };
    addTimed(regenerationTime, regenerationPotion);
    addTimed(furyTime, furyPotion);
    addTimed(breathingTime, breathingPotion);
    addTimed(sightTime, sightPotion);
    for (int i = 0; i < kStatusCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!(wardTime[index] > 0)) continue;
        // A potion that gives several wards, or a ward beside another effect, appears once, with
        // the time of its first entry.
        const bool shown = std::any_of(list.begin(), list.end(),
                                       [&](const ActiveEffect& e) { return e.icon == wardPotion[index]; });
        if (!shown) list.push_back({wardPotion[index], wardTime[index]});
    }
    for (int i = 0; i < kStatusCount; ++i) {
        const auto status = static_cast<Status>(i);
        // Statuses are added without that check, each under its own icon.
        if (hasStatus(status)) list.push_back({statusIcon(status), statusTime[at(status)]});
    }
    return list;
}

} // namespace velmor
