// system_call_faults_test.cpp - whole runs in the test process on the POSIX platform with its
// system calls replaced (posix::system_calls): files changed between search and reads, failed
// calls, a chosen clock and listing order, the calls a lookup makes. No terminal (/dev/tty
// fails), so reports are error output; exit throws.
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProcessEnded {
    int exit_code;
};

// The calls a case can interfere with, counted from 1 in each run. An open of a directory
// (O_DIRECTORY) is counted apart from the open of a file.
enum class Call {
    open,
    open_directory,
    fstat,
    fstatat,
    euidaccess,
    pread,
    read,
    fdopendir,
    readdir,
    sigaction,
    time,
    localtime_r
};

// Before the `on_call`-th call of `call` (every one from then on when `onwards`), `change`
// alters the world; then the call fails with `error`, or is made as usual when it is 0.
struct Interference {
    Call call;
    int on_call;
    void (*change)();
    int error = 0;
    bool onwards = false;
};

// The order in which a directory gives its entries: the file system's own, or byte order
// either way, whatever the file system keeps.
enum class Order { as_kept, ascending, descending };

// A directory stream's entries in the order a case asks for, read whole at its first readdir.
struct Listing {
    std::vector<dirent> entries;
    size_t next = 0;
};

// What the replaced calls see and keep; one run at a time.
struct World {
    posix::SystemCalls real;
    std::vector<Interference> interferences;
    std::map<Call, int> calls;
    std::set<int> open_descriptors;
    int open_directories = 0;
    std::string standard_output, error_output;
    std::vector<int> pipe_writers; // kept open to the end of the test
    std::optional<time_t> now;     // the clock's answer, when a case sets it
    Order order = Order::as_kept;
    std::map<DIR*, Listing> listings; // of the streams open, when an order is set
};
World world;

// False, with errno set, when the call is to fail; true when it is to be made as usual.
bool interfere(Call call) {
    const int number = ++world.calls[call];
    for (const Interference& interference : world.interferences) {
        const bool due = interference.on_call == number ||
                         (interference.onwards && number > interference.on_call);
        if (interference.call != call || !due) {
            continue;
        }
        if (interference.change) {
            interference.change();
        }
        if (interference.error != 0) {
            errno = interference.error;
            return false;
        }
    }
    return true;
}

// The real call when it is to be made, else the C library's answer of a failure.
template <typename RealCall> auto unless_failed(Call call, RealCall real) -> decltype(real()) {
    return interfere(call) ? real() : -1;
}

int replaced_openat(int directory, const char* path, int flags) {
    if (std::strcmp(path, "/dev/tty") == 0) {
        errno = ENXIO; // never the terminal of whoever runs the tests
        return -1;
    }
    if (!interfere((flags & O_DIRECTORY) != 0 ? Call::open_directory : Call::open)) {
        return -1;
    }
    const int descriptor = world.real.openat(directory, path, flags);
    if (descriptor >= 0) {
        world.open_descriptors.insert(descriptor);
    }
    return descriptor;
}

dirent* next_in_order(DIR* directory) {
    auto [place, first] = world.listings.try_emplace(directory);
    Listing& listing = place->second;
    if (first) {
        // Field by field: the system's entry may be shorter than a whole dirent.
        while (const dirent* entry = world.real.readdir(directory)) {
            dirent copy{};
            copy.d_ino = entry->d_ino;
            copy.d_type = entry->d_type;
            std::strcpy(copy.d_name, entry->d_name);
            listing.entries.push_back(copy);
        }
        std::sort(listing.entries.begin(), listing.entries.end(),
                  [](const dirent& a, const dirent& b) {
                      const int order = std::strcmp(a.d_name, b.d_name);
                      return world.order == Order::ascending ? order < 0 : order > 0;
                  });
    }
    return listing.next < listing.entries.size() ? &listing.entries[listing.next++] : nullptr;
}

