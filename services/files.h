// files.h - file lookup and line input: a directory search, file numbers, opening for input,
// lines read with DOS's rules, and the translation of DOS's answers into failure numbers.
#pragma once

#include "platform/platform.h"
#include "services/failure.h"
#include "services/text.h"

#include <cstdint>

using FileNumber = uint16_t;

constexpr uint16_t NORMAL_FILES = 0; // the search attribute that finds normal files only

// Starts with no open file; the process frame calls it when the pool starts.
void start_files();

// What a search for a name came to.
enum class Found : uint8_t {
    entry,     // an entry matches the name
    none,      // nothing matches, or the search failed: the name may be read another way
    no_file,   // something answers to the name, but no one normal file (twins, a directory,
               // a pipe): no other reading of it may be tried, for that could reach another
    undecided, // the directory could not be listed for want of handles or memory, so what
               // it holds is unknown
};

struct Search {
    Found found = Found::none;
    FailureNumber want = 0; // for Found::undecided: the failure of that want (67 or 7)
};

// The name of the first entry that matches `name` (with "*" and "?"), or the empty text when
// there is none; `search` says which, and why none.
Text find_file(const Text& name, uint16_t attribute, Search& search);

// The lowest number from 1 that no open file carries.
FileNumber free_file_number();

// Opens `name` for input under `number`; for a disk file the first block is read.
void open_input(FileNumber number, const Text& name, const Text& mode, int16_t record_length);

// The next line of the file open under `number`, without its line end.
Text read_line(FileNumber number);

// Passes over the next `count` lines: they end where read_line would end them and fail as it
// would (62 past the end of the data, 15 past the longest text). A disk file's lines are never
// made texts, so passing them over asks the pool for nothing; a device's are read and dropped.
void skip_lines(FileNumber number, uint16_t count);

// Closes the file open under `number`; never fails, and does nothing if it is not open.
void close_file(FileNumber number);

// The failure number for a DOS answer that is not success.
FailureNumber failure_for(platform::DosStatus status);

// Raises the failure for a DOS answer that is not success.
void invoke_dos(platform::DosStatus status);
