// read_line_fuzz.cpp - open_input, read_line and skip_lines over any bytes, with any record
// length a pool can hold beside the longest line, on a disk file and on a device, held line by
// line to a straightforward model of the line rules.
#include "services/files.h"
#include "services/limits.h"
#include "tests/fuzz/fuzz_platform.h"

#include <string>
#include <vector>

namespace {

constexpr size_t HEADER = 3;
constexpr uint16_t RECORD_LENGTHS = 8000; // 1 to this: the record beside the longest line

constexpr char CTRL_Z = 26;
constexpr char CR = 13;
constexpr char LF = 10;

// What the reads give: every line in turn, then the failure that ends them.
struct Reads {
    std::vector<std::string> lines;
    int failure;
};

// A line ends at CR; on a disk file an LF right after the CR goes with it. The data ends at
// its end or at a Ctrl-Z, which a disk file keeps in its place for every later read to meet,
// while a device has given it up: the read after it goes on behind it. A read that finds no
// byte at all fails with 62; a line past the longest text fails with 15.
Reads model_reads(const std::string& bytes, bool device) {
    Reads reads{{}, 0};
    size_t at = 0;
    for (;;) {
        std::string line;
        bool ended_by_cr = false;
        while (at < bytes.size() && bytes[at] != CTRL_Z) {
            const char byte = bytes[at++];
            if (byte == CR) {
                ended_by_cr = true;
                break;
            }
            line += byte;
        }
        if (line.size() > limits::TEXT_MAX_LENGTH) {
            reads.failure = 15;
            return reads;
        }
        if (ended_by_cr && !device && at < bytes.size() && bytes[at] == LF) {
            ++at;
        }
        const bool at_ctrl_z = !ended_by_cr && at < bytes.size();
        if (!ended_by_cr && line.empty()) {
            reads.failure = 62;
            return reads;
        }
        reads.lines.push_back(line);
        if (at_ctrl_z && device) {
            ++at; // taken from the device by the read that met it
        }
    }
}

// Before each read, `skipped` lines are passed over with one skip_lines; each stands as an
// empty text. Skipped lines whose pass fails are not counted.
Reads system_reads(const std::string& bytes, bool device, int16_t record_length, uint16_t skipped) {
    fuzz::start(bytes, device);
    Reads reads{{}, 0};
    const auto failure = fuzz::failure_of([&] {
        open_input(1, text_literal("F"), text_literal("I"), record_length);
        for (;;) {
            if (skipped > 0) {
                skip_lines(1, skipped);
                reads.lines.resize(reads.lines.size() + skipped);
            }
            const Text line = read_line(1);
            reads.lines.emplace_back(reinterpret_cast<const char*>(bytes_of(line)), length(line));
        }
    });
    reads.failure = failure.value_or(0);
    return reads;
}

} // namespace

// Input: a flags byte (bit 0: a device; bits 5 and 6: the lines passed over before each read;
// bit 7: the bytes follow themselves as many more times as bits 1 to 4 say, so that lines past
// the longest text can be met), the record length in two bytes, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER) {
        return 0;
    }
    const bool device = (data[0] & 1) != 0;
    const auto skipped = static_cast<uint16_t>((data[0] >> 5) & 3);
    const int repeats = (data[0] & 0x80) != 0 ? 1 + ((data[0] >> 1) & 0x0F) : 1;
    const auto record_length = static_cast<int16_t>(1 + (data[1] | data[2] << 8) % RECORD_LENGTHS);
    const std::string once(reinterpret_cast<const char*>(data + HEADER), size - HEADER);
    std::string bytes;
    for (int i = 0; i < repeats; ++i) {
        bytes += once;
    }
    const Reads expected = model_reads(bytes, device);
    const Reads got = system_reads(bytes, device, record_length, skipped);
    // A pass that fails leaves its lines uncounted: the model may have up to `skipped` more.
    const size_t uncounted = expected.lines.size() - got.lines.size();
    if (expected.lines.size() < got.lines.size() || uncounted > skipped ||
        (uncounted > 0 && got.lines.size() % (skipped + 1) != 0) ||
        got.failure != expected.failure) {
        fuzz::disagree(std::to_string(got.lines.size()) + " lines and failure " +
                       std::to_string(got.failure) + ", the model " +
                       std::to_string(expected.lines.size()) + " and " +
                       std::to_string(expected.failure));
    }
    for (size_t i = skipped; i < got.lines.size(); i += skipped + 1) {
        if (got.lines[i] != expected.lines[i]) {
            fuzz::disagree("line " + std::to_string(i + 1) + " differs from the model's");
        }
    }
    return 0;
}
