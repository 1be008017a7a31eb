#pragma once
// One comparison of saved games for every test that checks one.
#include "persistence/SaveData.h"

#include <gtest/gtest.h>

namespace velmor::test {

// SaveData's own comparison; on a difference the failure lists the lines
// of the two save texts that differ, so it names the members.
::testing::AssertionResult sameSave(const SaveData& got, const SaveData& expected);

} // namespace velmor::test
