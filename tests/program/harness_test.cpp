// harness_test.cpp - self-tests of the terminal harness, run against small shell programs so
// that a fault of the harness is never taken for one of agecheck. Assumes a POSIX sh and the
// usual printf, stty, dd, cat, wc and sleep on PATH. Programs draw on /dev/tty, as agecheck does.
#include "harness/terminal.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using harness::RunOptions;
using harness::RunResult;
using harness::Screen;

// The options come by value, so the caller's copy stays as it was. Any argv set in them is
// replaced; a test that needs its own argv calls harness::run directly.
RunResult run_script(const std::string& script, RunOptions options = {}) {
    options.argv = {"sh", "-c", script};
    return harness::run(options);
}

// The bytes go to the terminal untouched; they must not contain a single quote.
std::string to_terminal(const std::string& bytes) {
    // The '%s' format keeps printf from interpreting percent signs and backslashes in the bytes.
    // The redirection matters because stdout is a pipe here, and bytes sent there would not reach
    // the screen.
    return "printf '%s' '" + bytes + "' > /dev/tty";
}

// Rows and columns count from 1. A failed ASSERT leaves this helper at the first wrong cell, which
// avoids a message for every cell, but the calling test goes on with its next case.
void expect_every_cell(const Screen& screen, int fg, int bg, bool reverse) {
    for (int row = 1; row <= screen.rows; ++row)
        for (int col = 1; col <= screen.cols; ++col) {
            const auto& cell = screen.cell(row, col);
            ASSERT_EQ(cell.text, " ") << "row " << row << " col " << col;
            ASSERT_EQ(cell.fg, fg) << "row " << row << " col " << col;
            ASSERT_EQ(cell.bg, bg) << "row " << row << " col " << col;
            ASSERT_EQ(cell.reverse, reverse) << "row " << row << " col " << col;
        }
}

// The text is the whole row from column 1, with leading blanks kept and trailing ones dropped.
// Every row other than this one is expected to be empty.
struct Placement {
    const char* what;
    std::string output;
    int row;
    std::string text;
    int cursor_row, cursor_col;
};

// Cursor columns count screen cells, not bytes. The 24 characters of the first case leave the
// cursor at 25. Starting at column 10 gives 9 leading blanks and a cursor at 12. In the third case
// the two-byte character takes one cell and the three-byte glyph two, so x lands in column 4 and
// the cursor in 5. A character in column 80 leaves the cursor at 80 instead of wrapping it to row
// 2, which needs the default screen to be 80 columns wide.
const Placement PLACEMENTS[] = {
    {"report at row 2 without line end", "\033[2;1HError 62 at pgm-ctr: 591", 2,
     "Error 62 at pgm-ctr: 591", 2, 25},
    {"column offset", "\033[5;10Hxy", 5, "         xy", 5, 12},
    {"UTF-8 and a wide glyph", "\033[3;1H\303\251\344\270\226x", 3, "\303\251\344\270\226x", 3, 5},
    {"last column holds the cursor", "\033[1;80HZ", 1, std::string(79, ' ') + "Z", 1, 80},
};

TEST(HarnessScreen, ShowsTextWhereTheProgramPutsIt) {
    for (const auto& placement : PLACEMENTS) {
        SCOPED_TRACE(placement.what);
        const auto result = run_script(to_terminal(placement.output));
        ASSERT_EQ(result.exit_code, 0) << result.stderr_bytes;
        // The bytes can match exactly because no case contains a line feed, which the terminal
        // would expand.
        EXPECT_EQ(result.terminal_bytes, placement.output);
        for (int row = 1; row <= result.screen.rows; ++row)
            EXPECT_EQ(result.screen.row_text(row), row == placement.row ? placement.text : "")
                << "row " << row;
        EXPECT_EQ(result.screen.cursor_row, placement.cursor_row);
        EXPECT_EQ(result.screen.cursor_col, placement.cursor_col);
    }
}

// A fresh terminal is in cooked mode, so the kernel turns each line feed into CR LF.
TEST(HarnessScreen, LineFeedStartsTheNextLine) {
    const auto result = run_script(to_terminal("ab\ncd"));
    EXPECT_EQ(result.terminal_bytes, "ab\r\ncd");
    EXPECT_EQ(result.screen.row_text(1), "ab");
    // Without the added carriage return, cd would start in column 3 and the row would read as two
    // blanks and cd.
    EXPECT_EQ(result.screen.row_text(2), "cd");
}

