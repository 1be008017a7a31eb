// The step of play, the run (starting, entering levels, endings, content
// reloads), transitions, checkpoints, hazards, the seal, and the drawing of
// the interface.
#include "app/GameScene.h"

#include "app/AudioEngine.h"
#include "app/HudPlayer.h"
#include "app/WorldRender.h"
#include "content/GameContent.h"
#include "foundation/Input.h"
#include "graphics/SpriteLibrary.h"
#include "graphics/TextDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace velmor {

namespace {

// Seconds of fall at which the camera looks down.
constexpr float kLookDownSpeed = 220.0f;
// Below this horizontal speed a grounded player gets no look-ahead.
constexpr float kStillSpeed = 1.0f;
constexpr float kCellPixels = 16.0f;
constexpr std::string_view kCheckpointPrefix = "control";
// Heartbeat: the gap shrinks with each nail down to a floor; the volume
// grows with each nail, louder in a level that beats on its own.
constexpr float kBeatGap = 1.8f;
// With 5 nails the gap is 1.8 - 0.4 = 1.4 s. Eleven still give 0.92 s, and from the twelfth on the
// floor of 0.9 s holds.
constexpr float kBeatGapPerNail = 0.08f;
constexpr float kBeatGapMin = 0.9f;
constexpr float kBeatVolumePerNail = 0.06f;
constexpr float kBeatVolumeLevel = 0.4f;
constexpr float kBeatVolumeMax = 0.7f;
// Tremors come every 22 to 42 s and shake only from the third nail.
constexpr double kTremorSpread = 20.0;
constexpr double kTremorBase = 22.0;
// The next gap comes from the clock, not from a random source: at clock 50, 7.3 * 50 = 365, the
// remainder by 20 is 5, and 5 + 22 gives 27 s.
constexpr double kTremorStride = 7.3;
constexpr int kTremorNails = 3;
constexpr float kTremorShake = 0.8f;
constexpr float kTremorStrengthBase = 0.5f;
constexpr float kTremorStrengthPerNail = 0.25f;

// True only in the step where the action goes down; holding it gives no second press. The
// enumerator's value is the index into both arrays.
bool pressed(const Input& input, Action action) {
    const auto i = static_cast<std::size_t>(action);
    return input.held[i] && !input.previous[i];
}

// The cell under the middle of the player's feet.
std::pair<int, int> feetCell(const Player& player) {
    const Box& b = player.box;
    // Floor instead of a plain cast keeps cells left of or above 0 right. The 1 taken off the
    // bottom edge picks the cell the player stands in, not the floor below: a bottom edge at 160
    // gives 159 / 16, row 9 and not 10.
    return {static_cast<int>(std::floor((b.x + b.w * 0.5f) / kCellPixels)),
            static_cast<int>(std::floor((b.y + b.h - 1.0f) / kCellPixels))};
}

} // namespace

// ------------------------------------------------------------------ step

