// files.cpp - the file calls on POSIX systems, giving the services what DOS would: names found
// part by part, with "\" or "/" between directories, as typed or else by the one entry that
// folds alike, a search for normal files with DOS's wildcards, opens that never create, block
// or take a terminal, and positioned block reads. POSIX calls only.
#include "platform/dos_wildcards.h"
#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/name_match.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::DosStatus;
using platform::Outcome;
using posix::system_calls;

constexpr DosStatus PATH_NOT_FOUND = {Outcome::dos_error, 3};
constexpr DosStatus TOO_MANY_OPEN_FILES = {Outcome::dos_error, 4};
constexpr DosStatus ACCESS_DENIED = {Outcome::dos_error, 5};
constexpr DosStatus NO_MORE_FILES = {Outcome::dos_error, 18};

constexpr uint16_t DIRECTORY_ATTRIBUTE = 0x10;
constexpr uint16_t HIDDEN_ATTRIBUTE = 0x02;
constexpr uint16_t CHARACTER_DEVICE_BIT = 0x80;
constexpr uint16_t INPUT_READY_BIT = 0x40;

// Handles are descriptors; a read position is kept for each, so that a seek costs no call.
// Whether a handle is a regular file is found once, at its open: an open descriptor never
// changes its kind, and neither a block nor the device information costs a status call.
constexpr int MOST_DESCRIPTORS = 256;
uint32_t positions[MOST_DESCRIPTORS];
bool regular_file[MOST_DESCRIPTORS];

// The bytes of one regular file read ahead at a position, given in place from any position
// they hold; they are the file's bytes at the moment of that one read. The file opened first
// has them until its close; the blocks of any other file open meanwhile are read as they are
// asked for.
struct ReadAhead {
    int descriptor = -1;
    bool filled; // false until a read succeeds
    uint32_t start;
    uint32_t count;
    uint8_t bytes[posix::READ_AHEAD];
};
ReadAhead ahead;

// Whether the bytes read ahead answer a read at `position`: they hold bytes from there, or
// they end where the file ended when they were read.
bool ahead_holds(uint32_t position) {
    const uint32_t end = ahead.start + ahead.count;
    const bool file_ended = ahead.count < sizeof ahead.bytes;
    return ahead.filled && position >= ahead.start &&
           (position < end || (file_ended && position == end));
}

ssize_t read_at(int descriptor, uint8_t* buffer, size_t count, uint32_t position) {
    ssize_t result;
    do {
        result = system_calls.pread(descriptor, buffer, count, position);
    } while (result < 0 && errno == EINTR);
    return result;
}

