// frame_test.cpp - the run's frame on the test platform: the command tail cleaned into the
// file name, the screen cleared, the failure report's text, row and attribute, the refusals
// and an early Ctrl+Break.
#include "age_check/run_sequence.h"
#include "services/process_frame.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TailCase {
    std::string typed; // the tail as DOS counts it, from the separating blank on
    std::string file_name;
};

TEST(FileName, IsTheTailWithoutLeadingBlanksAndLineEndsAsTyped) {
    const TailCase cases[] = {
        {"", ""},
        {"    ", ""},
        {"\r\n\r\r\n", ""},
        {" \r\n", ""},             // the blank goes first, then the line ends
        {"  a.txt  ", "a.txt  "},  // trailing blanks stay part of the name
        {" \tb.txt", "\tb.txt"},   // a tab is an ordinary character
        {"\t", "\t"},              // and is not an empty name
        {" one\rtwo", "one\rtwo"}, // a CR inside the name stays
        {" \n\rname\r\n\n", "name"},
        {" \r name", " name"},               // blanks after a line end are not the leading ones
        {" \x81\x84\x91z", "\x81\x84\x91z"}, // the platform, not the run, decides on case
        {" data\\Birth.txt", "data\\Birth.txt"},
    };
    for (const TailCase& c : cases) {
        fake::machine().command_tail = c.typed;
        EXPECT_EQ(string_of(cleaned_name(command_tail(), name_cleaning())), c.file_name) << c.typed;
    }
}

TEST(Run, WithoutAFileNameClearsTheScreenAndEndsUndecided) {
    for (const char* tail : {"", "   ", " \r\n\r"}) {
        fake::reset();
        fake::machine().command_tail = tail;
        EXPECT_EQ(fake::run_program(), 254);
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(fake::row_text(row), "");
            for (const fake::Cell& cell : fake::machine().screen[row - 1]) {
                EXPECT_EQ(cell.attribute, 7);
            }
        }
        EXPECT_EQ(fake::machine().cursor_row, 1);
        EXPECT_EQ(fake::machine().cursor_column, 1);
        EXPECT_TRUE(fake::machine().cursor_visible);
        EXPECT_EQ(fake::machine().standard_output, "");
        EXPECT_EQ(pool::live_blocks(), 0);
    }
}

TEST(Report, StandsOnTheRowBelowTheCursorInLightGreyAndEndsAfterItsLastDigit) {
    fake::machine().rows = 25;
    process_start();
    clear_screen();
    set_failure_location(591);
    EXPECT_THROW(report_failure(62), fake::ProcessEnded);
    EXPECT_EQ(fake::row_text(2), "Error 62 at pgm-ctr: 591");
    EXPECT_EQ(fake::machine().screen[1][0].attribute, 7);
    EXPECT_EQ(fake::machine().cursor_row, 2);
    EXPECT_EQ(fake::machine().cursor_column, 25);
    EXPECT_TRUE(fake::machine().cursor_visible);
    EXPECT_EQ(fake::machine().exit_code, 254);
}

TEST(Report, OnTheLastRowScrollsTheScreenFirst) {
    fake::machine().rows = 3;
    process_start();
    clear_screen();
    set_failure_location(619);
    EXPECT_THROW(report_failure(62), fake::ProcessEnded);
    EXPECT_THROW(report_failure(7), fake::ProcessEnded);
    EXPECT_THROW(report_failure(15), fake::ProcessEnded);
    EXPECT_EQ(fake::row_text(1), "Error 62 at pgm-ctr: 619");
    EXPECT_EQ(fake::row_text(2), "Error 7 at pgm-ctr: 619");
    EXPECT_EQ(fake::row_text(3), "Error 15 at pgm-ctr: 619");
    EXPECT_EQ(fake::machine().cursor_row, 3);
}

TEST(Report, WithoutAScreenIsALineOfErrorOutput) {
    fake::machine().has_screen = false;
    process_start();
    set_failure_location(572);
    EXPECT_THROW(report_failure(64), fake::ProcessEnded);
    EXPECT_EQ(fake::machine().error_output, "Error 64 at pgm-ctr: 572\n");
    EXPECT_EQ(fake::machine().exit_code, 254);
}

TEST(IntegerText, HasASignPositionAndNoLeadingZeros) {
    const std::pair<int32_t, std::string> cases[] = {
        {0, " 0"},
        {62, " 62"},
        {-3, "-3"},
        {2147483647, " 2147483647"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& [value, expected] : cases) {
        uint8_t digits[12];
        const uint8_t count = integer_text(value, digits);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(digits), count), expected);
    }
}

TEST(Start, RefusesWithItsMessageOnStandardOutputAndNoScreenWork) {
    const std::pair<platform::Refusal, std::string> refusals[] = {
        {platform::Refusal::dos_version, "No DOS 2.0+"},
        {platform::Refusal::memory, "Program too big"},
        {platform::Refusal::processor, "No 80386+"},
    };
    for (const auto& [refusal, message] : refusals) {
        fake::reset();
        fake::machine().refusal = refusal;
        EXPECT_EQ(fake::run_program(), 254);
        EXPECT_EQ(fake::machine().standard_output, message);
        EXPECT_TRUE(fake::machine().screen.empty());
    }
}

TEST(Start, ABreakCaughtBeforeTheRunEndsItBeforeTheScreenIsCleared) {
    fake::machine().break_caught = true;
    fake::machine().command_tail = " birth.txt";
    EXPECT_EQ(fake::run_program(), 254);
    EXPECT_TRUE(fake::machine().input_discarded);
    EXPECT_EQ(fake::machine().screen[0][0].attribute, 0); // never cleared
    EXPECT_TRUE(fake::machine().cursor_visible);
}

} // namespace
