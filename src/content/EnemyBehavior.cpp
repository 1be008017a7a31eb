/*
 * Describes each enemy behaviour as data: its keyword, the extra keys it takes, the groups it
 * belongs to and the animations it plays. The main table is indexed directly by enumeration value,
 * which a compile-time check protects, while the group lists and the animation table are searched
 * by value. These tables are separate, so a new behaviour needs a row in the first and, where it
 * applies, an entry in each of the others. The lookups only read constant data, and the spans they
 * return point into it.
 */
#include "content/EnemyBehavior.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velmor {

namespace {

// The most keys one behaviour adds (carceleros).
constexpr std::size_t kMostBehaviorKeys = 13;

// One behaviour's entry in kBehaviors. The keys fill the array from the front, and the first slot
// with a null key ends the list for behaviorKeys. An entry with more keys than kMostBehaviorKeys
// does not compile, so that constant has to grow with the longest row.
struct BehaviorRow {
    const char* keyword;
    EnemyBehavior value;
    std::array<BehaviorKey, kMostBehaviorKeys> keys; // unused slots have no key
};

// A numeric key with its minimum; the false marks it as not text. For example num("alcance", 1.0f)
// carries a minimum of 1, and num("carga", 0.0f) a minimum of 0.
constexpr BehaviorKey num(const char* key, float minimum) {
    return {key, minimum, false};
}

// A key whose value is text, such as "invocar" or "crias". The minimum has no meaning for it and
// is just filled with 0.
constexpr BehaviorKey txt(const char* key) {
    return {key, 0.0f, true};
}

// Every behaviour with its keys, in value order. A key that fills a shared
// member ("chupa", "lanzamiento", "derribado", ...) is mapped in EnemyType.
constexpr std::array<BehaviorRow, kBehaviorCount> kBehaviors = {{
    {"arrastrar", EnemyBehavior::Crawler, {num("velocidad", 0.0f)}},
    {"saltar",
     EnemyBehavior::Hopper,
     {num("velocidad", 0.0f), num("salto", 0.0f), num("espera", 0.0f), num("vision", 0.0f)}},
    {"dividir", EnemyBehavior::Splitter, {num("velocidad", 0.0f), txt("crias")}},
    {"drenar", EnemyBehavior::Drainer, {num("velocidad", 0.0f), num("curacion", 0.0f)}},
    {"murcielago", EnemyBehavior::Bat, {num("velocidad", 1.0f), num("espera", 0.0f), num("vision", 0.0f)}},
    {"trol",
     EnemyBehavior::Troll,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 0.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("pisoton_cada", 0.5f), num("rocas", 0.0f),
      num("danio_roca", 0.0f)}},
    {"amalgama",
     EnemyBehavior::Amalgam,
     {num("velocidad", 0.0f), num("salto", 1.0f), num("espera", 0.1f), num("vision", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("alcance", 0.0f), txt("fragmentos")}},
    {"sanador",
     EnemyBehavior::Healer,
     {num("velocidad", 0.0f), num("curacion", 0.0f), num("curar_grupo", 0.0f), num("curar_cada", 0.5f)}},
    {"esporero", EnemyBehavior::Sporer, {num("vision", 1.0f), num("espera", 0.2f)}},
    {"sapo",
     EnemyBehavior::Toad,
     {num("vision", 1.0f), num("espera", 0.2f), num("escupitajo", 1.0f), num("danio_escupitajo", 0.0f),
      num("estado_duracion", 0.0f)}},
    {"zombi", EnemyBehavior::Zombie, {num("velocidad", 0.0f), num("vision", 1.0f)}},
    {"reina",
     EnemyBehavior::Queen,
     {num("vision", 1.0f), num("espera", 0.2f), num("abierta", 0.2f), num("esporas_cada", 0.5f),
      num("invocar_cada", 0.5f), num("invocar_max", 0.0f), num("micelio_cada", 0.1f), txt("invocar")}},
    {"esqueleto",
     EnemyBehavior::Skeleton,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f)}},
    {"arquero",
     EnemyBehavior::Archer,
     {num("velocidad", 0.0f), num("vision", 1.0f), num("espera", 0.2f), num("huida", 0.0f),
      num("flecha_velocidad", 1.0f), num("danio_flecha", 0.0f)}},
    {"escudero", EnemyBehavior::ShieldBearer, {num("velocidad", 0.0f), num("vision", 1.0f)}},
    {"fatuo",
     EnemyBehavior::Wisp,
     {num("velocidad", 1.0f), num("vision", 1.0f), num("espera", 0.2f), num("brillo", 0.2f)}},
    {"mimico",
     EnemyBehavior::Mimic,
     {num("velocidad", 0.0f), num("salto", 0.0f), num("espera", 0.1f), num("vision", 1.0f)}},
    {"coloso",
     EnemyBehavior::Colossus,
     {num("velocidad", 0.0f), num("vision", 1.0f), num("alcance", 1.0f), num("preparacion", 0.05f),
      num("danio_golpe", 0.0f), num("onda_velocidad", 1.0f), num("pieza", 1.0f), num("energia", 0.0f),
      num("llama_expuesta", 1.0f), txt("invocar")}},
    {"huesos", EnemyBehavior::Bones, {num("velocidad", 0.0f)}},
    {"herrero",
     EnemyBehavior::Smith,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("espera", 0.2f), num("lanzamiento", 1.0f),
      num("danio_hierro", 0.0f)}},
    {"acorazado",
     EnemyBehavior::Armoured,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("armadura", 1.0f)}},
    {"polilla", EnemyBehavior::Moth, {num("velocidad", 1.0f), num("vision", 1.0f), num("espera", 0.3f)}},
    {"armero",
     EnemyBehavior::Armourer,
     {num("velocidad", 0.0f), num("danio_golpe", 0.0f), num("lanzamiento", 1.0f), num("danio_hierro", 0.0f),
      num("pieza", 1.0f), txt("invocar")}},
    {"ahogado",
     EnemyBehavior::Drowned,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f)}},
    {"sanguijuela",
     EnemyBehavior::Leech,
     {num("velocidad", 1.0f), num("vision", 1.0f), num("espera", 0.2f), num("chupa", 0.0f)}},
    {"anguila", EnemyBehavior::Eel, {num("vision", 1.0f)}},
    {"barquero",
     EnemyBehavior::Ferryman,
     {num("velocidad", 1.0f), num("danio_golpe", 0.0f), num("lanzamiento", 1.0f), num("danio_garfio", 0.0f),
      num("derribado", 1.0f)}},
    {"arana",
     EnemyBehavior::Spider,
     {num("vision", 1.0f), num("espera", 0.3f), num("lanzamiento", 1.0f), num("danio_hilo", 0.0f),
      num("estado_duracion", 0.0f)}},
    {"huevo", EnemyBehavior::Egg, {num("vision", 1.0f), num("invocar_max", 1.0f), txt("invocar")}},
    {"gusano", EnemyBehavior::Worm, {num("velocidad", 0.0f), num("vision", 1.0f), num("danio_golpe", 0.0f)}},
    {"escarabajo", EnemyBehavior::Beetle, {num("velocidad", 0.0f), num("carga", 1.0f), num("vision", 1.0f)}},
    {"tejedora",
     EnemyBehavior::Weaver,
     {num("velocidad", 1.0f), num("lanzamiento", 1.0f), num("danio_hilo", 0.0f), num("estado_duracion", 0.0f),
      num("invocar_max", 1.0f), num("derribado", 1.0f), txt("invocar")}},
    {"escriba", EnemyBehavior::Scribe, {num("vision", 1.0f), num("espera", 0.5f)}},
    {"farolero",
     EnemyBehavior::Lamplighter,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f)}},
    {"archivero",
     EnemyBehavior::Archivist,
     {num("velocidad", 1.0f), num("espera", 0.3f), num("lanzamiento", 1.0f), num("danio_tomo", 0.0f),
      num("raspar", 1.0f), txt("borra")}},
    {"lancero", EnemyBehavior::Lancer, {num("velocidad", 0.0f), num("carga", 1.0f), num("vision", 1.0f)}},
    {"ballestero",
     EnemyBehavior::Crossbowman,
     {num("velocidad", 0.0f), num("vision", 1.0f), num("espera", 0.2f), num("huida", 0.0f),
      num("flecha_velocidad", 1.0f), num("danio_flecha", 0.0f)}},
    {"portaestandarte", EnemyBehavior::StandardBearer, {num("velocidad", 0.0f), num("vision", 1.0f)}},
    {"tamborilero", EnemyBehavior::Drummer, {num("velocidad", 0.0f), num("vision", 1.0f)}},
    {"general",
     EnemyBehavior::General,
     {num("velocidad", 1.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("espera", 0.5f), num("invocar_max", 1.0f),
      txt("invocar")}},
    {"golem",
     EnemyBehavior::Golem,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("onda_velocidad", 1.0f)}},
    {"enredadera", EnemyBehavior::Creeper, {num("vision", 1.0f), num("espera", 0.3f), num("chupa", 0.0f)}},
    {"raiz_ojos",
     EnemyBehavior::EyedRoot,
     {num("vision", 1.0f), num("espera", 0.2f), num("escupitajo", 1.0f), num("danio_escupitajo", 0.0f)}},
    {"devorador",
     EnemyBehavior::Devourer,
     {num("velocidad", 0.0f), num("salto", 0.0f), num("espera", 0.0f), num("vision", 0.0f),
      num("energia", 0.0f)}},
    {"vena", EnemyBehavior::Vein, {num("curacion", 0.0f)}},
    {"golem_ancestral",
     EnemyBehavior::AncientGolem,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("onda_velocidad", 1.0f),
      num("invocar_max", 1.0f), num("expuesto", 1.0f), txt("invocar")}},
    {"carcelero",
     EnemyBehavior::Jailer,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("lanzamiento", 1.0f),
      num("danio_garfio", 0.0f), num("alcance_garfio", 16.0f), num("tiron", 0.0f), num("espera", 0.3f)}},
    {"preso",
     EnemyBehavior::Prisoner,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f)}},
    {"hinchado",
     EnemyBehavior::Bloater,
     {num("velocidad", 0.0f), num("vision", 1.0f), num("preparacion", 0.05f)}},
    {"carceleros",
     EnemyBehavior::Wardens,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("lanzamiento", 1.0f),
      num("danio_garfio", 0.0f), num("alcance_garfio", 16.0f), num("tiron", 0.0f), num("espera", 0.3f),
      num("barrido_cada", 1.0f), num("danio_cadena", 0.0f)}},
    {"vigia",
     EnemyBehavior::Lookout,
     {num("velocidad", 0.0f), num("vision", 1.0f), num("preparacion", 0.05f), num("espera", 0.5f)}},
    {"campanero",
     EnemyBehavior::BellRinger,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("danio_campanada", 0.0f),
      num("onda_velocidad", 1.0f), num("espera", 1.0f), num("invocar_max", 0.0f), txt("invocar")}},
    {"primero",
     EnemyBehavior::TheFirst,
     {num("velocidad", 0.0f), num("carga", 0.0f), num("vision", 1.0f), num("alcance", 1.0f),
      num("preparacion", 0.05f), num("danio_golpe", 0.0f), num("invocar_max", 0.0f), txt("invocar")}},
    {"corazon",
     EnemyBehavior::Heart,
     {num("velocidad", 1.0f), num("vision", 1.0f), num("espera", 0.5f), num("danio_golpe", 0.0f),
      num("energia", 0.0f), num("estado_duracion", 0.0f), num("expuesto", 1.0f), num("subida", 1.0f),
      num("invocar_max", 0.0f), txt("invocar")}},
}};