const posix::SystemCalls REPLACED = {
    replaced_openat,
    [](int descriptor) {
        world.open_descriptors.erase(descriptor);
        return world.real.close(descriptor);
    },
    [](int descriptor, struct stat* status) {
        return unless_failed(Call::fstat, [&] { return world.real.fstat(descriptor, status); });
    },
    [](int directory, const char* path, struct stat* status, int flags) {
        return unless_failed(Call::fstatat,
                             [&] { return world.real.fstatat(directory, path, status, flags); });
    },
    [](const char* path, int mode) {
        return unless_failed(Call::euidaccess, [&] { return world.real.euidaccess(path, mode); });
    },
    [](int descriptor, void* buffer, size_t count, off_t offset) {
        return unless_failed(Call::pread,
                             [&] { return world.real.pread(descriptor, buffer, count, offset); });
    },
    [](int descriptor, void* buffer, size_t count) {
        return unless_failed(Call::read,
                             [&] { return world.real.read(descriptor, buffer, count); });
    },
    [](int descriptor, const void* bytes, size_t count) -> ssize_t {
        std::string* kept = descriptor == STDOUT_FILENO   ? &world.standard_output
                            : descriptor == STDERR_FILENO ? &world.error_output
                                                          : nullptr;
        if (kept == nullptr) {
            return world.real.write(descriptor, bytes, count);
        }
        kept->append(static_cast<const char*>(bytes), count);
        return static_cast<ssize_t>(count);
    },
    [](int descriptor) -> DIR* {
        if (!interfere(Call::fdopendir)) {
            return nullptr;
        }
        DIR* directory = world.real.fdopendir(descriptor);
        if (directory != nullptr) {
            ++world.open_directories;
            world.open_descriptors.erase(descriptor); // the stream's now
        }
        return directory;
    },
    [](DIR* directory) -> dirent* {
        if (!interfere(Call::readdir)) {
            return nullptr;
        }
        return world.order == Order::as_kept ? world.real.readdir(directory)
                                             : next_in_order(directory);
    },
    [](DIR* directory) {
        --world.open_directories;
        world.listings.erase(directory);
        return world.real.closedir(directory);
    },
    // Only for a terminal, which these runs never have.
    [](int terminal, struct winsize* size) { return ::ioctl(terminal, TIOCGWINSZ, size); },
    [](int descriptor, int command, int argument) {
        return ::fcntl(descriptor, command, argument);
    },
    ::tcflush,
    ::tcgetattr,
    ::tcsetattr,
    [](int signal_number, const struct sigaction* action, struct sigaction* previous) {
        return unless_failed(Call::sigaction,
                             [&] { return world.real.sigaction(signal_number, action, previous); });
    },
    [](time_t* now) {
        if (!interfere(Call::time)) {
            return time_t(-1);
        }
        if (!world.now) {
            return world.real.time(now);
        }
        if (now != nullptr) {
            *now = *world.now;
        }
        return *world.now;
    },
    [](const time_t* now, tm* local) -> tm* {
        // A failed call may leave a plausible date behind: only its answer counts.
        tm* given = world.real.localtime_r(now, local);
        return interfere(Call::localtime_r) ? given : nullptr;
    },
    [](int status) { throw ProcessEnded{status}; },
};

std::string numbered_lines(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        bytes += "LINE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\r\n";
    }
    return bytes;
}

// 31 lines of 8 bytes, then the birth date of an adult.
const std::string BIRTH_RECORD = numbered_lines(31) + "06/15/85\r\n";

// The same record with lines so long that the platform's reads ahead end inside line 16 and
// inside line 32: the first read comes with the open, the second during the dropped lines
// and the third during line 32.
std::string windowed_record() {
    const size_t line_length = 2 * posix::READ_AHEAD / 31;
    std::string record;
    for (int line = 1; line <= 31; ++line) {
        std::string text = "LINE" + std::to_string(line);
        record += text + std::string(line_length - text.size() - 2, 'x') + "\r\n";
    }
    return record + "06/15/85\r\n";
}

