/*
 * Compares two saved games by value and, when they differ, explains the difference through their
 * serialized texts. Each text is split into lines and sorted, and the set differences in both
 * directions become the expected and got lists of the failure message. The texts only explain; the
 * verdict is SaveData's own comparison.
 */
#include "support/SaveRecords.h"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace velmor::test {
namespace {

std::vector<std::string> sortedLines(const SaveData& data) {
    std::vector<std::string> lines;
    std::istringstream text(serializeSave(data));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Both lists must be sorted, as sortedLines leaves them. Duplicates count: a line held three times
// in a and once in b comes out twice.
std::vector<std::string> linesOnlyIn(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    return only;
}

} // namespace

::testing::AssertionResult sameSave(const SaveData& got, const SaveData& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    const std::vector<std::string> gotLines = sortedLines(got);
    const std::vector<std::string> expectedLines = sortedLines(expected);
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "the saved games differ";
    const std::vector<std::string> missing = linesOnlyIn(expectedLines, gotLines);
    const std::vector<std::string> extra = linesOnlyIn(gotLines, expectedLines);
    if (missing.empty() && extra.empty()) {
        // The text keeps the play time to a tenth of a second only.
        std::ostringstream times;
        // Seventeen significant digits tell any two unequal doubles apart, where the stream's
        // default of six could print both alike.
        times.precision(17);
        times << " where their texts agree (play time " << got.playTime << ", expected " << expected.playTime
              << ")";
        failure << times.str();
    }
    for (const std::string& line : missing) failure << "\n  expected: " << line;
    for (const std::string& line : extra) failure << "\n  got:      " << line;
    return failure;
}

} // namespace velmor::test
