#pragma once
// The self test's harness: scripted worlds stepped at a fixed 1/60 s, test
// levels built from a few map rows, a sound sink that only records, drivers
// for the scenes and the note fixtures.
#include "app/AudioEngine.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "level/Level.h"
#include "room/Room.h"
#include "room/WorldMemory.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
struct ChoiceScene;
struct GameScene;
struct TitleScene;
} // namespace velmor

namespace velmor::selftest {

// One frame of the self test.
inline constexpr double kFrame = 1.0 / 60.0;

// The runner's tables, set while it loads the data; a World copies every
// table whose pointer is set into its content.
struct TablePointers {
    const ProgressionTuning* progression = nullptr;
    const MagicTuning* magic = nullptr;
    const WeaponMap* weapons = nullptr;
    const PotionMap* potions = nullptr;
    const StatusTuning* status = nullptr;
    const KeyItemMap* keyItems = nullptr;
    const SpellMap* spells = nullptr;
    const StaffMap* staffs = nullptr;
    const IngredientMap* ingredients = nullptr;
};
extern TablePointers gTables;

// The actions held during one frame, in Action order.
struct Keys {
    ActionFlags held{};
};
Keys keys(std::initializer_list<Action> actions);
ActionFlags toArray(const Keys& keys);

// A float with one decimal, as the failure messages print it.
std::string fmt(float value);
// A tuning to the nearest whole number, halves away from zero.
int roundedInt(float value);
// Whole frames in seconds (worked out in single precision, divided in
// double, truncated); a non-finite or negative time gives 0 and a huge one
// is capped, so a strange tuning cannot hang a case.
int framesIn(float seconds);
inline constexpr int kMaxCaseFrames = 60 * 60 * 10;

// A level "prueba" of the given rows with the fixed test legend. Parse errors
// go to standard error, two blanks before each; the level is returned as
// filled either way.
Level makeLevel(const std::vector<std::string>& rows);
// The same for a whole level text.
Level parseTestLevel(const std::vector<std::string>& lines);
// The lines makeLevel parses.
std::vector<std::string> testLevelLines(const std::vector<std::string>& rows);

// A test level running in a Room exactly as in play.
struct World {
    Level level;
    GameContent content;
    WorldMemory memory;
    Room room;
    Input input;
    Player& player;

    World(const std::vector<std::string>& rows, const PlayerTuning& playerTuning,
          const CombatTuning& combatTuning, const EnemyTypeMap* types = nullptr);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // frames frames with the keys held (none when frames <= 0).
    void step(Keys held, int frames);
    // One frame with the keys held, then frames frames with nothing held.
    void tap(Keys held, int frames);
};

// A sound output that only remembers the requests.
struct RecordingSink : SoundSink {
    struct Play {
        std::string name;
        float volume = 0;
        float pan = 0;
    };
    std::vector<Play> plays;
    std::string lastMusic;

    void play(std::string_view name, float volume, float pan) override;
    void music(std::string_view name) override;
};

// Whether any event has exactly that name.
bool contains(const std::vector<Room::SoundEvent>& events, std::string_view name);

// Two frames of a game scene: one with the keys, one with nothing held.
void sceneSteps(GameScene& scene, Input& input, Keys held);
// frames frames of a game scene, each with the keys held (none when frames <= 0).
void gameFrames(GameScene& scene, Input& input, Keys held, int frames);
// One frame of the final-choice scene; its result code (ChoiceResult).
int choiceStep(ChoiceScene& scene, Input& input, Keys held);
// frames frames of the final-choice scene with nothing held.
void choiceFrames(ChoiceScene& scene, Input& input, int frames);
// One frame of the title scene; its result code.
int titleStep(TitleScene& scene, Input& input, Keys held);
// Types text into the focused field and confirms it (three scene frames).
int titleType(TitleScene& scene, Input& input, const std::string& text);

NoteDef testNote(const std::string& id, NoteVoice voice, const std::vector<std::string>& pages,
                 const std::string& trigger, const std::string& requirement);
// A copy of content whose note book holds only the six test notes, plus the
// level "prueba_notas" that places them.
GameContent notesContent(const GameContent& content);

} // namespace velmor::selftest