void GameScene::update(double dt, const Input& input) {
    // Both clocks run before any early return, so animations and the title card's time go on under
    // fades and overlays.
    clock += dt;
    levelClock += dt;
    if (content == nullptr || level() == nullptr) return;

    // finishTransition sets fade to 2, and the return leaves the first step of the fade back in to
    // the next update.
    if (fade == 1) {
        fadeClock += dt;
        if (fadeClock >= kFadeSeconds) finishTransition();
        return; // the world is frozen while the screen goes black
    }
    // Unlike the fade out, this half lets the step go on: overlays and the room run while the
    // picture returns. Leave, the inventory key, hazards and Up wait until fade is 0.
    if (fade == 2) {
        fadeClock += dt;
        if (fadeClock >= kFadeSeconds) fade = 0;
    }
    const bool settled = fade == 0;
    Player& player = room.player;

    // Reading is asked first because a note opened from the diary leaves inventoryOpen set; the
    // input has to reach the note on top. Each overlay returns, so room, autosave and play time
    // stand still beneath it.
    if (!readingNote.empty()) {
        updateReading(input);
        return;
    }
    if (levelMenuOpen()) {
        updateLevelMenu(input);
        return;
    }
    if (cauldronOpen) {
        updateCauldron(input);
        return;
    }
    if (tollDoor != nullptr) {
        updateToll(input);
        return;
    }
    if (inventoryOpen) {
        if (pressed(input, Action::Back) || pressed(input, Action::Leave)) {
            inventoryOpen = false;
            play("inventario");
        } else {
            updateInventory(input);
        }
        return;
    }
    if (settled) {
        if (pressed(input, Action::Leave)) {
            quitRequest = true;
            return;
        }
        // A dead player can still leave the game but can't open the inventory.
        if (!player.dead && pressed(input, Action::ToggleInventory)) {
            inventoryOpen = true;
            inventoryCursor = 0;
            play("inventario");
            return;
        }
    }

    // The hit-stop is counted in unscaled time. With 0.05 s left and steps of 0.02, two steps run
    // the room at 0.12 speed, and the third, which uses up the rest, runs at full speed.
    const double left = hitStop - dt;
    const double roomStep = left > 0 ? dt * kHitStopScale : dt;
    hitStop = std::max(left, 0.0);
    room.update(roomStep, input);
    // The room's request is read after its step, so a new hit slows things from the next step on.
    // The larger value wins, so a light hit can't cut a heavy one short; zeroing the field makes
    // each request count once.
    hitStop = std::max(hitStop, static_cast<double>(room.hitStop));
    room.hitStop = 0;

    // The exchange empties the request before the note opens, so it isn't opened again when the
    // note closes.
    if (!room.pendingReading.empty()) openReading(std::exchange(room.pendingReading, std::string()), false);

    updateAutosave(dt);
    updateCheckpoints();
    if (room.bossJustDefeated) {
        room.bossJustDefeated = false;
        saveRequest = true;
    }

    // Only a grounded player counts as still. In the air the look-ahead follows the facing even
    // without horizontal speed.
    const bool still = player.grounded && std::fabs(player.vx) <= kStillSpeed;
    const float lookAhead = still ? 0.0f : (player.facingLeft ? -1.0f : 1.0f);
    camera.follow(dt, player.box, room.level, lookAhead, player.vy > kLookDownSpeed);

    // Runs after the checkpoints, so one touched in this very step is already the spawn, and
    // before Up is handled, so a hazard takes precedence over a door.
    checkHazardsAndDeath();
    updateSound();
    updateSeal(dt);

    // fade is read afresh instead of using settled: the hazard check above may have just begun a
    // transition, and a door used now would overwrite it.
    if (fade == 0 && !player.dead && pressed(input, Action::Up)) useWhatIsHere();
    // Last, so that popups raised by this step's Up press are seen too.
    yieldBannerToPopups();
}

void GameScene::yieldBannerToPopups() {
    const Level* current = level();
    if (!(levelClock < kBannerSeconds) || current == nullptr) return;
    const SDL_FRect band = levelBannerBand(content->zoneName(current->zone), current->title);
    // Where the next frame draws them: the camera and shake of this step.
    const ViewOffset view = viewOffset(camera, clock, shakeStrength);
    const float height = static_cast<float>(content->font.height + 1); // and the shadow
    const bool crossing = std::any_of(room.popups.begin(), room.popups.end(), [&](const Popup& popup) {
        const float top = popupTop(popup, view);
        // Strict comparisons: a popup that merely touches the band's upper or lower edge doesn't
        // count as crossing.
        return top < band.y + band.h && top + height > band.y;
    });
    if (crossing) levelClock = kNoBannerClock;
}

void GameScene::updateAutosave(double dt) {
    savingTime = std::max(savingTime - dt, 0.0);
    playTime += dt;
    autosaveClock += dt;
    // While the player is dead the clock keeps growing without a request, so an overdue autosave
    // is raised in the first living step that gets here.
    if (autosaveClock >= kAutosaveSeconds && !room.player.dead) {
        autosaveClock = 0;
        saveRequest = true;
    }
}

