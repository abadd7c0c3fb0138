// signals_test.cpp - interrupt and quit play Ctrl+Break: once the process has started they
// are only noted, and the run goes on.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(Signals, InterruptAndQuitAreNotedAndDoNotEndTheProcess) {
    ASSERT_EQ(platform::start_process(), platform::Refusal::none);
    EXPECT_FALSE(platform::take_break());
    raise(SIGINT);
    EXPECT_TRUE(platform::take_break());
    EXPECT_FALSE(platform::take_break()); // noted once
    raise(SIGQUIT);
    EXPECT_TRUE(platform::take_break());
}

} // namespace