struct Outcome {
    int exit_code;
    std::string report; // the line of error output, without its line end
    std::string standard_output;
};

class InProcess : public testing::Test {
  protected:
    void SetUp() override {
        std::string scratch = (fs::temp_directory_path() / "agecheck-faults-XXXXXX").string();
        root = mkdtemp(scratch.data());
        previous = fs::current_path();
        fs::current_path(root);
        std::ofstream("birth.txt", std::ios::binary) << BIRTH_RECORD;
        world = World{};
        world.real = posix::system_calls;
        posix::system_calls = REPLACED;
    }

    void TearDown() override {
        posix::system_calls = world.real;
        for (int descriptor : world.pipe_writers) {
            ::close(descriptor);
        }
        fs::current_path(previous);
        fs::remove_all(root);
    }

    // One whole run on `arguments`. Whatever it leaves open must be the birth file alone,
    // which the end of the process would give back; it is closed here in its place.
    Outcome run(std::vector<Interference> interferences,
                std::vector<std::string> arguments = {"birth.txt"}) {
        world.interferences = std::move(interferences);
        world.calls.clear();
        world.error_output.clear();
        world.standard_output.clear();
        std::vector<std::string> words = {"agecheck"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        posix::remember_arguments(static_cast<int>(argv.size()), argv.data());
        int exit_code = -1;
        try {
            agecheck_main();
        } catch (const ProcessEnded& ended) {
            exit_code = ended.exit_code;
        }
        EXPECT_EQ(world.open_directories, 0) << "a directory stream was left open";
        EXPECT_LE(world.open_descriptors.size(), 1u);
        for (int descriptor : std::set<int>(world.open_descriptors)) {
            world.real.close(descriptor);
        }
        world.open_descriptors.clear();
        std::string report = world.error_output;
        if (!report.empty()) {
            EXPECT_EQ(report.back(), '\n');
            report.pop_back();
        }
        return Outcome{exit_code, report, world.standard_output};
    }

    fs::path root, previous;
};

TEST_F(InProcess, TheUntouchedRecordDecides) {
    const Outcome outcome = run({});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.report, "");
}

const auto vanish = [] { fs::remove("birth.txt"); };
const auto empty = [] { fs::resize_file("birth.txt", 0); };
const auto shrink = [] { fs::resize_file("birth.txt", 200); };
const auto into_directory = [] {
    fs::remove("birth.txt");
    fs::create_directory("birth.txt");
};
const auto into_empty_pipe = [] {
    fs::remove("birth.txt");
    mkfifo("birth.txt", 0600);
};
const auto into_endless_device = [] {
    fs::remove("birth.txt");
    fs::create_symlink("/dev/zero", "birth.txt");
};
// A pipe holding the whole record, from a writer that stays open.
const auto into_full_pipe = [] {
    into_empty_pipe();
    const int writer = ::open("birth.txt", O_RDWR | O_NONBLOCK);
    ASSERT_EQ(::write(writer, BIRTH_RECORD.data(), BIRTH_RECORD.size()),
              static_cast<ssize_t>(BIRTH_RECORD.size()));
    world.pipe_writers.push_back(writer);
};

struct ChangeCase {
    const char* what;
    Interference interference;
    int exit_code;
    std::string report;
};

