/*
 * Loads note files from text and checks the resulting book, the exact error lines, and two helpers
 * that name a voice and disguise a text. load() starts from a book that holds one old note, writes
 * the text to a file and returns flag, book and errors, so each test can see whether the book was
 * replaced or kept. Later tests look notes up by id or by trigger, which relies on the list and
 * the index of the book agreeing. Error positions count lines from the start of the text, so
 * note() keeps a fixed layout.
 */
#include "content/Notes.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

// Outcome of one load; the book is kept after a failure as well, to show that it was not touched.
struct NotesLoad {
    bool ok = false;
    NoteBook book;
    Lines errors;
};

// A book that already holds one note, so a failed load can be seen to keep it.
NoteBook previousBook() {
    // The list and the index are filled together by hand: the index maps the id to its place in
    // the list, here 0, and find() needs that entry to match.
    NoteBook book;
    NoteDef old;
    old.id = "vieja";
    book.notes.push_back(old);
    book.index.emplace("vieja", 0);
    return book;
}

NotesLoad load(const std::string& text) {
    NotesLoad result;
    result.book = previousBook();
    const auto path = test::writeFile("notas.cfg", text);
    // Errors are expected to begin with this second argument, not with the path the file was
    // written to.
    result.ok = loadNotes(path, "data/notas.cfg", result.book, result.errors);
    return result;
}

// A complete note of a voice other than aren, for the error cases to vary.
std::string note(const std::string& id, const std::string& extra, const std::string& voice = "cronista") {
    return "[" + id + "]\nvoz = " + voice + "\ntitulo = T\nzona = 1\npagina = P\n" + extra;
}

// Gives four notes with different voices and optional keys. It pins details that are easy to lose:
// leading zeros in zona, a tab and UTF-8 text inside a page, and an id made of digits alone.
TEST(Notes, LoadsEveryMemberOfEveryVoice) {
    const NotesLoad r = load("# notas\n"
                             "[cronica_1]\n"
                             "voz = cronista\n"
                             "titulo = La caída\n"
                             "zona = 007\n"
                             "pagina = Primera página.\n"
                             "pagina = Segunda página.\n"
                             "pagina = ¿Quién «fue»?\tÑ — fin\n"
                             "firma = El Cronista\n"
                             "[orden_2]\n"
                             "voz = orden\n"
                             "titulo = Decreto\n"
                             "zona = 2\n"
                             "pagina = Texto\n"
                             "requiere = glosario\n"
                             "[diario_amalgama]\n"
                             "voz = aren\n"
                             "titulo = Hoy\n"
                             "zona = 3\n"
                             "pagina = Lo vencí.\n"
                             "al = jefe:amalgama\n"
                             "[12]\n"
                             "voz = naufrago\n"
                             "titulo = Arena\n"
                             "zona = 1\n"
                             "pagina = Sed.\n");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.book.notes.size(), 4u);
    EXPECT_EQ(r.book.find("vieja"), nullptr); // replaced whole

    const NoteDef* chronicle = r.book.find("cronica_1");
    ASSERT_NE(chronicle, nullptr);
    // find() returns a pointer into the book's own list, not to a copy, so it is valid just as
    // long as the list is not changed.
    EXPECT_EQ(chronicle, &r.book.notes[0]);
    EXPECT_EQ(chronicle->voice, NoteVoice::Chronicler);
    EXPECT_EQ(chronicle->titulo, "La caída");
    EXPECT_EQ(chronicle->zona, 7);
    EXPECT_EQ(chronicle->paginas, (Lines{"Primera página.", "Segunda página.", "¿Quién «fue»?\tÑ — fin"}));
    EXPECT_EQ(chronicle->firma, "El Cronista");
    EXPECT_EQ(chronicle->line, 2);

    const NoteDef* order = r.book.find("orden_2");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->voice, NoteVoice::Order);
    EXPECT_EQ(order->requiere, "glosario");
    EXPECT_TRUE(order->al.empty());

    const NoteDef* diary = r.book.find("diario_amalgama");
    ASSERT_NE(diary, nullptr);
    EXPECT_EQ(diary->voice, NoteVoice::Aren);
    EXPECT_EQ(diary->al, "jefe:amalgama");
    EXPECT_EQ(diary->line, 16);

    ASSERT_NE(r.book.find("12"), nullptr);
    EXPECT_EQ(r.book.find("12")->voice, NoteVoice::Castaway);
    EXPECT_EQ(r.book.find("Cronica_1"), nullptr); // exact, case-sensitive
    // Every note has its own index entry and the old one left none behind.
    EXPECT_EQ(r.book.index.size(), r.book.notes.size());
}