void GameScene::updateCheckpoints() {
    const Player& player = room.player;
    if (player.dead || !player.grounded) return;
    const auto [column, row] = feetCell(player);
    for (const SpawnPoint& point : room.level.spawns) {
        if (point.name.size() < kCheckpointPrefix.size() || !point.name.starts_with(kCheckpointPrefix))
            continue;
        // The name test keeps the current checkpoint from asking for a save in each step the
        // player stands there. The row must match exactly, the column may be one off: a point at
        // column 10 takes feet in columns 9 to 11.
        if (point.name == spawn || point.y != row || std::abs(point.x - column) > 1) continue;
        // A death comes back here only while no rest point is set: the cauldron
        // last rested at wins, whatever level it is in.
        spawn = point.name;
        saveRequest = true;
        room.say("Punto de control");
        play("control");
    }
}

void GameScene::checkHazardsAndDeath() {
    // No hazard counts during a fade, not even the fade in, when the room already runs. This also
    // keeps a transition from being started again while one is under way.
    if (fade != 0 || content == nullptr) return;
    Player& player = room.player;
    const CombatTuning& combat = content->combatTuning;
    if (player.dead) {
        if (player.deathTime >= kDeathDelaySeconds) beginTransition(Pending::Death, "", "");
        return;
    }
    if (player.belowLevel) {
        // The damage comes first because it decides between the two transitions. A fatal fall goes
        // to black at once, without the wait a death elsewhere gets.
        player.hazardDamage(nearestWhole(combat.danio_caida), combat);
        beginTransition(player.dead ? Pending::Death : Pending::Hazard, "", "");
        return;
    }
    if (player.onHazard) {
        player.hazardDamage(nearestWhole(combat.danio_pinchos), combat);
        playAt("pinchos", player.centerX(), player.centerY());
        // A death on spikes lies the usual moment before the fade.
        if (!player.dead) beginTransition(Pending::Hazard, "", "");
    }
}

void GameScene::updateSeal(double dt) {
    const auto step = static_cast<float>(dt);
    if (room.shakeSeconds > 0) {
        // A new shake merges with the running one: the longer time and the greater strength are
        // kept, even when they come from different shakes. Clearing the room's fields takes the
        // request once.
        shakeTime = std::max(room.shakeSeconds, shakeTime);
        shakeStrength = std::max(room.shakeStrength, shakeStrength);
        room.shakeSeconds = 0;
        room.shakeStrength = 0;
    }
    shakeTime -= step;
    if (shakeTime <= 0) {
        shakeTime = 0;
        shakeStrength = 0;
    }

    const Level* current = level();
    // Everything below is for zones above 3. Elsewhere both timers simply pause, while the shake
    // above works in every zone.
    if (current == nullptr || current->zone <= 3) return;
    const int nails = room.nailsTaken();
    if (nails <= 0 && !current->latido) return;
    const auto n = static_cast<float>(nails);

    heartbeatTimer -= step;
    if (heartbeatTimer <= 0) {
        heartbeatTimer = std::max(kBeatGapMin, kBeatGap - kBeatGapPerNail * n);
        // Three nails give 0.18, or 0.58 in a level with latido set; the sum is capped at 0.7.
        const float volume =
            std::min(kBeatVolumeMax, kBeatVolumePerNail * n + (current->latido ? kBeatVolumeLevel : 0.0f));
        if (sink != nullptr && volume > 0) sink->play("latido", volume, 0.0f);
    }
    tremorTimer -= step;
    if (tremorTimer <= 0) {
        // The timer is set anew even with too few nails, so the rhythm goes on and the third nail
        // shakes at the next expiry, not at once. Three nails give a strength of 0.75 + 0.5 =
        // 1.25.
        tremorTimer = static_cast<float>(std::fmod(kTremorStride * clock, kTremorSpread) + kTremorBase);
        if (nails >= kTremorNails) {
            shakeTime = kTremorShake;
            shakeStrength = kTremorStrengthPerNail * n + kTremorStrengthBase;
            play("temblor");
        }
    }
}