TEST(HarnessScreen, HasTheRequestedSize) {
    // A terminal that does not report its size says 0 by 0, or what it is told to report, and
    // the person still sees it.
    const struct {
        int rows, cols;
        bool reported;
        const char* says;
    } sizes[] = {{25, 80, true, "25 80"}, {30, 100, true, "30 100"},
                 {1, 20, true, "1 20"},   {300, 132, true, "300 132"},
                 {25, 80, false, "0 0"},  {25, 80, false, "65535 65535"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.cols) + " says " +
                     size.says);
        RunOptions options;
        options.rows = size.rows;
        options.cols = size.cols;
        options.reports_size = size.reported;
        // stoi stops at the first blank, so "65535 65535" yields 65535. One conversion serves both
        // rows and columns because the two numbers are equal in the cases that do not report the
        // size.
        if (!size.reported) {
            options.reported_rows = options.reported_cols = std::stoi(size.says);
        }
        // stty works on its standard input, which is a pipe in these runs, so the terminal has to
        // be redirected into it.
        const auto result = run_script("stty size < /dev/tty", options);
        EXPECT_EQ(result.stdout_bytes, std::string(size.says) + "\n");
        EXPECT_EQ(result.screen.rows, size.rows);
        EXPECT_EQ(result.screen.cols, size.cols);
        // The screen must have the real size even where stty printed 0 0 or 65535 65535.
        ASSERT_EQ(result.screen.cells.size(), static_cast<size_t>(size.rows));
        for (const auto& line : result.screen.cells)
            ASSERT_EQ(line.size(), static_cast<size_t>(size.cols));
    }
}

// Held output stays held after a signal other than an interrupt: a program that ignores it
// waits in its write until the timeout, in the modes it had set.
TEST(HarnessHeldOutput, StaysHeldAfterATerminationSignal) {
    RunOptions options;
    options.hold_output = true;
    options.held_output_signal = SIGTERM;
    options.timeout_ms = 1000;
    // The trap comes first so that the signal is already ignored when the write blocks, and stty
    // runs before the write so that the modes at the time of the signal differ from those at the
    // start. This test takes the full timeout by design.
    const auto result =
        run_script("trap '' TERM; stty -echo < /dev/tty; " + to_terminal("x"), options);
    EXPECT_TRUE(result.signalled_held_output);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.terminal_bytes, "");
    EXPECT_FALSE(result.modes_signalled == result.modes_before);
}

// The sgr text is what stands between the escape sequence's opening bracket and its final m. A
// colour of -1 is the default one; other values are palette numbers.
struct Pen {
    const char* sgr;
    int fg, bg;
    bool bold, reverse, underline;
};

// Codes 30 to 37 and 40 to 47 give 0 to 7, while the bright 91 and 104 give 1 + 8 = 9 and 4 + 8 =
// 12. The form 38;5;n gives n itself. RGB colours are expected as a palette number for some
// values, 224;0;0 as 1 for example, but 1;2;3 reads as -1, so -1 alone does not prove that the
// default colour was chosen.
const Pen PENS[] = {
    {"37;40", 7, 0, false, false, false},
    {"39;49", -1, -1, false, false, false},
    {"37;40;0", -1, -1, false, false, false},
    {"31;42", 1, 2, false, false, false},
    {"91;104", 9, 12, false, false, false},
    {"1;4;7", -1, -1, true, true, true},
    {"38;5;200;48;5;16", 200, 16, false, false, false},
    {"38;2;224;0;0;48;2;255;255;255", 1, 15, false, false, false},
    {"38;2;1;2;3", -1, -1, false, false, false},
};

TEST(HarnessColours, ReadsThePenOfACell) {
    for (const auto& pen : PENS) {
        SCOPED_TRACE(pen.sgr);
        const auto result = run_script(to_terminal(std::string("\033[") + pen.sgr + "mX"));
        const auto& cell = result.screen.cell(1, 1);
        EXPECT_EQ(cell.text, "X");
        EXPECT_EQ(cell.fg, pen.fg);
        EXPECT_EQ(cell.bg, pen.bg);
        EXPECT_EQ(cell.bold, pen.bold);
        EXPECT_EQ(cell.reverse, pen.reverse);
        EXPECT_EQ(cell.underline, pen.underline);
    }
}

// The prefill is on the terminal before the program draws, and the pen it leaves behind carries
// over into the output.
struct Erase {
    const char* what;
    std::string prefill, output;
    int fg, bg;
    bool reverse;
};

// Clearing the screen fills it with the current pen. In the second case the program sets no
// colour, so background 4 comes from the prefill's 44; in the third, 39;49 resets it first. With
// reverse on, the colours stay unswapped as 1 and 2 and the flag is kept separately.
const Erase ERASES[] = {
    {"grey on black", "", "\033[37;40m\033[2J", 7, 0, false},
    {"pen left by the prefill", "junk\033[44m", "\033[2J", -1, 4, false},
    {"default colours written", "junk\033[44m", "\033[39;49m\033[2J", -1, -1, false},
    {"reverse is erased with", "", "\033[7;31;42m\033[2J", 1, 2, true},
};

