#pragma once

#include <gtest/gtest.h>

#include <string>

// Compares a text with a golden file. On a mismatch the text is written beside the golden
// file as NAME.actual.EXT and the failure names the first differing line, so the difference
// can be read with diff and the golden file replaced by the actual one when it is right.
// With VQ_UPDATE_GOLDEN=1 in the environment the golden file is (re)written instead.
::testing::AssertionResult MatchesGolden(const std::string& strActual,
                                         const std::string& strGoldenPath);
