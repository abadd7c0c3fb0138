// files.cpp - file lookup and line input over the DOS-like calls of the platform.
// Sections: translation of DOS answers; open-file records; the search; the open; line input;
// the close. Records live in the pool and move when it compacts: a record is found again by
// its slot after anything that may allocate.
#include "services/files.h"

#include "services/bytes.h"
#include "services/limits.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Translation of DOS answers.

// By extended DOS error code 0 to 31.
constexpr FailureNumber DOS_ERROR_FAILURES[32] = {
    51, 75, 53, 76, 67, 75, 51, 241, 7,  241, 241, 51, 51, 51, 68, 68,
    75, 74, 53, 70, 68, 71, 51, 72,  51, 72,  72,  72, 27, 72, 72, 57,
};

// By the low four bits of a critical-error code.
constexpr FailureNumber CRITICAL_ERROR_FAILURES[16] = {
    70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51,
};

constexpr uint8_t LAST_DOS2_CODE = 19;    // DOS 2 had no codes beyond; higher ones count as it
constexpr uint8_t LAST_SHARING_CODE = 33; // sharing and lock violations
constexpr FailureNumber SHARING_FAILURE = 70;
constexpr FailureNumber LATER_CODE_FAILURE = 75;
constexpr uint8_t FILE_NOT_FOUND_CODE = 2;
constexpr uint8_t TOO_MANY_OPEN_FILES_CODE = 4;
constexpr uint8_t INSUFFICIENT_MEMORY_CODE = 8;

// A want of handles or memory, which says nothing of what a directory holds.
bool is_shortage(platform::DosStatus status) {
    return (status.outcome == platform::Outcome::dos_error ||
            status.outcome == platform::Outcome::dos2_error) &&
           (status.code == TOO_MANY_OPEN_FILES_CODE || status.code == INSUFFICIENT_MEMORY_CODE);
}

Search search_for(platform::DosStatus status) {
    if (status.outcome == platform::Outcome::named_no_file) {
        return Search{Found::no_file, 0};
    }
    if (is_shortage(status)) {
        return Search{Found::undecided, failure_for(status)};
    }
    return Search{Found::none, 0};
}

// ---------------------------------------------------------------------------------------------
// Open-file records.

// Which byte source serves a file: one kind for each of DEVICE_NAMES, in that order, then
// these two.
using FileKind = uint16_t;
constexpr uint8_t DEVICE_NAME_LENGTH = 5;
constexpr char DEVICE_NAMES[][DEVICE_NAME_LENGTH + 1] = {
    "NULL:", "KYBD:", "SCRN:", "CONS:", "LPT1:", "LPT2:",
    "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:",
};
constexpr FileKind DEVICE_NAME_COUNT = sizeof DEVICE_NAMES / sizeof DEVICE_NAMES[0];
constexpr FileKind KEYBOARD = 1;
constexpr FileKind FIRST_SERIAL_PORT = 7;
constexpr FileKind CHARACTER_DEVICE = DEVICE_NAME_COUNT;
constexpr FileKind DISK_FILE = DEVICE_NAME_COUNT + 1;

constexpr uint8_t INPUT_MODE = 1;
constexpr uint16_t CHARACTER_DEVICE_BIT = 0x80;
constexpr uint16_t INPUT_READY_BIT = 0x40;
constexpr uint16_t RAW_MODE_BIT = 0x20;

struct OpenFile {
    pool::Slot link; // the next record of open_files
    FileNumber number;
    platform::Handle handle;
    FileKind kind;
    uint8_t mode;
    uint8_t access_code;
    uint16_t device_info;
    uint32_t buffer_start;
    int16_t record_length;
    uint16_t buffer_index;
    uint16_t buffer_count;
    const uint8_t* held; // the block where the platform holds it, or nullptr: in the buffer
    // the buffer of record_length bytes follows
};

pool::Slot open_files = pool::NO_BLOCK; // the most recently opened first

OpenFile& record(pool::Slot slot) {
    return *reinterpret_cast<OpenFile*>(pool::block_bytes(slot));
}

uint8_t* buffer_of(pool::Slot slot) {
    return pool::block_bytes(slot) + sizeof(OpenFile);
}

// The bytes of the block read last; valid until the next allocation moves the buffer.
const uint8_t* block_of(pool::Slot slot) {
    const uint8_t* held = record(slot).held;
    return held != nullptr ? held : buffer_of(slot);
}

