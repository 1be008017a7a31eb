// Proves that every library the game stands on is built, linked and usable here.
#include "support/TestSupport.h"
#include "tools/PngFile.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <string>

namespace velmor {
namespace {

// Draws off screen, reads the pixels back and sends them through a PNG file. The ASSERT checks end
// the test at the first failure, since each later step uses the handle made before it.
TEST(Dependencies, SoftwareRendererDrawsIntoTargetAndPngRoundTrips) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO)) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("prueba", 320, 180, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, SDL_SOFTWARE_RENDERER);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 320, 180);
    ASSERT_NE(target, nullptr) << SDL_GetError();

    // Drawing and SDL_RenderReadPixels both act on the current target, so the pixels come from the
    // 320x180 texture and not from the hidden window.
    ASSERT_TRUE(SDL_SetRenderTarget(renderer, target));
    SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 200, 100, 50, 255);
    const SDL_FRect square{16, 8, 32, 24};
    SDL_RenderFillRect(renderer, &square);
    SDL_Surface* drawn = SDL_RenderReadPixels(renderer, nullptr);
    ASSERT_NE(drawn, nullptr) << SDL_GetError();
    // The surface read back may use another pixel format; converting it fixes the byte order to R,
    // G, B, A, four bytes per pixel, as the copy and pixelAt expect.
    SDL_Surface* rgba = SDL_ConvertSurface(drawn, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(rgba, nullptr);

    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Pitch is the row stride in bytes and may exceed width * 4. Copying row by row drops any
        // padding, so pixel (16, 8) starts at byte (8 * 320 + 16) * 4 = 10304.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        image.pixels.insert(image.pixels.end(), row, row + rgba->w * 4);
    }
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 180);
    auto pixelAt = [&](const RgbaImage& img, int x, int y) {
        const auto* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
               std::to_string(p[3]);
    };
    // The square spans x 16 to 47 and y 8 to 31, its far edges being exclusive: (47, 31) is the
    // last pixel inside and (48, 32) lies just beyond the corner.
    EXPECT_EQ(pixelAt(image, 0, 0), "10,20,30,255");
    EXPECT_EQ(pixelAt(image, 16, 8), "200,100,50,255");
    EXPECT_EQ(pixelAt(image, 47, 31), "200,100,50,255");
    EXPECT_EQ(pixelAt(image, 48, 32), "10,20,30,255");

    std::string error;
    const auto file = test::tempDir() / "pantalla.png";
    ASSERT_TRUE(writePng(file, image, error)) << error;
    RgbaImage back;
    ASSERT_TRUE(readPng(file, back, error)) << error;
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.pixels, image.pixels);

    SDL_DestroySurface(rgba);
    SDL_DestroySurface(drawn);
    // The texture goes before its renderer, because destroying a renderer also frees its textures.
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

TEST(Dependencies, WritePngRefusesInconsistentImage) {
    // A 2x2 RGBA image needs 2 * 2 * 4 = 16 bytes, but this one holds 3.
    RgbaImage image{2, 2, std::vector<std::uint8_t>(3)};
    std::string error;
    EXPECT_FALSE(writePng(test::tempDir() / "mala.png", image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readPng(test::tempDir() / "no-existe.png", image, error));
}

TEST(Dependencies, SodiumArgon2idGivesTheStandardDigest) {
    // sodium_init returns 0 at first, 1 if already initialised and -1 on failure.
    ASSERT_GE(sodium_init(), 0);
    const char password[] = "password";
    const unsigned char salt[] = "somesalt16bytes!";
    // Subtracting 1 leaves out the literal's closing zero; the password length does the same, as
    // an extra byte would change the digest.
    static_assert(sizeof salt - 1 == crypto_pwhash_SALTBYTES);
    unsigned char digest[32];
    ASSERT_EQ(crypto_pwhash(digest, sizeof digest, password, sizeof password - 1, salt, 1, 8 * 1024,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    // Two hex digits for each of 32 bytes, plus the closing zero.
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    EXPECT_STREQ(hex, "c2e7d20a2b529cce5149d8aecdb8e9689ccbeb358c806fdbf8788c49d1c92411");
}

TEST(Dependencies, SqliteOpensAnInMemoryDatabase) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ?1 + 1", -1, &statement, nullptr), SQLITE_OK);
    // Parameters count from 1, result columns from 0.
    sqlite3_bind_int(statement, 1, 41);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 42);
    // sqlite3_close refuses with SQLITE_BUSY while a statement is still open, so finalize comes
    // first.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

} // namespace
} // namespace velmor
