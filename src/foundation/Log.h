#pragma once
// The game's log file "registro.txt" in the preferences folder. While it is
// open, every SDL log message is also written there with the local time; the
// previous run's log is kept as "registro-anterior.txt".
#include <filesystem>

namespace velmor {

// Moves the last log aside, opens a new one and hooks SDL's log output.
// Returns the log's path, or the empty path when it could not be opened
// (messages then reach SDL's output only). Starting again restarts the log.
std::filesystem::path startLogFile();

// Unhooks SDL's log output and closes the file. Harmless when not started.
void stopLogFile();

} // namespace velmor
