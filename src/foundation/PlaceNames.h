#pragma once
// Places as the player reads them: a level title's two parts and a dungeon
// floor's numeral. Shared by the content, the HUD and the screens that name
// a zone, none of which should need the others to write a place.
#include <string>
#include <string_view>
#include <utility>

namespace velmor {

// Splits a level title at its first " — " (blank, em dash, blank) into the
// part before and the part after; without one, ("", title).
std::pair<std::string, std::string> splitLevelTitle(std::string_view title);

// Upper-case roman numeral from X, IX, V, IV and I only (40 is "XXXX");
// empty for 0 and negative numbers.
std::string romanNumeral(int n);

} // namespace velmor