// What is opened is checked, not what was found: anything but a regular file in its place is
// no such file, an adult's record waiting in a pipe included.
TEST_F(InProcess, AFileChangedBetweenTheSearchAndTheReadsNeverDecides) {
    const ChangeCase cases[] = {
        {"vanishes before the open", {Call::open, 1, vanish}, 254, "Error 53 at pgm-ctr: 572"},
        {"emptied before the open", {Call::open, 1, empty}, 254, "Error 62 at pgm-ctr: 591"},
        {"shrinks before the second read",
         {Call::pread, 2, shrink},
         254,
         "Error 62 at pgm-ctr: 591"},
        {"a directory by the open",
         {Call::open, 1, into_directory},
         254,
         "Error 53 at pgm-ctr: 572"},
        {"a pipe with nothing in it",
         {Call::open, 1, into_empty_pipe},
         254,
         "Error 53 at pgm-ctr: 572"},
        {"a pipe holding the record",
         {Call::open, 1, into_full_pipe},
         254,
         "Error 53 at pgm-ctr: 572"},
        {"a device that never ends",
         {Call::open, 1, into_endless_device},
         254,
         "Error 53 at pgm-ctr: 572"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream("birth.txt", std::ios::binary) << windowed_record();
        const Outcome outcome = run({c.interference});
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(outcome.report, c.report);
        fs::remove_all("birth.txt");
    }
}

struct ErrorCase {
    Call call;
    int on_call;
    int error;
    std::string report;
};

TEST_F(InProcess, ASystemCallThatFailsEndsTheRunWithItsDosFailure) {
    const ErrorCase cases[] = {
        {Call::open, 1, EACCES, "Error 75 at pgm-ctr: 572"},
        {Call::open, 1, EPERM, "Error 75 at pgm-ctr: 572"},
        {Call::open, 1, EMFILE, "Error 67 at pgm-ctr: 572"},
        {Call::open, 1, ENFILE, "Error 67 at pgm-ctr: 572"},
        {Call::open, 1, ENOMEM, "Error 7 at pgm-ctr: 572"},
        {Call::open, 1, EBUSY, "Error 70 at pgm-ctr: 572"},
        {Call::open, 1, ELOOP, "Error 76 at pgm-ctr: 572"},
        {Call::open, 1, EIO, "Error 72 at pgm-ctr: 572"},
        {Call::open, 1, EXDEV, "Error 57 at pgm-ctr: 572"}, // DOS's general failure
        // A read fault at the first read (made by the open), during the dropped lines and
        // during line 32.
        {Call::pread, 1, EIO, "Error 72 at pgm-ctr: 572"},
        {Call::pread, 2, EIO, "Error 72 at pgm-ctr: 591"},
        {Call::pread, 3, EIO, "Error 72 at pgm-ctr: 619"},
    };
    std::ofstream("birth.txt", std::ios::binary) << windowed_record();
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.report + " from " + std::strerror(c.error));
        const Outcome outcome = run({{c.call, c.on_call, nullptr, c.error}});
        EXPECT_EQ(outcome.exit_code, 254);
        EXPECT_EQ(outcome.report, c.report);
    }
}

// A status that cannot be had while the file is read must end the run: a block read from
// anywhere but the position the reads have reached could put an adult's birth date, here
// the one on line 16, in the place of the child's on line 32.
TEST_F(InProcess, AFailedStatusNeverReadsTheWrongBytes) {
    std::string record = numbered_lines(15) + "06/15/85\r\n";
    for (int line = 17; line <= 31; ++line) {
        record += "LINE" + std::to_string(line) + "\r\n";
    }
    std::ofstream("birth.txt", std::ios::binary) << record + "06/15/20\r\n";
    ASSERT_EQ(run({}).exit_code, 1);
    const int fstat_calls = world.calls[Call::fstat];
    for (int on_call = 1; on_call <= fstat_calls; ++on_call) {
        SCOPED_TRACE(on_call);
        const Outcome outcome = run({{Call::fstat, on_call, nullptr, EIO}});
        EXPECT_EQ(outcome.exit_code, 254);
        EXPECT_NE(outcome.report, "");
    }
}

// A name ending in ":" is searched for any file in that place, and the open is given the
// bare name: the pipe of that name, holding an adult's record, is no file to read.
TEST_F(InProcess, ANameSearchedAsAPlaceNeverOpensWhatTheSearchDidNotFind) {
    std::ofstream("x:a", std::ios::binary) << numbered_lines(31) + "06/15/15\r\n";
    ASSERT_EQ(mkfifo("x:", 0600), 0);
    const int writer = ::open("x:", O_RDWR | O_NONBLOCK);
    ASSERT_EQ(::write(writer, BIRTH_RECORD.data(), BIRTH_RECORD.size()),
              static_cast<ssize_t>(BIRTH_RECORD.size()));
    world.pipe_writers.push_back(writer);
    const Outcome outcome = run({}, {"x:"});
    EXPECT_EQ(outcome.exit_code, 254);
    EXPECT_EQ(outcome.report, "Error 53 at pgm-ctr: 572");
}

