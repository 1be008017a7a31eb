#include "actors/SplitMove.h"

#include <cmath>

namespace velmor {
namespace {

// No level is wider or taller than this many pieces; a longer move is cut to
// it rather than looping for ever.
constexpr float kLongestMove = 65536.0f;

template <class Piece> bool splitMove(float distance, Piece piece) {
    if (distance == 0 || !std::isfinite(distance)) return false;
    float left = std::fmax(-kLongestMove, std::fmin(kLongestMove, distance));
    while (left != 0) {
        const float part = std::fabs(left) > kMoveStep ? std::copysign(kMoveStep, left) : left;
        left -= part;
        if (piece(part)) return true;
    }
    return false;
}

} // namespace

bool moveXSplit(Box& box, float dx, const Level& level) {
    return splitMove(dx, [&](float part) { return moveX(box, part, level); });
}

bool moveYSplit(Box& box, float dy, const Level& level, bool landOnPlatforms) {
    return splitMove(dy, [&](float part) { return moveY(box, part, level, landOnPlatforms); });
}

} // namespace velmor
