/*
 * Plays a cutscene as a row of panels, each with a picture, optional rain and lightning, and a
 * caption that types itself out. start picks the cutscene, update moves the clocks and decides
 * when a panel gives way to the next, and render draws the moment those clocks describe without
 * changing them. Separate clocks time the panel, its caption, the fade to the next panel and the
 * whole cutscene. The playing cutscene is a pointer into the content, so new content must come in
 * through setContent, which looks it up again. The finished flag tells the caller that playback is
 * over.
 */
#include "app/CutsceneScene.h"

#include "content/GameContent.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"
#include "level/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmor {
namespace {

// Below this a panel's duration would make the pan jump.
constexpr double kMinPanDuration = 0.1;
// The typewriter jumps just past the last code point, so rounding never leaves one out.
constexpr double kCaptionCompleteMargin = 0.01;
constexpr std::uint8_t kRainAlpha = 150;
constexpr std::uint8_t kCaptionBandAlpha = 190;
constexpr float kRainSpan = 360.0f; // drops wrap over a band wider than the view
constexpr float kRainFallHeight = 200.0f;
constexpr float kSkipHintMargin = 4.0f;
constexpr float kSkipHintTop = 3.0f;
constexpr const char* kSkipHint = "Esc: saltar";

bool pressed(const Input& input, Action action) {
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

void setColor(SDL_Renderer* renderer, const Palette& palette, char id, std::uint8_t alpha) {
    const Rgba c = palette.color(id);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, alpha);
}

void fillView(SDL_Renderer* renderer) {
    const SDL_FRect view{0.0f, 0.0f, kViewWidth, kViewHeight};
    SDL_RenderFillRect(renderer, &view);
}

// Seconds the whole caption takes to type, from the panel's start.
double typingTime(int length) {
    return static_cast<double>(length) / kCaptionRate + kCaptionDelay;
}

} // namespace

int codePointCount(std::string_view text) {
    int count = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter such as
    // "ñ" counts once.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

std::string_view codePointPrefix(std::string_view text, int count) {
    if (count <= 0) return {};
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Cuts where the next code point starts, never inside one: two code points of "año" give
        // the three bytes of "añ". The result is a view into the caller's text.
        if (seen == count) return text.substr(0, i);
        ++seen;
    }
    return text;
}

std::vector<std::string> wrapCaption(const Font& font, std::string_view text, int maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    // A flag rather than a test for an empty line, because a text that starts with a blank has an
    // empty first word that must still count.
    bool first = true;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = text.find(' ', start);
        const std::string_view word =
            text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        if (first) {
            line = word;
            first = false;
        } else {
            std::string widened = line + ' ';
            widened += word;
            // A word wider than the limit is not split; it gets a line to itself and sticks out.
            // Each break drops exactly one blank, which render relies on when it shares the typed
            // characters among the lines.
            if (textWidth(font, widened) > maxWidth) {
                lines.push_back(std::move(line));
                line = word;
            } else {
                line = std::move(widened);
            }
        }
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    // Runs for empty text too, so the result has at least one line, possibly empty.
    lines.push_back(std::move(line));
    return lines;
}

PicturePlacement placePicture(int width, int height, const CutscenePanel& panel, double panelClock) {
    PicturePlacement place;
    // A picture that fills the view's width when doubled is doubled and panned; a smaller one is
    // centred and ignores the pan.
    if (2 * width >= static_cast<int>(kViewWidth)) {
        const double duration = panel.duracion > kMinPanDuration ? panel.duracion : kMinPanDuration;
        const double p = panelClock / duration;
        // Eases in and out, and holds the end position once the duration is over, since a long
        // caption can keep the panel up longer. A quarter of the way in, s is 0.15625.
        const double s = p < 0 ? 0 : p > 1 ? 1 : p * p * (3 - 2 * p);
        const auto& pan = panel.paneo;
        const double ox = pan[0] + (pan[2] - pan[0]) * s;
        const double oy = pan[1] + (pan[3] - pan[1]) * s;
        // The pan is in picture pixels, floored before doubling so that the picture moves by whole
        // pixels of its own: an offset of 6.25 gives -12.
        place.x = static_cast<float>(-2.0 * std::floor(ox));
        place.y = static_cast<float>(-2.0 * std::floor(oy));
        place.scale = 2;
    } else {
        place.x = std::floor((kViewWidth - static_cast<float>(width)) / 2);
        place.y = std::floor((kViewHeight - static_cast<float>(height)) / 2);
    }
    return place;
}

