/*
 * Flies a gust horizontally, one step per call: it ages first, then moves in short pieces and
 * probes for a wall after each. Expiry, a move that is not finite or a blocking cell sets done,
 * after which further updates do nothing. Just the wall case fills stopX and stopY.
 */
#include "actors/Gust.h"

#include "level/Collision.h"

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// The gust moves in pieces no longer than this, so a fast one cannot pass a
// one-cell wall between two probes.
constexpr float kGustPiece = 8.0f;
constexpr int kMostPieces = 4096;

bool blocks(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable;
}

} // namespace

Gust::Gust(int gustId, float startX, float startY, float direction, float gustSpeed, float gustLifetime)
    : id(gustId), x(startX), y(startY), dir(direction), speed(gustSpeed), lifetime(gustLifetime) {}

void Gust::update(double step, const Level& level) {
    if (done) return;
    age += step;
    if (age >= lifetime) {
        done = true;
        return;
    }
    const float move = dir * speed * static_cast<float>(step);
    if (!std::isfinite(move)) {
        done = true;
        return;
    }
    // A move of 20 px gives ceil(2.5) = 3 pieces of 6.67 px. The lower bound of 1 keeps a zero
    // move from dividing by zero.
    const int pieces = static_cast<int>(
        std::clamp(std::ceil(std::fabs(move) / kGustPiece), 1.0f, static_cast<float>(kMostPieces)));
    const float piece = move / static_cast<float>(pieces);
    for (int i = 0; i < pieces; ++i) {
        x += piece;
        const std::int32_t cellX = cellOf(x + dir * kGustProbe);
        const std::int32_t cellY = cellOf(y);
        if (blocks(level.kindAt(cellX, cellY))) {
            done = true;
            stopX = cellX;
            stopY = cellY;
            return;
        }
    }
}

} // namespace velmor
