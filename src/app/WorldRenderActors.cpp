/*
 * Turns the room's moving things into sprites, lines and dots. Most passes walk one of the room's
 * lists, skip entries that should not show and subtract the view offset. Shots and effects are
 * mostly placed by their centre, while enemies and the player are placed from their collision
 * boxes. Timing is read from the room or the frame clock, so nothing is remembered here between
 * frames. The passes do share the renderer's draw blend mode: those that fade lines or dots turn
 * blending on and set it to none when done.
 */
#include "app/WorldRender.h"
#include "app/WorldRenderInternal.h"
#include "content/GameContent.h"
#include "graphics/SpriteLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmor {

namespace {

constexpr int kFrozenTint = 0xFFB070;
constexpr int kWindSparkTint = 0x80FFFF;
constexpr int kWindArrowTint = 0x90FFFF;
// The player blinks while invulnerable: hidden for the first half of every period.
constexpr float kBlinkPeriod = 0.12f;
constexpr float kBlinkHidden = 0.06f;
// Indexed by the player's swing number minus one.
constexpr std::array<const char*, 4> kSlashAnims = {"golpe1", "golpe2", "golpe3", "golpe4"};
constexpr int kBoltSegments = 6;
constexpr int kAirSlots = 5;

} // namespace

using world::centred;

// Works in two loops so that the spiders' threads lie behind all the enemies, not just behind
// their own spider.
void drawEnemies(const WorldFrame& frame, ViewOffset view) {
    const SpriteLibrary& sprites = frame.sprites;
    const auto [tw, th] = sprites.size("hebra");
    for (const Enemy& enemy : frame.room.enemies) {
        if (enemy.dead || enemy.type.comportamiento != EnemyBehavior::Spider) continue;
        if (th < 1) break; // without thread art there is nothing to step by
        const float x = std::floor(enemy.homeX + enemy.box.w / 2 - static_cast<float>(tw) / 2 - view.x);
        // Stacks thread pieces from 4 px above the spider's home down to the top of its box. With
        // 8 px pieces, a home at 20 and a box at 40, they start at 16, 24 and 32. A last piece
        // that overshoots is covered where the spider's sprite is opaque.
        for (float y = enemy.homeY - 4; enemy.box.y > y; y += static_cast<float>(th)) {
            sprites.draw("hebra", "base", 0, x, std::floor(y - view.y));
        }
    }
    for (const Enemy& enemy : frame.room.enemies) {
        const auto [w, h] = sprites.size(enemy.id);
        const Box& box = enemy.box;
        const float x = box.x + box.w / 2 - static_cast<float>(w) / 2 - view.x;
        // Flying enemies are centred on their box, while the others stand on its bottom edge, so
        // art taller than the box does not sink into the floor.
        const float y = enemy.flies() ? box.y + box.h / 2 - static_cast<float>(h) / 2 - view.y
                                      : box.y + box.h - static_cast<float>(h) - view.y;
        DrawOptions options;
        options.flip = enemy.facing < 0 ? 1 : 0;
        options.flash = enemy.flash > 0;
        double time = enemy.dead ? enemy.deathClock : enemy.animClock;
        // Comes after the choice of clock so that it overrides it: a frozen enemy holds the start
        // of its current animation, dead or alive.
        if (enemy.frozen > 0) {
            options.tint = kFrozenTint;
            time = 0;
        }
        sprites.draw(enemy.id, enemy.anim(), time, x, y, options);
    }
}

void drawPlayer(const WorldFrame& frame, ViewOffset view) {
    const Player& player = frame.room.player;
    // Works on the invulnerable time: 0.17 leaves 0.05 and hides the player, 0.20 leaves 0.08 and
    // shows them. The early return drops the slash as well. A dead player is exempt, so the death
    // animation does not blink.
    if (!player.dead && player.invulnerable > 0 &&
        std::fmod(player.invulnerable, kBlinkPeriod) < kBlinkHidden)
        return;
    DrawOptions options;
    options.flip = player.facingLeft ? 1 : 0;
    // The sprite starts 4 px left of the box and 2 px above it, whichever way the player faces.
    const float px = player.box.x - 4 - view.x;
    const float py = player.box.y - 2 - view.y;
    frame.sprites.draw("aren", player.anim, player.animTime, px, py, options);
    // Swings count from 1; any value outside the table means no slash, which also keeps the index
    // below in range.
    if (player.swing < 1 || player.swing > static_cast<int>(kSlashAnims.size())) return;
    const std::string& slash = player.melee.tajo;
    const float sw = static_cast<float>(frame.sprites.size(slash).first);
    // Facing right the slash starts at px + 12; facing left it ends at px + 4. The two edges
    // mirror each other about px + 8, whatever the slash's width.
    const float sx = player.facingLeft ? px + 4 - sw : px + 12;
    frame.sprites.draw(slash, kSlashAnims[static_cast<std::size_t>(player.swing - 1)], player.swingTime, sx,
                       py, options);
}

