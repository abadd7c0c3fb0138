// out_of_memory_test.cpp - whole runs on the test platform with the pool failing at its 1st,
// 2nd, ... request until a run needs no more: each run cut short reports 7 (or 14 for slots)
// at the step that asked, ends with 254 and leaves nothing behind the process gives back.
#include "age_check/failure_locations.h"
#include "services/files.h"
#include "services/pool.h"
#include "tests/fake/fake_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace {

struct Shortage {
    const char* name;
    void (*arm)(uint16_t n);
    int failure;
};

constexpr Shortage SHORTAGES[] = {
    {"memory", pool::fail_allocations_from, 7},
    {"slots", pool::fail_slots_from, 14},
};

std::string example_record() {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "../../examples/birth.txt";
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// 30 lines long enough that the line area is moved into each several times, then the longest
// line there is, then the birth date.
std::string record_of_long_lines() {
    std::string bytes;
    for (int line = 1; line <= 30; ++line) {
        bytes += std::string(700, static_cast<char>('a' + line % 26)) + "\r\n";
    }
    return bytes + std::string(32750, 'x') + "\r\n06/15/85\r\n";
}

constexpr uint32_t STEPS_OF_A_RUN[] = {
    FAILURE_LOCATIONS.start_run,          FAILURE_LOCATIONS.clear_screen,
    FAILURE_LOCATIONS.take_command_tail,  FAILURE_LOCATIONS.build_line_end_set,
    FAILURE_LOCATIONS.clean_command_tail, FAILURE_LOCATIONS.find_birth_file,
    FAILURE_LOCATIONS.open_birth_file,    FAILURE_LOCATIONS.read_dropped_line,
    FAILURE_LOCATIONS.read_birth_line,    FAILURE_LOCATIONS.close_birth_file,
    FAILURE_LOCATIONS.clean_birth_line,   FAILURE_LOCATIONS.form_birth_date,
    FAILURE_LOCATIONS.form_today_date,
};

// The place in STEPS_OF_A_RUN of the step that a report names; the report must be exactly
// one failure at one step of the run.
size_t step_reported(const std::string& report, int failure) {
    const std::string start = "Error " + std::to_string(failure) + " at pgm-ctr: ";
    EXPECT_EQ(report.rfind(start, 0), 0u) << report;
    for (size_t step = 0; step < std::size(STEPS_OF_A_RUN); ++step) {
        if (report == start + std::to_string(STEPS_OF_A_RUN[step])) {
            return step;
        }
    }
    ADD_FAILURE() << "no step of the run: " << report;
    return 0;
}

// What a run cut short leaves: at most the open-file record of the birth file with its
// handle, which the end of the process gives back; closing it must leave nothing at all.
void expect_nothing_left_but_the_open_file() {
    EXPECT_LE(fake::machine().open_handles, 1);
    EXPECT_EQ(pool::live_blocks(), fake::machine().open_handles);
    close_file(1);
    EXPECT_EQ(fake::machine().open_handles, 0);
    EXPECT_EQ(pool::live_blocks(), 0);
}

struct Record {
    const char* name;
    std::string (*bytes)();
};

// A case is named by its record, so that its name is the same in every process.
void PrintTo(const Record& record, std::ostream* out) {
    *out << record.name;
}

class OutOfMemory : public testing::TestWithParam<Record> {
  protected:
    void TearDown() override {
        for (const Shortage& shortage : SHORTAGES) {
            shortage.arm(0);
        }
    }

    void start_machine() {
        fake::reset();
        fake::machine().files["birth.txt"] = fake::File{GetParam().bytes()};
        fake::machine().command_tail = " birth.txt";
    }
};

TEST_P(OutOfMemory, AtEveryRequestEndsWithTheReportAndLeavesNothingBehind) {
    start_machine();
    const uint8_t unhindered = fake::run_program();
    ASSERT_EQ(unhindered, 0) << "the record must decide when nothing fails";
    for (const Shortage& shortage : SHORTAGES) {
        SCOPED_TRACE(shortage.name);
        std::set<uint32_t> steps_met;
        size_t last_step = 0;
        uint16_t n = 1;
        for (;; ++n) {
            ASSERT_LT(n, 2000) << "the run never got past its shortages";
            start_machine();
            shortage.arm(n);
            const uint8_t exit_code = fake::run_program();
            shortage.arm(0);
            const std::string report = fake::row_text(2);
            expect_nothing_left_but_the_open_file();
            if (report.empty()) {
                EXPECT_EQ(exit_code, unhindered) << "request " << n;
                break;
            }
            SCOPED_TRACE("request " + std::to_string(n));
            EXPECT_EQ(exit_code, 254);
            EXPECT_TRUE(fake::machine().cursor_visible);
            const size_t step = step_reported(report, shortage.failure);
            EXPECT_GE(step, last_step) << "later requests fail at the same step or a later one";
            last_step = step;
            steps_met.insert(STEPS_OF_A_RUN[step]);
        }
        EXPECT_GT(n, 1) << "a run that asks for nothing cannot be cut short";
        // Every step from the command tail on makes a text or a record, but the cleaning of
        // the tail, which works in place, the dropped lines, which are passed over without
        // texts however long they are, and the close.
        std::set<uint32_t> steps_that_ask(std::begin(STEPS_OF_A_RUN) + 2, std::end(STEPS_OF_A_RUN));
        for (const uint32_t in_place :
             {FAILURE_LOCATIONS.clean_command_tail, FAILURE_LOCATIONS.read_dropped_line,
              FAILURE_LOCATIONS.close_birth_file}) {
            steps_that_ask.erase(in_place);
        }
        EXPECT_EQ(steps_met, steps_that_ask);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, OutOfMemory,
                         testing::Values(Record{"example", example_record},
                                         Record{"long_lines", record_of_long_lines}),
                         [](const testing::TestParamInfo<Record>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
