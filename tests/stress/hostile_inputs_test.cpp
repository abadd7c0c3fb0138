// hostile_inputs_test.cpp - what users and the world throw at the real binary, end to end on a
// pseudo-terminal, each case with the exit code and report it must give: none may hang, crash
// or answer 0 unless the record it reads is an adult's.
#include "stress/runs.h"

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stress {
namespace {

std::string every_byte_value(int times) {
    std::string bytes;
    for (int i = 0; i < times; ++i) {
        for (int byte = 0; byte < 256; ++byte) {
            bytes += static_cast<char>(byte);
        }
    }
    return bytes;
}

// Bytes of a fixed sequence, none of them a line end or a Ctrl-Z.
std::string noise(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < count) {
        const auto byte = static_cast<char>(random() % 256);
        if (byte != '\r' && byte != '\x1a') {
            bytes += byte;
        }
    }
    return bytes;
}

struct FileCase {
    const char* what;
    void (*make)(const Scratch& scratch);
    std::vector<std::string> arguments;
    int exit_code;
    std::string report;
};

// Binary files, a line of 40 MB, devices and pipes named directly, directories with a
// trailing separator, names of bytes above 127 and of invalid UTF-8, names and argument lists
// past every length the system holds.
const FileCase FILE_CASES[] = {
    // A Ctrl-Z (byte 26) ends the data after two lines.
    {"every byte value in turn",
     [](const Scratch& s) { s.write("data.bin", every_byte_value(200)); },
     {"data.bin"},
     254,
     "Error 62 at pgm-ctr: 591"},
    {"bytes with no line end or Ctrl-Z",
     [](const Scratch& s) { s.write("data.bin", noise(50000, 1)); },
     {"data.bin"},
     254,
     "Error 15 at pgm-ctr: 591"},
    {"binary lines and a binary line 32",
     [](const Scratch& s) {
         std::string bytes;
         for (unsigned line = 1; line <= 31; ++line) {
             bytes += noise(40, line) + "\r\n";
         }
         s.write("data.bin", bytes + std::string("\0\xff\x80\x01\x02\x03\x04\x05\r\n", 10));
     },
     {"data.bin"},
     254,
     ""},
    {"one line of 40 MB",
     [](const Scratch& s) { s.write("big.txt", std::string(40 << 20, 'A')); },
     {"big.txt"},
     254,
     "Error 15 at pgm-ctr: 591"},
    {"/dev/zero named directly", [](const Scratch&) {}, {"/dev/zero"}, 254, ""},
    {"/dev/tty named directly", [](const Scratch&) {}, {"/dev/tty"}, 254, ""},
    // A pipe is no normal file, however adult the record waiting in it.
    {"a pipe holding an adult's record",
     [](const Scratch& s) {
         const auto pipe = (s.path / "fifo").string();
         mkfifo(pipe.c_str(), 0600);
         const int writer = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
         const std::string record = birth_record(ADULT);
         ASSERT_EQ(write(writer, record.data(), record.size()),
                   static_cast<ssize_t>(record.size()));
         // The writer stays open until the test process ends, so that the pipe keeps its data.
     },
     {"fifo"},
     254,
     ""},
    // "\" searches the directory for any file; the open is then given the
    // directory itself, which is no file.
    {"a directory with a trailing backslash",
     [](const Scratch& s) { s.write("sub/birth.txt", birth_record(ADULT)); },
     {"sub\\"},
     254,
     "Error 53 at pgm-ctr: 572"},
    {"an empty directory with a trailing backslash",
     [](const Scratch& s) { fs::create_directory(s.path / "sub"); },
     {"sub\\"},
     254,
     ""},
    {"a directory with a trailing slash",
     [](const Scratch& s) { s.write("sub/birth.txt", birth_record(ADULT)); },
     {"sub/"},
     254,
     ""},
    // A name that is not UTF-8 is code page 437 bytes, one that is UTF-8 characters; in
    // both only the system's own capitals fold.
    {"a Latin-1 name, invalid UTF-8",
     [](const Scratch& s) { s.write("\xe9t\xe9.txt", birth_record(CHILD)); },
     {"\xe9t\xe9.txt"},
     1,
     ""},
    {"a code page 437 name in capitals",
     [](const Scratch& s) { s.write("\x82t\x82.txt", birth_record(CHILD)); },
     {"\x90T\x90.TXT"},
     1,
     ""},
    {"UTF-8 capitals fold as characters",
     [](const Scratch& s) { s.write("\xc3\xa9t\xc3\xa9.txt", birth_record(CHILD)); },
     {"\xc3\x89T\xc3\x89.TXT"},
     1,
     ""},
    {"UTF-8 letters outside the seven do not fold",
     [](const Scratch& s) { s.write("\xc3\xa8t\xc3\xa8.txt", birth_record(ADULT)); },
     {"\xc3\x88T\xc3\x88.TXT"},
     254,
     ""},
    {"stray continuation bytes",
     [](const Scratch& s) { s.write("\x80\xbf\xfe\xff.txt", birth_record(CHILD)); },
     {"\x80\xbf\xfe\xff.txt"},
     1,
     ""},
    {"a name above 127 that is not there", [](const Scratch&) {}, {"\xff\xfe\xfd"}, 254, ""},
    // The search holds a name of 255 bytes; a longer one names nothing, even on the way to a file.
    {"a name of 5,000 characters", [](const Scratch&) {}, {std::string(5000, 'N')}, 254, ""},
    {"a path of 5,000 characters",
     [](const Scratch&) {},
     {[] {
         std::string path;
         while (path.size() < 5000) {
             path += "D\\";
         }
         return path + "BIRTH.TXT";
     }()},
     254,
     ""},
    {"a name of 255 characters",
     [](const Scratch& s) { s.write(std::string(255, 'n'), birth_record(CHILD)); },
     {std::string(255, 'n')},
     1,
     ""},
    {"a path of 256 characters to a file",
     [](const Scratch& s) {
         s.write(std::string(200, 'd') + "/" + std::string(55, 'n'), birth_record(ADULT));
     },
     {std::string(200, 'd') + "/" + std::string(55, 'n')},
     254,
     ""},
    // The command tail counts a blank before each argument; past the longest text it is
    // failure 15 before anything is looked up.
    {"a tail of exactly the longest text",
     [](const Scratch&) {},
     {std::string(32749, 'x')},
     254,
     ""},
    {"a tail one byte longer than a text",
     [](const Scratch&) {},
     {std::string(32750, 'x')},
     254,
     "Error 15 at pgm-ctr: 518"},
    {"11,000 arguments", [](const Scratch&) {}, std::vector<std::string>(11000, "ab"), 254,
     "Error 15 at pgm-ctr: 518"},
};

TEST(HostileInputs, EachGivesItsExitCodeAndReport) {
    for (const FileCase& c : FILE_CASES) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        c.make(scratch);
        expect_run(harness::run(options_for(c.arguments, scratch.path)), c.exit_code, c.report);
    }
}

