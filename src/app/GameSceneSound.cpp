// The game scene's sounds: placed sounds fade out beyond the view and pan
// with their offset from its centre; the room's queue is drained once per
// world step, with the player's own feedback and the music choice.
#include "app/AudioEngine.h"
#include "app/GameScene.h"
#include "content/GameContent.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace velmor {

namespace {

constexpr float kHalfViewWidth = kViewWidth * 0.5f;
constexpr float kHalfViewHeight = kViewHeight * 0.5f;
// Pixels beyond the view's edge over which a sound fades to nothing.
constexpr float kFadeDistance = 200.0f;
// Pan at the view's edges and beyond.
constexpr float kMaxPan = 0.7f;

} // namespace

void GameScene::play(std::string_view name) {
    if (sink != nullptr) sink->play(name, 1.0f, 0.0f);
}

void GameScene::playAt(std::string_view name, float x, float y) {
    if (sink == nullptr) return;
    const float left = camera.x();
    const float top = camera.y();
    const float dx = x - (left + kHalfViewWidth);
    const float outside =
        std::max(std::fabs(dx) - kHalfViewWidth, std::fabs(y - (top + kHalfViewHeight)) - kHalfViewHeight);
    float volume = 1.0f;
    if (outside > 0) {
        volume = 1.0f - outside / kFadeDistance;
        if (volume <= 0) return;
    }
    const float pan = std::clamp(kMaxPan * dx / kHalfViewWidth, -kMaxPan, kMaxPan);
    sink->play(name, volume, pan);
}

void GameScene::updateSound() {
    const std::vector<Room::SoundEvent> queued = std::exchange(room.sounds, {});
    for (const Room::SoundEvent& event : queued) playAt(event.name, event.x, event.y);

    Player& player = room.player;
    if (player.hasEvent(PlayerEvent::Died))
        playAt("muerte", player.centerX(), player.centerY());
    else if (player.hasEvent(PlayerEvent::Hurt) && !player.onHazard)
        playAt("herido", player.centerX(), player.centerY()); // spikes have their own sound

    if (knownLevel < player.level) {
        play("subir_nivel");
        room.celebrate();
    }
    knownLevel = player.level;

    if (sink == nullptr) return;
    std::string piece;
    if (room.bossBar().has_value()) {
        piece = "jefe";
    } else if (const Level* current = level()) {
        piece = current->music;
    }
    sink->music(piece);
}

} // namespace velmor