// One press does one thing: a door comes before a cauldron, and a cauldron before a note.
void GameScene::useWhatIsHere() {
    const auto [column, row] = feetCell(room.player);
    if (const Door* door = room.level.doorAt(column, row)) {
        // The seal is tested before the toll, so a sealed door never asks for payment. A toll
        // whose name the room counts as a defeated boss opens like a door without one.
        if (room.doorSealed(*door)) {
            room.say("Las raíces sellan la puerta");
            play("puerta_sellada");
        } else if (door->toll.empty() || room.bossDefeated(door->toll)) {
            beginTransition(Pending::Door, door->targetLevel, door->targetSpawn);
            play("puerta");
        } else {
            // Points into the room's own level, so whatever replaces that level must clear it
            // first, as enterLevel and setContent do.
            tollDoor = door;
            tollCursor = 0;
            play("menu_aceptar");
        }
        return;
    }
    if (const Cauldron* cauldron = room.cauldronHere()) {
        cauldronOpen = true;
        cauldronPage = 0;
        cauldronCursor = 0;
        cauldronSpawn = cauldron->name;
        play("caldero");
        return;
    }
    if (const NotePlacement* note = room.noteHere()) {
        const std::string id = note->noteId; // taking it may change the room's lists
        // A scraped note is opened without being taken; any other is taken first and then opened.
        if (room.noteScraped(id)) {
            openReading(id, true);
        } else {
            room.takeNote(id);
            openReading(id, false);
        }
    }
}

// ------------------------------------------------------------------- run

void GameScene::startNewGame() {
    startAt("1-1", "jugador");
}

void GameScene::startAt(const std::string& levelName, const std::string& at) {
    // Copied before the clearing below: a caller may pass restLevel or restSpawn, which would be
    // empty by the time enterLevel is called.
    const std::string id = levelName;
    const std::string spawnName = at;
    // Starts black and clears, which also drops a transition still waiting for its black screen.
    fade = 2;
    fadeClock = 0;
    levelMenuCursor = 0;
    // Forgetting the last title makes the card show again even when the run begins in the level
    // just left.
    bannerLevel.clear();
    // Assigned in place, so the object keeps its address and the room's pointer to it stays valid.
    memory = WorldMemory{};
    endingMode = false;
    atChoice = false;
    endings.clear();
    endingName.clear();
    restLevel.clear();
    restSpawn.clear();
    autosaveClock = 0;
    playTime = 0;
    saveRequest = false;
    // Every overlay closes, so a new run never opens on the last one's note.
    inventoryOpen = false;
    cauldronOpen = false;
    tollDoor = nullptr;
    readingNote.clear();
    room.player.resetProgress();
    knownLevel = 1;
    if (content != nullptr) {
        room.player.progression = content->progressionTuning;
        room.player.restoreStats(content->combatTuning);
    }
    enterLevel(id, spawnName);
}

void GameScene::enterLevel(const std::string& levelName, const std::string& at) {
    // Copies: the arguments may be this scene's own members.
    const std::string id = levelName;
    const std::string spawnName = at;
    const Level* target = content != nullptr ? content->findLevel(id) : nullptr;
    if (target == nullptr) {
        SDL_Log("El nivel '%s' no existe; vuelvo al inicio", id.c_str());
        // The first level is excluded because startNewGame comes back here with it; if it were
        // missing too, the two would call each other without end.
        if (id != "1-1") startNewGame();
        return;
    }
    levelId = id;
    spawn = spawnName;
    // Coming back to the same level after a death or a rest leaves levelClock alone, so its title
    // isn't shown again.
    if (bannerLevel != id) {
        bannerLevel = id;
        levelClock = 0;
    }
    tollDoor = nullptr; // it pointed into the level being replaced
    // Enter first, then snap: the camera needs the new level and the player's place in it.
    room.enter(*content, *target, spawnName, memory);
    camera.snapTo(room.player.box, room.level);
    SDL_Log("Nivel %s \"%s\" (spawn %s)", id.c_str(), target->title.c_str(), spawnName.c_str());
}