// Another user than root, for whom permissions hold; nobody, where the machine allows it.
constexpr const char* AS_NOBODY[] = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                     "--"};

harness::RunResult run_as_nobody(const std::vector<std::string>& arguments,
                                 const fs::path& directory) {
    harness::RunOptions options = options_for(arguments, directory);
    // The faked clock is given to agecheck alone, through env: preloaded into setpriv, which
    // runs as root, libfaketime would make its semaphore there, and nobody may not open it.
    options.argv.insert(options.argv.begin(), options.env.begin(), options.env.end());
    options.argv.insert(options.argv.begin(), "env");
    options.argv.insert(options.argv.begin(), std::begin(AS_NOBODY), std::end(AS_NOBODY));
    options.env.clear();
    return harness::run(options);
}

struct PermissionCase {
    const char* what;
    const char* name;
    mode_t directory_mode, file_mode;
    std::string report;
};

// A file the search finds but the open may not read is access denied (75); a directory the
// search may not read hides what is in it, even a file that could be opened.
const PermissionCase PERMISSION_CASES[] = {
    {"a file nobody may read", "birth.txt", 0755, 0000, "Error 75 at pgm-ctr: 572"},
    {"a file nobody may only write", "birth.txt", 0755, 0200, "Error 75 at pgm-ctr: 572"},
    {"a directory nobody may enter", "sub\\birth.txt", 0700, 0644, ""},
    {"a directory nobody may list", "sub\\birth.txt", 0711, 0644, ""},
};

// setpriv ends with 127 when it cannot become the other user, and env with 126 or 127 when
// that user cannot start agecheck; agecheck itself never ends with either.
bool started_as_nobody(const harness::RunResult& result) {
    return result.signal != 0 || (result.exit_code != 126 && result.exit_code != 127);
}

// The test is skipped only where agecheck cannot be run as another user at all; once it runs,
// every answer counts, the first one included.
TEST(HostileInputs, AsAnotherUserFilesItMayNotReadNeverDecide) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can run agecheck as another user here";
    }
    Scratch probe;
    fs::permissions(probe.path, fs::perms(0755));
    harness::RunResult probed;
    try {
        probed = run_as_nobody({}, probe.path);
    } catch (const std::system_error& error) {
        GTEST_SKIP() << "agecheck cannot be run as another user here (" << error.what() << ")";
    }
    if (!started_as_nobody(probed)) {
        GTEST_SKIP() << "the user nobody cannot run " << AGECHECK_BINARY << " in " << probe.path
                     << " here (exit " << probed.exit_code << ": " << probed.stderr_bytes << ")";
    }
    {
        SCOPED_TRACE("no file name");
        expect_run(probed, 254, "");
    }
    for (const PermissionCase& c : PERMISSION_CASES) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        fs::permissions(scratch.path, fs::perms(0755));
        std::string name = c.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        scratch.write(name, birth_record(ADULT));
        fs::permissions(scratch.path / name, fs::perms(c.file_mode));
        if (name.find('/') != std::string::npos) {
            fs::permissions(scratch.path / "sub", fs::perms(c.directory_mode));
        }
        expect_run(run_as_nobody({c.name}, scratch.path), 254, c.report);
    }
}

} // namespace
} // namespace stress
