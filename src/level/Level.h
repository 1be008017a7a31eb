#pragma once
// One level in memory: header values, tile types, one byte per 16-pixel cell,
// and the things placed on the grid. Written by the level-file parser, read by
// collision, the camera, the room and the reachability analysis.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

constexpr int kCellSize = 16;

enum class TileKind : std::uint8_t {
    Empty = 0,
    Solid = 1,
    Platform = 2, // carries from above only
    Hazard = 3,   // hurts a box that reaches into its lower half
    Liquid = 4,
    Climbable = 5,
    Decoration = 6,
    False = 7, // false wall: no collision, counted as a secret
    Breakable = 8,
    Ring = 9,
    Web = 10,
    Shackles = 11,
};

struct TileDef {
    TileKind kind = TileKind::Empty;
    std::string sprite;           // "tile_" + legend name
    std::string surface;          // extra surface sprite; empty = none
    std::int32_t liquidGroup = 0; // water group 1-9; 0 = none
    std::int32_t currentX = 0;    // -1 left, +1 right
    std::int32_t currentY = 0;    // -1 up, +1 down
    std::string cae;              // boss id; the room decides what it means
    bool sismo = false;           // only the quake breaks it
    bool cura = false;            // healing water
    std::int32_t reja = 0;        // grate group 1-9 of a solid tile; 0 = none
    bool quebradizo = false;      // crumbles
};

struct SpawnPoint {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Door {
    std::string targetLevel;
    std::string targetSpawn;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line = 0;
    std::string boss;     // boss the door waits for
    std::string image;    // sprite of the door
    std::string closedBy; // boss that closes it
    std::string toll;     // boss whose toll it asks
};

// An enemy (sprite = enemy type id, anim "idle") or a decoration.
struct Placement {
    std::string sprite;
    std::string anim;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line = 0;
    float light = 0; // light radius; 0 = no light
    bool lantern = false;
    std::string extinguishedBy;
    std::int32_t nail = 0; // 1-10; 0 = none
};

struct Chest {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t xp = 0;
    std::int32_t arrows = 0;
    std::string potion;
    std::int32_t potionCount = 0; // 0 when there is no potion
    std::string weapon;
    std::string keyItem;
    std::string boss;
    bool guarded = false;
    std::string wakes;
    std::string note;
    std::int32_t line = 0;
};

// Every cauldron also has a spawn point of the same name in its cell.
struct Cauldron {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::string boss;
    std::int32_t line = 0;
};

struct NotePlacement {
    std::string noteId;
    std::string image;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line = 0;
};

enum class TrapKind : std::int32_t {
    Press = 0,
    Bellows = 1,
    Wheel = 2,
    Shelf = 3,
    Lever = 4,
    Chain = 5,
    Gear = 6,
};

// One record for every kind of trap; each kind reads only its own options.
struct Trap {
    TrapKind kind = TrapKind::Press;
    std::int32_t x = 0;
    std::int32_t y = 0;
    float period = 2.4f; // seconds per cycle
    float phase = 0;     // 0 to below 1
    std::int32_t damage = 3;
    std::int32_t dir = 1;   // -1 left, +1 right (bellows and gears)
    std::int32_t reach = 7; // bellows, in cells
    float force = 90;       // bellows push
    float blow = 1.2f;      // seconds of each cycle a bellows blows
    std::string boss;
    std::int32_t group = 0;  // water group of a wheel, grate group of a lever
    bool startHigh = true;   // wheel
    bool startOpen = false;  // lever
    std::int32_t length = 4; // chain
    float amplitude = 40;    // chain swing
    std::int32_t radius = 3; // gear
    std::int32_t arms = 4;   // gear
    std::int32_t width = 3;  // shelf, or each gear platform
    std::int32_t travel = 0; // rows a shelf rises
    std::int32_t line = 0;
};

// A moving platform in pixels, built and moved by the room.
struct Lift {
    float x = 0;
    float y = 0;
    float width = 0;
    float dx = 0; // movement during the last step
    float dy = 0;
};

// Cells store a one-byte index into tileDefs, so a level holds at most this
// many tile types, entry 0 (empty) included.
constexpr std::size_t kMaxTileTypes = 255;

struct Level {
    std::string id;
    std::string title;
    std::string background; // "tile_" + name
    std::string music;
    std::string source; // name the level was parsed under, for messages
    std::string lejos;  // far background sprite
    std::int32_t zone = 1;
    float peligro = 1.0f;   // enemy danger factor
    float oscuridad = 0.0f; // 0 none to 1 black
    bool impulso = false;
    bool paso = false;
    bool arpon = false;
    bool sismo = false;
    bool latido = false;
    bool campana = false;
    float guardia = 0.0f; // cells at which guardians rise; 0 = not given
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<TileDef> tileDefs;   // entry 0 is always the empty type
    std::vector<std::uint8_t> cells; // width*height, row by row from the top
    std::vector<SpawnPoint> spawns;
    std::vector<Door> doors;
    std::vector<Placement> enemies;
    std::vector<Placement> decos;
    std::vector<Chest> chests;
    std::vector<Cauldron> cauldrons;
    std::vector<NotePlacement> notes;
    std::vector<Trap> traps;
    std::vector<Lift> lifts;

    // Columns left and right of the grid read as solid at every height (tested
    // first, so corners are solid); rows above and below read as empty.
    TileKind kindAt(std::int32_t x, std::int32_t y) const {
        if (x < 0 || x >= width) return TileKind::Solid;
        if (y < 0 || y >= height) return TileKind::Empty;
        return tileDefs[cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                              static_cast<std::size_t>(x)]]
            .kind;
    }

    // Same rule as kindAt; outside the grid it returns shared constant types
    // that live for the whole run.
    const TileDef& defAt(std::int32_t x, std::int32_t y) const;

    // Empties a cell of the grid; positions outside are ignored.
    void clearCell(std::int32_t x, std::int32_t y);

    const SpawnPoint* findSpawn(std::string_view name) const;
    const Door* doorAt(std::int32_t x, std::int32_t y) const;

    // Appends a tile type and returns its cell index. Refuses (nullopt) once
    // the level holds kMaxTileTypes types, so no index can wrap round to 0
    // (empty). Puts the empty type in first when tileDefs is still empty.
    std::optional<std::uint8_t> addTileDef(const TileDef& def);
};

} // namespace velmor
