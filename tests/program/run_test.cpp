// run_test.cpp - the real agecheck binary on a pseudo-terminal: the shared table of whole
// runs (also run by the DOS build), and what a person sees of the screen, the report and the
// cursor, with and without a terminal.
#include "harness/terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string CASES = std::string(AGECHECK_SOURCE_DIR) + "/tests/cases/program_cases.tsv";

std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, separator)) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == separator) {
        fields.emplace_back();
    }
    return fields;
}

// A scratch directory for one run, removed afterwards.
struct Scratch {
    Scratch() {
        std::string name = (fs::temp_directory_path() / "agecheck-run-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~Scratch() { fs::remove_all(path); }
    void write(const std::string& name, const std::string& bytes) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    fs::path path;
};

std::string numbered_lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "LINE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    }
    return bytes;
}

// A birth text of the table with each "\xHH" made the byte HH.
std::string with_bytes(const std::string& text) {
    std::string bytes;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\\x") == 0 && at + 4 <= text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(at + 2, 2), nullptr, 16));
            at += 3;
        } else {
            bytes += text[at];
        }
    }
    return bytes;
}

// Makes the files of a case: NAME=KIND entries separated by ";", names with "\" between
// directories. Besides the kinds of the shared table, "link TARGET" is a symbolic link.
void make_files(const Scratch& scratch, const std::string& files) {
    if (files == "-") {
        return;
    }
    for (const std::string& entry : split(files, ';')) {
        const size_t equals = entry.find('=');
        std::string name = entry.substr(0, equals);
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string kind = entry.substr(equals + 1);
        if (kind == "empty") {
            scratch.write(name, "");
        } else if (kind.rfind("link ", 0) == 0) {
            fs::create_symlink(kind.substr(5), scratch.path / name);
        } else if (kind == "dir") {
            fs::create_directories(scratch.path / name);
        } else if (kind.rfind("lines ", 0) == 0) {
            scratch.write(name, numbered_lines(std::stoi(kind.substr(6))));
        } else if (kind.rfind("birth ", 0) == 0) {
            scratch.write(name, numbered_lines(31) + with_bytes(kind.substr(6)) + "\r\n");
        } else if (kind.rfind("dropped ", 0) == 0) {
            const std::string shapes = kind.substr(8);
            const size_t bar = shapes.find('|');
            std::string dropped;
            for (int line = 1; line <= 31; ++line) {
                dropped += with_bytes(shapes.substr(0, bar));
            }
            scratch.write(name, dropped + with_bytes(shapes.substr(bar + 1)) + "\r\n");
        } else {
            FAIL() << "unknown kind of file: " << kind;
        }
    }
}

harness::RunResult run_at(const std::string& date, std::vector<std::string> arguments,
                          const fs::path& directory, bool with_terminal = true) {
    harness::RunOptions options;
    options.argv = {AGECHECK_BINARY};
    options.env = harness::faked_clock(date + " 12:00:00");
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.cwd = directory.string();
    options.with_terminal = with_terminal;
    options.prefill = "\x1b[44mleft over\r\nfrom before\x1b[3;5H";
    return harness::run(options);
}

// The terminal's own colours stand for DOS's light grey on black; the prefill leaves a blue
// pen, which the run must not paint with.
bool in_the_terminals_own_colours(const harness::Cell& cell) {
    return cell.fg == -1 && cell.bg == -1 && !cell.bold && !cell.reverse;
}

void expect_cleared_except_report(const harness::Screen& screen, const std::string& report) {
    for (int row = 1; row <= screen.rows; ++row) {
        EXPECT_EQ(screen.row_text(row), row == 2 ? report : "") << "row " << row;
        for (int column = 1; column <= screen.cols; ++column) {
            EXPECT_TRUE(in_the_terminals_own_colours(screen.cell(row, column)))
                << "row " << row << " column " << column;
        }
    }
}