RainDrop rainDrop(int index, float t) {
    // Position follows from index and time alone, so no drop needs stored state. Drop 1 at t = 1
    // has speed 1.25: x is 73 - 112.5 = -39.5, wrapped to 320.5, y is 526 wrapped to 126, and the
    // result is (300.5, 116).
    const float speed = 1.0f + 0.25f * static_cast<float>(index % 3);
    float x = std::fmod(static_cast<float>((73 * index) % 360) - 90.0f * t * speed, kRainSpan);
    // fmod keeps the sign of its first operand, and x drifts left into negative values.
    if (x < 0) x += kRainSpan;
    const float y = std::fmod(300.0f * t * speed + static_cast<float>((151 * index) % 200), kRainFallHeight);
    return {x - 20.0f, y - 10.0f};
}

int lightningAlpha(float period, double panelClock) {
    if (!(period > 0)) return 0;
    // The cycle starts at 60%, so the first flash comes after 0.4 of a period. With a period of 5
    // the strong flash starts at 2 s and the weaker one runs from 2.19 to 2.29 s.
    const double phase = std::fmod(0.6 * period + panelClock, static_cast<double>(period));
    if (phase < 0.07) return 200;
    if (phase > 0.19 && phase < 0.29) return 120;
    return 0;
}

bool CutsceneScene::start(std::string_view name) {
    cutscene = nullptr;
    if (content) {
        // A missing cutscene and one without panels are treated alike: start returns false and the
        // scene is finished at once.
        const auto found = content->cutscenes.find(name);
        if (found != content->cutscenes.end() && !found->second.panels.empty()) cutscene = &found->second;
    }
    finished = cutscene == nullptr;
    panelIndex = 0;
    panelClock = totalClock = textClock = changeClock = 0;
    changing = false;
    return cutscene != nullptr;
}

void CutsceneScene::jumpTo(int index) {
    if (!cutscene) return;
    const int last = static_cast<int>(cutscene->panels.size()) - 1;
    // The upper bound is never below zero, because start and setContent accept only cutscenes with
    // panels. The total clock is left alone, so a jump does not bring the skip hint back.
    panelIndex = std::clamp(index, 0, last);
    panelClock = textClock = changeClock = 0;
    changing = false;
}

void CutsceneScene::setContent(const GameContent* fresh) {
    std::string playing;
    // Copies the id out of the old content, which must therefore still be alive during this call.
    // The panel index and clocks are kept, so playback goes on at the same place.
    if (cutscene) playing = cutscene->id;
    content = fresh;
    if (!cutscene) return;
    cutscene = nullptr;
    if (fresh) {
        const auto found = fresh->cutscenes.find(playing);
        if (found != fresh->cutscenes.end() && !found->second.panels.empty()) cutscene = &found->second;
    }
    if (!cutscene) {
        finished = true;
        return;
    }
    // The new version may be shorter; past its end the cutscene is over.
    if (panelIndex >= static_cast<int>(cutscene->panels.size())) finished = true;
}

const CutscenePanel* CutsceneScene::current() const {
    // After the last panel the index equals the panel count, so callers must expect null here.
    if (!cutscene || panelIndex < 0 || panelIndex >= static_cast<int>(cutscene->panels.size()))
        return nullptr;
    return &cutscene->panels[static_cast<std::size_t>(panelIndex)];
}

int CutsceneScene::textLength() const {
    const CutscenePanel* panel = current();
    return panel ? codePointCount(panel->texto) : 0;
}

int CutsceneScene::visibleChars() const {
    if (textClock <= kCaptionDelay) return 0;
    const double typed = std::floor((textClock - kCaptionDelay) * kCaptionRate);
    const int length = textLength();
    // Compares as floating point before converting, so a large clock cannot overflow the int.
    return typed >= length ? length : static_cast<int>(typed);
}

void CutsceneScene::next() {
    if (!cutscene) {
        finished = true;
        return;
    }
    ++panelIndex;
    panelClock = textClock = changeClock = 0;
    changing = false;
    if (panelIndex >= static_cast<int>(cutscene->panels.size())) finished = true;
}

double CutsceneScene::panelLimit() const {
    const CutscenePanel* panel = current();
    // The panel stays at least until its caption has been typed and has lingered, even if its own
    // duration is shorter.
    const double typed = typingTime(textLength()) + kCaptionLinger;
    return panel ? std::max(static_cast<double>(panel->duracion), typed) : typed;
}