// A repeated key is no error in a note: the last value wins, while pagina collects. The rules look
// at the final values, so al is allowed here because the second voz, aren, has replaced cronista.
TEST(Notes, RepeatedKeysKeepTheLastValueAndPagesKeepTheirOrder) {
    const NotesLoad r =
        load("[d]\nvoz = cronista\nvoz = aren\ntitulo = A\ntitulo = B\nzona = 4\nzona = 5\n"
             "pagina = uno\npagina = dos\nfirma = x\nfirma = y\nal = nota:a\nal = caldero:c\n");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const NoteDef& d = r.book.notes.at(0);
    EXPECT_EQ(d.voice, NoteVoice::Aren);
    EXPECT_EQ(d.titulo, "B");
    EXPECT_EQ(d.zona, 5);
    EXPECT_EQ(d.paginas, (Lines{"uno", "dos"}));
    EXPECT_EQ(d.firma, "y");
    EXPECT_EQ(d.al, "caldero:c");
}

// A text that must be refused and the whole list of errors it gives.
struct NoteErrorCase {
    const char* label;
    std::string text;
    Lines errors;
};

// Errors in one line are reported at that line, column 1, and rules about the whole note at its
// header. A line already reported holds back the message about missing keys: "color = rojo" gives
// one error although titulo, zona and pagina are absent. The checks on al and requiere still run,
// so a note can give an error of each sort.
TEST(Notes, ReportsEveryProblemAtItsLineAndKeepsTheOldBook) {
    // The common start of the messages; each case adds line and column.
    const std::string F = "data/notas.cfg:";
    const std::vector<NoteErrorCase> cases = {
        {"loose keys, once",
         "voz = aren\ntitulo = x\n" + note("a", ""),
         {F + "1:1: cada nota va en su sección '[id_de_la_nota]'"}},
        {"capital in id",
         note("Tablilla", ""),
         {F + "1:1: id de nota inválido 'Tablilla' (minúsculas, dígitos y '_')"}},
        {"dash in id",
         note("nota-1", ""),
         {F + "1:1: id de nota inválido 'nota-1' (minúsculas, dígitos y '_')"}},
        {"non-ASCII id", note("ñu", ""), {F + "1:1: id de nota inválido 'ñu' (minúsculas, dígitos y '_')"}},
        {"voice in capitals",
         "[a]\nvoz = Aren\ntitulo = T\nzona = 1\npagina = P\n",
         {F + "2:1: [a] voz 'Aren': se admite cronista, espiral, naufrago, orden o aren"}},
        {"zona 0",
         "[a]\nvoz = cronista\ntitulo = T\nzona = 0\npagina = P\n",
         {F + "4:1: [a] zona '0' no es un número de zona desde 1"}},
        {"zona -2",
         "[a]\nvoz = cronista\ntitulo = T\nzona = -2\npagina = P\n",
         {F + "4:1: [a] zona '-2' no es un número de zona desde 1"}},
        {"zona 1.5",
         "[a]\nvoz = cronista\ntitulo = T\nzona = 1.5\npagina = P\n",
         {F + "4:1: [a] zona '1.5' no es un número de zona desde 1"}},
        {"zona +3",
         "[a]\nvoz = cronista\ntitulo = T\nzona = +3\npagina = P\n",
         {F + "4:1: [a] zona '+3' no es un número de zona desde 1"}},
        {"zona x",
         "[a]\nvoz = cronista\ntitulo = T\nzona = x\npagina = P\n",
         {F + "4:1: [a] zona 'x' no es un número de zona desde 1"}},
        {"zona beyond 32 bits",
         "[a]\nvoz = cronista\ntitulo = T\nzona = 99999999999\npagina = P\n",
         {F + "4:1: [a] zona '99999999999' no es un número de zona desde 1"}},
        {"no page",
         "[a]\nvoz = cronista\ntitulo = T\nzona = 1\n",
         {F + "1:1: [a] necesita voz, titulo, zona y al menos una pagina"}},
        {"only title is empty",
         "[a]\nvoz = cronista\ntitulo =\nzona = 1\npagina = P\n",
         {F + "1:1: [a] necesita voz, titulo, zona y al menos una pagina"}},
        {"a later empty title",
         "[a]\nvoz = cronista\ntitulo = T\ntitulo =\nzona = 1\npagina = P\n",
         {F + "1:1: [a] necesita voz, titulo, zona y al menos una pagina"}},
        {"section without keys", "[a]\n", {F + "1:1: [a] necesita voz, titulo, zona y al menos una pagina"}},
        {"unknown key, and no missing-keys line",
         "[a]\nvoz = cronista\ncolor = rojo\n",
         {F + "3:1: [a] clave desconocida 'color' (voz, titulo, zona, pagina, firma, requiere, al)"}},
        {"empty page", note("a", "pagina =\n"), {F + "6:1: [a] una página vacía"}},
        {"diary without al",
         note("a", "", "aren"),
         {F + "1:1: [a] una nota del diario de Aren necesita 'al = jefe:<id>', 'al = caldero:<nombre>' o "
              "'al = nota:<id>'"}},
        {"al on a chronicle",
         note("a", "al = nota:x\n"),
         {F + "1:1: [a] solo las notas de Aren se escriben solas ('al')"}},
        {"al without its colon",
         note("a", "al = caldero\n", "aren"),
         {F + "1:1: [a] al = 'caldero': se admite jefe:<id>, caldero:<nombre> o nota:<id>"}},
        {"al prefix in capitals",
         note("a", "al = Jefe:trol\n", "aren"),
         {F + "1:1: [a] al = 'Jefe:trol': se admite jefe:<id>, caldero:<nombre> o nota:<id>"}},
        {"requiere on a castaway",
         note("a", "requiere = glosario\n", "naufrago"),
         {F + "1:1: [a] solo las órdenes necesitan traducción ('requiere')"}},
        {"requiere on a diary note",
         note("a", "al = jefe:trol\nrequiere = glosario\n", "aren"),
         {F + "1:1: [a] solo las órdenes necesitan traducción ('requiere')"}},
        {"whole-note test also runs on a bad section",
         note("a", "color = x\nal = nota:b\n"),
         {F + "6:1: [a] clave desconocida 'color' (voz, titulo, zona, pagina, firma, requiere, al)",
          F + "1:1: [a] solo las notas de Aren se escriben solas ('al')"}},
        {"every note is reported",
         note("a", "pagina =\n") + note("b", "", "aren"),
         {F + "6:1: [a] una página vacía",
          F + "7:1: [b] una nota del diario de Aren necesita 'al = jefe:<id>', 'al = caldero:<nombre>' o "
              "'al = nota:<id>'"}},
        {"a repeated section refuses the file",
         note("a", "") + note("a", ""),
         {F + "6:1: la sección 'a' está repetida"}},
    };
    for (const NoteErrorCase& c : cases) {
        const NotesLoad r = load(c.text);
        EXPECT_FALSE(r.ok) << c.label;
        EXPECT_EQ(r.errors, c.errors) << c.label;
        // The list is checked as well as the lookup, since good notes from a refused file must not
        // be added beside the old one.
        ASSERT_EQ(r.book.notes.size(), 1u) << c.label;
        EXPECT_NE(r.book.find("vieja"), nullptr) << c.label;
    }
}

