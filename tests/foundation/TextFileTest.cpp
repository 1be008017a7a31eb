/*
 * Checks the shared text file helpers: reading a file into lines, building error messages and
 * converting paths to and from UTF-8. The reading tests go from exact line splitting to the many
 * ways a read can fail, where expectReadFailure holds the common contract: one message with the
 * path, and the caller's lines untouched. Special files are used for cases that a plain open would
 * miss, such as a FIFO that would block or a device without an end. The last test joins path
 * conversion and reading on names with accents.
 */
#include "foundation/TextFile.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmor {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* label;
    std::string content;
    Lines expected;
};

TEST(ReadLines, SplitsBytesIntoLines) {
    using namespace std::string_literals;
    const std::string bom = "\xEF\xBB\xBF";
    // Only a whole mark at the very start is dropped, and only the single CR right before an LF.
    // An LF ends a line and starts none, so "one\n" is one line. The case with a zero byte needs
    // the s suffix, since a string built from a plain literal would stop at that byte.
    const std::vector<SplitCase> cases = {
        {"empty file", "", {}},
        {"byte-order mark only", bom, {}},
        {"two bytes of a mark stay", "\xEF\xBB", {"\xEF\xBB"}},
        {"mark then text", bom + "a = 1\n", {"a = 1"}},
        {"mark later is content", "a\n" + bom + "b\n", {"a", bom + "b"}},
        {"two marks, only the first goes", bom + bom + "x", {bom + "x"}},
        {"CR LF loses the CR", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR CR LF keeps one CR", "one\r\r\n", {"one\r"}},
        {"CR without LF is one line", "one\rtwo\r", {"one\rtwo"}},
        {"CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"last line without LF", "one\ntwo", {"one", "two"}},
        {"final LF adds no line", "one\n", {"one"}},
        {"a lone LF is one empty line", "\n", {""}},
        {"LF LF is two empty lines", "\n\n", {"", ""}},
        {"blank lines in between stay", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"zero byte stays", "a\0b\nc"s, {"a\0b"s, "c"}},
        {"other bytes pass through", "\xFF\xFE ñ\t\n", {"\xFF\xFE ñ\t"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto path = test::writeFile("case.txt", c.content);
        // Success must replace old lines, not append to them, and must leave the error string
        // alone.
        Lines lines = {"left over"};
        std::string error = "untouched";
        ASSERT_TRUE(readLines(path, lines, error));
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(error, "untouched");
    }
}

TEST(ReadLines, LargeFileArrivesWhole) {
    // Longer than one read chunk, with a line crossing every chunk border.
    std::string content;
    Lines expected;
    for (int i = 0; i < 40000; ++i) {
        // The lines differ in text, so a lost, repeated or swapped piece shows up: number 10 reads
        // "linea_10 = 70".
        expected.push_back("linea_" + std::to_string(i) + " = " + std::to_string(i * 7));
        content += expected.back() + "\r\n";
    }
    // Guards the test itself: the content must stay above 512 KiB, or it might fit into a single
    // read.
    ASSERT_GT(content.size(), std::size_t{1} << 19);
    Lines lines;
    std::string error;
    ASSERT_TRUE(readLines(test::writeFile("big.txt", content), lines, error)) << error;
    EXPECT_EQ(lines, expected);
}

// Every way a file cannot be read gives the one message naming the path, and
// the caller's lines stay as they were.
void expectReadFailure(const std::filesystem::path& path) {
    // Two lines from before the call make it visible if a failed read clears or partly fills the
    // vector.
    Lines lines = {"kept", "as is"};
    std::string error;
    EXPECT_FALSE(readLines(path, lines, error));
    EXPECT_EQ(error, pathToUtf8(path) + ": no se pudo abrir el archivo");
    EXPECT_EQ(lines, (Lines{"kept", "as is"}));
}

TEST(ReadLines, MissingFileFails) {
    expectReadFailure(test::tempDir() / "no-existe.cfg");
}

// On Linux a folder can be opened for reading and only the read fails, so a reader that checks
// just the open would report an empty file.
TEST(ReadLines, FolderFailsInsteadOfReadingEmpty) {
    const auto folder = test::tempDir() / "jugador.cfg";
    std::filesystem::create_directories(folder);
    expectReadFailure(folder);
}

TEST(ReadLines, ReadErrorIsAFailureNotAShortFile) {
    // The file opens, but reading it fails with an I/O error.
    if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc here";
    expectReadFailure("/proc/self/mem");
}

TEST(ReadLines, EndlessDeviceIsRefused) {
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    // The device reports size 0 yet never reaches its end, so a size check made beforehand would
    // not stop the read.
    expectReadFailure("/dev/zero");
}

TEST(ReadLines, FifoIsRefusedWithoutWaitingForAWriter) {
    // Its open or its read would wait for a writer that never comes.
    const auto fifo = test::tempDir() / "palette.pal";
    test::makeFifo(fifo);
    // The link has a harmless name of its own, so the refusal must look at what it points to.
    const auto link = test::tempDir() / "enlace.mus";
    std::filesystem::create_symlink(fifo, link);
    EXPECT_TRUE(test::endsWithoutBlocking({fifo}, [&] {
        expectReadFailure(fifo);
        expectReadFailure(link);
    }));
}

TEST(ReadLines, FileOverTheCapSaysItIsTooLarge) {
    // Sparse: the size is there without writing the bytes.
    const auto path = test::writeFile("jugador.cfg", "a = 1\n");
    // One byte over the cap: 64 shifted left by 20 is 67108864, and the file has 67108865.
    std::filesystem::resize_file(path, (std::uintmax_t{64} << 20) + 1);
    Lines lines = {"kept"};
    std::string error;
    EXPECT_FALSE(readLines(path, lines, error));
    EXPECT_EQ(error, pathToUtf8(path) + ": es demasiado grande (más de 64 MiB)");
    EXPECT_EQ(lines, Lines{"kept"});
}

TEST(ReadLines, UnreadableFileFails) {
    // Root ignores permission bits, so the read would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const auto path = test::writeFile("secreto.cfg", "a = 1\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    expectReadFailure(path);
}

TEST(FormatError, BuildsTheLine) {
    struct Case {
        const char* name;
        std::int32_t line;
        std::int32_t column;
        const char* message;
        const char* expected;
    };
    // Numbers are printed as given, without range checks, and empty names or messages keep their
    // colons. The lowest 32-bit value is written as a subtraction because 2147483648 alone does
    // not fit in an int.
    const Case cases[] = {
        {"data/armas.cfg", 12, 3, "clave desconocida 'x'", "data/armas.cfg:12:3: clave desconocida 'x'"},
        {"a.lvl", 1, 0, "m", "a.lvl:1:0: m"},
        {"a.lvl", -4, 1, "m", "a.lvl:-4:1: m"},
        {"a.lvl", 2147483647, -2147483647 - 1, "m", "a.lvl:2147483647:-2147483648: m"},
        {"", 7, 9, "", ":7:9: "},
        {"niveles/árbol.lvl", 3, 1, "señal", "niveles/árbol.lvl:3:1: señal"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatError(c.name, c.line, c.column, c.message), c.expected);
}

TEST(PathToUtf8, GivesTheGenericForm) {
    // Repeated slashes shrink to one, but nothing is resolved: "./a/../b" keeps its dots and a
    // trailing slash stays.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/", "/"},
        {"a//b", "a/b"},
        {"///x//y", "/x/y"},
        {"assets/data/", "assets/data/"},
        {"./a/../b", "./a/../b"},
        {"niveles/cámara ñ.lvl", "niveles/cámara ñ.lvl"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(pathToUtf8(std::filesystem::path(path)), expected) << path;
}

TEST(PathFromUtf8, KeepsTheBytes) {
    // The fourth text is not valid UTF-8. It must pass both ways unchanged, neither rejected nor
    // repaired.
    const std::string cases[] = {"", "assets/data", "árbol/ñandú.cfg", "\xFF\xFE/\xC3(", "a/b/"};
    for (const std::string& text : cases) {
        const auto path = pathFromUtf8(text);
        EXPECT_EQ(path.native(), text);
        EXPECT_EQ(pathToUtf8(path), text);
    }
}

TEST(PathFromUtf8, NonAsciiNamesReachTheFileSystem) {
    // A folder and a file with non-ASCII names, made from UTF-8 text, listed
    // back by the file system, read, and turned back into the same text.
    const std::string folderName = "música";
    const std::string fileName = "canción ñ €.mus";
    const auto folder = test::tempDir() / pathFromUtf8(folderName);
    std::filesystem::create_directories(folder);
    test::writeFile(pathFromUtf8(folderName + "/" + fileName), "tempo 120\n");

    std::vector<std::string> listed;
    // These names come from the file system and not from the path built above, so they show which
    // bytes were really stored.
    for (const auto& item : std::filesystem::directory_iterator(folder))
        listed.push_back(pathToUtf8(item.path().filename()));
    EXPECT_EQ(listed, (Lines{fileName}));

    Lines lines;
    std::string error;
    ASSERT_TRUE(readLines(folder / pathFromUtf8(fileName), lines, error)) << error;
    EXPECT_EQ(lines, (Lines{"tempo 120"}));
    EXPECT_EQ(pathToUtf8(folder / pathFromUtf8(fileName)),
              pathToUtf8(test::tempDir()) + "/" + folderName + "/" + fileName);

    // Never created, so the failure message has to carry the accents of both the folder and the
    // file.
    const auto missing = folder / pathFromUtf8("¿dónde?.mus");
    EXPECT_FALSE(readLines(missing, lines, error));
    EXPECT_EQ(error, pathToUtf8(test::tempDir()) + "/música/¿dónde?.mus: no se pudo abrir el archivo");
}

} // namespace
} // namespace velmor