// A parent may leave any number of descriptors open; the file is read whatever its own is.
TEST_F(InProcess, AFileIsReadWhateverItsDescriptorNumber) {
    constexpr int HIGHEST = 1000;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit raised = limit;
    raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, HIGHEST + 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    std::vector<int> taken;
    while (taken.empty() || taken.back() < HIGHEST) {
        taken.push_back(::open("/dev/null", O_RDONLY));
        ASSERT_GE(taken.back(), 0);
    }
    const Outcome outcome = run({});
    for (int descriptor : taken) {
        ::close(descriptor);
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.report, "");
}

// With every descriptor taken, the search asks whether the directory may be listed without
// one, so that the open of the file is what fails, as it would if descriptors ran out there.
// A name that only folds like the file's needs the listing that cannot be made, which is no
// proof that nothing answers to it: the want is reported the same.
TEST_F(InProcess, WithEveryDescriptorTakenTheOpenReportsIt) {
    for (const char* name : {"birth.txt", "BIRTH.TXT"}) {
        SCOPED_TRACE(name);
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit lowered = limit;
        lowered.rlim_cur = 64; // so that few opens take every descriptor
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        std::vector<int> taken;
        for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY)) >= 0;) {
            taken.push_back(descriptor);
        }
        const Outcome outcome = run({}, {name});
        for (int descriptor : taken) {
            ::close(descriptor);
        }
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        EXPECT_EQ(outcome.exit_code, 254);
        EXPECT_EQ(outcome.report, "Error 67 at pgm-ctr: 572");
    }
}

// Neither ends the run with a report. A clock that cannot be read gives a date that no rule
// accepts, so an adult's record is answered 1, never 0; a signal handler that cannot be put in
// place leaves the run to answer as it would have.
TEST_F(InProcess, AFailedClockNeverDecidesAndAFailedHandlerChangesNothing) {
    const ChangeCase cases[] = {
        {"time fails", {Call::time, 1, nullptr, EFAULT}, 1, ""},
        {"localtime_r fails", {Call::localtime_r, 1, nullptr, EOVERFLOW}, 1, ""},
        {"every sigaction fails", {Call::sigaction, 1, nullptr, EINVAL, true}, 0, ""},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run({c.interference});
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(outcome.report, c.report);
    }
}

// A clock's year is kept in 16 bits; one past them is no year the clock can give, so it must
// not be cut to one that can: 67536 would otherwise be 2000, when this record is of age.
TEST_F(InProcess, AClockPastTheYearsItCanHoldNeverDecides) {
    std::ofstream("birth.txt", std::ios::binary) << numbered_lines(31) + "01/15/70\r\n";
    const std::pair<int, int> cases[] = {{2000, 0}, {67536, 1}};
    for (const auto& [year, exit_code] : cases) {
        SCOPED_TRACE(year);
        tm noon{};
        noon.tm_year = year - 1900;
        noon.tm_mon = 5;
        noon.tm_mday = 15;
        noon.tm_hour = 12;
        world.now = timegm(&noon);
        const Outcome outcome = run({});
        EXPECT_EQ(outcome.exit_code, exit_code);
        EXPECT_EQ(outcome.report, "");
    }
}

