/*
 * Checks that RunTool returns quoted text unexpanded, and reports a failing first stage although
 * cat succeeds.
 */
#include "support/posix/tools.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(RunTool, ReturnsTheOutputAndFailsWhenAnyStageFails) {
  EXPECT_EQ(RunTool("printf %s " + Quoted("it's $HOME")), "it's $HOME");
  EXPECT_NONFATAL_FAILURE(RunTool("false | cat"), "false | cat");
}

}  // namespace
}  // namespace kovra
