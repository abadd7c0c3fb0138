// runs.h - what the stress tests share: a scratch directory for the files of one case, birth
// records, and a run of the real agecheck binary on a pseudo-terminal, on a fixed day through
// a preloaded libfaketime or, where a signal must reach the binary itself, on the real clock.
#pragma once

#include "harness/terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stress {

namespace fs = std::filesystem;

// The day of every run that can decide, and the lines that decide on it.
constexpr const char* RUN_DAY = "2024-06-01 12:00:00";
constexpr const char* ADULT = "06/15/85";
constexpr const char* CHILD = "06/15/20";

// A scratch directory for one case, removed afterwards.
struct Scratch {
    Scratch() {
        std::string name = (fs::temp_directory_path() / "agecheck-stress-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~Scratch() { fs::remove_all(path); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    void write(const std::string& name, const std::string& bytes) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    fs::path path;
};

inline std::string numbered_lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "LINE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    }
    return bytes;
}

// 31 lines, then `birth_line` as line 32.
inline std::string birth_record(const std::string& birth_line) {
    return numbered_lines(31) + birth_line + "\r\n";
}

inline harness::RunOptions options_for(const std::vector<std::string>& arguments,
                                       const fs::path& directory) {
    harness::RunOptions options;
    options.argv = {AGECHECK_BINARY};
    options.env = harness::faked_clock(RUN_DAY);
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.cwd = directory.string();
    options.prefill = "\x1b[44mleft over\r\nfrom before\x1b[3;5H";
    return options;
}

// What a run must show: its exit code, the report on row 2 (or none), and a screen cleared
// apart from it; never a signal, a hang or a word on standard output.
inline void expect_run(const harness::RunResult& result, int exit_code, const std::string& report) {
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, exit_code);
    EXPECT_EQ(result.stdout_bytes, "");
    for (int row = 1; row <= result.screen.rows; ++row) {
        EXPECT_EQ(result.screen.row_text(row), row == 2 ? report : "") << "row " << row;
    }
    EXPECT_TRUE(result.screen.cursor_visible);
}

} // namespace stress