// The bytes of a regular file from `position` on: what the bytes read ahead hold from there,
// reading ahead anew when they hold none; at the end of the file none come.
ssize_t read_regular(int descriptor, uint8_t* buffer, uint16_t count, uint32_t position,
                     const uint8_t*& bytes) {
    bytes = buffer;
    if (ahead.descriptor != descriptor) {
        return read_at(descriptor, buffer, count, position);
    }
    if (!ahead_holds(position)) {
        const ssize_t result = read_at(descriptor, ahead.bytes, sizeof ahead.bytes, position);
        ahead.filled = result >= 0;
        if (result < 0) {
            return result;
        }
        ahead.start = position;
        ahead.count = static_cast<uint32_t>(result);
    }
    bytes = ahead.bytes + (position - ahead.start);
    return ahead.count - (position - ahead.start);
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

bool is_typed_spelling(const char* entry, const uint8_t* component, size_t count) {
    return std::strlen(entry) == count && std::memcmp(entry, component, count) == 0;
}

// The spelling under which `directory` holds what `component` (at most NAME_MAX bytes) names:
// the entry spelled exactly as typed; else the one entry that folds alike with it; else, when
// there is none or more than one, the component as typed. No entry has that spelling then, so
// a name whose folded twins leave it unclear which is meant names none of them, just as one
// that matches no entry. A directory that cannot be listed hides all but the typed spelling.
void choose_entry(const char* directory, const uint8_t* component, size_t count,
                  char (&chosen)[NAME_MAX + 1]) {
    char alike[NAME_MAX + 1] = "";
    int alike_count = 0;
    bool exact = false;
    if (DIR* listing = list_directory(AT_FDCWD, directory)) {
        while (const dirent* entry = system_calls.readdir(listing)) {
            if (is_typed_spelling(entry->d_name, component, count)) {
                exact = true;
                break;
            }
            if (posix::same_name_folded(component, count, entry->d_name) && alike_count++ == 0) {
                std::strcpy(alike, entry->d_name);
            }
        }
        system_calls.closedir(listing);
    }
    if (exact || alike_count != 1) {
        std::memcpy(chosen, component, count);
        chosen[count] = '\0';
    } else {
        std::strcpy(chosen, alike);
    }
}

// Adds to `path` the spelling under which its directory holds what `component` names. The
// spelling as typed is the common one, so it is tried with one call first, which `status`
// keeps (links followed); only when nothing answers to it is the directory listed, and then
// `status` is false. Either way the spelling is the one choose_entry gives.
bool add_spelled(Path& path, const uint8_t* component, size_t count, struct stat& status,
                 bool& has_status) {
    if (count > NAME_MAX) {
        return false; // no directory holds an entry of that name
    }
    const size_t directory_length = path.length;
    if (!add_to_path(path, reinterpret_cast<const char*>(component), count)) {
        return false;
    }
    has_status = system_calls.fstatat(AT_FDCWD, path.bytes, &status, 0) == 0;
    if (has_status) {
        return true;
    }
    path.length = directory_length;
    path.bytes[directory_length] = '\0';
    char chosen[NAME_MAX + 1];
    choose_entry(directory_of(path), component, count, chosen);
    return add_to_path(path, chosen, std::strlen(chosen));
}

bool add_resolved(Path& path, const uint8_t* component, size_t count) {
    struct stat status;
    bool has_status = false;
    return add_spelled(path, component, count, status, has_status);
}

bool is_dot_component(const uint8_t* component, size_t count) {
    return (count == 1 && component[0] == '.') ||
           (count == 2 && component[0] == '.' && component[1] == '.');
}

// Resolves every component of `name` before `end`; a separator at `end` stays in the path,
// so that a name ending in one can only ever name a directory.
bool resolve(const uint8_t* name, size_t end, Path& path) {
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
                return false;
            }
            const bool added =
                is_dot_component(name + at, stop - at)
                    ? add_to_path(path, reinterpret_cast<const char*>(name + at), stop - at)
                    : add_resolved(path, name + at, stop - at);
            if (!added) {
                return false;
            }
        }
        at = stop;
    }
    if (end > 0 && is_separator(name[end - 1]) && path.length > 1) {
        return add_to_path(path, "/", 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The search.

// A last part with wildcards is a pattern, matched against every entry; one without them
// names one entry, chosen as the open chooses it, so that the search finds the very file that
// the open will then open. That entry's path is kept for the open of the same name, which
// then takes it without looking the name up again.
struct Search {
    Path directory;
    bool wildcard;
    uint8_t pattern[NAME_MAX + 1];
    size_t pattern_length;
    uint16_t attribute;
    char last_found[NAME_MAX + 1];
    char name[PATH_MAX]; // the name searched for without wildcards, as given
    Path named;          // the path of the entry it names
};
Search search;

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

// Whether the entry `name` of the listed `directory` is found; a dangling link names nothing.
bool entry_found(int directory, const char* name) {
    const bool dot_entry = is_dot_entry(name);
    struct stat status;
    return !is_hidden(name, dot_entry) && system_calls.fstatat(directory, name, &status, 0) == 0 &&
           entry_counts(status, dot_entry);
}

DosStatus give_found(const char* name, size_t length, platform::FoundEntry& found) {
    static_assert(sizeof found.name >= NAME_MAX + 1, "a found name always fits whole");
    std::memcpy(found.name, name, length + 1);
    return platform::SUCCESS;
}

// The next match of a pattern after the last one given, in byte order, so that a search is
// repeatable.
DosStatus next_match(platform::FoundEntry& found) {
    DIR* directory = list_directory(AT_FDCWD, directory_of(search.directory));
    if (directory == nullptr) {
        return errno == ENOENT ? PATH_NOT_FOUND : posix::status_for_errno(errno);
    }
    char best[NAME_MAX + 1] = "";
    while (const dirent* entry = system_calls.readdir(directory)) {
        const char* name = entry->d_name;
        if ((search.last_found[0] != '\0' && std::strcmp(name, search.last_found) <= 0) ||
            (best[0] != '\0' && std::strcmp(name, best) >= 0) ||
            !posix::dos_name_matches(search.pattern, search.pattern_length, name) ||
            !entry_found(::dirfd(directory), name)) {
            continue;
        }
        std::strcpy(best, name);
    }
    system_calls.closedir(directory);
    if (best[0] == '\0') {
        return NO_MORE_FILES;
    }
    std::strcpy(search.last_found, best);
    return give_found(best, std::strlen(best), found);
}

// Whether the process may read `directory`, asked by opening it. An open that fails for want
// of descriptors or memory says nothing of the permission, which is then tested alone, by the
// effective user as the open would be; the open of the file itself then meets the shortage.
bool may_list(const char* directory) {
    const int descriptor =
        system_calls.openat(AT_FDCWD, directory, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        system_calls.close(descriptor);
        return true;
    }
    if (errno == EMFILE || errno == ENFILE || errno == ENOMEM) {
        return system_calls.euidaccess(directory, R_OK) == 0;
    }
    return false;
}

// The one entry that a name without wildcards names, spelled as the open will spell it. A
// directory the search may not list hides it, as it hides every entry from a pattern.
DosStatus named_entry(const uint8_t* part, size_t part_length, platform::FoundEntry& found) {
    Path& named = search.named;
    std::memcpy(named.bytes, search.directory.bytes, search.directory.length + 1);
    named.length = search.directory.length;
    if (named.length > 0 && named.bytes[named.length - 1] != '/' && !add_to_path(named, "/", 1)) {
        return PATH_NOT_FOUND;
    }
    const size_t directory_length = named.length;
    struct stat status;
    bool has_status = false;
    if (!add_spelled(named, part, part_length, status, has_status)) {
        return PATH_NOT_FOUND;
    }
    if (!may_list(directory_of(search.directory))) {
        return errno == ENOENT ? PATH_NOT_FOUND : posix::status_for_errno(errno);
    }
    if (!has_status) {
        has_status = system_calls.fstatat(AT_FDCWD, named.bytes, &status, 0) == 0;
    }
    const char* name = named.bytes + directory_length;
    const bool dot_entry = is_dot_entry(name);
    if (!has_status || is_hidden(name, dot_entry) || !entry_counts(status, dot_entry)) {
        return NO_MORE_FILES;
    }
    return give_found(name, named.length - directory_length, found);
}

} // namespace

namespace platform {

DosStatus find_first(const uint8_t* pattern, uint16_t attribute, FoundEntry& entry) {
    size_t last_part = 0;
    const size_t length = length_of(pattern, last_part);
    const uint8_t* part = pattern + last_part;
    const size_t part_length = length - last_part;
    search.name[0] = '\0';
    if (part_length > NAME_MAX || !resolve(pattern, last_part, search.directory)) {
        return PATH_NOT_FOUND;
    }
    search.attribute = attribute;
    search.wildcard = dos_wildcards::has_wildcard(part, part_length);
    if (!search.wildcard) {
        const DosStatus status = named_entry(part, part_length, entry);
        if (platform::succeeded(status) && length < sizeof search.name) {
            std::memcpy(search.name, pattern, length + 1);
        }
        return status;
    }
    std::memcpy(search.pattern, part, part_length);
    search.pattern_length = part_length;
    search.last_found[0] = '\0';
    return next_match(entry);
}

// A name without wildcards names one entry, found already.
DosStatus find_next(FoundEntry& entry) {
    return search.wildcard ? next_match(entry) : NO_MORE_FILES;
}

DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    Path path;
    size_t last_part = 0;
    // The entry of the search just made for this name, once; any other open looks it up.
    const bool searched = search.name[0] != '\0' && std::strcmp(search.name, as_chars(name)) == 0;
    search.name[0] = '\0';
    if (!searched && !resolve(name, length_of(name, last_part), path)) {
        return PATH_NOT_FOUND;
    }
    const char* opened = searched ? search.named.bytes : path.bytes;
    const int descriptor =
        system_calls.openat(AT_FDCWD, opened, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return posix::status_for_errno(errno);
    }
    struct stat status;
    const bool usable = system_calls.fstat(descriptor, &status) == 0 && !S_ISDIR(status.st_mode);
    if (!usable || descriptor >= MOST_DESCRIPTORS) {
        system_calls.close(descriptor);
        return usable ? TOO_MANY_OPEN_FILES : ACCESS_DENIED;
    }
    positions[descriptor] = 0;
    regular_file[descriptor] = S_ISREG(status.st_mode);
    // A descriptor's number may have served another file before, closed behind our back.
    if (regular_file[descriptor] && (ahead.descriptor < 0 || ahead.descriptor == descriptor)) {
        ahead.descriptor = descriptor;
        ahead.filled = false;
    }
    handle = static_cast<Handle>(descriptor);
    return SUCCESS;
}

DosStatus device_information(Handle handle, uint16_t& information) {
    if (regular_file[handle]) {
        information = 0;
        return SUCCESS;
    }
    // A device or pipe is ready when a read would not wait; one that would counts as ended.
    struct pollfd ready = {handle, POLLIN, 0};
    const bool input_ready = system_calls.poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;
    information = CHARACTER_DEVICE_BIT | (input_ready ? INPUT_READY_BIT : 0);
    return SUCCESS;
}

DosStatus set_device_information(Handle, uint16_t) {
    return SUCCESS;
}

DosStatus seek(Handle handle, uint32_t offset, uint32_t& position) {
    positions[handle] = offset;
    position = offset;
    return SUCCESS;
}

DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got) {
    // A regular file is read at the position the reads have reached, never at the system's own.
    ssize_t result;
    if (regular_file[handle]) {
        result = read_regular(handle, buffer, count, positions[handle], bytes);
    } else {
        bytes = buffer;
        do {
            result = system_calls.read(handle, buffer, count);
        } while (result < 0 && errno == EINTR);
    }
    if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        result = 0; // nothing came without waiting: the end of what the device has
    }
    if (result < 0) {
        return posix::status_for_errno(errno);
    }
    positions[handle] += static_cast<uint32_t>(result);
    got = static_cast<uint16_t>(result);
    return SUCCESS;
}

void close(Handle handle) {
    if (ahead.descriptor == handle) {
        ahead.descriptor = -1;
    }
    system_calls.close(handle);
}

} // namespace platform
