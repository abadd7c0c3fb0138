// files.cpp - the file calls on POSIX systems, giving the services what DOS would: names found
// part by part, with "\" or "/" between directories, as typed or else by the one entry that
// folds alike, a search for normal files with DOS's wildcards, opens that never create, block
// or take a terminal, and positioned block reads. POSIX calls only.
#include "platform/dos_wildcards.h"
#include "platform/entry_choice.h"
#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::DosStatus;
using platform::Outcome;
using posix::system_calls;

constexpr DosStatus FILE_NOT_FOUND = {Outcome::dos_error, 2};
constexpr DosStatus PATH_NOT_FOUND = {Outcome::dos_error, 3};
constexpr DosStatus TOO_MANY_OPEN_FILES = {Outcome::dos_error, 4};
constexpr DosStatus NO_MORE_FILES = {Outcome::dos_error, 18};

constexpr uint16_t DIRECTORY_ATTRIBUTE = 0x10;
constexpr uint16_t HIDDEN_ATTRIBUTE = 0x02;

// ---------------------------------------------------------------------------------------------
// Open files.

// A handle numbers one record; a record keeps its descriptor, whatever its number, and the
// position the reads have reached, so that a seek costs no call. Every open file is a regular
// file (the open admits nothing else), which a descriptor stays while it is open.
//
// One block of bytes is read ahead for one file at a time: the file opened first has it until
// its close, and the blocks of any other file open meanwhile are read as they are asked for.
// The block is given in place from any position it holds; it holds the file's bytes at the
// moment of that one read.
struct OpenFile {
    bool in_use;
    int descriptor;
    uint32_t position;
    bool reads_ahead;  // this file has the block read ahead
    bool ahead_filled; // false until a read ahead succeeds
    uint32_t ahead_start;
    uint32_t ahead_count;
};

OpenFile open_files[posix::MOST_OPEN_FILES];
uint8_t ahead_bytes[posix::READ_AHEAD];
bool ahead_taken;

// Whether the bytes read ahead answer a read at `position`: they hold bytes from there, or
// they end where the file ended when they were read.
bool ahead_holds(const OpenFile& file, uint32_t position) {
    const uint32_t end = file.ahead_start + file.ahead_count;
    const bool file_ended = file.ahead_count < sizeof ahead_bytes;
    return file.ahead_filled && position >= file.ahead_start &&
           (position < end || (file_ended && position == end));
}

ssize_t read_at(int descriptor, uint8_t* buffer, size_t count, uint32_t position) {
    ssize_t result;
    do {
        result = system_calls.pread(descriptor, buffer, count, position);
    } while (result < 0 && errno == EINTR);
    return result;
}

// The bytes of `file` from its position on: what the bytes read ahead hold from there,
// reading ahead anew when they hold none; at the end of the file none come.
ssize_t read_from(OpenFile& file, uint8_t* buffer, uint16_t count, const uint8_t*& bytes) {
    bytes = buffer;
    if (!file.reads_ahead) {
        return read_at(file.descriptor, buffer, count, file.position);
    }
    if (!ahead_holds(file, file.position)) {
        const ssize_t result =
            read_at(file.descriptor, ahead_bytes, sizeof ahead_bytes, file.position);
        file.ahead_filled = result >= 0;
        if (result < 0) {
            return result;
        }
        file.ahead_start = file.position;
        file.ahead_count = static_cast<uint32_t>(result);
    }
    bytes = ahead_bytes + (file.position - file.ahead_start);
    return file.ahead_count - (file.position - file.ahead_start);
}

// Takes a free record for `descriptor`; false when every record is in use.
bool take_record(int descriptor, platform::Handle& handle) {
    for (platform::Handle number = 0; number < posix::MOST_OPEN_FILES; ++number) {
        OpenFile& file = open_files[number];
        if (!file.in_use) {
            file = OpenFile{true, descriptor, 0, !ahead_taken, false, 0, 0};
            ahead_taken = true;
            handle = number;
            return true;
        }
    }
    return false;
}

bool is_separator(uint8_t byte) {
    return byte == '/' || byte == '\\';
}

const char* as_chars(const uint8_t* name) {
    return reinterpret_cast<const char*>(name);
}

