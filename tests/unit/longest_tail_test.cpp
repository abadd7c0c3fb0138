// longest_tail_test.cpp - the whole run on the test platform with a command tail as long as
// the longest text, which must be cleaned in the one pool without a copy of itself, and one
// byte longer, which is failure 15 before any name is looked up.
#include "services/limits.h"
#include "services/pool.h"
#include "tests/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TailCase {
    std::string tail; // from the separating blank on
    std::string report;
};

TEST(LongestTail, IsCleanedInPlaceAndOneByteMoreIsFailure15) {
    const std::string name(limits::TEXT_MAX_LENGTH - 1, 'x');
    const TailCase cases[] = {
        {" " + name, ""},                        // no name so long is found: no decision, no report
        {" \r\n" + name.substr(4) + "\r\n", ""}, // line ends at both ends go first
        {"  " + name, "Error 15 at pgm-ctr: 518"},
    };
    for (const TailCase& c : cases) {
        fake::reset();
        fake::machine().command_tail = c.tail;
        EXPECT_EQ(fake::run_program(), 254);
        EXPECT_EQ(fake::row_text(2), c.report) << c.tail.size();
        EXPECT_EQ(pool::live_blocks(), 0);
    }
}

} // namespace