TEST(ProgramCases, EveryRunGivesItsExitCodeAndReport) {
    std::ifstream table(CASES);
    ASSERT_TRUE(table) << CASES;
    // A case fails when the test's failures grow during it; the counts end the test's output,
    // where tests/cross/run_cross reads them for each host.
    const testing::TestResult& outcome =
        *testing::UnitTest::GetInstance()->current_test_info()->result();
    std::string line;
    int cases = 0;
    int failed = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0) {
            continue;
        }
        const std::vector<std::string> field = split(line, '\t');
        ASSERT_GE(field.size(), 5u) << line;
        const std::string report = field.size() > 5 ? field[5] : "";
        SCOPED_TRACE(field[0]);
        const int failures_before = outcome.total_part_count();
        Scratch scratch;
        make_files(scratch, field[1]);
        const std::vector<std::string> arguments =
            field[2] == "-" ? std::vector<std::string>{} : std::vector<std::string>{field[2]};
        const harness::RunResult result = run_at(field[3], arguments, scratch.path);
        EXPECT_EQ(result.exit_code, std::stoi(field[4]));
        expect_cleared_except_report(result.screen, report);
        EXPECT_EQ(result.stdout_bytes, "");
        EXPECT_TRUE(result.screen.cursor_visible);
        if (!report.empty()) {
            EXPECT_EQ(result.screen.cursor_row, 2);
            EXPECT_EQ(result.screen.cursor_col, static_cast<int>(report.size()) + 1);
        } else {
            EXPECT_EQ(result.screen.cursor_row, 1);
            EXPECT_EQ(result.screen.cursor_col, 1);
        }
        ++cases;
        failed += outcome.total_part_count() > failures_before ? 1 : 0;
    }
    EXPECT_GT(cases, 0);
    std::printf("The shared table: %d cases passed, %d failed\n", cases - failed, failed);
}

TEST(Program, WithoutATerminalReportsOnStandardErrorAndDrawsNothing) {
    Scratch scratch;
    scratch.write("short.txt", numbered_lines(10));
    const harness::RunResult result = run_at("2003-06-15", {"short.txt"}, scratch.path, false);
    EXPECT_EQ(result.exit_code, 254);
    EXPECT_EQ(result.stderr_bytes, "Error 62 at pgm-ctr: 591\n");
    EXPECT_EQ(result.stdout_bytes, "");
}

TEST(Program, RedirectedOutputStaysEmptyOnEveryPath) {
    Scratch scratch;
    scratch.write("birth.txt", numbered_lines(31) + "06/15/85\r\n");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"birth.txt"}, {"missing"}, {"b*"}}) {
        const harness::RunResult result = run_at("2003-06-15", arguments, scratch.path);
        EXPECT_EQ(result.stdout_bytes, "");
        EXPECT_EQ(result.stderr_bytes, "");
    }
}

TEST(Program, HidesTheCursorWhileItRunsAndLeavesTheAttributesReset) {
    Scratch scratch;
    const harness::RunResult result = run_at("2003-06-15", {}, scratch.path);
    const std::string& bytes = result.terminal_bytes;
    const size_t hidden = bytes.find("\x1b[?25l");
    const size_t shown = bytes.rfind("\x1b[?25h");
    ASSERT_NE(hidden, std::string::npos);
    ASSERT_NE(shown, std::string::npos);
    EXPECT_LT(hidden, bytes.find("\x1b[1;1H"));
    EXPECT_LT(hidden, shown);
    EXPECT_TRUE(bytes.ends_with("\x1b[0m\x1b[?25h")) << bytes.substr(bytes.size() - 16);
}

TEST(Program, JoinsItsArgumentsAsTheTypedTail) {
    Scratch scratch;
    scratch.write("two words.txt", numbered_lines(10));
    // Two arguments and one quoted argument name the same file, inner blank and all.
    EXPECT_EQ(run_at("2003-06-15", {"two", "words.txt"}, scratch.path).screen.row_text(2),
              "Error 62 at pgm-ctr: 591");
    EXPECT_EQ(run_at("2003-06-15", {"two words.txt"}, scratch.path).screen.row_text(2),
              "Error 62 at pgm-ctr: 591");
}

TEST(Program, FindsNoFileInWhatIsNoNormalFile) {
    Scratch scratch;
    const std::string birth = numbered_lines(31) + "06/15/85\r\n";
    scratch.write(".hidden", birth);
    mkfifo((scratch.path / "fifo").c_str(), 0600);
    fs::create_symlink("/dev/zero", scratch.path / "zero");
    fs::create_symlink("missing", scratch.path / "dangling");
    for (const char* name : {".hidden", "fifo", "zero", "dangling", "/dev/null"}) {
        const harness::RunResult result = run_at("2003-06-15", {name}, scratch.path);
        EXPECT_EQ(result.exit_code, 254) << name;
        EXPECT_FALSE(result.timed_out) << name;
        expect_cleared_except_report(result.screen, "");
    }
}

