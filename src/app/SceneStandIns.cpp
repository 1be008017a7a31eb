// STAND-INS, to be deleted once the real pieces exist; see SceneStandIns.h.
#include "app/SceneStandIns.h"

#include "app/GameScene.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/Text.h"

#include <algorithm>
#include <cstdio>

namespace velmor {

#if !__has_include("tools/AssetTools.h")
int runAssetCheck(const std::filesystem::path&) {
    std::fputs("--check no disponible todavía\n", stderr);
    return 1;
}

int runPngExport(const std::filesystem::path&, const std::filesystem::path&, int) {
    std::fputs("--export-png no disponible todavía\n", stderr);
    return 1;
}
#endif

#if !__has_include("tools/Capture.h")
int runCapture(const std::filesystem::path&, const std::filesystem::path&, const std::string&,
               const std::string&, const std::string&, int) {
    std::fputs("--captura no disponible todavía\n", stderr);
    return 1;
}
#endif

#if !__has_include("selftest/SelfTest.h")
int runSelfTest(const std::filesystem::path&) {
    std::fputs("--test no disponible todavía\n", stderr);
    return 1;
}
#endif

#if defined(VELMOR_GAME_SCENE_STAND_IN)
void GameScene::update(double dt, const Input&) {
    clock += dt;
    playTime += dt;
    savingTime = std::max(savingTime - dt, 0.0);
}

void GameScene::render(const SpriteLibrary& sprites, SDL_Renderer*) const {
    if (!content) return;
    drawText(sprites, content->font, "Nivel " + levelId, 8, 8, TextColor::Normal, true, 1, 255);
}

void GameScene::startNewGame() {
    startAt("1-1", "jugador");
}

void GameScene::startAt(const std::string& level, const std::string& at) {
    memory = WorldMemory{};
    endingMode = false;
    atChoice = false;
    endings.clear();
    endingName.clear();
    restLevel.clear();
    restSpawn.clear();
    playTime = 0;
    saveRequest = false;
    levelId = level;
    spawn = at;
}

void GameScene::startEnding(const std::string& level, const std::string& at, bool) {
    endingMode = true;
    endingName.clear();
    restLevel.clear();
    restSpawn.clear();
    levelId = level;
    spawn = at;
}

void GameScene::setContent(const GameContent* fresh) {
    content = fresh;
}

namespace {

SaveSet toSaveSet(const MemorySet& set) {
    return SaveSet(set.begin(), set.end());
}

MemorySet toMemorySet(const SaveSet& set) {
    return MemorySet(set.begin(), set.end());
}

} // namespace

SaveData GameScene::snapshot() const {
    SaveData data;
    data.mapLevel = levelId;
    data.spawn = spawn;
    data.playTime = playTime;
    data.restLevel = restLevel;
    data.restSpawn = restSpawn;
    data.chests = toSaveSet(memory.chests);
    data.walls = toSaveSet(memory.walls);
    data.secrets = toSaveSet(memory.secrets);
    data.bosses = toSaveSet(memory.bosses);
    data.notes = toSaveSet(memory.notes);
    data.levers = toSaveSet(memory.levers);
    data.lastPhase = toSaveSet(memory.lastPhase);
    data.atChoice = atChoice;
    data.endings = SaveSet(endings.begin(), endings.end());
    return data;
}

bool GameScene::loadSave(const SaveData& data) {
    if (!content) return false;
    startAt(data.mapLevel, data.spawn);
    memory.chests = toMemorySet(data.chests);
    memory.walls = toMemorySet(data.walls);
    memory.secrets = toMemorySet(data.secrets);
    memory.bosses = toMemorySet(data.bosses);
    memory.notes = toMemorySet(data.notes);
    memory.levers = toMemorySet(data.levers);
    memory.lastPhase = toMemorySet(data.lastPhase);
    atChoice = data.atChoice;
    endings = std::set<std::string>(data.endings.begin(), data.endings.end());
    playTime = data.playTime;
    restLevel = data.restLevel;
    restSpawn = data.restSpawn;
    return true;
}
#endif

} // namespace velmor
