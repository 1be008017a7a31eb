#pragma once
// The shipped content and the reachability analysis of its levels, shared by
// the tests of the shipped levels. Each is made once per test program, at its
// first use, and kept until the program ends; ctest runs every test in a
// process of its own, so the tests that analyse levels are made one per level.
#include "content/GameContent.h"
#include "tools/Reachability.h"

#include <string>
#include <vector>

namespace velmor::test {

// The shipped assets folder as the game loads it; a load error fails the
// test that first asks for it.
const GameContent& shippedContent();

// The ids of the shipped levels, read from the names of the level files, so
// that a test can be made per level before any content is loaded.
std::vector<std::string> shippedLevelIds();

// A level id as a test name: "4-3" becomes "4_3".
std::string levelTestName(const std::string& id);

// The analysis of one shipped level with its stranded places. Safe to call
// from several threads; each level is analysed once.
const ReachAndStranded& shippedReach(const std::string& id);

// One failure of the running test per stranded place of the analysis, with
// the place's line as its text.
void expectNoStrandedPlaces(const ReachAndStranded& analysis);

} // namespace velmor::test