// Called once for each value of `stuck`, so that the two groups can lie at different depths;
// finished arrows appear in neither.
void drawArrows(const WorldFrame& frame, ViewOffset view, bool stuck) {
    const SpriteLibrary& sprites = frame.sprites;
    for (const Arrow& arrow : frame.room.arrows) {
        if (arrow.done || arrow.stuck != stuck) continue;
        if (arrow.shot.harpoon) {
            // The chain goes first so that the hook covers its end.
            world::drawChain(sprites, frame.room, arrow.x, arrow.y, view);
            DrawOptions options;
            options.angle = arrow.angle;
            const SDL_FPoint at = centred(sprites, "gancho", arrow.x, arrow.y, view, false);
            sprites.draw("gancho", "base", 0, at.x, at.y, options);
            continue;
        }
        if (arrow.shot.wind && !arrow.stuck) {
            // Angles are in degrees, and beyond 90 either way the arrow points left, so its trail
            // lies to the right. This expects angles within -180 to 180.
            const float behind = (arrow.angle > 90 || arrow.angle < -90) ? 1.0f : -1.0f;
            constexpr std::uint8_t kSparkAlpha[] = {120, 80, 40};
            const auto [sparkW, sparkH] = sprites.size("chispa");
            // The sparks sit 11, 16 and 21 px behind the arrow and grow fainter with distance.
            // They are offset along x alone, so the trail stays level even when the arrow is
            // tilted.
            for (int i = 1; i <= 3; ++i) {
                DrawOptions spark;
                spark.alpha = kSparkAlpha[i - 1];
                spark.tint = kWindSparkTint;
                sprites.draw("chispa", "base", i * 0.05,
                             arrow.x + static_cast<float>(5 * i + 6) * behind - static_cast<float>(sparkW) / 2.0f -
                                 view.x,
                             arrow.y - static_cast<float>(sparkH) / 2.0f - view.y, spark);
            }
        }
        DrawOptions options;
        options.angle = arrow.angle;
        if (arrow.shot.wind) options.tint = kWindArrowTint;
        // The fixed 5 and 1.5 are half of a 10 by 3 px sprite; art of another size would sit off
        // its point.
        sprites.draw("flecha", "base", 0, arrow.x - 5 - view.x, arrow.y - 1.5f - view.y, options);
    }
}

void drawThrown(const WorldFrame& frame, ViewOffset view) {
    for (const ThrownPotion& potion : frame.room.thrownPotions) {
        DrawOptions options;
        options.angle = potion.spin;
        const SDL_FPoint at = centred(frame.sprites, potion.potion, potion.x, potion.y, view, false);
        frame.sprites.draw(potion.potion, "base", 0, at.x, at.y, options);
    }
}

void drawSpells(const WorldFrame& frame, ViewOffset view) {
    for (const SpellShot& shot : frame.room.spellShots) {
        std::string_view sprite = "hechizo_bola";
        // The kind is tested before the element, so a quake keeps its own sprite whatever its
        // element. Elements not named here use the ball.
        if (shot.kind == SpellKind::Quake) {
            sprite = "onda_sismica";
        } else if (shot.element == DamageType::Water) {
            sprite = "hechizo_chorro";
        } else if (shot.element == DamageType::Ice) {
            sprite = "hechizo_hielo";
        }
        DrawOptions options;
        options.flip = shot.vx < 0 ? 1 : 0;
        const SDL_FPoint at = centred(frame.sprites, sprite, shot.x, shot.y, view, true);
        frame.sprites.draw(sprite, "base", shot.age, at.x, at.y, options);
    }

    SDL_Renderer* renderer = frame.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const Bolt& bolt : frame.room.bolts) {
        // Fades in a quarter of a second: age 0 gives 255, 0.125 gives 127, and from 0.25 on it is
        // 0. The clamp keeps older bolts from casting a negative number to a byte.
        const auto alpha = static_cast<std::uint8_t>(255.0 * std::clamp(1.0 - 4.0 * bolt.age, 0.0, 1.0));
        std::array<SDL_FPoint, kBoltSegments + 1> points{};
        for (int i = 0; i <= kBoltSegments; ++i) {
            const float share = static_cast<float>(i) / kBoltSegments;
            float jag = 0;
            // The two ends stay exact and the inner points shift up or down by up to 4 px for
            // positive positions. With x0 = 100, the points 1 to 5 shift by 0, 4, -2, 2 and -4.
            // The shift depends on x0 and the point's number, so a bolt keeps its shape from frame
            // to frame.
            if (i > 0 && i < kBoltSegments) {
                const int base = static_cast<int>(std::trunc(bolt.x0)) + 7 * i;
                jag = static_cast<float>(2 * (base % 5 - 2));
            }
            points[static_cast<std::size_t>(i)] = {bolt.x0 + (bolt.x1 - bolt.x0) * share - view.x,
                                                   bolt.y0 + (bolt.y1 - bolt.y0) * share + jag - view.y};
        }
        // Two outer lines, one pixel below and above, with the middle line drawn last over them.
        constexpr struct {
            char colour;
            float shift;
        } kStrokes[] = {{'E', 1}, {'E', -1}, {'W', 0}};
        for (int i = 0; i < kBoltSegments; ++i) {
            const SDL_FPoint a = points[static_cast<std::size_t>(i)];
            const SDL_FPoint b = points[static_cast<std::size_t>(i + 1)];
            for (const auto& stroke : kStrokes) {
                world::setPaletteColour(renderer, frame.content, stroke.colour, alpha);
                SDL_RenderLine(renderer, a.x, a.y + stroke.shift, b.x, b.y + stroke.shift);
            }
        }
    }
    // Sets a fixed mode rather than the one found on entry, so a caller that wants blending
    // afterwards must turn it on again.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void drawRocks(const WorldFrame& frame, ViewOffset view) {
    for (const Rock& rock : frame.room.rocks) {
        // A rock still waiting out its delay is not shown.
        if (rock.delay > 0) continue;
        const SDL_FPoint at = centred(frame.sprites, "roca", rock.x, rock.y, view, true);
        frame.sprites.draw("roca", "base", 0, at.x, at.y);
    }
}