TEST(HarnessColours, EraseFillsEveryCellWithThePen) {
    for (const auto& erase : ERASES) {
        SCOPED_TRACE(erase.what);
        RunOptions options;
        options.prefill = erase.prefill;
        const auto result = run_script(to_terminal(erase.output), options);
        expect_every_cell(result.screen, erase.fg, erase.bg, erase.reverse);
    }
}

TEST(HarnessColours, PrefillStaysWhenTheProgramDrawsNothing) {
    RunOptions options;
    options.prefill = "junk\033[44m";
    const auto result = run_script("true", options);
    EXPECT_EQ(result.screen.row_text(1), "junk");
    // Prefill shows on the screen but is not counted among the bytes the program wrote.
    EXPECT_EQ(result.terminal_bytes, "");
}

// A cursor hidden by the prefill stays hidden until the program shows it, so the result depends on
// both strings.
TEST(HarnessCursor, ReportsVisibility) {
    const struct {
        std::string prefill, output;
        bool visible;
    } cases[] = {
        {"", "", true},
        {"", "\033[?25l", false},
        {"", "\033[?25l\033[2;1Hx\033[?25h", true},
        {"\033[?25l", "", false},
        {"\033[?25l", "\033[?25h", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("prefill '" + c.prefill + "' output '" + c.output + "'");
        RunOptions options;
        options.prefill = c.prefill;
        EXPECT_EQ(run_script(to_terminal(c.output), options).screen.cursor_visible, c.visible);
    }
}

TEST(HarnessStreams, KeepsStdoutStderrAndTerminalApart) {
    const auto result = run_script("printf out; printf err >&2; printf tty > /dev/tty");
    EXPECT_EQ(result.stdout_bytes, "out");
    EXPECT_EQ(result.stderr_bytes, "err");
    EXPECT_EQ(result.terminal_bytes, "tty");
    EXPECT_EQ(result.screen.row_text(1), "tty");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_FALSE(result.timed_out);
}

// The && chain reaches cat only if all three streams are pipes. Since cat ends at end of file,
// exit code 0 also shows that stdin gets closed after the data.
TEST(HarnessStreams, StandardStreamsArePipesAndStdinIsFed) {
    RunOptions options;
    options.stdin_data = "line 1\nline 2 without end";
    const auto result =
        run_script("[ -p /dev/stdin ] && [ -p /dev/stdout ] && [ -p /dev/stderr ] && cat", options);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stdout_bytes, options.stdin_data);
}

// A million bytes exceed the usual pipe capacity, so feeding stdin has to go on while the program
// runs. With exit 4 the reader goes away early, and the broken pipe must change neither the exit
// code nor the harness's own run.
TEST(HarnessStreams, StdinLargerThanAPipeOrNeverRead) {
    RunOptions options;
    options.stdin_data = std::string(1'000'000, 'y');
    EXPECT_EQ(run_script("wc -c", options).stdout_bytes, "1000000\n");
    const auto ignored = run_script("exit 4", options);
    EXPECT_EQ(ignored.exit_code, 4);
    EXPECT_FALSE(ignored.timed_out);
}

TEST(HarnessStreams, PassesEnvironmentAndWorkingDirectory) {
    RunOptions options;
    options.env = {"AGE_LIMIT=18", "HOME=/nowhere"};
    options.cwd = "/";
    const auto result =
        run_script("printf '%s|%s|%s' \"$AGE_LIMIT\" \"$HOME\" \"$(pwd)\"", options);
    EXPECT_EQ(result.stdout_bytes, "18|/nowhere|/");
}

TEST(HarnessTerminal, AnswersTheProgramsQueries) {
    // Raw mode is needed because the reply has no line end and a cooked terminal would hold it
    // back; -echo keeps it off the screen. The reply is 6 bytes long, hence count=6.
    const auto result = run_script("stty raw -echo < /dev/tty; printf '\\033[3;5H\\033[6n' > "
                                   "/dev/tty; dd bs=1 count=6 < /dev/tty 2> /dev/null");
    EXPECT_EQ(result.stdout_bytes, "\033[3;5R");
}

