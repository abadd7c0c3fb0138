// screen.cpp - SCREEN.EXE, a test program of the Windows suite: fills the console's window
// with a known pattern, runs one command line (SCREEN_COMMAND) in the same console with its
// standard output into a file (SCREEN_OUTPUT), and writes what the console then shows to
// SCREEN_DUMP; the console's input holds a focus event and no key, as a window's that has
// just got the focus. Without a console it only runs the command. With SCREEN_HOLD it holds a
// file open through the run, as another program would. KERNEL32 only; freestanding.
#include "platform/windows/kernel32.h"

#include <cstdint>

namespace {

// The pattern the console holds before the run: a letter per cell in yellow on blue, the
// cursor in a size no console starts with, where no run of the program leaves it.
constexpr WORD FILL_ATTRIBUTE = 0x1E;
constexpr DWORD FILL_CURSOR_SIZE = 37;
constexpr COORD FILL_CURSOR = {19, 9};
constexpr DWORD MOST_CELLS = 255 * 255;
constexpr DWORD NOT_STARTED = 0xFFFFFFFF;

// The dump: "WSCR", the exit code, the window's rows and columns, the cursor's row, column
// (from 0, within the window), size and visibility, why the command did not start (the error
// of CreateProcessW, or 0), then every character, then every attribute, row after row.
struct DumpHeader {
    char magic[4];
    uint32_t exit_code;
    uint8_t rows, columns, cursor_row, cursor_column;
    uint32_t cursor_size;
    uint8_t cursor_visible, unused[3];
    uint32_t start_error;
};

wchar_t command[32768];
wchar_t path[MAX_PATH];
char characters[MOST_CELLS];
WORD attributes[MOST_CELLS];
uint8_t attribute_bytes[MOST_CELLS];

bool variable(const wchar_t* name, wchar_t* value, DWORD size) {
    const DWORD length = GetEnvironmentVariableW(name, value, size);
    return length > 0 && length < size;
}

// How another program holds the file of SCREEN_HOLD ("HOW FILE") through the run.
struct Hold {
    const wchar_t* how;
    DWORD access;
    DWORD sharing;
};

constexpr DWORD ALL_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

constexpr Hold HOLDS[] = {
    {L"appending", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE}, // cmd's >>
    {L"writing", GENERIC_WRITE, FILE_SHARE_READ},
    {L"renaming", GENERIC_READ | DELETE, ALL_SHARING}, // an editor's save
    {L"writing-only-shared", GENERIC_WRITE, FILE_SHARE_WRITE},
    {L"alone", GENERIC_READ | GENERIC_WRITE, 0},
};

wchar_t hold_setting[MAX_PATH + 32];

bool same(const wchar_t* a, const wchar_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return b[count] == 0;
}

// The file held open as SCREEN_HOLD says, never handed to the command; INVALID_HANDLE_VALUE
// without one. A hold that cannot be had ends SCREEN.EXE with no dump: no run took place.
HANDLE hold_file() {
    if (!variable(L"SCREEN_HOLD", hold_setting, sizeof hold_setting / sizeof hold_setting[0])) {
        return INVALID_HANDLE_VALUE;
    }
    size_t blank = 0;
    while (hold_setting[blank] != 0 && hold_setting[blank] != L' ') {
        ++blank;
    }
    for (const Hold& hold : HOLDS) {
        if (hold_setting[blank] != L' ' || !same(hold_setting, hold.how, blank)) {
            continue;
        }
        const HANDLE file = CreateFileW(hold_setting + blank + 1, hold.access, hold.sharing,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
    }
    ExitProcess(NOT_STARTED);
}

// A console window that has just got the focus holds that event in its input, with nothing
// typed: it is no key, and a program that takes it for one waits for a line.
void give_focus() {
    const HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    INPUT_RECORD focus = {};
    focus.EventType = FOCUS_EVENT;
    focus.Event.FocusEvent.bSetFocus = TRUE;
    DWORD done = 0;
    WriteConsoleInputW(input, &focus, 1, &done);
    CloseHandle(input);
}

void fill(HANDLE console, const SMALL_RECT& window) {
    DWORD done = 0;
    const SHORT columns = static_cast<SHORT>(window.Right - window.Left + 1);
    for (SHORT row = window.Top; row <= window.Bottom; ++row) {
        for (SHORT column = 0; column < columns; ++column) {
            characters[column] = static_cast<char>('A' + (row - window.Top + column) % 26);
        }
        WriteConsoleOutputCharacterA(console, characters, columns, COORD{window.Left, row}, &done);
        FillConsoleOutputAttribute(console, FILL_ATTRIBUTE, columns, COORD{window.Left, row},
                                   &done);
    }
    SetConsoleCursorPosition(console, COORD{static_cast<SHORT>(window.Left + FILL_CURSOR.X),
                                            static_cast<SHORT>(window.Top + FILL_CURSOR.Y)});
    const CONSOLE_CURSOR_INFO cursor = {FILL_CURSOR_SIZE, TRUE};
    SetConsoleCursorInfo(console, &cursor);
}

DWORD run(HANDLE output, DumpHeader& header) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (output != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process;
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        header.start_error = GetLastError();
        return NOT_STARTED;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exit_code = NOT_STARTED;
    GetExitCodeProcess(process.hProcess, &exit_code);
    return exit_code;
}

void write_dump(const DumpHeader& header, DWORD cells) {
    if (!variable(L"SCREEN_DUMP", path, MAX_PATH)) {
        return;
    }
    const HANDLE dump =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(dump, &header, sizeof header, &written, nullptr);
    WriteFile(dump, characters, cells, &written, nullptr);
    WriteFile(dump, attribute_bytes, cells, &written, nullptr);
    CloseHandle(dump);
}

// The window as the run left it, read a row at a time.
DWORD read_back(HANDLE console, DumpHeader& header) {
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    CONSOLE_CURSOR_INFO cursor;
    if (!GetConsoleScreenBufferInfo(console, &buffer) || !GetConsoleCursorInfo(console, &cursor)) {
        return 0;
    }
    const SMALL_RECT& window = buffer.srWindow;
    header.rows = static_cast<uint8_t>(window.Bottom - window.Top + 1);
    header.columns = static_cast<uint8_t>(window.Right - window.Left + 1);
    header.cursor_row = static_cast<uint8_t>(buffer.dwCursorPosition.Y - window.Top);
    header.cursor_column = static_cast<uint8_t>(buffer.dwCursorPosition.X - window.Left);
    header.cursor_size = cursor.dwSize;
    header.cursor_visible = cursor.bVisible ? 1 : 0;
    DWORD done = 0;
    for (uint8_t row = 0; row < header.rows; ++row) {
        const COORD start = {window.Left, static_cast<SHORT>(window.Top + row)};
        ReadConsoleOutputCharacterA(console, characters + row * header.columns, header.columns,
                                    start, &done);
        ReadConsoleOutputAttribute(console, attributes + row * header.columns, header.columns,
                                   start, &done);
    }
    const DWORD cells = DWORD{header.rows} * header.columns;
    for (DWORD i = 0; i < cells; ++i) {
        attribute_bytes[i] = static_cast<uint8_t>(attributes[i]);
    }
    return cells;
}

} // namespace

extern "C" [[noreturn]] void helper_start() {
    DumpHeader header = {{'W', 'S', 'C', 'R'}, NOT_STARTED, 0, 0, 0, 0, 0, 0, {}, 0};
    if (!variable(L"SCREEN_COMMAND", command, sizeof command / sizeof command[0])) {
        ExitProcess(NOT_STARTED);
    }
    const HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO buffer;
    const bool has_console =
        console != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(console, &buffer);
    if (has_console) {
        fill(console, buffer.srWindow);
        give_focus();
    }
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE output = INVALID_HANDLE_VALUE;
    if (variable(L"SCREEN_OUTPUT", path, MAX_PATH)) {
        output = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    const HANDLE held = hold_file();
    header.exit_code = run(output, header);
    if (output != INVALID_HANDLE_VALUE) {
        CloseHandle(output);
    }
    if (held != INVALID_HANDLE_VALUE) {
        CloseHandle(held);
    }
    const DWORD cells = has_console ? read_back(console, header) : 0;
    write_dump(header, cells);
    ExitProcess(0);
}