// The part after the colon may be empty: the loader tests the prefix and does not ask for a name
// behind it.
TEST(Notes, EmptyTriggersPassThePrefixTest) {
    const NotesLoad r = load(note("a", "al = jefe:\n", "aren") + note("b", "al = caldero:\n", "aren") +
                             note("c", "al = nota:\n", "aren"));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    EXPECT_EQ(r.book.notes.size(), 3u);
}

// Two notes share a trigger and come back in the order of the file: z_primera first, although
// a_segunda sorts before it.
TEST(Notes, TriggeredByListsTheDiaryNotesOfOneKeyInFileOrder) {
    const NotesLoad r = load(note("z_primera", "al = jefe:amalgama\n", "aren") +
                             note("otra", "al = caldero:cripta\n", "aren") +
                             note("a_segunda", "al = jefe:amalgama\n", "aren") + note("cronica", ""));
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    const std::vector<const NoteDef*> amalgam = r.book.triggeredBy("jefe:amalgama");
    ASSERT_EQ(amalgam.size(), 2u);
    EXPECT_EQ(amalgam[0]->id, "z_primera");
    EXPECT_EQ(amalgam[1]->id, "a_segunda");
    EXPECT_EQ(r.book.triggeredBy("caldero:cripta").size(), 1u);
    EXPECT_TRUE(r.book.triggeredBy("jefe:trol").empty());
    EXPECT_TRUE(r.book.triggeredBy("").empty()); // the chronicle's empty al is no key
    // The key is compared whole, so one trailing blank is enough to find nothing.
    EXPECT_TRUE(r.book.triggeredBy("jefe:amalgama ").empty());
}

