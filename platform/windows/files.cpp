// files.cpp - the file calls on Windows, giving the services what DOS would: every part of a
// name found as the POSIX platform finds it, a search for normal files by DOS's own wildcard
// rules, DOS's device names found as themselves, opens of the entry found that never create
// and take only disk files, and block reads. Names are UTF-8 from the services, UTF-16 to
// Windows (wide_names.h), never bytes of a code page; trailing blanks do not count, as under
// DOS. KERNEL32 only; freestanding.
#include "platform/dos_wildcards.h"
#include "platform/entry_choice.h"
#include "platform/letter_case.h"
#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/windows/dos_errors.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/system_calls.h"
#include "platform/windows/wide_names.h"

namespace {

using platform::DosStatus;
using platform::Outcome;
using windows::system_calls;

constexpr DosStatus FILE_NOT_FOUND = {Outcome::dos_error, 2};
constexpr DosStatus PATH_NOT_FOUND = {Outcome::dos_error, 3};
constexpr DosStatus TOO_MANY_OPEN_FILES = {Outcome::dos_error, 4};
constexpr DosStatus NO_MORE_FILES = {Outcome::dos_error, 18};

constexpr uint16_t HIDDEN_ATTRIBUTE = 0x02;
constexpr uint16_t SYSTEM_ATTRIBUTE = 0x04;
constexpr uint16_t DIRECTORY_ATTRIBUTE = 0x10;
constexpr uint16_t CHARACTER_DEVICE_BIT = 0x80;
constexpr uint16_t INPUT_READY_BIT = 0x40;
constexpr uint8_t BLANK = ' ';
constexpr DWORD EVERY_SHARING = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows's names that are not valid UTF-16 are matched only as spelled.
constexpr name_match::ByteNames BYTE_NAMES = name_match::ByteNames::as_spelled;

// DOS's own device names, found in every directory and under any extension.
constexpr const char* RESERVED_DEVICE_NAMES[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

struct NameArea {
    char bytes[platform::NAME_AREA_SIZE];
    size_t length;
};

// A name for Windows: the parts of a NameArea, each as typed or as the entry that folds alike
// with it, which takes as many units, then an entry or "*"; UTF-16 never takes more units than
// UTF-8 takes bytes.
struct WideName {
    wchar_t units[platform::NAME_AREA_SIZE + MAX_PATH + 1];
    size_t length;
};

// An entry's name in UTF-8, when it fits whole in what a search gives; a longer one can be
// neither typed nor found, for no name the services pass holds it.
struct EntryName {
    char bytes[sizeof platform::FoundEntry::name];
    size_t length;
};

bool is_separator(uint8_t byte) {
    return byte == '\\' || byte == '/';
}

size_t length_of(const char* name) {
    size_t count = 0;
    while (name[count] != 0) {
        ++count;
    }
    return count;
}

size_t length_of(const wchar_t* name) {
    size_t count = 0;
    while (name[count] != 0) {
        ++count;
    }
    return count;
}

// The name without its trailing blanks, zero-terminated; every name the services pass fits.
void copy_without_trailing_blanks(const uint8_t* name, NameArea& area) {
    size_t length = length_of(reinterpret_cast<const char*>(name));
    while (length > 0 && name[length - 1] == BLANK) {
        --length;
    }
    __builtin_memcpy(area.bytes, name, length);
    area.bytes[length] = 0;
    area.length = length;
}

bool is_same_name(const NameArea& a, const NameArea& b) {
    return a.length == b.length && __builtin_memcmp(a.bytes, b.bytes, a.length) == 0;
}

// How much of a name is handed to Windows as typed, never looked up: a drive ("C:") and a root
// ("\") after it, or either alone, or a share ("\\server\share\").
size_t start_of_parts(const NameArea& area) {
    const char* bytes = area.bytes;
    if (area.length >= 2 && is_separator(bytes[0]) && is_separator(bytes[1])) {
        size_t at = 2;
        for (int typed = 0; typed < 2; ++typed) {
            while (at < area.length && !is_separator(bytes[at])) {
                ++at;
            }
            at += at < area.length ? 1 : 0;
        }
        return at;
    }
    size_t at = area.length >= 2 && bytes[1] == ':' ? 2 : 0;
    return at < area.length && is_separator(bytes[at]) ? at + 1 : at;
}

// Where the last part of a name starts: after its drive and folders.
size_t last_part_of(const NameArea& area) {
    const size_t first = start_of_parts(area);
    size_t start = area.length;
    while (start > first && !is_separator(static_cast<uint8_t>(area.bytes[start - 1]))) {
        --start;
    }
    return start;
}

// The first `count` bytes of a name in UTF-16. The services' names come from the command
// tail, which is UTF-8 of the typed UTF-16, so this fails only for a name no entry can have.
bool wide_of(const char* bytes, size_t count, WideName& name) {
    return windows::utf16_of(reinterpret_cast<const uint8_t*>(bytes), count, name.units,
                             sizeof name.units / sizeof name.units[0], name.length);
}

bool append(WideName& name, const wchar_t* units) {
    for (size_t i = 0; units[i] != 0; ++i) {
        if (name.length + 1 >= sizeof name.units / sizeof name.units[0]) {
            return false;
        }
        name.units[name.length++] = units[i];
    }
    name.units[name.length] = 0;
    return true;
}

// `path` with `part` (UTF-8) after it; false when the part is no UTF-8 of UTF-16 or too long.
bool with_part(const WideName& path, const char* part, size_t count, WideName& whole) {
    WideName wide_part;
    whole = path;
    return wide_of(part, count, wide_part) && append(whole, wide_part.units);
}

bool entry_name(const WIN32_FIND_DATAW& entry, EntryName& name) {
    return windows::utf8_of(entry.cFileName, length_of(entry.cFileName),
                            reinterpret_cast<uint8_t*>(name.bytes), sizeof name.bytes, name.length);
}

// ---------------------------------------------------------------------------------------------
// Device names.

bool has_wildcard_in(const char* part, size_t count) {
    return dos_wildcards::has_wildcard(reinterpret_cast<const uint8_t*>(part), count);
}

uint8_t ascii_capital(uint8_t byte) {
    return letter_case::is_small_ascii(byte) ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// The length of the device name that the part names before any extension, or 0.
size_t device_name_length(const char* part, size_t count) {
    size_t base = 0;
    while (base < count && part[base] != '.') {
        ++base;
    }
    for (const char* device : RESERVED_DEVICE_NAMES) {
        size_t same = 0;
        while (same < base && device[same] != 0 &&
               ascii_capital(static_cast<uint8_t>(part[same])) == device[same]) {
            ++same;
        }
        if (same == base && device[same] == 0) {
            return base;
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Entries of a folder. Every part of a name, folders and the last alike, is found as the POSIX
// platform finds it (entry_choice.h): Windows's own lookup folds more letters than the
// system's, gives a twin in another case, or an entry by its short name, so only an answer in
// the very spelling typed is taken from it, and anything else has the folder listed in full by
// "*", never by Windows's patterns, which match short names too and not by DOS's rules.

// A listing that found nothing at all is a search that found nothing.
bool found_nothing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
}

DosStatus listing_status(DWORD error) {
    return found_nothing(error) ? NO_MORE_FILES : windows::status_for_error(error);
}

// `folder` is a path that a part may follow: empty, a drive, or ending in "\".
HANDLE list_folder(const WideName& folder, WIN32_FIND_DATAW& first) {
    WideName everything = folder;
    if (!append(everything, L"*")) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return system_calls.FindFirstFileW(everything.units, &first);
}

// The entry of `folder` that Windows's own lookup of `part` gives in the very spelling typed:
// one call, however many entries the folder holds. True with `chosen` set then; false with
// `status` set when the lookup failed otherwise than by finding nothing, or with `status` a
// success when only a listing can tell.
bool typed_entry(const WideName& folder, const char* part, size_t count, WIN32_FIND_DATAW& chosen,
                 DosStatus& status) {
    status = platform::SUCCESS;
    WideName whole;
    if (!with_part(folder, part, count, whole)) {
        status = NO_MORE_FILES;
        return false;
    }
    const HANDLE found = system_calls.FindFirstFileW(whole.units, &chosen);
    if (found == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!found_nothing(error)) {
            status = windows::status_for_error(error);
        }
        return false;
    }
    FindClose(found);
    EntryName name;
    entry_choice::Choice choice{reinterpret_cast<const uint8_t*>(part), count, BYTE_NAMES};
    return entry_name(chosen, name) &&
           entry_choice::consider(choice, name.bytes) == entry_choice::Verdict::exact;
}

// The entry of `folder` that a part without wildcards names, as entry_choice decides; none,
// NO_MORE_FILES, when no entry folds alike; NAMED_NO_FILE when twins do.
DosStatus choose_entry(const WideName& folder, const char* part, size_t count,
                       WIN32_FIND_DATAW& chosen) {
    DosStatus status;
    if (typed_entry(folder, part, count, chosen, status) || !platform::succeeded(status)) {
        return status;
    }
    WIN32_FIND_DATAW entry;
    const HANDLE listing = list_folder(folder, entry);
    if (listing == INVALID_HANDLE_VALUE) {
        return listing_status(GetLastError());
    }
    entry_choice::Choice choice{reinterpret_cast<const uint8_t*>(part), count, BYTE_NAMES};
    DWORD error = ERROR_NO_MORE_FILES;
    for (entry_choice::Verdict verdict = entry_choice::Verdict::passed_over;
         verdict != entry_choice::Verdict::exact;) {
        EntryName name;
        verdict = entry_name(entry, name) ? entry_choice::consider(choice, name.bytes)
                                          : entry_choice::Verdict::passed_over;
        if (verdict != entry_choice::Verdict::passed_over) {
            chosen = entry;
        }
        if (verdict != entry_choice::Verdict::exact &&
            !system_calls.FindNextFileW(listing, &entry)) {
            error = GetLastError();
            break;
        }
    }
    FindClose(listing);
    if (error != ERROR_NO_MORE_FILES) {
        return windows::status_for_error(error);
    }
    if (entry_choice::has_twins(choice)) {
        return platform::NAMED_NO_FILE;
    }
    return entry_choice::chosen(choice) == entry_choice::Chosen::none ? NO_MORE_FILES
                                                                      : platform::SUCCESS;
}

bool is_no_more_files(DosStatus status) {
    return status.outcome == NO_MORE_FILES.outcome && status.code == NO_MORE_FILES.code;
}

bool is_dot_part(const char* part, size_t count) {
    return (count == 1 && part[0] == '.') || (count == 2 && part[0] == '.' && part[1] == '.');
}

// Adds to `folder` a folder part in the spelling of the entry it names, "." and ".." as typed,
// and "\" after it. A part that names no entry leaves the path not found; twins, NAMED_NO_FILE.
DosStatus add_folder_part(WideName& folder, const char* part, size_t count) {
    WIN32_FIND_DATAW chosen;
    if (is_dot_part(part, count)) {
        return with_part(folder, part, count, folder) && append(folder, L"\\") ? platform::SUCCESS
                                                                               : PATH_NOT_FOUND;
    }
    const DosStatus status = choose_entry(folder, part, count, chosen);
    if (!platform::succeeded(status)) {
        return is_no_more_files(status) ? PATH_NOT_FOUND : status;
    }
    return append(folder, chosen.cFileName) && append(folder, L"\\") ? platform::SUCCESS
                                                                     : PATH_NOT_FOUND;
}

// The folder that holds the last part of a name: its drive, root or share as typed, then each
// folder part as add_folder_part finds it; an empty part between two separators is none.
DosStatus folder_of(const NameArea& area, size_t last_part, WideName& folder) {
    size_t at = start_of_parts(area);
    if (!wide_of(area.bytes, at, folder)) {
        return PATH_NOT_FOUND;
    }
    for (size_t end = at; at < last_part; at = ++end) {
        while (!is_separator(static_cast<uint8_t>(area.bytes[end]))) {
            ++end;
        }
        if (end == at) {
            continue;
        }
        if (const DosStatus status = add_folder_part(folder, area.bytes + at, end - at);
            !platform::succeeded(status)) {
            return status;
        }
    }
    return platform::SUCCESS;
}

// The path of the entry that a name without wildcards names; `entry` is that entry.
DosStatus entry_path(const NameArea& area, WideName& path, WIN32_FIND_DATAW& entry) {
    const size_t last_part = last_part_of(area);
    if (last_part == area.length) {
        return NO_MORE_FILES; // a name that ends in "\" names a folder
    }
    if (const DosStatus status = folder_of(area, last_part, path); !platform::succeeded(status)) {
        return status;
    }
    const DosStatus status =
        choose_entry(path, area.bytes + last_part, area.length - last_part, entry);
    return platform::succeeded(status) && !append(path, entry.cFileName) ? NO_MORE_FILES : status;
}

// ---------------------------------------------------------------------------------------------
// The search: with wildcards, every entry of the folder tried against the pattern in listing
// order; without them, the one entry that the name names, kept with its path for the open of
// the same name, which opens exactly it without looking the name up again.

struct Search {
    HANDLE listing = nullptr; // nullptr: no entry left to give
    uint8_t pattern[platform::NAME_AREA_SIZE];
    size_t pattern_length;
    uint16_t attribute;
    NameArea named; // the name last found without wildcards, as given; empty when none
    WideName found; // the path of the entry it names
};
Search search;

void end_search() {
    if (search.listing != nullptr) {
        FindClose(search.listing);
        search.listing = nullptr;
    }
    search.named.length = 0;
}

// Normal files always; hidden and system files and directories only when asked for.
bool kind_wanted(const WIN32_FIND_DATAW& entry) {
    const DWORD attributes = entry.dwFileAttributes;
    const bool wanted_kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                             (search.attribute & DIRECTORY_ATTRIBUTE) != 0;
    const bool hidden_wanted =
        (attributes & FILE_ATTRIBUTE_HIDDEN) == 0 || (search.attribute & HIDDEN_ATTRIBUTE) != 0;
    const bool system_wanted =
        (attributes & FILE_ATTRIBUTE_SYSTEM) == 0 || (search.attribute & SYSTEM_ATTRIBUTE) != 0;
    return wanted_kind && hidden_wanted && system_wanted;
}

bool entry_counts(const WIN32_FIND_DATAW& entry, EntryName& name) {
    return kind_wanted(entry) && entry_name(entry, name) &&
           name_match::dos_name_matches(BYTE_NAMES, search.pattern, search.pattern_length,
                                        name.bytes);
}

void give_name(const char* name, size_t count, platform::FoundEntry& found) {
    __builtin_memcpy(found.name, name, count);
    found.name[count] = 0;
}

// From the entry the listing stands on, the first that counts.
DosStatus first_counting(WIN32_FIND_DATAW& entry, platform::FoundEntry& found) {
    EntryName name;
    while (!entry_counts(entry, name)) {
        if (!system_calls.FindNextFileW(search.listing, &entry)) {
            const DWORD error = GetLastError();
            end_search();
            return listing_status(error);
        }
    }
    give_name(name.bytes, name.length, found);
    return platform::SUCCESS;
}

DosStatus find_named(const NameArea& area, platform::FoundEntry& found) {
    WIN32_FIND_DATAW chosen;
    const DosStatus status = entry_path(area, search.found, chosen);
    if (!platform::succeeded(status)) {
        return status;
    }
    EntryName name;
    if (!kind_wanted(chosen) || !entry_name(chosen, name)) {
        return platform::NAMED_NO_FILE; // an entry answers, but no normal file
    }
    give_name(name.bytes, name.length, found);
    search.named = area;
    return platform::SUCCESS;
}

DosStatus find_matching(const NameArea& area, size_t last_part, platform::FoundEntry& found) {
    search.pattern_length = area.length - last_part;
    __builtin_memcpy(search.pattern, area.bytes + last_part, search.pattern_length);
    WideName folder;
    if (const DosStatus status = folder_of(area, last_part, folder); !platform::succeeded(status)) {
        return status;
    }
    WIN32_FIND_DATAW entry;
    search.listing = list_folder(folder, entry);
    if (search.listing == INVALID_HANDLE_VALUE) {
        search.listing = nullptr;
        return listing_status(GetLastError());
    }
    return first_counting(entry, found);
}

// ---------------------------------------------------------------------------------------------
// The open: what it hands to Windows, and what it accepts of the handle it gets.

// A device's name as typed, for Windows to open as the device; the entry that the search of
// the same name found; any other name found anew, as the search would find it.
DosStatus path_to_open(const NameArea& area, WideName& path, bool& device) {
    const size_t last_part = last_part_of(area);
    device = device_name_length(area.bytes + last_part, area.length - last_part) > 0;
    if (device) {
        return wide_of(area.bytes, area.length, path) ? platform::SUCCESS : FILE_NOT_FOUND;
    }
    if (search.named.length > 0 && is_same_name(search.named, area)) {
        path = search.found;
        return platform::SUCCESS;
    }
    WIN32_FIND_DATAW entry;
    const DosStatus status = entry_path(area, path, entry);
    // A name that names no file is none to an open, as DOS would answer.
    return is_no_more_files(status) || status.outcome == Outcome::named_no_file ? FILE_NOT_FOUND
                                                                                : status;
}

// The handle got is what is read, so it is what is checked: an entry that is anything but a
// file on a disk (a pipe, a device, a folder), however it came to be there since the search,
// is no such file, as if it had gone.
DosStatus entry_opened(HANDLE opened, DWORD type) {
    if (type != FILE_TYPE_DISK) {
        return FILE_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!system_calls.GetFileInformationByHandle(opened, &information)) {
        return windows::last_error_status();
    }
    return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FILE_NOT_FOUND
                                                                          : platform::SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Handles: the services count them in 16 bits, Windows gives pointers.

constexpr platform::Handle MOST_OPEN_FILES = 16;

struct OpenHandle {
    HANDLE handle; // nullptr: free
    DWORD type;    // what GetFileType said at the open
};
OpenHandle open_handles[MOST_OPEN_FILES];

// The console's waiting input events looked at for a key; one behind so many other events
// counts as not yet typed, and the input as ended.
constexpr DWORD MOST_EVENTS_LOOKED_AT = 64;

// A key pressed that gives a character; the other events a console holds (a key let go or
// without a character, the window's focus, its size, the mouse, menus) are no input.
bool is_typed_key(const INPUT_RECORD& event) {
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    return event.EventType == KEY_EVENT && key.bKeyDown && key.uChar.AsciiChar != 0;
}

// Whether a key typed waits in the console's input; without one a read would still wait.
bool key_waiting(HANDLE console) {
    INPUT_RECORD events[MOST_EVENTS_LOOKED_AT];
    DWORD count = 0;
    if (!PeekConsoleInputA(console, events, MOST_EVENTS_LOOKED_AT, &count)) {
        return false;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (is_typed_key(events[i])) {
            return true;
        }
    }
    return false;
}

// A device or pipe is ready when a read would not wait; one that would counts as ended. The
// console waits for a whole line, so it is ready only once a key has been typed; a serial
// port once a byte has come; any other device (NUL) answers at once.
bool input_ready(const OpenHandle& file) {
    DWORD available = 0;
    if (file.type == FILE_TYPE_PIPE) {
        return system_calls.PeekNamedPipe(file.handle, nullptr, 0, nullptr, &available, nullptr) &&
               available > 0;
    }
    DWORD mode = 0;
    if (GetConsoleMode(file.handle, &mode)) {
        return key_waiting(file.handle);
    }
    DWORD errors = 0;
    COMSTAT port;
    if (ClearCommError(file.handle, &errors, &port)) {
        return port.cbInQue > 0;
    }
    return true;
}

} // namespace

namespace platform {

DosStatus find_first(const uint8_t* pattern, uint16_t attribute, FoundEntry& entry) {
    end_search();
    NameArea area;
    copy_without_trailing_blanks(pattern, area);
    const size_t last_part = last_part_of(area);
    const char* part = area.bytes + last_part;
    const size_t part_length = area.length - last_part;
    search.attribute = attribute;
    if (has_wildcard_in(part, part_length)) {
        return find_matching(area, last_part, entry);
    }
    if (const size_t device = device_name_length(part, part_length); device > 0) {
        give_name(part, device, entry);
        return SUCCESS;
    }
    return find_named(area, entry);
}

DosStatus find_next(FoundEntry& entry) {
    WIN32_FIND_DATAW found;
    if (search.listing == nullptr) {
        return NO_MORE_FILES;
    }
    if (!system_calls.FindNextFileW(search.listing, &found)) {
        const DWORD error = GetLastError();
        end_search();
        return listing_status(error);
    }
    return first_counting(found, entry);
}

// Read access that shuts nobody out: a record another program holds open, to write a log
// into it or to rename it on saving, is read all the same. Only a holder that shuts out
// readers makes the open a sharing violation.
DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    NameArea area;
    copy_without_trailing_blanks(name, area);
    Handle free = 0;
    while (free < MOST_OPEN_FILES && open_handles[free].handle != nullptr) {
        ++free;
    }
    if (free == MOST_OPEN_FILES) {
        end_search();
        return TOO_MANY_OPEN_FILES;
    }
    WideName spelled;
    bool device = false;
    const DosStatus named = path_to_open(area, spelled, device);
    end_search();
    if (!succeeded(named)) {
        return named;
    }
    const HANDLE opened =
        system_calls.CreateFileW(spelled.units, GENERIC_READ, EVERY_SHARING, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return windows::last_error_status();
    }
    const DWORD type = system_calls.GetFileType(opened);
    DosStatus status = SUCCESS;
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
        status = windows::last_error_status();
    } else if (!device) {
        status = entry_opened(opened, type);
    }
    if (!succeeded(status)) {
        CloseHandle(opened);
        return status;
    }
    open_handles[free] = OpenHandle{opened, type};
    handle = free;
    return SUCCESS;
}

DosStatus device_information(Handle handle, uint16_t& information) {
    const OpenHandle& file = open_handles[handle];
    information = file.type == FILE_TYPE_DISK
                      ? 0
                      : CHARACTER_DEVICE_BIT | (input_ready(file) ? INPUT_READY_BIT : 0);
    return SUCCESS;
}

DosStatus set_device_information(Handle, uint16_t) {
    return SUCCESS;
}

// A device has no position; DOS answers a seek on one with success, and so does this.
DosStatus seek(Handle handle, uint32_t offset, uint32_t& position) {
    const OpenHandle& file = open_handles[handle];
    if (file.type != FILE_TYPE_DISK) {
        position = offset;
        return SUCCESS;
    }
    LONG high = 0;
    SetLastError(NO_ERROR);
    const DWORD low =
        system_calls.SetFilePointer(file.handle, static_cast<LONG>(offset), &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        return windows::last_error_status();
    }
    position = low;
    return SUCCESS;
}

// A pipe whose writer has gone is at its end, as a file is; that is no error. The bytes always
// come into `buffer`: the platform keeps none of its own.
DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got) {
    bytes = buffer;
    DWORD read_count = 0;
    if (!system_calls.ReadFile(open_handles[handle].handle, buffer, count, &read_count, nullptr)) {
        const DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) {
            return windows::status_for_error(error);
        }
        read_count = 0;
    }
    got = static_cast<uint16_t>(read_count);
    return SUCCESS;
}

void close(Handle handle) {
    CloseHandle(open_handles[handle].handle);
    open_handles[handle].handle = nullptr;
}

// A key from the console without echo, or a byte of standard input without one; the end of
// either gives a Ctrl-Z, which ends a line as the end of a file does.
uint8_t console_input() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    DWORD got = 0;
    if (GetConsoleMode(input, &mode)) {
        INPUT_RECORD record;
        while (ReadConsoleInputA(input, &record, 1, &got) && got == 1) {
            if (is_typed_key(record)) {
                return static_cast<uint8_t>(record.Event.KeyEvent.uChar.AsciiChar);
            }
        }
        return 26;
    }
    uint8_t byte = 0;
    return ReadFile(input, &byte, 1, &got, nullptr) && got == 1 ? byte : 26;
}

} // namespace platform