// Unlike startAt, this keeps memory, play time and the player's progress. Nails are given back
// before the level is entered, so it is entered with that already done.
void GameScene::startEnding(const std::string& levelName, const std::string& at, bool returnNails) {
    const std::string id = levelName;
    const std::string spawnName = at;
    endingMode = true;
    endingName.clear();
    restLevel.clear();
    restSpawn.clear();
    inventoryOpen = false;
    cauldronOpen = false;
    tollDoor = nullptr;
    readingNote.clear();
    if (content != nullptr) room.player.restoreStats(content->combatTuning);
    if (returnNails && room.content != nullptr) room.returnNails();
    fade = 2;
    fadeClock = 0;
    enterLevel(id, spawnName);
}

void GameScene::setContent(const GameContent* fresh) {
    // Swapped first, because the lookups and a possible new game below must read the fresh
    // content.
    content = fresh;
    if (levelId.empty()) return;
    const Level* current = fresh != nullptr ? fresh->findLevel(levelId) : nullptr;
    if (current != nullptr) {
        tollDoor = nullptr; // the level is copied anew
        // Refresh instead of enter: spawn, camera and title card are left as they are by a reload.
        room.refresh(*fresh, *current);
        return;
    }
    SDL_Log("El nivel '%s' ya no existe tras la recarga; vuelvo al inicio", levelId.c_str());
    startNewGame();
}

void GameScene::teleport(int x, int y) {
    room.player.spawnAt(x, y);
    if (level() != nullptr) camera.snapTo(room.player.box, room.level);
}

const Level* GameScene::level() const {
    // Looked up by id on each call, so no pointer to a level outlives a content reload.
    return content != nullptr ? content->findLevel(levelId) : nullptr;
}

void GameScene::beginTransition(Pending action, const std::string& levelName, const std::string& at) {
    // Only notes what to do; the work happens in finishTransition once the screen is black. A
    // second call before then replaces the first.
    fade = 1;
    fadeClock = 0;
    pending = action;
    pendingLevel = levelName;
    pendingSpawn = at;
}

void GameScene::finishTransition() {
    Player& player = room.player;
    switch (pending) {
    case Pending::Door:
        // For an ending no level is entered and no save is asked; the old level stays loaded until
        // endingName is taken.
        if (pendingLevel == "fin") {
            endingName = pendingSpawn;
        } else {
            enterLevel(pendingLevel, pendingSpawn);
            saveRequest = true;
            // Travel has just asked for a save, so the next autosave is a full interval away.
            autosaveClock = 0;
        }
        break;
    case Pending::Hazard:
        player.returnToSafeGround();
        if (level() != nullptr) camera.snapTo(player.box, room.level);
        break;
    case Pending::Death:
        player.loseXpOnDeath();
        if (content != nullptr) player.restoreStats(content->combatTuning);
        // Without a rest point the player returns to this level's spawn, which updateCheckpoints
        // may have moved. Passing the scene's own members is fine, as enterLevel copies them
        // before assigning.
        if (!restLevel.empty())
            enterLevel(restLevel, restSpawn);
        else
            enterLevel(levelId, spawn);
        break;
    case Pending::Rest: {
        const std::string cauldron = pendingSpawn;
        if (content != nullptr) player.restoreStats(content->combatTuning);
        // The rest point is stored before the level is entered again, so later deaths lead here.
        // Entering also makes the cauldron the current spawn.
        restLevel = levelId;
        restSpawn = cauldron;
        enterLevel(levelId, cauldron);
        room.say("Descansas junto al caldero");
        room.writeDiary("caldero:" + cauldron);
        saveRequest = true;
        break;
    }
    }
    // Every case ends by fading back in, whatever it did.
    fade = 2;
    fadeClock = 0;
}

// --------------------------------------------------------------- drawing