// Comments and blank lines alone are a valid file, and the old note is cleared from both the list
// and the index.
TEST(Notes, FileWithoutSectionsIsAnEmptyBook) {
    const NotesLoad r = load("# nada todavía\n\n");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.book.notes.empty());
    EXPECT_TRUE(r.book.index.empty());
}

TEST(Notes, VoiceNames) {
    EXPECT_STREQ(noteVoiceName(NoteVoice::Chronicler), "El Cronista");
    EXPECT_STREQ(noteVoiceName(NoteVoice::Spiral), "La Espiral Negra");
    EXPECT_STREQ(noteVoiceName(NoteVoice::Castaway), "Un náufrago");
    EXPECT_STREQ(noteVoiceName(NoteVoice::Order), "Una orden");
    EXPECT_STREQ(noteVoiceName(NoteVoice::Aren), "Diario de Aren");
    // Values outside the enum give an empty string and not a null pointer, so the result can be
    // used as text without a check.
    EXPECT_STREQ(noteVoiceName(static_cast<NoteVoice>(7)), "");
    EXPECT_STREQ(noteVoiceName(static_cast<NoteVoice>(-1)), "");
}

TEST(Notes, UntranslatedReplacesLettersOnlyKeepingCaseAndLength) {
    EXPECT_EQ(untranslated(""), "");

    // Twelve bytes, as "¡" and "ñ" take two each. Y and a are the letters that change.
    const std::string text = "¡Ya! 12 ñ.";
    const std::string script = untranslated(text);
    // An ASSERT, because the loop below indexes both strings by the same position.
    ASSERT_EQ(script.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of UTF-8 characters are 0x80 and above and would be negative where char is signed;
        // as unsigned values they fall into the last branch, which wants them unchanged.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char s = static_cast<unsigned char>(script[i]);
        if (c >= 'A' && c <= 'Z') {
            EXPECT_TRUE(s >= 'A' && s <= 'Z') << i;
        } else if (c >= 'a' && c <= 'z') {
            EXPECT_TRUE(s >= 'a' && s <= 'z') << i;
        } else {
            EXPECT_EQ(s, c) << i; // UTF-8 bytes, digits, blanks and marks stay
        }
    }
    // The same input gives the same output on a second call, so a text doesn't change between two
    // showings.
    EXPECT_EQ(untranslated(text), script); // fixed

    // Every letter is replaced, and the substitution is one-to-one per case.
    std::string upper, lower;
    for (char c = 'A'; c <= 'Z'; ++c) upper += c;
    for (char c = 'a'; c <= 'z'; ++c) lower += c;
    const std::string upperScript = untranslated(upper), lowerScript = untranslated(lower);
    EXPECT_EQ(std::string(upperScript).size(), 26u);
    for (std::size_t i = 0; i < 26; ++i) {
        // No letter may stand for itself, or part of the text would stay readable.
        EXPECT_NE(upperScript[i], upper[i]) << upper[i];
        EXPECT_NE(lowerScript[i], lower[i]) << lower[i];
    }
    // Sorting the 26 results has to give back the alphabet, which works only if each letter occurs
    // once. If two letters shared a replacement, one letter would be doubled and another absent.
    std::string sortedUpper = upperScript, sortedLower = lowerScript;
    std::sort(sortedUpper.begin(), sortedUpper.end());
    std::sort(sortedLower.begin(), sortedLower.end());
    EXPECT_EQ(sortedUpper, upper);
    EXPECT_EQ(sortedLower, lower);
}

} // namespace
} // namespace velmor