void drawGusts(const WorldFrame& frame, ViewOffset view) {
    for (const Gust& gust : frame.room.gusts) {
        DrawOptions options;
        options.flip = gust.dir < 0 ? 1 : 0;
        // Treats the position as the centre of a 16 px square, without asking for the sprite's
        // size.
        frame.sprites.draw("rafaga", "base", gust.age, gust.x - 8 - view.x, gust.y - 8 - view.y, options);
    }
}

void drawOrbs(const WorldFrame& frame, ViewOffset view) {
    for (const Orb& orb : frame.room.orbs) {
        const SDL_FPoint at = centred(frame.sprites, "xp", orb.x, orb.y, view, false);
        // Value and position shift the animation so that orbs do not pulse together: 5 xp at x 200
        // runs 0.5 + 2.0 = 2.5 s ahead of the clock.
        frame.sprites.draw("xp", "base", orb.xp * 0.1 + frame.clock + orb.x * 0.01, at.x, at.y);
    }
}

void drawParticles(const WorldFrame& frame, ViewOffset view) {
    SDL_Renderer* renderer = frame.renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const Particle& particle : frame.room.particles) {
        float alpha = 0;
        // Particles stay opaque until half their life is left, then fade evenly: 0.5 left of 2
        // gives 127. Without a positive maxLife the division is skipped and the dot stays fully
        // transparent.
        if (particle.maxLife > 0)
            alpha = std::trunc(255.0f * std::min(1.0f, 2.0f * particle.life / particle.maxLife));
        world::setPaletteColour(renderer, frame.content, particle.colour,
                                static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f)));
        // Floored after the view is subtracted, so each dot fills exactly one screen pixel.
        const SDL_FRect dot{std::floor(particle.x - view.x), std::floor(particle.y - view.y), 1, 1};
        SDL_RenderFillRect(renderer, &dot);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void drawEffects(const WorldFrame& frame, ViewOffset view) {
    for (const Effect& effect : frame.room.effects) {
        const SDL_FPoint at = centred(frame.sprites, effect.sprite, effect.x, effect.y, view, false);
        frame.sprites.draw(effect.sprite, effect.anim, effect.age, at.x, at.y);
    }
}

void drawAir(const WorldFrame& frame, ViewOffset view) {
    const Player& player = frame.room.player;
    // The negated test also stops a NaN, and it protects the division below from zero.
    if (player.dead || !(player.maxAir > 0)) return;
    const float f = player.air / player.maxAir;
    if (!(f < 1)) return;
    // Rounds up so that any air left shows at least one bubble: a share of 0.41 gives 2.05, hence
    // 3. At 0 the loop below draws nothing.
    const int bubbles = static_cast<int>(std::ceil(kAirSlots * f));
    const auto [w, h] = frame.sprites.size("burbuja");
    const int gap = w + 1;
    // Centres the row of five slots rather than the bubbles still shown, so the row empties from
    // the right without shifting. Bubbles 7 px wide give a gap of 8 and a row of 39 px.
    const float x0 = std::round(player.centerX() - static_cast<float>(kAirSlots * gap - 1) / 2.0f);
    const float y = player.box.y - static_cast<float>(h) - 6 - view.y;
    // The last bubble is special: it shows as broken while the head is under water, and whole
    // otherwise.
    if (bubbles == 1) {
        frame.sprites.draw("burbuja", player.headUnderwater ? "rota" : "llena", frame.clock, x0 - view.x, y);
        return;
    }
    for (int i = 0; i < bubbles; ++i) {
        frame.sprites.draw("burbuja", "llena", frame.clock, x0 + static_cast<float>(i * gap) - view.x, y);
    }
}

} // namespace velmor