// Checks while compiling that row i holds the behaviour with value i, which rowOf relies on when
// it indexes without searching. With two rows swapped, a behaviour would silently get another
// one's keyword and keys.
constexpr bool inValueOrder() {
    // A forgotten row is caught as well: the array's size is fixed, so the last slot would be
    // zero-filled and carry value 0, which belongs only at index 0.
    for (std::size_t i = 0; i < kBehaviors.size(); ++i)
        if (static_cast<std::size_t>(kBehaviors[i].value) != i) return false;
    return true;
}
// When this fails, move the row to the place its value has in the enumeration; the index is what
// the lookups use.
static_assert(inValueOrder(), "kBehaviors must list the behaviours in value order");

// The behaviours that count as bosses. Nothing in the rows of kBehaviors marks a boss, so a new
// one has to be added here by hand. Some bosses do not summon, such as the Troll and the Ferryman,
// so this list cannot stand in for kSummoners.
constexpr std::array kBossBehaviors = {
    EnemyBehavior::Troll,      EnemyBehavior::Amalgam,  EnemyBehavior::Queen,        EnemyBehavior::Colossus,
    EnemyBehavior::Armourer,   EnemyBehavior::Ferryman, EnemyBehavior::Weaver,       EnemyBehavior::Archivist,
    EnemyBehavior::General,    EnemyBehavior::Golem,    EnemyBehavior::AncientGolem, EnemyBehavior::Wardens,
    EnemyBehavior::BellRinger, EnemyBehavior::TheFirst, EnemyBehavior::Heart,
};