// The keys come once the awaited output has; the modes are read at the start and at the end.
TEST(HarnessTerminal, TypesKeysWhenTheOutputAppearsAndReadsTheModes) {
    RunOptions options;
    options.keys_when_output = "ready";
    options.keys = "ab\r";
    // Printing ready after stty ensures that the keys arrive in the new modes. With icrnl still
    // on, the carriage return would be read as a line feed.
    const auto changed = run_script("stty -icanon -echo -icrnl min 1 < /dev/tty; printf ready "
                                    "> /dev/tty; dd bs=1 count=3 < /dev/tty 2> /dev/null",
                                    options);
    EXPECT_EQ(changed.stdout_bytes, "ab\r");
    EXPECT_FALSE(changed.modes_after == changed.modes_before);
    EXPECT_EQ(changed.modes_after.local & (ICANON | ECHO), 0u);
    // Echo is switched off and on again, so the modes at the end must equal those at the start.
    const auto kept = run_script("stty -echo < /dev/tty; stty echo < /dev/tty");
    EXPECT_TRUE(kept.modes_after == kept.modes_before);
    EXPECT_NE(kept.modes_after.local & ECHO, 0u);
}

// A failed redirection on the special built-in : ends a non-interactive POSIX shell, here with
// status 2, so the printf is not reached. LC_ALL=C keeps the error message in the English wording
// searched for below.
TEST(HarnessTerminal, WithoutTerminalTheTtyCannotBeOpened) {
    const struct {
        bool with_terminal;
        int exit_code;
    } cases[] = {{true, 0}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with_terminal ? "with terminal" : "without terminal");
        RunOptions options;
        options.with_terminal = c.with_terminal;
        options.env = {"LC_ALL=C"};
        const auto result = run_script(": < /dev/tty && printf reached > /dev/tty", options);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.stderr_bytes.find("No such device or address") != std::string::npos,
                  !c.with_terminal)
            << result.stderr_bytes;
        EXPECT_EQ(result.terminal_bytes, c.with_terminal ? "reached" : "");
    }
}

// Exit code and signal exclude each other: a normal exit has signal 0, and death by a signal has
// exit code -1.
TEST(HarnessExit, ReportsExitCodeOrSignal) {
    const struct {
        const char* script;
        int exit_code, signal;
    } cases[] = {
        {"exit 0", 0, 0},
        {"exit 3", 3, 0},
        {"exit 255", 255, 0},
        {"kill -TERM $$", -1, SIGTERM},
        {"kill -HUP $$", -1, SIGHUP},
        {"kill -KILL $$", -1, SIGKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = run_script(c.script);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_FALSE(result.timed_out);
    }
}

// These call harness::run directly because run_script would put sh into argv. A program that
// cannot be executed must throw instead of looking like an exit code, and so must an empty argv.
TEST(HarnessExit, ProgramThatCannotStartThrows) {
    RunOptions options;
    options.argv = {"/nonexistent/agecheck"};
    EXPECT_THROW(harness::run(options), std::system_error);
    EXPECT_THROW(harness::run(RunOptions{}), std::invalid_argument);
}

// Output written before the kill must survive it. The shell may run sleep as a child that holds
// the pipes open, so the 3 second limit also catches a harness that waits for that child's 30
// seconds.
TEST(HarnessTimeout, KillsAProgramThatRunsTooLong) {
    RunOptions options;
    options.timeout_ms = 300;
    const auto started = std::chrono::steady_clock::now();
    const auto result = run_script("printf started > /dev/tty; printf out; sleep 30", options);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.exit_code, -1);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.screen.row_text(1), "started");
    EXPECT_EQ(result.stdout_bytes, "out");
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(HarnessSignal, SendsTheSignalWhenTheOutputAppears) {
    // In the trapped case the trap is set before ready is printed, so the signal cannot come too
    // early; a shell runs a trap after its current command, and the short sleeps keep that delay
    // small. In the last case ready goes to stdout, so no signal is due, and the 0.2 seconds leave
    // time for a wrongly sent one to show.
    const struct {
        const char* what;
        std::string script, awaited;
        int exit_code, signal;
        std::string row1;
    } cases[] = {
        {"default action", "printf '\\033[?25lready' > /dev/tty; exec sleep 30", "\033[?25l", -1,
         SIGTERM, "ready"},
        {"trapped",
         "trap 'printf \" bye\" > /dev/tty; exit 7' TERM; printf ready > /dev/tty; "
         "while :; do sleep 0.01; done",
         "ready", 7, 0, "ready bye"},
        {"stdout does not count", "printf ready; sleep 0.2", "ready", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        options.signal_when_output = c.awaited;
        options.signal_to_send = SIGTERM;
        options.timeout_ms = 5000;
        const auto result = run_script(c.script, options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.signal, c.signal);
        EXPECT_EQ(result.screen.row_text(1), c.row1);
    }
}

} // namespace
