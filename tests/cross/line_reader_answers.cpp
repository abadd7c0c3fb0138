// line_reader_answers.cpp - whole runs of agecheck in one process, on the POSIX platform and the
// files of the current directory: for each line of the file NAMES, a line of that name, the
// exit code and the report. tests/cross/compare_line_reader compares its lines on two hosts.
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/system_calls.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ProcessEnded {
    int exit_code;
};

posix::SystemCalls real = posix::system_calls;
std::string report;
std::set<int> open_descriptors;

// The run's output is kept, its end throws, and the descriptors it leaves open, which the end
// of its process would close, are closed after it.
posix::SystemCalls in_process() {
    posix::SystemCalls calls = real;
    calls.openat = [](int directory, const char* path, int flags) {
        const int descriptor = real.openat(directory, path, flags);
        if (descriptor >= 0)
            open_descriptors.insert(descriptor);
        return descriptor;
    };
    calls.close = [](int descriptor) {
        open_descriptors.erase(descriptor);
        return real.close(descriptor);
    };
    calls.fdopendir = [](int directory) {
        DIR* stream = real.fdopendir(directory);
        if (stream != nullptr)
            open_descriptors.erase(directory); // the stream's now, closed with it
        return stream;
    };
    calls.write = [](int descriptor, const void* bytes, size_t count) -> ssize_t {
        if (descriptor != STDOUT_FILENO && descriptor != STDERR_FILENO)
            return real.write(descriptor, bytes, count);
        report.append(static_cast<const char*>(bytes), count);
        return static_cast<ssize_t>(count);
    };
    calls.exit = [](int status) { throw ProcessEnded{status}; };
    return calls;
}

int run(std::string name) {
    char program[] = "agecheck";
    std::vector<char*> argv = {program, name.data()};
    posix::remember_arguments(static_cast<int>(argv.size()), argv.data());
    report.clear();
    int exit_code = -1;
    try {
        agecheck_main();
    } catch (const ProcessEnded& ended) {
        exit_code = ended.exit_code;
    }
    for (int descriptor : open_descriptors)
        real.close(descriptor);
    open_descriptors.clear();
    return exit_code;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: line_reader_answers NAMES\n", stderr);
        return 2;
    }
    std::ifstream names(argv[1]);
    posix::system_calls = in_process();
    std::string name;
    while (std::getline(names, name)) {
        const int exit_code = run(name);
        std::string shown;
        for (char byte : report)
            shown += byte == '\n' ? std::string("\\n") : std::string(1, byte);
        std::printf("%s\t%d\t%s\n", name.c_str(), exit_code, shown.c_str());
    }
}
