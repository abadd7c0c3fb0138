// terminal_release_test.cpp - the terminal is given back on every path that ends the process:
// cursor visible, attributes reset and its modes as they were after a decision, a report or a
// termination signal. Read through the pseudo-terminal harness.
#include "stress/runs.h"

#include <cctype>
#include <csignal>
#include <cstring>

namespace stress {
namespace {

// The last attribute sequence (ESC "[", digits and semicolons, "m") in `bytes`, or "".
std::string last_attributes(const std::string& bytes) {
    std::string last;
    for (size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
            ++end;
        }
        if (end < bytes.size() && bytes[end] == 'm') {
            last = bytes.substr(at, end + 1 - at);
        }
    }
    return last;
}

void expect_terminal_given_back(const harness::RunResult& result) {
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.screen.cursor_visible);
    const size_t shown = result.terminal_bytes.rfind("\x1b[?25h");
    const size_t hidden = result.terminal_bytes.rfind("\x1b[?25l");
    EXPECT_TRUE(shown != std::string::npos && (hidden == std::string::npos || hidden < shown));
    EXPECT_EQ(last_attributes(result.terminal_bytes), "\x1b[0m");
    EXPECT_TRUE(result.modes_after == result.modes_before) << "the terminal's modes";
}

struct EndCase {
    const char* what;
    std::vector<std::string> arguments;
    int exit_code;
    std::string report;
};

const EndCase ENDS[] = {
    {"a decision of 0", {"adult.txt"}, 0, ""},
    {"a decision of 1", {"child.txt"}, 1, ""},
    {"no file name", {}, 254, ""},
    {"no such file", {"missing.txt"}, 254, ""},
    {"a failure report", {"short.txt"}, 254, "Error 62 at pgm-ctr: 591"},
    {"a failure report before any file",
     {std::string(32750, 'x')},
     254,
     "Error 15 at pgm-ctr: 518"},
};

TEST(TerminalGivenBack, AfterEveryEndOfARun) {
    Scratch scratch;
    scratch.write("adult.txt", birth_record(ADULT));
    scratch.write("child.txt", birth_record(CHILD));
    scratch.write("short.txt", numbered_lines(10));
    for (const EndCase& c : ENDS) {
        SCOPED_TRACE(c.what);
        const harness::RunResult result = harness::run(options_for(c.arguments, scratch.path));
        expect_run(result, c.exit_code, c.report);
        expect_terminal_given_back(result);
    }
}

// The keyboard device is read a key at a time, so a run on "KYBD:" waits at its first line
// for as long as nobody types, the terminal's modes changed to give keys one by one; the
// screen is sent before it waits. A search for "KYBD:" looks
// for "KYBD:*.*", which the file "kybd:" in the working directory answers.
harness::RunOptions waiting_run(const Scratch& scratch, int signal_number) {
    harness::RunOptions options;
    options.argv = {AGECHECK_BINARY, "KYBD:"}; // no faketime: the signal must reach agecheck
    options.cwd = scratch.path.string();
    options.prefill = "\x1b[44mleft over";
    options.signal_when_output = "\x1b[1;1H";
    options.signal_to_send = signal_number;
    options.timeout_ms = 5000;
    return options;
}

TEST(TerminalGivenBack, AfterATerminationSignalWhileTheRunWaits) {
    Scratch scratch;
    scratch.write("kybd:", "");
    harness::RunOptions unsignalled = waiting_run(scratch, 0); // signal 0 sends nothing
    unsignalled.timeout_ms = 1000;
    ASSERT_TRUE(harness::run(unsignalled).timed_out) << "the run must be waiting for a key";
    for (int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const harness::RunResult result = harness::run(waiting_run(scratch, signal_number));
        EXPECT_EQ(result.signal, 0);
        expect_run(result, 254, "");
        expect_terminal_given_back(result);
    }
}

// Output held from the start holds a run in its first write: on a file, at the end with the
// decision made, or on "KYBD:" before the first key, its modes already changed to take keys one
// by one. The terminal is stopped (Ctrl-S), or full and read by nobody. A termination signal
// ends the run there at once, undecided, with the terminal's modes as they were; an interrupt
// lets it go on to the decision that the termination overrides. A full terminal takes the
// cursor and the attributes back in the place of what it held; a stopped one takes nothing.
TEST(TerminalGivenBack, ATerminationSignalEndsARunHeldInAWrite) {
    struct HeldCase {
        const char* name;
        bool unread;
        int signal_number;
        int exit_code;
    };
    const HeldCase cases[] = {
        {"adult.txt", false, SIGINT, 0},   {"adult.txt", false, SIGTERM, 254},
        {"adult.txt", false, SIGHUP, 254}, {"KYBD:", false, SIGTERM, 254},
        {"KYBD:", false, SIGHUP, 254},     {"adult.txt", true, SIGINT, 0},
        {"adult.txt", true, SIGTERM, 254}, {"KYBD:", true, SIGHUP, 254},
    };
    Scratch scratch;
    scratch.write("adult.txt", birth_record(ADULT));
    scratch.write("kybd:", "");
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.unread ? ", unread, " : ", stopped, ") +
                     strsignal(c.signal_number));
        harness::RunOptions options;
        options.argv = {AGECHECK_BINARY, c.name}; // the real clock: one born in 1985 is of age
        options.cwd = scratch.path.string();
        options.hold_output = !c.unread;
        options.unread_output = c.unread;
        options.held_output_signal = c.signal_number;
        options.timeout_ms = 5000;
        const harness::RunResult result = harness::run(options);
        ASSERT_TRUE(result.signalled_held_output);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_TRUE(result.modes_after == result.modes_before) << "the terminal's modes";
        if (std::string(c.name) == "KYBD:") {
            EXPECT_FALSE(result.modes_signalled == result.modes_before) << "held in its own modes";
        }
        if (c.unread) {
            EXPECT_TRUE(result.screen.cursor_visible);
            EXPECT_EQ(last_attributes(result.terminal_bytes), "\x1b[0m");
        }
    }
}

// An interrupt is only noted once the run has begun: the run goes on waiting until it is
// killed at the harness's timeout.
TEST(TerminalGivenBack, AnInterruptDoesNotEndTheRun) {
    Scratch scratch;
    scratch.write("kybd:", "");
    harness::RunOptions options = waiting_run(scratch, SIGINT);
    options.timeout_ms = 1000;
    const harness::RunResult result = harness::run(options);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.signal, SIGKILL);
}

} // namespace
} // namespace stress