void GameScene::render(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    if (content == nullptr || level() == nullptr) return;
    const WorldFrame frame{*content, room, camera, sprites, renderer, clock, shakeStrength, levelId};
    // The fade is drawn over the world but under the interface, so the HUD and overlays stay
    // visible on a black screen.
    drawWorld(frame);
    drawFade(renderer);
    drawInterface(sprites, renderer);
    if (levelMenuOpen()) drawLevelMenu(sprites, renderer);
    drawBossBar(frame);
    // A note opened from the diary takes the screen as a note read in the
    // world does; the inventory shows again when it closes.
    if (inventoryOpen && readingNote.empty()) drawInventory(sprites, renderer);
    if (cauldronOpen) drawCauldron(sprites, renderer);
    if (tollDoor != nullptr) drawToll(sprites, renderer);
    if (!readingNote.empty()) drawReading(sprites, renderer);
    drawSaving(sprites);
}

void GameScene::drawFade(SDL_Renderer* renderer) const {
    if (renderer == nullptr || fade == 0) return;
    const double share = std::clamp(fadeClock / kFadeSeconds, 0.0, 1.0);
    // At 0.1 s of 0.25 the share is 0.4: alpha 102 on the way to black, 153 on the way back.
    const double darkness = fade == 1 ? share : 1.0 - share;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(std::lround(darkness * 255.0)));
    const SDL_FRect screen{0, 0, kViewWidth, kViewHeight};
    SDL_RenderFillRect(renderer, &screen);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

HudInfo GameScene::hudInfo(const SpriteLibrary* sprites, SDL_Renderer* renderer) const {
    HudInfo info;
    info.library = sprites;
    info.renderer = renderer;
    // Without content only the library and renderer are filled in; the rest keeps its defaults.
    if (content == nullptr) return info;
    info.font = &content->font;
    info.palette = &content->assets.palette;
    info.player = hudPlayerOf(room.player);
    info.time = clock;
    // The location gives way while a boss bar is shown.
    info.showLocation = !room.bossBar().has_value();
    if (const Level* current = level()) {
        info.zone = current->zone;
        info.zoneName = content->zoneName(current->zone);
        info.zoneFloor = content->zoneFloor(current->zone);
    }
    const auto [index, count] = content->levelPosition(levelId);
    info.levelIndex = index;
    info.levelCount = count;
    info.secretsFound = room.secretsFound();
    info.secretsTotal = static_cast<int>(room.secretKeys.size());
    info.notesFound = room.notesFound();
    info.notesTotal = room.notesTotal();
    if (const StaffDef* staff = content->findStaff(room.player.inventory.staff)) {
        const std::array<const std::string*, 2> spells{&staff->hechizo_1, &staff->hechizo_2};
        for (std::size_t i = 0; i < spells.size(); ++i) {
            info.spellIcons[i] = "hechizo_" + *spells[i];
            const SpellDef* spell = content->findSpell(*spells[i]);
            // A spell the content doesn't define costs 0 here but still gets an icon name.
            info.spellCosts[i] = spell != nullptr ? nearestWhole(spell->coste) : 0;
        }
    }
    return info;
}

void GameScene::drawInterface(const SpriteLibrary& sprites, SDL_Renderer* renderer) const {
    const HudInfo info = hudInfo(&sprites, renderer);
    drawHud(info);
    const Level* current = level();
    if (showsLevelBanner() && current != nullptr) drawLevelBanner(info, current->title, levelClock);
}

std::string GameScene::savingText() const {
    if (savingTime <= 0) return "";
    if (savingFailed) return kSaveFailedText;
    // One to three dots, changing every third of a second: at clock 0.5, 3 * 0.5 cuts to 1, so two
    // dots show.
    const int dots = static_cast<int>(3.0 * clock) % 3 + 1;
    return "Guardando" + std::string(static_cast<std::size_t>(dots), '.');
}

void GameScene::drawSaving(const SpriteLibrary& sprites) const {
    const std::string text = savingText();
    if (text.empty() || content == nullptr) return;
    // Placed by the widest form, so the text stays put as the dots change.
    const char* widest = savingFailed ? kSaveFailedText : "Guardando...";
    // Right-aligned, with 4 pixels to the edge of the view.
    const float x = kViewWidth - static_cast<float>(textWidth(content->font, widest)) - 4.0f;
    drawText(sprites, content->font, text, x, 145.0f, savingFailed ? TextColor::Red : TextColor::Gray, true,
             1, 255);
}

} // namespace velmor
