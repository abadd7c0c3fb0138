// console.cpp - the screen and the keyboard on POSIX systems: the controlling terminal
// (/dev/tty), driven by ANSI escape sequences, never standard output, so redirecting it
// captures nothing, and read a key at a time while the keyboard is read. POSIX calls only.
// Without a controlling terminal there is no screen, and keys come from standard input.
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A terminal that reports no size (0 rows or 0 columns, as a serial line or a pseudo-terminal
// nobody sized does) is taken to be a DOS screen's size in that dimension, which is what a
// user of such a line expects and what every terminal can show.
constexpr uint16_t DEFAULT_ROWS = 25;
constexpr uint16_t DEFAULT_COLUMNS = 80;

constexpr uint8_t NORMAL_TEXT = 0x07; // the attribute of DOS's normal text

// A DOS attribute's colour number in the order of ANSI's colour numbers.
constexpr uint8_t ANSI_COLOUR_OF[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal is opened here, so its open file description is this process's alone: making it
// non-blocking at the end changes nothing for the shell. Read by the termination handler.
volatile sig_atomic_t terminal = -1;
uint8_t output[4096];
size_t output_count;

// The terminal's modes as they were found, kept from the first key read on, so that every
// end of the process gives them back. They count as taken before the modes change, so that a
// signal between the two never leaves the terminal without them.
struct termios found_modes;
volatile sig_atomic_t modes_taken;

// What every end sends last: the attributes reset and the cursor shown.
constexpr char GIVE_BACK[] = "\x1b[0m\x1b[?25h";

// Keys as DOS's direct console input gives them: each one as it is struck, nothing echoed,
// Enter as a carriage return, and no key taken by the terminal itself (line editing, Ctrl+C,
// Ctrl+Z, Ctrl+S, Ctrl+V arrive as their codes).
void read_keys_one_at_a_time() {
    struct termios modes;
    if (modes_taken || posix::system_calls.tcgetattr(terminal, &modes) != 0) {
        return;
    }
    found_modes = modes;
    // The termination handler reads found_modes once it sees modes_taken set.
    std::atomic_signal_fence(std::memory_order_release);
    modes_taken = 1;
    modes.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    posix::system_calls.tcsetattr(terminal, TCSANOW, &modes);
}

void send(const char* bytes, size_t count) {
    if (output_count + count > sizeof output) {
        posix::flush_console();
    }
    std::memcpy(output + output_count, bytes, count);
    output_count += count;
}

template <size_t N> void send(const char (&literal)[N]) {
    send(literal, N - 1);
}

void send_number(unsigned value) {
    char digits[10];
    size_t count = 0;
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    send(digits + sizeof digits - count, count);
}

void send_position(uint16_t row, uint16_t column) {
    send("\x1b[");
    send_number(row);
    send(";");
    send_number(column);
    send("H");
}

// Foreground from the low three bits plus intensity, background from bits 4 to 6. DOS's
// normal text, light grey on black, is a terminal's own colours, dark or light.
void send_attribute(uint8_t attribute) {
    if (attribute == NORMAL_TEXT) {
        send("\x1b[0m");
        return;
    }
    send("\x1b[0;");
    send_number((attribute & 0x08 ? 90u : 30u) + ANSI_COLOUR_OF[attribute & 0x07]);
    send(";");
    send_number(40u + ANSI_COLOUR_OF[(attribute >> 4) & 0x07]);
    send("m");
}

uint16_t cells_in(unsigned short count, uint16_t fallback) {
    return count == 0 ? fallback : count;
}

void write_to_terminal(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t written = posix::system_calls.write(terminal, bytes, count);
        if (written <= 0) {
            return; // a terminal that went away takes nothing more
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

// One write of the whole of GIVE_BACK, without waiting: true when the terminal took it all.
bool give_back_at_once(int descriptor) {
    return posix::system_calls.write(descriptor, GIVE_BACK, sizeof GIVE_BACK - 1) ==
           static_cast<ssize_t>(sizeof GIVE_BACK - 1);
}

} // namespace

namespace posix {

void flush_console() {
    if (terminal >= 0) {
        write_to_terminal(output, output_count);
    }
    output_count = 0;
}

void release_console() {
    if (terminal < 0) {
        return;
    }
    flush_console();
    write_to_terminal(reinterpret_cast<const uint8_t*>(GIVE_BACK), sizeof GIVE_BACK - 1);
    if (modes_taken) {
        posix::system_calls.tcsetattr(terminal, TCSANOW, &found_modes);
    }
}

// The modes go back first and at once (TCSANOW waits for no output). The descriptor then turns
// non-blocking, so that a terminal holding its output (Ctrl-S, a reader gone) cannot hold the
// end: when it does not take GIVE_BACK, what it has not sent is thrown away to make room.
void abandon_console() {
    const int descriptor = terminal;
    if (descriptor < 0) {
        return;
    }
    if (modes_taken) {
        std::atomic_signal_fence(std::memory_order_acquire);
        posix::system_calls.tcsetattr(descriptor, TCSANOW, &found_modes);
    }
    const int flags = posix::system_calls.fcntl(descriptor, F_GETFL, 0);
    if (flags < 0 || posix::system_calls.fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) {
        return;
    }
    if (!give_back_at_once(descriptor)) {
        posix::system_calls.tcflush(descriptor, TCOFLUSH);
        give_back_at_once(descriptor);
    }
}

} // namespace posix

namespace platform {

bool console_open(ScreenSize& size) {
    terminal = posix::system_calls.openat(AT_FDCWD, "/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        return false;
    }
    struct winsize window = {};
    // A size that cannot be read stays 0 by 0, as one that the terminal does not know.
    posix::system_calls.get_window_size(terminal, &window);
    size =
        ScreenSize{cells_in(window.ws_row, DEFAULT_ROWS), cells_in(window.ws_col, DEFAULT_COLUMNS)};
    send("\x1b[?25l");
    return true;
}

void console_write(uint16_t row, uint16_t column, const uint8_t* characters, uint16_t count,
                   uint8_t attribute) {
    send_position(row, column);
    send_attribute(attribute);
    send(reinterpret_cast<const char*>(characters), count);
}

// The terminal's own erase blanks every cell in the pen's background, the cells beyond the
// size it reports included, in the same few bytes for any size.
void console_clear(uint8_t attribute) {
    send_attribute(attribute);
    send("\x1b[2J");
}

void console_scroll_up(uint8_t attribute) {
    send_attribute(attribute); // the row that comes in takes the background of the pen
    send("\x1b[S");
}

void console_move_cursor(uint16_t row, uint16_t column) {
    send_position(row, column);
}

void console_show_cursor() {
    send("\x1b[?25h");
}

void discard_pending_input() {
    if (terminal >= 0) {
        posix::system_calls.tcflush(terminal, TCIFLUSH);
    }
}

} // namespace platform

namespace platform {

// A key from the terminal, or from standard input without one; the end of either gives a
// Ctrl-Z, which ends a line as the end of a file does. The modes change before the screen is
// sent, so that whatever follows it on the terminal is read as keys.
uint8_t console_input() {
    if (terminal >= 0) {
        read_keys_one_at_a_time();
    }
    posix::flush_console();
    uint8_t key = 0;
    const int source = terminal >= 0 ? terminal : STDIN_FILENO;
    ssize_t got;
    do {
        got = posix::system_calls.read(source, &key, 1);
    } while (got < 0 && errno == EINTR);
    return got == 1 ? key : 26;
}

} // namespace platform