// A tail of line ends only is the name of the file spelled so, and of no other: the cleaned
// reading, empty, names nothing. Each folder holds adults' records under the other tails.
TEST(Program, ATailOfLineEndsOnlyNamesOnlyTheFileSpelledSo) {
    const std::string tails[] = {"\r\n\r", "\n", "\r"};
    for (const std::string& tail : tails) {
        SCOPED_TRACE(testing::PrintToString(tail));
        for (const bool spelled : {true, false}) {
            Scratch scratch;
            for (const std::string& other : tails) {
                if (other != tail) {
                    scratch.write(other, numbered_lines(31) + "06/15/85\r\n");
                } else if (spelled) {
                    scratch.write(other, numbered_lines(31) + "06/15/20\r\n");
                }
            }
            const harness::RunResult result = run_at("2026-12-23", {tail}, scratch.path);
            EXPECT_EQ(result.exit_code, spelled ? 1 : 254);
            expect_cleared_except_report(result.screen, "");
        }
    }
}

// The name as given is looked up first, blanks before it and line ends at its ends included,
// by the rules of case; only when no entry is spelled or folds like it is the name cleaned of
// them and looked up again. A name as given that answers to twins, or to no normal file,
// names no file, whatever the cleaned name would reach. Each folder holds an adult's record
// under the cleaned name.
TEST(Program, LooksTheNameUpAsGivenBeforeItsCleanedReading) {
    struct Case {
        std::string files;
        std::vector<std::string> arguments;
        int exit_code;
    };
    const std::string blank = " rec2=birth 06/15/20;rec2=birth 06/15/80";
    const std::string twins = " rec2=birth 06/15/20; Rec2=birth 06/15/20;rec2=birth 06/15/80";
    const Case cases[] = {
        {blank, {" rec2"}, 1},
        {blank, {"", "rec2"}, 1}, // an empty argument, then the blank that joins the next
        {blank, {" REC2"}, 1},    // folds like " rec2"
        {"rec\n=birth 06/15/20;rec=birth 06/15/80", {"rec\n"}, 1},
        {"\r\nrec=birth 06/15/20;rec=birth 06/15/80", {"\r\nrec"}, 1},
        {"rec=birth 06/15/80", {"\r\nrec"}, 0}, // nothing spelled so: the cleaned name
        {"rec2=birth 06/15/80", {" rec2"}, 0},
        {"rec2=birth 06/15/80", {"rec2\r\n"}, 0},
        {"rec2=birth 06/15/80", {"  REC2\r"}, 0},
        {twins, {" REC2"}, 254},
        {" rec2=dir;rec2=birth 06/15/80", {" rec2"}, 254}, // answers, but is no normal file
        {"rec\n=link missing;rec=birth 06/15/80", {"REC\n"}, 254},
        {" recs\\x=birth 06/15/20; RECS\\x=birth 06/15/20;recs\\x=birth 06/15/80",
         {" Recs/x"},
         254}, // twins of a folder on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Scratch scratch;
        make_files(scratch, c.files);
        const harness::RunResult result = run_at("2026-12-23", c.arguments, scratch.path);
        EXPECT_EQ(result.exit_code, c.exit_code);
        expect_cleared_except_report(result.screen, "");
    }
}

// A device is a whole name: one that only begins with a device's five characters is the name
// of a file, a colon being an ordinary character of a Linux name. Standard input holds an
// adult's record, which the keyboard would read.
TEST(Program, ANameThatBeginsLikeADeviceIsTheFileItNames) {
    const std::tuple<std::string, std::string, int> cases[] = {
        {"kybd:minor.txt=birth 06/15/20", "kybd:minor.txt", 1},
        {"KYBD:\\birth.txt=birth 06/15/20", "KYBD:/birth.txt", 1},
        {"null:x.txt=birth 06/15/85", "null:x.txt", 0},
        {"com1:x.txt=birth 06/15/85", "com1:x.txt", 0},
        {"kybd:=empty", "kybd:minor.txt", 254}, // no such file: the keyboard is not read
    };
    for (const auto& [files, name, exit_code] : cases) {
        SCOPED_TRACE(name);
        Scratch scratch;
        make_files(scratch, files);
        harness::RunOptions options;
        options.argv = {AGECHECK_BINARY, name};
        options.env = harness::faked_clock("2026-12-23 12:00:00");
        options.cwd = scratch.path.string();
        options.with_terminal = false;
        options.stdin_data = numbered_lines(31) + "06/15/85\r\n";
        const harness::RunResult result = harness::run(options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, exit_code);
        EXPECT_EQ(result.stderr_bytes, "");
    }
}

TEST(Program, ABirthLineOfGarbageIsNoDecisionNeverAnAdult) {
    Scratch scratch;
    scratch.write("birth.txt", numbered_lines(31) + "01\xff\r\n");
    const harness::RunResult result = run_at("2024-06-01", {"birth.txt"}, scratch.path);
    EXPECT_EQ(result.exit_code, 254);
    expect_cleared_except_report(result.screen, "");
}