pool::Slot slot_of(FileNumber number) {
    for (pool::Slot slot = open_files; slot != pool::NO_BLOCK; slot = record(slot).link) {
        if (record(slot).number == number) {
            return slot;
        }
    }
    return pool::NO_BLOCK;
}

// The record of the file open for input under `number`; failure 52 when none is open under
// it, 54 when it is not open for input.
pool::Slot input_slot(FileNumber number) {
    const pool::Slot slot = slot_of(number);
    if (slot == pool::NO_BLOCK) {
        raise_failure(failure::FILE_NOT_OPEN);
    }
    if (record(slot).mode != INPUT_MODE) {
        raise_failure(failure::WRONG_FILE_MODE);
    }
    return slot;
}

// ---------------------------------------------------------------------------------------------
// Names in zero-terminated work areas.

constexpr uint16_t NAME_AREA_LENGTH = 255;
constexpr char ANY_FILE[] = "*.*";

struct NameArea {
    uint8_t bytes[NAME_AREA_LENGTH + sizeof ANY_FILE];
};
static_assert(sizeof(NameArea) <= platform::NAME_AREA_SIZE, "the platforms take every name");

// Copies `name` into `area`; false when it does not fit, for a name cut short would name
// another file.
bool copy_name(const Text& name, NameArea& area) {
    const uint16_t count = length(name);
    if (count > NAME_AREA_LENGTH) {
        return false;
    }
    copy_bytes(area.bytes, bytes_of(name), count);
    area.bytes[count] = 0;
    return true;
}

bool has_wildcard(const NameArea& area) {
    for (const uint8_t* byte = area.bytes; *byte != 0; ++byte) {
        if (*byte == '*' || *byte == '?') {
            return true;
        }
    }
    return false;
}