// Exactly the behaviours whose row has the text key "invocar". Nothing checks that the two agree,
// so adding or removing that key means changing this list too. Egg is the one entry that is not a
// boss. Splitter and Amalgam name other enemies' pieces through their own keys, "crias" and
// "fragmentos", and are not counted here.
constexpr std::array kSummoners = {
    EnemyBehavior::Queen,   EnemyBehavior::Colossus,     EnemyBehavior::Armourer,   EnemyBehavior::Egg,
    EnemyBehavior::Weaver,  EnemyBehavior::General,      EnemyBehavior::AncientGolem, EnemyBehavior::BellRinger,
    EnemyBehavior::TheFirst, EnemyBehavior::Heart,
};

// Kept apart from the other two groups, though they may overlap: Queen is in all three, while
// Sporer and Bloater are only in this one.
constexpr std::array kCloudMakers = {EnemyBehavior::Sporer, EnemyBehavior::Queen, EnemyBehavior::Bloater};

// The size is a template parameter so that one function serves the three group lists, which differ
// in length. The search is linear and needs no particular order in them.
template <std::size_t N> bool contains(const std::array<EnemyBehavior, N>& set, EnemyBehavior behavior) {
    return std::find(set.begin(), set.end(), behavior) != set.end();
}

// Finds a behaviour's row by position, without a search, or gives null for a value outside the
// table. Callers must test for null before reading the row. The row lives as long as the program.
const BehaviorRow* rowOf(EnemyBehavior behavior) {
    const auto index = static_cast<std::size_t>(behavior);
    // The unsigned conversion sends a negative value far past the end, so this single comparison
    // guards both sides.
    return index < kBehaviors.size() ? &kBehaviors[index] : nullptr;
}

} // namespace