// The length of a zero-terminated name, and where its last part begins.
size_t length_of(const uint8_t* name, size_t& last_part) {
    const size_t length = std::strlen(as_chars(name));
    last_part = 0;
    for (size_t i = 0; i < length; ++i) {
        if (is_separator(name[i])) {
            last_part = i + 1;
        }
    }
    return length;
}

// A want of descriptors or memory, which says nothing of what a directory holds.
bool is_shortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// A directory's entries, read through a stream of its own; null when it cannot be opened,
// with errno saying why.
DIR* list_directory(int directory, const char* path) {
    const int descriptor =
        system_calls.openat(directory, path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    DIR* listing = system_calls.fdopendir(descriptor);
    if (listing == nullptr) {
        const int error = errno;
        system_calls.close(descriptor);
        errno = error;
    }
    return listing;
}

// ---------------------------------------------------------------------------------------------
// Names.

struct Path {
    char bytes[PATH_MAX];
    size_t length;
};

bool add_to_path(Path& path, const char* bytes, size_t count) {
    if (path.length + count + 1 >= sizeof path.bytes) {
        return false;
    }
    std::memcpy(path.bytes + path.length, bytes, count);
    path.length += count;
    path.bytes[path.length] = '\0';
    return true;
}

const char* directory_of(const Path& path) {
    return path.length == 0 ? "." : path.bytes;
}

// The spelling under which `directory` holds what `component` (at most NAME_MAX bytes) names:
// the entry that entry_choice chooses, else the component as typed, which no entry has then.
// Folded twins that leave it unclear which is meant are NAMED_NO_FILE, and a directory that
// cannot be listed for want of descriptors or memory is that want: neither may pass for a
// name that matches no entry. A directory that may not be listed hides all but the typed
// spelling. The directory is `directory` within the directory `at` (AT_FDCWD, or a descriptor).
DosStatus choose_entry(int at, const char* directory, const uint8_t* component, size_t count,
                       char (&chosen)[NAME_MAX + 1]) {
    char alike[NAME_MAX + 1] = "";
    entry_choice::Choice choice{component, count, name_match::ByteNames::code_page_437};
    if (DIR* listing = list_directory(at, directory)) {
        while (const dirent* entry = system_calls.readdir(listing)) {
            const entry_choice::Verdict verdict = entry_choice::consider(choice, entry->d_name);
            if (verdict == entry_choice::Verdict::exact) {
                break;
            }
            if (verdict == entry_choice::Verdict::first_alike) {
                std::strcpy(alike, entry->d_name);
            }
        }
        system_calls.closedir(listing);
    } else if (is_shortage(errno)) {
        return posix::status_for_errno(errno);
    }
    if (entry_choice::has_twins(choice)) {
        return platform::NAMED_NO_FILE;
    }
    if (entry_choice::chosen(choice) == entry_choice::Chosen::alike) {
        std::strcpy(chosen, alike);
    } else {
        std::memcpy(chosen, component, count);
        chosen[count] = '\0';
    }
    return platform::SUCCESS;
}

// Adds to `path` the spelling under which its directory holds what `component` names. The
// spelling as typed is the common one, so it is tried with one status call first; only when
// nothing answers to it is the directory listed. Either way the spelling is the one
// choose_entry gives, and what keeps it from giving one is the answer.
DosStatus add_resolved(Path& path, const uint8_t* component, size_t count) {
    // No directory holds an entry of a longer name.
    if (count > NAME_MAX || !add_to_path(path, as_chars(component), count)) {
        return PATH_NOT_FOUND;
    }
    const size_t directory_length = path.length - count;
    struct stat status;
    if (system_calls.fstatat(AT_FDCWD, path.bytes, &status, 0) == 0) {
        return platform::SUCCESS;
    }
    path.length = directory_length;
    path.bytes[directory_length] = '\0';
    char chosen[NAME_MAX + 1];
    const DosStatus choice = choose_entry(AT_FDCWD, directory_of(path), component, count, chosen);
    if (!platform::succeeded(choice)) {
        return choice;
    }
    return add_to_path(path, chosen, std::strlen(chosen)) ? platform::SUCCESS : PATH_NOT_FOUND;
}

bool is_dot_component(const uint8_t* component, size_t count) {
    return (count == 1 && component[0] == '.') ||
           (count == 2 && component[0] == '.' && component[1] == '.');
}

// Resolves every component of `name` before `end`; a separator at `end` stays in the path,
// so that a name ending in one can only ever name a directory. A path too long for the system
// is PATH_NOT_FOUND; a component that cannot be resolved gives its answer.
DosStatus resolve(const uint8_t* name, size_t end, Path& path) {
    path.length = 0;
    path.bytes[0] = '\0';
    size_t at = 0;
    if (end > 0 && is_separator(name[0])) {
        add_to_path(path, "/", 1);
    }
    while (at < end) {
        while (at < end && is_separator(name[at])) {
            ++at;
        }
        size_t stop = at;
        while (stop < end && !is_separator(name[stop])) {
            ++stop;
        }
        if (stop > at) {
            if (path.length > 0 && path.bytes[path.length - 1] != '/' &&
                !add_to_path(path, "/", 1)) {
                return PATH_NOT_FOUND;
            }
            const DosStatus added =
                is_dot_component(name + at, stop - at)
                    ? (add_to_path(path, as_chars(name + at), stop - at) ? platform::SUCCESS
                                                                         : PATH_NOT_FOUND)
                    : add_resolved(path, name + at, stop - at);
            if (!platform::succeeded(added)) {
                return added;
            }
        }
        at = stop;
    }
    if (end > 0 && is_separator(name[end - 1]) && path.length > 1 && !add_to_path(path, "/", 1)) {
        return PATH_NOT_FOUND;
    }
    return platform::SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// The search.

// The directory searched is opened once and kept until the search ends (no more entries, the
// next search, or an open): its entries are looked at, listed and opened relative to that
// descriptor, so that a directory renamed or replaced meanwhile changes nothing. Where no
// descriptor can be had for want of them or of memory, the directory is named by its path
// instead, and the open of the file then meets the same shortage.
//
// A last part with wildcards is a pattern, matched against every entry; one without them
// names one entry, chosen as the open chooses it. That entry is kept for the open of the same
// name, which opens exactly it in the same directory without looking the name up again.
struct Search {
    Path path; // the directory's, as resolved
    int directory = -1;
    bool wildcard;
    uint8_t pattern[NAME_MAX + 1];
    size_t pattern_length;
    uint16_t attribute;
    char last_found[NAME_MAX + 1];
    char name[PATH_MAX];      // the name searched for without wildcards, as given
    char entry[NAME_MAX + 1]; // the entry it names
    Path named;               // where an entry is named by its path
};
Search search;

void end_search() {
    if (search.directory >= 0) {
        system_calls.close(search.directory);
        search.directory = -1;
    }
    search.name[0] = '\0';
}

// Opens the directory resolved into search.path; false, with errno set, when it may not be
// read or is not there.
bool open_searched_directory() {
    const char* path = directory_of(search.path);
    search.directory =
        system_calls.openat(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (search.directory >= 0) {
        return true;
    }
    // A shortage says nothing of the permission, which is then asked alone, for the
    // effective user as the open would have.
    return is_shortage(errno) && system_calls.euidaccess(path, R_OK) == 0;
}

// Where the searched directory's `entry` is reached: the name relative to `at`.
struct Place {
    int at;
    const char* name; // null when its path does not fit
};

Place place_of(const char* entry) {
    if (search.directory >= 0) {
        return Place{search.directory, entry};
    }
    Path& named = search.named;
    named = search.path;
    const bool fits =
        (named.length == 0 || named.bytes[named.length - 1] == '/' || add_to_path(named, "/", 1)) &&
        add_to_path(named, entry, std::strlen(entry));
    return Place{AT_FDCWD, fits ? named.bytes : nullptr};
}

bool status_of(const char* entry, struct stat& status) {
    const Place place = place_of(entry);
    return place.name != nullptr && system_calls.fstatat(place.at, place.name, &status, 0) == 0;
}

// Whether the searched directory holds `entry` at all, a link to nothing included.
bool is_entry(const char* entry) {
    const Place place = place_of(entry);
    struct stat status;
    return place.name != nullptr &&
           system_calls.fstatat(place.at, place.name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

DIR* list_searched_directory() {
    return search.directory >= 0 ? list_directory(search.directory, ".")
                                 : list_directory(AT_FDCWD, directory_of(search.path));
}

bool is_hidden(const char* name, bool dot_entry) {
    return name[0] == '.' && !dot_entry && (search.attribute & HIDDEN_ATTRIBUTE) == 0;
}

// Normal files are regular files, a link to one included; directories only when asked for,
// and names beginning with "." are hidden. `status` is the entry's, links followed.
bool entry_counts(const struct stat& status, bool dot_entry) {
    if (S_ISDIR(status.st_mode)) {
        return (search.attribute & DIRECTORY_ATTRIBUTE) != 0;
    }
    return S_ISREG(status.st_mode) && !dot_entry;
}

bool is_dot_entry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Whether the entry `name` of the searched directory is found; a dangling link names nothing.
bool entry_found(const char* name) {
    const bool dot_entry = is_dot_entry(name);
    struct stat status;
    return !is_hidden(name, dot_entry) && status_of(name, status) &&
           entry_counts(status, dot_entry);
}

DosStatus give_found(const char* name, platform::FoundEntry& found) {
    static_assert(sizeof found.name >= NAME_MAX + 1, "a found name always fits whole");
    std::strcpy(reinterpret_cast<char*>(found.name), name);
    return platform::SUCCESS;
}

// The next match of a pattern after the last one given, in byte order, so that a search is
// repeatable.
DosStatus next_match(platform::FoundEntry& found) {
    DIR* listing = list_searched_directory();
    if (listing == nullptr) {
        return errno == ENOENT ? PATH_NOT_FOUND : posix::status_for_errno(errno);
    }
    char best[NAME_MAX + 1] = "";
    while (const dirent* entry = system_calls.readdir(listing)) {
        const char* name = entry->d_name;
        if ((search.last_found[0] != '\0' && std::strcmp(name, search.last_found) <= 0) ||
            (best[0] != '\0' && std::strcmp(name, best) >= 0) ||
            !name_match::dos_name_matches(name_match::ByteNames::code_page_437, search.pattern,
                                          search.pattern_length, name) ||
            !entry_found(name)) {
            continue;
        }
        std::strcpy(best, name);
    }
    system_calls.closedir(listing);
    if (best[0] == '\0') {
        return NO_MORE_FILES;
    }
    std::strcpy(search.last_found, best);
    return give_found(best, found);
}

// The one entry that a name without wildcards names, spelled as the open will spell it: as
// typed when that answers with one status call, else as choose_entry picks it from the
// listing. An entry that answers but is no normal file names no file.
DosStatus named_entry(const uint8_t* part, size_t part_length, platform::FoundEntry& found) {
    std::memcpy(search.entry, part, part_length);
    search.entry[part_length] = '\0';
    struct stat status;
    bool has_status = status_of(search.entry, status);
    if (!has_status) {
        const DosStatus choice =
            search.directory >= 0
                ? choose_entry(search.directory, ".", part, part_length, search.entry)
                : choose_entry(AT_FDCWD, directory_of(search.path), part, part_length,
                               search.entry);
        if (!platform::succeeded(choice)) {
            return choice;
        }
        has_status = status_of(search.entry, status);
    }
    const bool dot_entry = is_dot_entry(search.entry);
    if (has_status && !is_hidden(search.entry, dot_entry) && entry_counts(status, dot_entry)) {
        return give_found(search.entry, found);
    }
    return is_entry(search.entry) ? platform::NAMED_NO_FILE : NO_MORE_FILES;
}

// Opens what the open of `name` means: the entry that the search of that very name found,
// once, in the directory it searched; any other name is looked up anew, and a name that names
// no file is none there, as DOS would answer.
int open_named(const uint8_t* name, DosStatus& refused) {
    constexpr int FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (search.name[0] != '\0' && std::strcmp(search.name, as_chars(name)) == 0) {
        const Place place = place_of(search.entry);
        const int descriptor =
            place.name != nullptr ? system_calls.openat(place.at, place.name, FLAGS) : -1;
        refused = place.name != nullptr ? posix::status_for_errno(errno) : PATH_NOT_FOUND;
        return descriptor;
    }
    Path path;
    size_t last_part = 0;
    refused = resolve(name, length_of(name, last_part), path);
    if (refused.outcome == Outcome::named_no_file) {
        refused = FILE_NOT_FOUND;
    }
    if (!succeeded(refused)) {
        return -1;
    }
    const int descriptor = system_calls.openat(AT_FDCWD, path.bytes, FLAGS);
    refused = posix::status_for_errno(errno);
    return descriptor;
}

} // namespace

namespace posix {

void start_files() {
    for (OpenFile& file : open_files) {
        file.in_use = false;
    }
    ahead_taken = false;
    search.directory = -1;
    search.name[0] = '\0';
}

} // namespace posix

namespace platform {

DosStatus find_first(const uint8_t* pattern, uint16_t attribute, FoundEntry& entry) {
    end_search();
    size_t last_part = 0;
    const size_t length = length_of(pattern, last_part);
    const uint8_t* part = pattern + last_part;
    const size_t part_length = length - last_part;
    if (part_length > NAME_MAX) {
        return PATH_NOT_FOUND;
    }
    const DosStatus resolved = resolve(pattern, last_part, search.path);
    if (!succeeded(resolved)) {
        return resolved;
    }
    // A directory the search may not read hides every entry, even one spelled as typed.
    if (!open_searched_directory()) {
        return errno == ENOENT ? PATH_NOT_FOUND : posix::status_for_errno(errno);
    }
    search.attribute = attribute;
    search.wildcard = dos_wildcards::has_wildcard(part, part_length);
    DosStatus status;
    if (search.wildcard) {
        std::memcpy(search.pattern, part, part_length);
        search.pattern_length = part_length;
        search.last_found[0] = '\0';
        status = next_match(entry);
    } else {
        status = named_entry(part, part_length, entry);
        if (succeeded(status) && length < sizeof search.name) {
            std::memcpy(search.name, pattern, length + 1);
        }
    }
    if (!succeeded(status)) {
        end_search();
    }
    return status;
}

// A name without wildcards names one entry, found already.
DosStatus find_next(FoundEntry& entry) {
    const DosStatus status = search.wildcard ? next_match(entry) : NO_MORE_FILES;
    if (!succeeded(status)) {
        end_search();
    }
    return status;
}

// The descriptor got is what is read, so it is what is checked: anything but a regular file,
// however it came to be there since the search, is no such file, as if it had gone.
DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    DosStatus refused = SUCCESS;
    const int descriptor = open_named(name, refused);
    end_search();
    if (descriptor < 0) {
        return refused;
    }
    struct stat status;
    if (system_calls.fstat(descriptor, &status) != 0) {
        refused = posix::status_for_errno(errno);
    } else if (!S_ISREG(status.st_mode)) {
        refused = FILE_NOT_FOUND;
    } else if (take_record(descriptor, handle)) {
        return SUCCESS;
    } else {
        refused = TOO_MANY_OPEN_FILES;
    }
    system_calls.close(descriptor);
    return refused;
}

// Every open handle is a regular file, which is no character device.
DosStatus device_information(Handle, uint16_t& information) {
    information = 0;
    return SUCCESS;
}

DosStatus set_device_information(Handle, uint16_t) {
    return SUCCESS;
}

DosStatus seek(Handle handle, uint32_t offset, uint32_t& position) {
    open_files[handle].position = offset;
    position = offset;
    return SUCCESS;
}

// A file is read at the position the reads have reached, never at the system's own.
DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got) {
    OpenFile& file = open_files[handle];
    const ssize_t result = read_from(file, buffer, count, bytes);
    if (result < 0) {
        return posix::status_for_errno(errno);
    }
    file.position += static_cast<uint32_t>(result);
    got = static_cast<uint16_t>(result);
    return SUCCESS;
}

void close(Handle handle) {
    OpenFile& file = open_files[handle];
    ahead_taken = ahead_taken && !file.reads_ahead;
    system_calls.close(file.descriptor);
    file.in_use = false;
}

} // namespace platform
