// terminal.h - runs a program under a pseudo-terminal and reads back what a person would see.
// Whole-program tests use it to drive the real binary; assumes Linux (pty, pidfd) and libvterm.
// Rows and columns are 1-based everywhere a test names a position on the screen.
#pragma once

#include <csignal>
#include <string>
#include <termios.h>
#include <vector>

namespace harness {

// One character cell as the emulator shows it after the run.
struct Cell {
    std::string text; // UTF-8 of the cell, " " for blank, "" for the right half of a wide glyph
    int fg;           // palette index, -1 for the terminal's default colour
    int bg;           // palette index, -1 for the terminal's default colour
    bool bold, reverse, underline;
};

struct Screen {
    int rows, cols;
    std::vector<std::vector<Cell>> cells; // cells[row - 1][col - 1]
    int cursor_row, cursor_col;           // 1-based
    bool cursor_visible;

    const Cell& cell(int row, int col) const; // 1-based
    std::string row_text(int row) const;      // 1-based, trailing blanks removed
};

struct RunOptions {
    std::vector<std::string> argv; // argv[0] is looked up in PATH when it has no slash
    int rows = 25, cols = 80;
    bool reports_size = true;        // false: the terminal reports reported_rows by reported_cols
    int reported_rows = 0;           // (0 by 0 unless set, as one nobody sized does), while the
    int reported_cols = 0;           // person still sees rows by cols
    std::vector<std::string> env;    // NAME=VALUE entries added to (or replacing in) the inherited
                                     // environment
    std::string cwd;                 // empty: the caller's working directory
    std::string stdin_data;          // fed through a pipe, which is closed after
    bool with_terminal = true;       // false: no controlling terminal at all, as under cron
    int timeout_ms = 10000;          // then the program's process group gets SIGKILL
    std::string prefill;             // fed to the emulator before the program starts
    std::string signal_when_output;  // when this first appears on the terminal, the child gets
    int signal_to_send = SIGTERM;    // this signal
    std::string keys_when_output;    // when this first appears on the terminal, a person types
    std::string keys;                // these keys (Enter is "\r", as a terminal sends it)
    bool hold_output = false;        // output is held (as by Ctrl-S) from the start, or
    bool unread_output = false;      // nobody reads the terminal, which an earlier program left
                                     // full (cursor hidden, a blue pen, filler); once the
    int held_output_signal = SIGINT; // program waits to write, it gets this signal. Once it has
                                     // taken a SIGINT (Ctrl-C), the output goes on (Ctrl-Q);
                                     // after any other, it stays held while the program lives
};

// The modes of the terminal's line discipline, as tcgetattr gives them.
struct TerminalModes {
    tcflag_t input = 0, output = 0, control = 0, local = 0;
    std::string control_characters;
    bool operator==(const TerminalModes&) const = default;
};

// The environment entries that make a run's clock start at `moment` ("YYYY-MM-DD HH:MM:SS").
// libfaketime is preloaded straight: the faketime wrapper fails a run when the semaphore it
// names by its process number is left over from an earlier one. run() removes the pair that
// the library itself leaves behind a program ending with _exit or killed.
std::vector<std::string> faked_clock(const std::string& moment);

struct RunResult {
    int exit_code; // -1 if killed by a signal
    int signal;    // 0 unless killed by a signal
    bool timed_out;
    std::string stdout_bytes, stderr_bytes;
    std::string terminal_bytes; // everything the program wrote to the terminal
    Screen screen;
    TerminalModes modes_before, modes_after; // of the terminal, when the program started and
                                             // once it has exited (none without a terminal)
    bool signalled_held_output = false;      // the program got held_output_signal while it
    TerminalModes modes_signalled;           // waited to write, the terminal in these modes
};

// Throws std::system_error when the program cannot be started at all.
RunResult run(const RunOptions& options);

} // namespace harness
