// Drinking potions from the quick slots or the inventory, each potion's
// effect, and the freezing flask thrown into the level.
#include "room/Room.h"
#include "room/RoomInternal.h"

#include <cmath>
#include <vector>

namespace velmor {

using namespace room_detail;

namespace {

constexpr float kDrinkCooldown = 0.4f;
constexpr float kNameAbove = 4.0f;     // the potion's name, px above the player's top
constexpr float kChanceAbove = 10.0f;  // the chance potion's outcome, above that
constexpr float kThrowAhead = 4.0f;    // flask start, px ahead of the centre ...
constexpr float kThrowBelowTop = 4.0f; // ... and below the player's top
constexpr float kThrowRise = 0.55f;    // upward share of the throw speed
constexpr float kFlaskGravity = 520.0f;
constexpr double kFlaskSpin = 720.0; // degrees per second
constexpr float kFlaskBox = 6.0f;
constexpr float kTooBigAbove = 2.0f;

// Platforms stop a flask too, unlike the particles and slime placement, which look only for solid
// or breakable cells.
bool stopsFlask(TileKind kind) {
    return kind == TileKind::Solid || kind == TileKind::Breakable || kind == TileKind::Platform;
}

} // namespace

// The selection moves before drinking is handled, so pressing both in one step drinks from the new
// slot. Only one potion is drunk per call: the drink button goes first, then slots 3, 2 and 1.
void Room::usePotions(const ActionState& input) {
    Inventory& inventory = player.inventory;
    if (input.pressed(Action::NextPotion))
        inventory.selectedSlot = (inventory.selectedSlot + 1) % kQuickSlotCount;
    int slot = -1;
    if (input.pressed(Action::DrinkPotion)) {
        slot = inventory.selectedSlot;
    } else if (input.pressed(Action::Potion3)) {
        slot = 2;
    } else if (input.pressed(Action::Potion2)) {
        slot = 1;
    } else if (input.pressed(Action::Potion1)) {
        slot = 0;
    }
    // A selection restored from elsewhere may lie outside the slots.
    if (slot < 0 || slot >= kQuickSlotCount) return;
    // A direct slot button also moves the selection, even when the slot turns out to be empty.
    inventory.selectedSlot = slot;
    const std::string& id = inventory.slots[static_cast<std::size_t>(slot)];
    if (id.empty() || inventory.count(id) <= 0) return;
    drinkPotion(std::string(id)); // a copy: drinking the last one may clear the slot
}

// Returns false, with inventory and cooldown unchanged, when the player cannot drink now or the id
// is unknown. takePotion comes last because it removes the potion; tested earlier, it could use
// one up without effect.
bool Room::drinkPotion(const std::string& id) {
    if (content == nullptr || player.dead || player.faintTimer > 0 || potionCooldown > 0) return false;
    const PotionDef* potion = content->findPotion(id);
    if (potion == nullptr || !player.inventory.takePotion(id)) return false;
    potionCooldown = kDrinkCooldown;
    const float x = player.centerX();
    const float y = player.box.y - kNameAbove;
    sound("pocion", x, player.centerY());
    addPopup(potion->nombre, Popup::Kind::Plain, x, y);
    applyPotion(*potion, x, y);
    return true;
}

// Applies the effect without touching the inventory, which lets the chance potion apply another
// potion the player does not own. Timed effects receive the id of the potion that started them.
void Room::applyPotion(const PotionDef& potion, float x, float y) {
    const std::string& id = potion.id;
    switch (potion.efecto) {
    case PotionEffect::Regenerate:
        player.startRegeneration(potion.cantidad, potion.duracion, id);
        break;
    case PotionEffect::Fury:
        player.startFury(potion.duracion, potion.fuerza, potion.defensa, id);
        break;
    case PotionEffect::Breathe:
        player.startBreathing(potion.duracion, id);
        break;
    case PotionEffect::Energy:
        player.addEnergy(nearestWhole(potion.cantidad));
        break;
    case PotionEffect::Immobilize: {
        const float d = facingSign(player);
        // The flask carries its own radius and duration, so updateThrown needs no lookup when it
        // bursts.
        ThrownPotion flask;
        flask.potion = id;
        flask.x = player.centerX() + kThrowAhead * d;
        flask.y = player.box.y + kThrowBelowTop;
        flask.vx = d * potion.lanzamiento;
        // The rise is added to the full horizontal speed: a lanzamiento of 200 gives 200 px/s
        // forwards and 110 px/s upwards.
        flask.vy = -kThrowRise * potion.lanzamiento;
        flask.radio = potion.radio;
        flask.duracion = potion.duracion;
        thrownPotions.push_back(std::move(flask));
        break;
    }
    case PotionEffect::Chance: {
        std::vector<const PotionDef*> candidates;
        // The candidates follow the order of the content's potions, so that order decides which
        // potion a given draw selects.
        for (const auto& entry : content->potions) {
            if (isDrinkable(entry.second.efecto)) candidates.push_back(&entry.second);
        }
        const auto n = candidates.size();
        // One draw; each candidate and the bad outcome share the odds.
        rng = lcgStep(rng);
        // Maps the draw to n + 1 equal shares. With 4 candidates, a draw at half the range gives
        // 0.5 * 5 = 2.5, so index 2; an index of 4 is the bad outcome. With no candidates the
        // outcome is bad every time.
        const float scaled = static_cast<float>(rng >> 8) * static_cast<float>(n + 1) * 0x1p-24f;
        const auto i = static_cast<std::size_t>(std::floor(scaled));
        // The comparison also catches a product rounded up to n + 1, so candidates is not read
        // past its end.
        if (i < n) {
            addPopup(joined({"...", candidates[i]->nombre}), Popup::Kind::Gold, x, y - kChanceAbove);
            // The drawn potion acts with its own amounts and id, not those of the chance potion.
            applyPotion(*candidates[i], x, y);
        } else {
            addPopup("...te sienta mal", Popup::Kind::Gold, x, y - kChanceAbove);
            player.potionDamage(nearestWhole(potion.mala_danio), content->combatTuning);
        }
        break;
    }
    case PotionEffect::Cure:
        // One cure guards against both statuses for the same time.
        player.startWard(Status::Poison, potion.duracion, id);
        player.startWard(Status::Acid, potion.duracion, id);
        break;
    case PotionEffect::Awaken:
        player.startWard(Status::Sleep, potion.duracion, id);
        break;
    case PotionEffect::Sight:
        player.startSight(potion.duracion, id);
        break;
    case PotionEffect::Courage:
        player.startWard(Status::Fear, potion.duracion, id);
        break;
    }
}

// Moves each flask and bursts it on a wall, a platform, a living enemy or below the level. A burst
// flask is only marked in the loop and erased at the end, so the iteration stays valid.
void Room::updateThrown(double dt) {
    const auto d = static_cast<float>(dt);
    const float bottom = static_cast<float>(level.height) * kCellSize;
    for (ThrownPotion& flask : thrownPotions) {
        flask.vy += kFlaskGravity * d;
        flask.x += flask.vx * d;
        flask.y += flask.vy * d;
        flask.spin += flask.vx < 0 ? -kFlaskSpin * dt : kFlaskSpin * dt;

        // The level is tested with the flask's centre point, the enemies below with a box of 6 px.
        // The bottom limit ends flasks that fall out through a gap in the floor.
        bool bursts = stopsFlask(level.kindAt(cellOf(flask.x), cellOf(flask.y))) || flask.y > bottom;
        if (!bursts) {
            const Box box{flask.x - kFlaskBox * 0.5f, flask.y - kFlaskBox * 0.5f, kFlaskBox, kFlaskBox};
            for (const Enemy& enemy : enemies) {
                if (!enemy.dead && overlaps(box, enemy.box)) {
                    bursts = true;
                    break;
                }
            }
        }
        if (!bursts) continue;

        flask.done = true;
        addEffect("estallido", "base", flask.x, flask.y);
        for (Enemy& enemy : enemies) {
            // Distance is taken to the enemy's centre, so an edge inside the radius is not enough.
            // Walls in between do not shield anyone.
            if (enemy.dead || std::hypot(enemy.centerX() - flask.x, enemy.centerY() - flask.y) > flask.radio)
                continue;
            // Bosses are never frozen; each one in range shows a text instead.
            if (isBossBehavior(enemy.type.comportamiento)) {
                addPopup("¡Demasiado grande!", Popup::Kind::Gold, enemy.centerX(),
                         enemy.box.y - kTooBigAbove);
            } else {
                enemy.freeze(flask.duracion);
            }
        }
    }
    std::erase_if(thrownPotions, [](const ThrownPotion& flask) { return flask.done; });
}

} // namespace velmor