// The reverse of parseBehavior: for a value in the table, the keyword it returns parses back to
// the same value. Any other value gives an empty text instead of a null pointer, so the result can
// be used as a string without a test.
const char* behaviorKeyword(EnemyBehavior behavior) {
    const BehaviorRow* row = rowOf(behavior);
    return row ? row->keyword : "";
}

// Scans the rows for a keyword equal to the whole word. Case and length count: "golem" does not
// match "golem_ancestral", nor does "Golem" match "golem". When nothing matches, out keeps its old
// value, so the caller has to look at the result first.
bool parseBehavior(std::string_view word, EnemyBehavior& out) {
    for (const BehaviorRow& row : kBehaviors) {
        if (word == row.keyword) {
            // The row's own value is used, so this search would work in any row order; only rowOf
            // depends on the order.
            out = row.value;
            return true;
        }
    }
    return false;
}

// A value outside the enumeration is in none of the lists, so this and the two tests below answer
// false for it.
bool isBossBehavior(EnemyBehavior behavior) {
    return contains(kBossBehaviors, behavior);
}

bool isSummonerBehavior(EnemyBehavior behavior) {
    return contains(kSummoners, behavior);
}

bool isCloudMakerBehavior(EnemyBehavior behavior) {
    return contains(kCloudMakers, behavior);
}

// Gives only the filled front part of the row's key array, in the order the row lists them.
// "arrastrar" yields one key, "velocidad", and "carceleros" yields all 13. The span points into
// the constant table, so it stays valid after the call.
std::span<const BehaviorKey> behaviorKeys(EnemyBehavior behavior) {
    const BehaviorRow* row = rowOf(behavior);
    // An unknown behaviour looks the same as one without keys: both give an empty span.
    if (!row) return {};
    // Stops at the first slot without a key, so a gap in a row would hide the keys after it. When
    // the row is full nothing is found, and the result is the array's end, which is just the right
    // limit.
    const auto end = std::find_if(row->keys.begin(), row->keys.end(),
                                  [](const BehaviorKey& key) { return key.key == nullptr; });
    return {row->keys.begin(), end};
}