uint8_t ascii_upper(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// The index of the device that the whole name names, a to z counted as A to Z, or
// DEVICE_NAME_COUNT. A longer name that begins so is a file's, which the platform finds by
// its own rules: a colon is an ordinary character of a POSIX name.
FileKind device_named(const NameArea& area) {
    for (FileKind kind = 0; kind < DEVICE_NAME_COUNT; ++kind) {
        uint8_t same = 0;
        while (same < DEVICE_NAME_LENGTH &&
               ascii_upper(area.bytes[same]) == DEVICE_NAMES[kind][same]) {
            ++same;
        }
        if (same == DEVICE_NAME_LENGTH && area.bytes[same] == 0) {
            return kind;
        }
    }
    return DEVICE_NAME_COUNT;
}

bool is_dot_entry(const platform::FoundEntry& entry) {
    return entry.name[0] == '.' &&
           (entry.name[1] == 0 || (entry.name[1] == '.' && entry.name[2] == 0));
}

// Only the hidden, system, volume-label and directory bits take part; a volume label is
// searched for alone.
uint16_t search_attribute(uint16_t attribute) {
    constexpr uint16_t SEARCHABLE = 0x1E;
    constexpr uint16_t VOLUME_LABEL = 0x08;
    return (attribute & VOLUME_LABEL) != 0 ? VOLUME_LABEL : (attribute & SEARCHABLE);
}

// ---------------------------------------------------------------------------------------------
// The open.

FileKind checked_mode(const Text& mode) {
    if (length(mode) == 0 || ascii_upper(bytes_of(mode)[0]) != 'I') {
        // The other letters belong to modes this system does not provide.
        raise_failure(failure::WRONG_FILE_MODE);
    }
    return INPUT_MODE;
}

void open_named_device(OpenFile& file, FileKind kind) {
    if (kind >= FIRST_SERIAL_PORT) {
        raise_failure(failure::SERIAL_PORT_REFUSED);
    }
    if (kind != KEYBOARD) {
        raise_failure(failure::WRONG_FILE_MODE);
    }
    file.kind = kind;
}

// Reads the next block of a disk file from the byte after the consumed ones; false when
// there was none.
bool read_block(pool::Slot slot) {
    uint32_t position = 0;
    invoke_dos(platform::seek(record(slot).handle,
                              record(slot).buffer_start + record(slot).buffer_index, position));
    OpenFile& file = record(slot);
    file.buffer_start = position;
    file.buffer_index = 0;
    file.buffer_count = 0;
    uint8_t* const buffer = buffer_of(slot);
    const uint8_t* bytes = buffer;
    uint16_t got = 0;
    invoke_dos(
        platform::read(file.handle, buffer, static_cast<uint16_t>(file.record_length), bytes, got));
    file.held = bytes != buffer ? bytes : nullptr;
    file.buffer_count = got;
    return got > 0;
}

void open_through_dos(pool::Slot slot, const NameArea& area) {
    OpenFile& file = record(slot);
    invoke_dos(platform::open_for_input(area.bytes, file.handle));
    invoke_dos(platform::device_information(file.handle, file.device_info));
    file.kind = (file.device_info & CHARACTER_DEVICE_BIT) != 0 ? CHARACTER_DEVICE : DISK_FILE;
    uint32_t position = 0;
    invoke_dos(platform::seek(file.handle, 0, position));
    if (file.kind == CHARACTER_DEVICE) {
        const uint16_t raw = (file.device_info & 0xFF) | RAW_MODE_BIT;
        invoke_dos(platform::set_device_information(file.handle, raw));
    } else {
        read_block(slot);
    }
}

// ---------------------------------------------------------------------------------------------
// Line input.

constexpr uint8_t CTRL_Z = 26;
constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr uint8_t LINE_FEED = 10;
constexpr uint16_t LINE_AREA_SIZE = 256;

// The next byte of a disk file without consuming it, reading a block when the last one is
// used up; false at the end of its data.
bool next_disk_byte(pool::Slot slot, uint8_t& byte) {
    const OpenFile& file = record(slot);
    if (file.buffer_index >= file.buffer_count && !read_block(slot)) {
        return false;
    }
    byte = block_of(slot)[record(slot).buffer_index];
    return true;
}

// The next byte of a character device or the keyboard, which hold nothing back: what is
// taken from them here is gone. False at the end of the device's input.
bool next_device_byte(pool::Slot slot, uint8_t& byte) {
    if (record(slot).kind != CHARACTER_DEVICE) {
        byte = platform::console_input(); // the keyboard, which never ends
        return true;
    }
    uint16_t information = 0;
    invoke_dos(platform::device_information(record(slot).handle, information));
    if ((information & INPUT_READY_BIT) == 0) {
        return false;
    }
    const uint8_t* bytes = &byte;
    uint16_t got = 0;
    invoke_dos(platform::read(record(slot).handle, &byte, 1, bytes, got));
    byte = *bytes;
    return got == 1;
}

// A line's bytes are tested a machine word at a time only to pass over the words that hold no
// byte below 27, as CR and Ctrl-Z both are; the first such byte is then found by a byte loop,
// so the scan gives the same bytes on any byte order. A word is an unsigned long: 4 bytes in
// the 16-bit build and on 64-bit Windows, 8 on 64-bit POSIX hosts.
using Word = unsigned long;
static_assert(__CHAR_BIT__ == 8 && sizeof(Word) >= 4, "a word holds whole 8-bit bytes");
constexpr Word ONES = ~Word{0} / 0xFF;
constexpr Word HIGHS = ONES * 0x80;

// Whether any of the word's bytes at `bytes` is below 27. (x - ONES * n) & ~x & HIGHS is not 0
// exactly when some byte of x is below n (n at most 128), whatever the order of the bytes in x;
// which bit is set says nothing reliable about which byte it was.
bool has_low_byte(const uint8_t* bytes) {
    constexpr Word BELOW_ENDS = ONES * (CTRL_Z + 1);
    Word word;
    __builtin_memcpy(&word, bytes, sizeof word); // a load that needs no alignment
    return ((word - BELOW_ENDS) & ~word & HIGHS) != 0;
}

bool ends_run(uint8_t byte) {
    return byte == CARRIAGE_RETURN || byte == CTRL_Z;
}

// How many of `count` bytes come before the first CR or Ctrl-Z. A word with a byte below 27
// is looked at byte by byte: the byte may be a tab or an LF, and the search goes on.
uint16_t ordinary_bytes(const uint8_t* bytes, uint16_t count) {
    size_t at = 0;
    while (at < count) {
        const size_t word_end = at + sizeof(Word);
        if (word_end <= count && !has_low_byte(bytes + at)) {
            at = word_end;
            continue;
        }
        const size_t stop = word_end < count ? word_end : count;
        for (; at < stop; ++at) {
            if (ends_run(bytes[at])) {
                return static_cast<uint16_t>(at);
            }
        }
    }
    return count;
}

// A line being read. The line area is the room at the end of its own text: the text grows by
// whole areas before the area fills, so that bytes go straight from the block into the line,
// and it grows at most once per LINE_AREA_SIZE characters, never per character.
struct Line {
    Text text;
    uint16_t count; // characters gathered; the bytes of the text after them are the area's room
    bool kept;      // false for a line that is only passed over: it is counted, never gathered
};

uint16_t room_in(const Line& line) {
    return static_cast<uint16_t>(length(line.text) - line.count);
}

// How many more characters the line may take below the longest text. A line that would be
// longer fails with 15 at its first character too many.
uint16_t left_below_longest(const Line& line) {
    const uint16_t left = static_cast<uint16_t>(limits::TEXT_MAX_LENGTH - line.count);
    if (left == 0) {
        raise_failure(failure::TEXT_TOO_LONG);
    }
    return left;
}

// The size of the next area: LINE_AREA_SIZE, or what is left below the longest text.
uint16_t next_area(const Line& line) {
    const uint16_t left = left_below_longest(line);
    return left < LINE_AREA_SIZE ? left : LINE_AREA_SIZE;
}

// Copies the ordinary bytes of a disk file's block into the line at one go, up to a line end,
// a Ctrl-Z, the end of the block or the longest text; the bytes that decide something are
// left for disk_line to take one by one. The next byte is an ordinary one. A run longer than
// the room makes the text grow first, in one request, by the whole areas it needs (at most
// to the longest text); a run that stops short at a CR or a Ctrl-Z is the last of its line,
// and the text grows by no more than it. A line passed over only counts the run.
void take_run(pool::Slot slot, Line& line) {
    const uint16_t most = left_below_longest(line);
    const OpenFile& file = record(slot);
    const uint16_t left = static_cast<uint16_t>(file.buffer_count - file.buffer_index);
    const uint16_t scanned = left < most ? left : most;
    const uint16_t run = ordinary_bytes(block_of(slot) + file.buffer_index, scanned);
    if (line.kept) {
        const uint16_t room = room_in(line);
        if (run > room) {
            const uint16_t needed = static_cast<uint16_t>(run - room);
            const uint16_t areas = static_cast<uint16_t>((needed + LINE_AREA_SIZE - 1) /
                                                         LINE_AREA_SIZE * LINE_AREA_SIZE);
            const uint16_t below_longest =
                static_cast<uint16_t>(limits::TEXT_MAX_LENGTH - length(line.text));
            grow(line.text, run < scanned           ? needed
                            : areas < below_longest ? areas
                                                    : below_longest); // may move the block
        }
        copy_bytes(writable_bytes(line.text) + line.count,
                   block_of(slot) + record(slot).buffer_index, run);
    }
    line.count = static_cast<uint16_t>(line.count + run);
    OpenFile& moved = record(slot);
    moved.buffer_index = static_cast<uint16_t>(moved.buffer_index + run);
}

void take_byte(Line& line, uint8_t byte) {
    if (room_in(line) == 0) {
        grow(line.text, next_area(line));
    }
    writable_bytes(line.text)[line.count++] = byte;
}

Text finished(Line& line) {
    keep_front(line.text, line.count);
    return static_cast<Text&&>(line.text);
}

// The end of the data, or a Ctrl-Z left in place for every later read to meet again.
Text last_line(Line& line) {
    if (line.count == 0) {
        raise_failure(failure::PAST_END_OF_DATA);
    }
    return finished(line);
}

// A line of a disk file, gathered run by run, or with `kept` false only passed over, so that
// it asks the pool for nothing. Its line end is CR, with an LF right after it swallowed, from
// the next block if need be.
Text disk_line(pool::Slot slot, bool kept) {
    Line line{Text{}, 0, kept};
    uint8_t byte = 0;
    while (next_disk_byte(slot, byte) && byte != CTRL_Z) {
        if (byte == CARRIAGE_RETURN) {
            ++record(slot).buffer_index;
            if (next_disk_byte(slot, byte) && byte == LINE_FEED) {
                ++record(slot).buffer_index;
            }
            return finished(line);
        }
        take_run(slot, line);
    }
    return last_line(line);
}

// A line of a device, taken a byte at a time; an LF after its CR begins the next line.
Text device_line(pool::Slot slot) {
    Line line{Text{}, 0, true};
    uint8_t byte = 0;
    while (next_device_byte(slot, byte) && byte != CTRL_Z) {
        if (byte == CARRIAGE_RETURN) {
            return finished(line);
        }
        take_byte(line, byte);
    }
    return last_line(line);
}

} // namespace