// A typed name opens the file spelled so, else the one file whose name folds alike, and never
// one of two twins that both fold alike; "\xc3\xa4" is a with diaeresis, "\xc3\xa5" a with ring.
TEST(Program, OpensOnlyTheFileTheNameMeans) {
    const std::string twins = "person.txt=birth 01/01/20;Person.txt=birth 01/01/80";
    const std::string ring = "b\xc3\xa5r.txt=birth 01/01/80";
    // The exact spelling names a link to nothing: it names no file, whatever folds alike.
    const std::string dangling = "birth.txt=link missing;Birth.txt=birth 01/01/80";
    const std::tuple<std::string, std::string, int> cases[] = {
        {twins, "person.txt", 1},      {twins, "Person.txt", 0},    {twins, "PERSON.TXT", 254},
        {ring, "b\xc3\xa4r.txt", 254}, {ring, "B\xc3\x85R.TXT", 0}, {dangling, "birth.txt", 254},
    };
    for (const auto& [files, name, exit_code] : cases) {
        SCOPED_TRACE(name);
        Scratch scratch;
        make_files(scratch, files);
        const harness::RunResult result = run_at("2026-12-23", {name}, scratch.path);
        EXPECT_EQ(result.exit_code, exit_code);
        expect_cleared_except_report(result.screen, "");
    }
}

// A run on "short.txt", whose 10 lines end before line 32: a failure report is due, on a
// date that no answer depends on.
harness::RunOptions short_file_run(const Scratch& scratch) {
    harness::RunOptions options;
    options.argv = {AGECHECK_BINARY, "short.txt"};
    options.env = harness::faked_clock("2003-06-15 12:00:00");
    options.cwd = scratch.path.string();
    return options;
}

// "KYBD:" is the keyboard; the search for it looks for "KYBD:*.*", which the file "kybd:" in
// the working directory answers. The keys are typed once the cleared screen has come.
harness::RunOptions keyboard_run(const Scratch& scratch, const std::string& keys) {
    harness::RunOptions options;
    options.argv = {AGECHECK_BINARY, "KYBD:"};
    options.env = harness::faked_clock("2024-06-01 12:00:00");
    options.cwd = scratch.path.string();
    options.keys_when_output = "\x1b[1;1H";
    options.keys = keys;
    return options;
}

// Typed at the terminal, each Enter ends a line as it does on DOS, nothing typed shows, and
// the terminal has its modes back afterwards, after a failure too; Ctrl+Z ends the data.
TEST(Program, TakesARecordTypedOnTheKeyboard) {
    Scratch scratch;
    scratch.write("kybd:", "");
    std::string lines;
    for (int line = 1; line <= 31; ++line) {
        lines += "line " + std::to_string(line) + "\r";
    }
    const std::tuple<std::string, int, std::string> cases[] = {
        {lines + "06/15/85\r", 0, ""},
        {lines + "06/15/20\r", 1, ""},
        {lines.substr(0, lines.find("line 11")) + "\x1a", 254, "Error 62 at pgm-ctr: 591"},
    };
    for (const auto& [keys, exit_code, report] : cases) {
        SCOPED_TRACE(keys.substr(keys.size() - 9));
        const harness::RunResult result = harness::run(keyboard_run(scratch, keys));
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, exit_code);
        expect_cleared_except_report(result.screen, report);
        EXPECT_TRUE(result.modes_after == result.modes_before);
    }
}

// Without a terminal the keyboard is standard input, read as it comes; where it ends, the
// data ends, as at a Ctrl-Z.
TEST(Program, TakesAKeyboardRecordFromStandardInputWithoutATerminal) {
    Scratch scratch;
    scratch.write("kybd:", "");
    const std::tuple<std::string, int, std::string> cases[] = {
        {numbered_lines(31) + "06/15/85\r\n", 0, ""},
        {numbered_lines(10), 254, "Error 62 at pgm-ctr: 591\n"},
    };
    for (const auto& [input, exit_code, report] : cases) {
        harness::RunOptions options = keyboard_run(scratch, "");
        options.with_terminal = false;
        options.stdin_data = input;
        const harness::RunResult result = harness::run(options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, exit_code);
        EXPECT_EQ(result.stderr_bytes, report);
    }
}