namespace {

// Pairs a behaviour with its further animations. A vector is used because the lists differ widely
// in length, from one name for Bat to fourteen for Armourer.
struct BehaviorAnimations {
    EnemyBehavior behavior;
    std::vector<std::string_view> animations; // after "idle" and "morir"
};

// What each behaviour's anim hook plays besides "idle" and "morir";
// behaviours that play nothing more are left out.
const std::vector<BehaviorAnimations>& behaviorAnimationTable() {
    using B = EnemyBehavior;
    // Built once, on the first call, because vectors cannot live in a constexpr table like
    // kBehaviors. Rows may stand in any order, since the lookup compares the behaviour itself.
    // Only the plain "idle" is implied, so variants such as "idle_roto" or "idle_apagado" have to
    // be written out. When a behaviour starts to play another animation its name must be added
    // here, as nothing ties this list to the code that plays it.
    static const std::vector<BehaviorAnimations> kTable = {
        {B::Hopper, {"saltar"}},
        {B::Bat, {"volar"}},
        {B::Troll, {"caminar", "preparar", "golpe"}},
        {B::Amalgam, {"saltar", "preparar"}},
        {B::Sporer, {"soltar"}},
        {B::Toad, {"escupir"}},
        {B::Zombie, {"caminar"}},
        {B::Queen, {"abrir", "abierta", "cerrar"}},
        {B::Skeleton, {"caminar", "preparar", "golpe"}},
        {B::Golem, {"caminar", "preparar", "golpe"}},
        {B::Prisoner, {"caminar", "preparar", "golpe"}},
        {B::Archer, {"caminar", "disparar"}},
        {B::Crossbowman, {"caminar", "disparar"}},
        {B::ShieldBearer, {"caminar", "idle_roto", "caminar_roto"}},
        {B::Wisp, {"brillo"}},
        {B::Mimic, {"morder", "saltar"}},
        {B::Colossus, {"caminar", "preparar", "golpe", "expuesto"}},
        {B::Bones, {"caminar"}},
        {B::StandardBearer, {"caminar"}},
        {B::Drummer, {"caminar"}},
        {B::Smith, {"caminar", "preparar", "golpe", "lanzar"}},
        {B::Armoured,
         {"caminar", "preparar", "golpe", "idle_sin", "caminar_sin", "preparar_sin", "golpe_sin"}},
        {B::Moth, {"soltar"}},
        {B::Armourer,
         {"caminar", "lanzar", "preparar_martillo", "golpe_martillo", "preparar_lanza", "golpe_lanza",
          "preparar_espada", "golpe_espada", "idle_dos", "caminar_dos", "preparar_martillo_dos",
          "golpe_martillo_dos", "preparar_espada_dos", "golpe_espada_dos"}},
        {B::Drowned, {"caminar", "preparar", "golpe", "alcanzar", "agarrar"}},
        {B::Leech, {"chupar"}},
        {B::Eel, {"saltar"}},
        {B::Devourer, {"saltar"}},
        {B::Ferryman,
         {"preparar", "golpe", "hundido", "preparar_hundido", "golpe_hundido", "hundirse", "trepar",
          "columna", "lanzar", "derribado"}},
        {B::Spider, {"bajar", "escupir"}},
        {B::Worm, {"caminar", "asomar", "morder", "fuera", "hundirse"}},
        {B::Beetle, {"caminar", "rascar", "embestir", "volcado"}},
        {B::Weaver, {"escupir", "caida", "morder", "caer"}},
        {B::Scribe, {"alarma"}},
        {B::Lamplighter,
         {"caminar", "preparar", "golpe", "idle_apagado", "caminar_apagado", "preparar_apagado",
          "golpe_apagado"}},
        {B::Archivist, {"caminar", "lanzar", "raspar"}},
        {B::Lancer, {"caminar", "preparar", "embestir"}},
        {B::General, {"caminar", "mandar", "preparar", "golpe", "bloquear"}},
        {B::Creeper, {"caer", "atrapar"}},
        {B::EyedRoot, {"escupir"}},
        {B::AncientGolem, {"caminar", "preparar", "golpe", "enraizado", "expuesto"}},
        {B::Jailer, {"caminar", "preparar", "golpe", "lanzar", "tirar"}},
        {B::Bloater, {"caminar", "hincharse"}},
        {B::Wardens,
         {"caminar", "preparar", "golpe", "lanzar", "tirar", "sujetar", "tensar", "comba", "arrastrar",
          "girar"}},
        {B::Lookout, {"caminar", "tocar"}},
        {B::BellRinger,
         {"caminar", "preparar", "golpe", "tirar", "tocar", "alzar", "balancear", "idle_badajo",
          "caminar_badajo", "preparar_badajo", "golpe_badajo"}},
        {B::TheFirst,
         {"sentado", "caminar", "preparar", "golpe", "finta", "preparar_alto", "golpe_alto", "estocada",
          "huesos", "rearmar"}},
        {B::Heart, {"abierto"}},
    };
    return kTable;
}

} // namespace

// Returns the extra animations only; a caller that wants the full set must add "idle" and "morir"
// itself. Zombie gives just "caminar", while Crawler has no row and gives an empty span.
std::span<const std::string_view> behaviorAnimations(EnemyBehavior behavior) {
    // The row has to be taken by reference: the span returned points into its vector, and with a
    // copy it would dangle as soon as the function returned.
    for (const BehaviorAnimations& row : behaviorAnimationTable())
        if (row.behavior == behavior) return row.animations;
    // Reached by behaviours that were left out of the table, such as Healer or Vein, and equally
    // by values outside the enumeration, so an empty result does not tell the two apart.
    return {};
}

} // namespace velmor
