#pragma once
// The UTF-8 pieces the title's text fields are edited by: one piece per
// character, so Backspace, limits and the password stars count characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

// Cuts the text into one piece per UTF-8 sequence, judged by its lead byte
// alone (a stray continuation byte or 0xF8 and up counts as a 4-byte lead);
// a sequence cut off at the end becomes a short last piece.
std::vector<std::string> splitCodepoints(std::string_view text);

// The code point of one piece. False for a piece that is not one well-formed
// sequence (bad lead, short, bad continuation, overlong, surrogate, beyond
// U+10FFFF), so malformed bytes never reach a field.
bool decodePiece(std::string_view piece, std::uint32_t& codePoint);

} // namespace velmor
