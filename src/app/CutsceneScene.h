#pragma once
// Plays one cutscene of the content: picture panels with a caption typed out
// letter by letter, optional rain and lightning, and a fade between panels.
// App starts it for the prologue, the two halves of an ending and the
// credits, and reads `finished` after every step.
#include "content/Cutscene.h"

#include <SDL3/SDL.h>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct GameContent;
struct Input;
struct SpriteLibrary;
struct Font;

// The typewriter starts this long into a panel and types this many code points a second.
inline constexpr double kCaptionDelay = 0.35;
inline constexpr double kCaptionRate = 32.0;
// A panel stays at least this long after its caption has finished typing.
inline constexpr double kCaptionLinger = 1.0;
// The fade out of one panel and into the next.
inline constexpr double kPanelChange = 0.45;
// The skip hint shows for this long after the start.
inline constexpr double kSkipHintTime = 4.0;
inline constexpr float kCaptionBandTop = 150.0f;
inline constexpr float kCaptionBandHeight = 30.0f;
inline constexpr float kCaptionLineHeight = 11.0f;
inline constexpr int kCaptionWrapWidth = 300;

struct CutsceneScene {
    const GameContent* content = nullptr;
    const Cutscene* cutscene = nullptr; // null when none is playing
    int panelIndex = 0;
    double panelClock = 0; // time on the current panel
    double totalClock = 0; // time since start
    double textClock = 0;  // the typewriter's clock
    bool changing = false; // the 0.45 s change to the next panel runs
    double changeClock = 0;
    bool finished = true; // over, or start found nothing to play

    // Plays the named cutscene from its first panel; false, and finished,
    // when the content lacks it or it has no panel.
    bool start(std::string_view name);
    // Moves to a panel (clamped) with its clocks reset; for the capture tool.
    void jumpTo(int index);
    // Takes new content. A cutscene being played is looked up again by its
    // id, so the scene never keeps a pointer into content that is gone; when
    // the new content lacks it, the scene finishes.
    void setContent(const GameContent* fresh);

    const CutscenePanel* current() const;
    // Code points of the current caption; 0 without a panel.
    int textLength() const;
    // Code points typed so far.
    int visibleChars() const;
    // The following panel at once; finishes after the last one.
    void next();

    void update(double dt, const Input& input);
    void render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const;

    // How long the current panel stays without an advance.
    double panelLimit() const;
    // Alpha 0..255 of the black over the whole screen.
    int fadeAlpha() const;
};

// Where and how large a picture of w x h logical pixels is drawn: wide
// pictures are doubled and panned over the panel's rectangle, smaller ones
// centred at their own size.
struct PicturePlacement {
    float x = 0;
    float y = 0;
    float scale = 1;
};
PicturePlacement placePicture(int width, int height, const CutscenePanel& panel, double panelClock);

// One rain streak's top end at time t; the streak runs to (x - 2.1, y + 6).
struct RainDrop {
    float x = 0;
    float y = 0;
};
RainDrop rainDrop(int index, float t);

// Alpha of the lightning flash over the screen: 200 for the bright flash,
// 120 for the faint one, 0 between them and for a period of 0.
int lightningAlpha(float period, double panelClock);

// Greedy wrap at single blanks: a word joins the line unless the widened
// line would be wider than maxWidth. A line's first word is never refused.
std::vector<std::string> wrapCaption(const Font& font, std::string_view text, int maxWidth);

// UTF-8 code points (bytes that are not continuation bytes), and the first n of them.
int codePointCount(std::string_view text);
std::string_view codePointPrefix(std::string_view text, int count);

} // namespace velmor