// ---------------------------------------------------------------------------------------------

FailureNumber failure_for(platform::DosStatus status) {
    switch (status.outcome) {
    case platform::Outcome::critical_error:
        return CRITICAL_ERROR_FAILURES[status.code & 0x0F];
    case platform::Outcome::dos2_error:
        return DOS_ERROR_FAILURES[status.code > LAST_DOS2_CODE ? LAST_DOS2_CODE : status.code];
    case platform::Outcome::dos_error:
        if (status.code < sizeof DOS_ERROR_FAILURES) {
            return DOS_ERROR_FAILURES[status.code];
        }
        return status.code <= LAST_SHARING_CODE ? SHARING_FAILURE : LATER_CODE_FAILURE;
    case platform::Outcome::named_no_file:
        return DOS_ERROR_FAILURES[FILE_NOT_FOUND_CODE];
    case platform::Outcome::success:
        break;
    }
    return DOS_ERROR_FAILURES[0];
}

void invoke_dos(platform::DosStatus status) {
    if (!platform::succeeded(status)) {
        raise_failure(failure_for(status));
    }
}

void start_files() {
    open_files = pool::NO_BLOCK;
}

Text find_file(const Text& name, uint16_t attribute, Search& search) {
    search = Search{};
    NameArea area;
    if (length(name) == 0 || !copy_name(name, area)) {
        return Text{};
    }
    const uint8_t last = bytes_of(name)[length(name) - 1];
    if (last == ':' || last == '\\') {
        copy_bytes(area.bytes + length(name), reinterpret_cast<const uint8_t*>(ANY_FILE),
                   sizeof ANY_FILE);
    }
    platform::FoundEntry entry;
    platform::DosStatus status =
        platform::find_first(area.bytes, search_attribute(attribute), entry);
    while (platform::succeeded(status) && is_dot_entry(entry)) {
        status = platform::find_next(entry);
    }
    if (!platform::succeeded(status)) {
        search = search_for(status);
        return Text{};
    }
    search.found = Found::entry;
    uint16_t count = 0;
    while (count < sizeof entry.name && entry.name[count] != 0) {
        ++count;
    }
    return text_from(entry.name, count);
}