void CutsceneScene::update(double dt, const Input& input) {
    if (finished) return;
    totalClock += dt;
    // Skipping is tested before anything else, so it works during a fade as well.
    if (pressed(input, Action::Back) || pressed(input, Action::Leave)) {
        finished = true;
        return;
    }
    if (!current()) {
        finished = true;
        return;
    }
    // Only this branch advances the panel and caption clocks. During the change they stand still,
    // which freezes picture, rain and text under the fade, and presses to advance are ignored.
    if (!changing) {
        panelClock += dt;
        textClock += dt;
        const bool advance =
            pressed(input, Action::Accept) || pressed(input, Action::Jump) || input.mouseClicked;
        if (advance) {
            const int length = textLength();
            // The first press completes the caption and a second one leaves the panel. Without a
            // caption both counts are 0, so the first press already leaves.
            if (visibleChars() < length)
                textClock = typingTime(length) + kCaptionCompleteMargin;
            else
                changing = true;
        } else if (panelClock >= panelLimit()) {
            changing = true;
        }
        return;
    }
    changeClock += dt;
    if (changeClock >= kPanelChange) next();
}

int CutsceneScene::fadeAlpha() const {
    double a = 0;
    if (panelClock < kPanelChange) {
        a = 1 - panelClock / kPanelChange;
        // A panel left while still fading in keeps the darker of the two fades. If it was at 75%
        // black, it stays there until the fade-out passes 75%, instead of brightening first.
        if (changing) a = std::max(a, changeClock / kPanelChange);
    } else if (changing) {
        a = changeClock / kPanelChange;
    }
    if (!(a > 0)) return 0;
    return a > 1 ? 255 : static_cast<int>(a * 255);
}

void CutsceneScene::render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const CutscenePanel* panel = current();
    if (!panel || !content) return;
    const Palette& palette = content->assets.palette;
    // Needed for the alphas of rain, flash, caption band and fade to take effect; the mode is put
    // back at the end.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const auto [width, height] = sprites.size(panel->imagen);
    const PicturePlacement place = placePicture(width, height, *panel, panelClock);
    DrawOptions options;
    options.scale = place.scale;
    sprites.draw(panel->imagen, "base", panelClock, place.x, place.y, options);

    if (panel->lluvia > 0) {
        setColor(renderer, palette, 'u', kRainAlpha);
        const auto t = static_cast<float>(panelClock);
        for (int i = 0; i < panel->lluvia; ++i) {
            const RainDrop drop = rainDrop(i, t);
            SDL_RenderLine(renderer, drop.x, drop.y, drop.x - 2.1f, drop.y + 6.0f);
        }
    }

    // Drawn before the caption, so a flash lights the picture but does not wash out the text.
    if (const int flash = lightningAlpha(panel->relampagos, panelClock); flash > 0) {
        setColor(renderer, palette, 'W', static_cast<std::uint8_t>(flash));
        fillView(renderer);
    }

    if (!panel->texto.empty()) {
        setColor(renderer, palette, 'K', kCaptionBandAlpha);
        const SDL_FRect band{0.0f, kCaptionBandTop, kViewWidth, kCaptionBandHeight};
        SDL_RenderFillRect(renderer, &band);
        // Wraps the whole caption rather than the typed part, so a word does not hop to the next
        // line while it is being typed.
        const std::vector<std::string> lines = wrapCaption(content->font, panel->texto, kCaptionWrapWidth);
        const auto n = static_cast<float>(lines.size());
        float y = kCaptionBandTop + (kCaptionBandHeight - kCaptionLineHeight * n) / 2;
        int left = visibleChars();
        for (const std::string& line : lines) {
            const int points = codePointCount(line);
            if (left > 0) {
                // Centred by the full line's width, which keeps the line still as it fills up.
                const float x =
                    std::floor((kViewWidth - static_cast<float>(textWidth(content->font, line))) / 2);
                drawText(sprites, content->font, codePointPrefix(line, std::min(left, points)), x, y,
                         TextColor::Normal, true, 1, 255);
            }
            // The extra 1 is the blank dropped at the line break. With lines of 10 and 8
            // characters and 13 visible, the second line shows 13 - 10 - 1 = 2.
            left = std::max(0, left - points - 1);
            y += kCaptionLineHeight;
        }
    }

    // Uses the clock of the whole cutscene, so the hint does not return with each panel.
    if (totalClock < kSkipHintTime) {
        const float x =
            kViewWidth - static_cast<float>(textWidth(content->font, kSkipHint)) - kSkipHintMargin;
        drawText(sprites, content->font, kSkipHint, x, kSkipHintTop, TextColor::Gray, true, 1, 255);
    }

    // Comes last so that caption and hint fade together with the picture.
    if (const int fade = fadeAlpha(); fade > 0) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<std::uint8_t>(fade));
        fillView(renderer);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

} // namespace velmor
