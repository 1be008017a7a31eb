/*
 * Loads the content into static members once before a suite's tests run, so the tests share one
 * copy and see each other's changes. Loader errors become non-fatal failures, so derived fixtures
 * must assert loaded before using content.
 */
#pragma once
// A fixture base holding the shipped content, loaded once per suite.
#include "content/GameContent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace velmor::test {

class ShippedContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        content = std::make_unique<GameContent>();
        std::vector<std::string> errors;
        loaded = loadGameContent(assetsDir(), *content, errors);
        for (const std::string& line : errors) ADD_FAILURE() << line;
    }
    static void TearDownTestSuite() { content.reset(); }

    inline static std::unique_ptr<GameContent> content;
    inline static bool loaded = false;
};

} // namespace velmor::test
