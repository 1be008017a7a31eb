#include "foundation/Log.h"

#include "foundation/Settings.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

#ifndef VELMORIA_VERSION
#define VELMORIA_VERSION "0.0.0"
#endif

namespace velmor {
namespace {

// writeLog runs on whichever thread logs, so the file and the output it
// forwards to are only touched under this lock; a line logged while the log
// closes either lands before the close or not at all.
std::mutex gLogMutex;
std::FILE* gLog = nullptr;
SDL_LogOutputFunction gDefaultOutput = nullptr;
void* gDefaultUserdata = nullptr;

void SDLCALL writeLog(void*, int category, SDL_LogPriority priority, const char* message) {
    if (!message) message = "";
    SDL_LogOutputFunction next = nullptr;
    void* nextUserdata = nullptr;
    {
        std::lock_guard lock(gLogMutex);
        if (gLog) {
            char stamp[16] = "--:--:--";
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
            std::fprintf(gLog, "%s %s\n", stamp, message);
            std::fflush(gLog);
        }
        next = gDefaultOutput;
        nextUserdata = gDefaultUserdata;
    }
    if (next) next(nextUserdata, category, priority, message);
}

} // namespace

std::filesystem::path startLogFile() {
    // A second start would otherwise hook writeLog as its own next output.
    stopLogFile();

    const std::filesystem::path folder = settingsFile().parent_path();
    const std::filesystem::path path = folder / "registro.txt";
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    std::filesystem::rename(path, folder / "registro-anterior.txt", ignored);

    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return {};
    std::fprintf(file, "Velmoria %s\n", VELMORIA_VERSION);

    SDL_LogOutputFunction current = nullptr;
    void* currentUserdata = nullptr;
    SDL_GetLogOutputFunction(&current, &currentUserdata);
    {
        std::lock_guard lock(gLogMutex);
        gLog = file;
        gDefaultOutput = current;
        gDefaultUserdata = currentUserdata;
    }
    SDL_SetLogOutputFunction(writeLog, nullptr);
    return path;
}

void stopLogFile() {
    SDL_LogOutputFunction previous = nullptr;
    void* previousUserdata = nullptr;
    {
        std::lock_guard lock(gLogMutex);
        if (!gLog) return;
        previous = gDefaultOutput;
        previousUserdata = gDefaultUserdata;
    }
    SDL_SetLogOutputFunction(previous, previousUserdata);
    std::lock_guard lock(gLogMutex);
    std::fclose(gLog);
    gLog = nullptr;
}

} // namespace velmor