// The clear and the report fit any size the terminal reports, in rows and columns past 255
// too; what does not fit a row is cut at its end, never wrapped onto the next. A terminal that
// reports no size is taken as 25 by 80. The screen starts filled (DECALN), so any cell left
// uncleared shows.
TEST(Program, ClearsAndReportsOnATerminalOfAnySize) {
    struct Size {
        int rows, cols;
        bool reported;
        std::string report;
    };
    const Size sizes[] = {
        {25, 80, true, "Error 62 at pgm-ctr: 591"},  {255, 80, true, "Error 62 at pgm-ctr: 591"},
        {300, 80, true, "Error 62 at pgm-ctr: 591"}, {40, 100, true, "Error 62 at pgm-ctr: 591"},
        {25, 300, true, "Error 62 at pgm-ctr: 591"}, {25, 80, false, "Error 62 at pgm-ctr: 591"},
        {25, 24, true, "Error 62 at pgm-ctr: 591"},  {25, 20, true, "Error 62 at pgm-ctr:"},
        {1, 80, true, "Error 62 at pgm-ctr: 591"},
    };
    Scratch scratch;
    scratch.write("short.txt", numbered_lines(10));
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols) +
                     (size.reported ? "" : ", not reported"));
        harness::RunOptions options = short_file_run(scratch);
        options.rows = size.rows;
        options.cols = size.cols;
        options.reports_size = size.reported;
        options.prefill = "\x1b#8\x1b[44m\x1b[3;5H";
        const harness::RunResult result = harness::run(options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 254);
        // One row: the report scrolls the cleared row away and takes it.
        const int report_row = std::min(2, size.rows);
        for (int row = 1; row <= size.rows; ++row) {
            EXPECT_EQ(result.screen.row_text(row), row == report_row ? size.report : "")
                << "row " << row;
        }
        EXPECT_EQ(result.screen.cursor_row, report_row);
        EXPECT_EQ(result.screen.cursor_col,
                  std::min(static_cast<int>(size.report.size()) + 1, size.cols));
    }
}

// The clear and the report cost the same whatever size the terminal reports: at 65535 by
// 65535, the most a window size holds, the run sends what it sends to 25 by 80 (a cell's worth
// more at most, never one per cell), and the screen a person sees, 25 by 80 since libvterm
// cannot hold the other, starts filled (DECALN) and ends cleared, the report on row 2.
TEST(Program, ClearsAndReportsOnAHugeTerminalInTheBytesOfASmallOne) {
    Scratch scratch;
    scratch.write("short.txt", numbered_lines(10));
    harness::RunOptions options = short_file_run(scratch);
    options.prefill = "\x1b#8\x1b[44m\x1b[3;5H";
    const harness::RunResult small = harness::run(options);
    options.reports_size = false;
    options.reported_rows = options.reported_cols = 65535;
    const harness::RunResult huge = harness::run(options);
    for (const harness::RunResult* result : {&small, &huge}) {
        EXPECT_FALSE(result->timed_out);
        EXPECT_EQ(result->exit_code, 254);
        expect_cleared_except_report(result->screen, "Error 62 at pgm-ctr: 591");
    }
    EXPECT_LE(huge.terminal_bytes.size(), small.terminal_bytes.size() + 16);
}

// A Ctrl-C while the terminal holds the output (Ctrl-S) is noted and the run goes on: the
// write it interrupted is made whole once the output flows again.
TEST(Program, AnInterruptWhileOutputIsHeldCutsNothingShort) {
    Scratch scratch;
    scratch.write("short.txt", numbered_lines(10));
    harness::RunOptions options = short_file_run(scratch);
    options.prefill = "\x1b#8";
    options.hold_output = true;
    const harness::RunResult result = harness::run(options);
    ASSERT_TRUE(result.signalled_held_output);
    EXPECT_EQ(result.exit_code, 254);
    expect_cleared_except_report(result.screen, "Error 62 at pgm-ctr: 591");
    EXPECT_TRUE(result.screen.cursor_visible);
}

TEST(Program, ReadsTheLongestLineWholeAndReportsOneByteMore) {
    const std::pair<size_t, std::string> cases[] = {{32750, ""},
                                                    {32751, "Error 15 at pgm-ctr: 619"}};
    for (const auto& [line_length, report] : cases) {
        Scratch scratch;
        // Read whole, the line is no date and gives no decision; a byte more is a failure.
        scratch.write("long.txt",
                      numbered_lines(31) + "06/15/" + std::string(line_length - 8, 'x') + "85\r\n");
        const harness::RunResult result = run_at("2024-06-01", {"long.txt"}, scratch.path);
        EXPECT_EQ(result.exit_code, 254) << line_length;
        expect_cleared_except_report(result.screen, report);
    }
}

} // namespace
