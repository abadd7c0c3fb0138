// console.cpp - the screen on Windows: the visible window of the console's screen buffer,
// reached through CONOUT$ and never through standard output, so redirecting that captures
// nothing. Rows and columns count from the window's top-left cell. KERNEL32 only;
// freestanding. Without a console there is no screen.
#include "platform/platform.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/windows_platform.h"

namespace {

constexpr char BLANK = ' ';

struct Screen {
    HANDLE output = INVALID_HANDLE_VALUE;
    SMALL_RECT window;
    CONSOLE_CURSOR_INFO cursor; // as console_open found it
};

Screen screen;

// The cells from `first` to `last` of the window; a window never holds fewer than none.
uint16_t cells_in(SHORT first, SHORT last) {
    return last < first ? 0 : static_cast<uint16_t>(last - first + 1);
}

COORD cell_at(uint16_t row, uint16_t column) {
    return COORD{static_cast<SHORT>(screen.window.Left + column - 1),
                 static_cast<SHORT>(screen.window.Top + row - 1)};
}

} // namespace

namespace windows {

void console_close() {
    if (screen.output != INVALID_HANDLE_VALUE) {
        SetConsoleCursorInfo(screen.output, &screen.cursor);
    }
}

} // namespace windows

namespace platform {

bool console_open(ScreenSize& size) {
    const HANDLE output =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &buffer) ||
        !GetConsoleCursorInfo(output, &screen.cursor)) {
        return false;
    }
    screen.output = output;
    screen.window = buffer.srWindow;
    size = {cells_in(buffer.srWindow.Top, buffer.srWindow.Bottom),
            cells_in(buffer.srWindow.Left, buffer.srWindow.Right)};
    CONSOLE_CURSOR_INFO hidden = screen.cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(output, &hidden);
    return true;
}

void console_write(uint16_t row, uint16_t column, const uint8_t* characters, uint16_t count,
                   uint8_t attribute) {
    DWORD done = 0;
    WriteConsoleOutputCharacterA(screen.output, reinterpret_cast<const char*>(characters), count,
                                 cell_at(row, column), &done);
    FillConsoleOutputAttribute(screen.output, attribute, count, cell_at(row, column), &done);
}

// Row by row, as the window need not span the buffer's width; the console fills each row
// itself. Rows of the buffer outside the window stay as they are.
void console_clear(uint8_t attribute) {
    const SMALL_RECT window = screen.window;
    const uint16_t columns = cells_in(window.Left, window.Right);
    for (int row = window.Top; row <= window.Bottom; ++row) {
        const COORD start = {window.Left, static_cast<SHORT>(row)};
        DWORD done = 0;
        FillConsoleOutputCharacterA(screen.output, BLANK, columns, start, &done);
        FillConsoleOutputAttribute(screen.output, attribute, columns, start, &done);
    }
}

// The window's rows move up by one within the window; the row that comes in at the bottom
// is blanks in `attribute`. Rows of the buffer outside the window stay as they are.
void console_scroll_up(uint8_t attribute) {
    const SMALL_RECT window = screen.window;
    const COORD destination = {window.Left, static_cast<SHORT>(window.Top - 1)};
    CHAR_INFO fill;
    fill.Char.AsciiChar = BLANK;
    fill.Attributes = attribute;
    ScrollConsoleScreenBufferA(screen.output, &window, &window, destination, &fill);
}

void console_move_cursor(uint16_t row, uint16_t column) {
    SetConsoleCursorPosition(screen.output, cell_at(row, column));
}

void console_show_cursor() {
    windows::console_close();
}

} // namespace platform