FileNumber free_file_number() {
    FileNumber number = 1;
    while (slot_of(number) != pool::NO_BLOCK) {
        ++number;
    }
    return number;
}

void open_input(FileNumber number, const Text& name, const Text& mode, int16_t record_length) {
    const uint8_t file_mode = checked_mode(mode);
    NameArea area;
    if (length(name) == 0 || !copy_name(name, area) || has_wildcard(area)) {
        raise_failure(failure::UNUSABLE_NAME);
    }
    if (record_length < 1) {
        raise_failure(failure::ARGUMENT_OUT_OF_RANGE);
    }
    if (slot_of(number) != pool::NO_BLOCK) {
        raise_failure(failure::FILE_NUMBER_IN_USE);
    }
    const pool::Slot slot = pool::allocate(static_cast<uint16_t>(sizeof(OpenFile) + record_length));
    record(slot) =
        OpenFile{open_files, number, 0, 0, file_mode, 0, 0, 0, record_length, 0, 0, nullptr};
    open_files = slot;
    const FileKind device = device_named(area);
    if (device < DEVICE_NAME_COUNT) {
        open_named_device(record(slot), device);
    } else {
        open_through_dos(slot, area);
    }
}

Text read_line(FileNumber number) {
    const pool::Slot slot = input_slot(number);
    return record(slot).kind == DISK_FILE ? disk_line(slot, true) : device_line(slot);
}

void skip_lines(FileNumber number, uint16_t count) {
    const pool::Slot slot = input_slot(number);
    for (; count > 0; --count) {
        if (record(slot).kind == DISK_FILE) {
            disk_line(slot, false);
        } else {
            device_line(slot);
        }
    }
}

void close_file(FileNumber number) {
    const pool::Slot slot = slot_of(number);
    if (slot == pool::NO_BLOCK) {
        return;
    }
    pool::Slot* link = &open_files;
    while (*link != slot) {
        link = &record(*link).link;
    }
    *link = record(slot).link;
    if (record(slot).kind == DISK_FILE || record(slot).kind == CHARACTER_DEVICE) {
        platform::close(record(slot).handle);
    }
    pool::release(slot);
}