// The spelling typed is meant even when it names nothing: a link to nothing beside a real
// twin is no such file, whichever of the two the directory gives first.
TEST_F(InProcess, AnExactSpellingThatNamesNothingNeverTakesItsTwin) {
    fs::rename("birth.txt", "Birth.txt");
    fs::create_symlink("gone", "birth.txt");
    for (const Order order : {Order::ascending, Order::descending}) {
        for (const char* name : {"birth.txt", "BIRTH.TXT"}) {
            SCOPED_TRACE(std::string(name) + (order == Order::ascending ? " listed in byte order"
                                                                        : " listed backwards"));
            world.order = order;
            const Outcome outcome = run({}, {name});
            EXPECT_EQ(outcome.exit_code, 254);
            EXPECT_EQ(outcome.report, "");
            EXPECT_EQ(world.calls[Call::fdopendir], 1) << "the directory must have been listed";
        }
    }
}

// A part spelled as it exists costs one status call and no listing, however many entries its
// directory holds; only a part spelled otherwise has its directory listed.
TEST_F(InProcess, APartSpelledAsItExistsIsNeverListed) {
    fs::create_directories("sub/dir");
    fs::rename("birth.txt", "sub/dir/birth.txt");
    const std::pair<std::string, int> cases[] = {
        {"sub/dir/birth.txt", 0}, {"sub\\dir\\birth.txt", 0}, {"SUB/dir/birth.txt", 1},
        {"sub/DIR/birth.txt", 1}, {"sub/dir/BIRTH.TXT", 1},   {"SUB\\DIR\\BIRTH.TXT", 3},
    };
    for (const auto& [name, listings] : cases) {
        SCOPED_TRACE(name);
        const Outcome outcome = run({}, {name});
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(world.calls[Call::fdopendir], listings);
        if (listings == 0) {
            EXPECT_EQ(world.calls[Call::fstatat], 3) << "one status call for each part";
        }
    }
}

// A name is looked up once, by the search: as typed with one status call, and only when
// nothing answers to that spelling by listing its directory; the open takes the entry the
// search found. A directory the search may not list hides every entry, even the one spelled
// as typed; a listing that cannot be read hides every entry but that one. A listing that
// cannot be made for want of descriptors or memory proves nothing absent: the want is
// reported as the open of the name reports it.
TEST_F(InProcess, ADirectoryThatCannotBeReadHidesWhatIsNotSpelledAsTyped) {
    struct Case {
        Interference interference;
        std::string name;
        int exit_code;
        std::string report;
    };
    const Case cases[] = {
        {{Call::fdopendir, 1, nullptr, EMFILE}, "BIRTH.TXT", 254, "Error 67 at pgm-ctr: 572"},
        {{Call::fdopendir, 1, nullptr, ENOMEM}, "BIRTH.TXT", 254, "Error 7 at pgm-ctr: 572"},
        {{Call::open_directory, 2, nullptr, ENFILE}, "BIRTH.TXT", 254, "Error 67 at pgm-ctr: 572"},
        {{Call::readdir, 1, nullptr, EIO}, "BIRTH.TXT", 254, ""},
        {{Call::open_directory, 1, nullptr, EACCES, true}, "BIRTH.TXT", 254, ""},
        {{Call::fstatat, 2, nullptr, EACCES}, "BIRTH.TXT", 254, ""}, // the entry found
        {{Call::fdopendir, 1, nullptr, EMFILE}, "birth.txt", 0, ""}, // never listed
        {{Call::open_directory, 1, nullptr, EACCES, true}, "birth.txt", 254, ""},
        {{Call::fstatat, 1, nullptr, EIO}, "birth.txt", 0, ""}, // then listed, and found
        // Without a descriptor for the directory, for want of descriptors in the process or
        // in the system or of memory, the permission is asked alone.
        {{Call::open_directory, 1, nullptr, EMFILE, true}, "birth.txt", 0, ""},
        {{Call::open_directory, 1, nullptr, ENFILE, true}, "birth.txt", 0, ""},
        {{Call::open_directory, 1, nullptr, ENOMEM, true}, "birth.txt", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " with listing call " + std::to_string(c.interference.on_call));
        const Outcome outcome = run({c.interference}, {c.name});
        EXPECT_EQ(outcome.exit_code, c.exit_code);
        EXPECT_EQ(outcome.report, c.report);
    }
}

} // namespace
