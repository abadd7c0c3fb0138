// files_test.cpp - the file services on the test platform: line rules over every block
// length, the checks of the open in their order, file numbers, the search, and the
// translation of DOS answers.
#include "services/files.h"
#include "services/limits.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every line a file gives, then "<62>" for the read that found nothing. The first `skipped`
// lines are passed over with skip_lines, each given as "[~]": one call for each, or one call
// for all of them `at_once`, which gives no "[~]" when it fails.
std::string lines_of(const std::string& bytes, int16_t record_length,
                     fake::FileKind kind = fake::FileKind::disk,
                     fake::Blocks blocks = fake::Blocks::in_buffer, uint16_t skipped = 0,
                     bool at_once = false) {
    fake::reset();
    fake::machine().files["F"] = fake::File{bytes, kind};
    fake::machine().blocks = blocks;
    std::string lines;
    const auto failure = fake::failure_of([&] {
        open_input(1, text("F"), text("I"), record_length);
        if (at_once) {
            skip_lines(1, skipped);
        }
        for (uint16_t line = 1;; ++line) {
            if (line > skipped) {
                lines += "[" + string_of(read_line(1)) + "]";
                continue;
            }
            if (!at_once) {
                skip_lines(1, 1);
            }
            lines += "[~]";
        }
    });
    return lines + "<" + std::to_string(failure.value_or(0)) + ">";
}

// What lines_of gives when the first `skipped` of the `lines` it gave are passed over.
std::string with_skipped(const std::string& lines, uint16_t skipped, bool at_once) {
    std::string passed;
    size_t at = 0;
    for (uint16_t line = 0; line < skipped; ++line) {
        if (lines[at] != '[') {
            return at_once ? lines.substr(at) : passed + lines.substr(at);
        }
        at = lines.find(']', at) + 1;
        passed += "[~]";
    }
    return passed + lines.substr(at);
}

struct LineCase {
    std::string bytes;
    std::string lines;
};

constexpr fake::Blocks EVERY_WAY_OF_BLOCKS[] = {fake::Blocks::in_buffer, fake::Blocks::in_place,
                                                fake::Blocks::rest_in_place};

TEST(ReadLine, FollowsTheLineRulesWhereverABlockEnds) {
    const LineCase cases[] = {
        {"", "<62>"},
        {"a\r\nb\r\n", "[a][b]<62>"},
        {"a\rb\r", "[a][b]<62>"},
        {"a\nb\r\n", "[a\nb]<62>"}, // a lone LF belongs to the line
        {"a\r\r\n", "[a][]<62>"},   // CR CR LF: the second line is empty
        {"a\n\r", "[a\n]<62>"},     // LF CR: a line that ends in LF
        {"a\r\n\r\n", "[a][]<62>"},
        {"last", "[last]<62>"},     // no CR: still a whole line
        {"a\r\n\n", "[a][\n]<62>"}, // only one LF goes with the CR
        {"ab\x1a"
         "cd\r\n",
         "[ab]<62>"}, // nothing behind a Ctrl-Z is read
        {"a\r\n\x1a"
         "b",
         "[a]<62>"},
        {"\x1a", "<62>"},
        {std::string("\0\t\x80\xff\r", 5), std::string("[\0\t\x80\xff]<62>", 10)},
    };
    for (const LineCase& c : cases) {
        for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
            for (int16_t record_length = 1; record_length <= 9; ++record_length) {
                EXPECT_EQ(lines_of(c.bytes, record_length, fake::FileKind::disk, blocks), c.lines)
                    << "record length " << record_length << " of " << c.bytes;
            }
            EXPECT_EQ(lines_of(c.bytes, 128, fake::FileKind::disk, blocks), c.lines);
        }
    }
}

// What lines_of gives for a disk file of short lines, by the line rules alone: a line ends at
// CR, which takes one LF after it along; nothing is read behind a Ctrl-Z.
std::string lines_by_rules(const std::string& bytes) {
    const std::string data = bytes.substr(0, bytes.find('\x1a'));
    std::string lines;
    for (size_t at = 0; at < data.size();) {
        const size_t end = std::min(data.find('\r', at), data.size());
        lines += "[" + data.substr(at, end - at) + "]";
        at = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines + "<62>";
}

// The words of a block are tested at once for a line end: every byte that is or looks like one
// (below 27, or with its high bit set), at every offset of a line that starts at every offset of
// a word, must end the line exactly where the rules do, read or passed over.
TEST(ReadLine, FindsEachLineEndWhereverItFallsInAWord) {
    const char odd_bytes[] = {'\r', '\n', '\x1a', '\0', '\t', '\x80', '\xff'};
    for (const char odd : odd_bytes) {
        for (size_t shift = 0; shift < 8; ++shift) {
            for (size_t offset = 0; offset <= 40; ++offset) {
                std::string line(41, 'x');
                line[offset] = odd;
                const std::string bytes = std::string(shift, 's') + "\r" + line + "\r\nlast\r\n";
                const std::string lines = lines_by_rules(bytes);
                for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
                    ASSERT_EQ(lines_of(bytes, 128, fake::FileKind::disk, blocks), lines)
                        << "byte " << int(odd) << " at " << offset << ", shift " << shift;
                    ASSERT_EQ(lines_of(bytes, 128, fake::FileKind::disk, blocks, 2, true),
                              with_skipped(lines, 2, true))
                        << "byte " << int(odd) << " at " << offset << ", shift " << shift;
                }
            }
        }
    }
}

// Passing lines over ends where reading them would, and fails as reading them would.
TEST(SkipLines, EndAndFailWhereReadLineWould) {
    const std::string longest(limits::TEXT_MAX_LENGTH, 'L');
    const std::string area(300, 'x');
    const std::string cases[] = {
        "",
        "a\r\nb\r\n",
        "a\rb\r",
        "a\nb\r\n",
        "a\r\r\n",
        "a\r\n\n",
        "ab\x1a"
        "cd\r\n",
        "last",
        "1\r\n2\r3\r\n\r\n5\r\n",
        area + "\r\n" + area + "\r\nz",
        longest + "\r\nz",
        longest + "L\r\nz",
    };
    for (const std::string& bytes : cases) {
        for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
            for (const int16_t record_length : {1, 2, 7, 128}) {
                const std::string read =
                    lines_of(bytes, record_length, fake::FileKind::disk, blocks);
                for (uint16_t skipped = 1; skipped <= 5; ++skipped) {
                    for (const bool at_once : {false, true}) {
                        EXPECT_EQ(lines_of(bytes, record_length, fake::FileKind::disk, blocks,
                                           skipped, at_once),
                                  with_skipped(read, skipped, at_once))
                            << "record length " << record_length << ", " << skipped
                            << (at_once ? " skipped at once of " : " skipped of ")
                            << bytes.substr(0, 20);
                    }
                }
            }
        }
    }
    EXPECT_EQ(lines_of("a\r\nb\r", 128, fake::FileKind::device, fake::Blocks::in_buffer, 1),
              "[~][\nb]<62>");
    EXPECT_EQ(fake::failure_of([] { skip_lines(3, 1); }), 52);
}

// The lines of a disk file are passed over without texts, short or as long as a text can be,
// within a block or across blocks: they ask the pool for nothing, where reading one would.
TEST(SkipLines, AskNoMemoryOfADiskFile) {
    const std::string lines = "one\r\n" + std::string(300, 'x') + "\r\n" +
                              std::string(limits::TEXT_MAX_LENGTH, 'L') + "\r\nlast\r\n";
    for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
        fake::reset();
        fake::machine().files["F"] = fake::File{lines};
        fake::machine().blocks = blocks;
        open_input(1, text("F"), text("I"), 128);
        pool::fail_allocations_from(1);
        EXPECT_EQ(fake::failure_of([] { skip_lines(1, 3); }), std::nullopt);
        EXPECT_EQ(fake::failure_of([] { read_line(1); }), 7);
        pool::fail_allocations_from(0);
        EXPECT_EQ(string_of(read_line(1)), "last");
        close_file(1);
    }
}

TEST(ReadLine, MeetsACtrlZAgainOnEveryLaterRead) {
    fake::machine().files["F"] = fake::File{"x\x1ay", fake::FileKind::disk};
    open_input(1, text("F"), text("I"), 128);
    EXPECT_EQ(string_of(read_line(1)), "x");
    EXPECT_EQ(fake::failure_of([] { read_line(1); }), 62);
    EXPECT_EQ(fake::failure_of([] { read_line(1); }), 62);
}

TEST(ReadLine, OnADeviceKeepsTheLineFeedAfterACarriageReturn) {
    EXPECT_EQ(lines_of("a\r\nb\r", 128, fake::FileKind::device), "[a][\nb]<62>");
}

// A line grows by areas of 256 bytes; the last area before the longest text is shorter, so a
// line of a length past the last whole area must be read, from a disk file or a device alike.
TEST(ReadLine, ReadsLinesUpToTheLongestWholeAndFails15OneByteLater) {
    const uint16_t last_whole_areas = limits::TEXT_MAX_LENGTH / 256 * 256;
    const uint16_t lengths[] = {256, last_whole_areas, last_whole_areas + 1,
                                limits::TEXT_MAX_LENGTH, limits::TEXT_MAX_LENGTH + 1};
    for (const uint16_t count : lengths) {
        const std::string line(count, 'L');
        const std::string read = count > limits::TEXT_MAX_LENGTH ? "<15>" : "[" + line + "]<62>";
        EXPECT_EQ(lines_of(line + "\r", 128, fake::FileKind::device), read) << count;
        for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
            for (const std::string& end : {std::string("\r\n"), std::string()}) {
                EXPECT_EQ(lines_of(line + end, 128, fake::FileKind::disk, blocks), read) << count;
            }
        }
    }
}

// A line that outgrows the room above the file's record makes the pool compact, which moves
// the record and a block read into its buffer: the line must still come out whole.
TEST(ReadLine, KeepsTheBlockItReadsFromWhenThePoolMovesIt) {
    std::string line(30000, ' ');
    for (size_t i = 0; i < line.size(); ++i) {
        line[i] = static_cast<char>('A' + i % 26);
    }
    for (const fake::Blocks blocks : EVERY_WAY_OF_BLOCKS) {
        fake::reset();
        fake::machine().files["F"] = fake::File{line + "\r\nnext\r\n"};
        fake::machine().blocks = blocks;
        Text below = text(std::string(20000, '-'));
        open_input(1, text("F"), text("I"), 128);
        below = Text{};
        EXPECT_EQ(string_of(read_line(1)), line);
        EXPECT_EQ(string_of(read_line(1)), "next");
        close_file(1);
    }
}

TEST(ReadLine, OfANumberThatIsNotOpenFails52) {
    EXPECT_EQ(fake::failure_of([] { read_line(3); }), 52);
    close_file(3); // nothing happens
}

struct OpenCase {
    std::string name, mode;
    int16_t record_length;
    int failure;
};

TEST(OpenInput, MakesItsChecksInOrder) {
    const OpenCase cases[] = {
        {"F", "", 128, 54},       {"F", "X", 128, 54},      {"F", "O", 128, 54},
        {"", "I", 128, 64},       {"F*", "I", 128, 64},     {"?", "I", 0, 64},
        {"F", "I", 0, 5},         {"F", "I", -1, 5},        {"MISSING", "I", 128, 53},
        {"COM1:", "I", 128, 244}, {"com4:", "I", 128, 244}, {"NULL:", "I", 128, 54},
        {"LPT3:", "I", 128, 54},  {"CONS:", "I", 128, 54},  {"X", "", 0, 54},
    };
    for (const OpenCase& c : cases) {
        fake::reset();
        fake::machine().files["F"] = fake::File{"line\r\n"};
        EXPECT_EQ(
            fake::failure_of([&] { open_input(1, text(c.name), text(c.mode), c.record_length); }),
            c.failure)
            << c.name << " " << c.mode;
    }
}

TEST(OpenInput, TakesModeByItsFirstLetterInEitherCaseAndNamesAsTyped) {
    fake::machine().files["birth.txt"] = fake::File{"x\r"};
    open_input(1, text("birth.txt"), text("input"), 128);
    EXPECT_EQ(string_of(read_line(1)), "x");
    EXPECT_EQ(fake::failure_of([] { open_input(1, text("birth.txt"), text("I"), 128); }), 55);
    EXPECT_EQ(fake::failure_of([] { open_input(2, text("BIRTH.TXT"), text("I"), 128); }), 53);
}

TEST(OpenInput, AcceptsTheKeyboardInEitherCaseWithoutAHandle) {
    for (const char* name : {"KYBD:", "kybd:", "kYbD:"}) {
        open_input(2, text(name), text("I"), 128);
        EXPECT_EQ(fake::machine().open_handles, 0) << name;
        close_file(2);
    }
}

// A device is a whole name: a longer one that begins with a device's five characters names a
// file, opened and read as any other.
TEST(OpenInput, TakesANameThatOnlyBeginsLikeADeviceForAFile) {
    for (const char* name :
         {"kybd:minor.txt", "KYBD:/birth.txt", "null:x.txt", "COM1:x.txt", "lpt3:\\x", "KYBD: "}) {
        fake::reset();
        fake::machine().files[name] = fake::File{"file\r"};
        open_input(1, text(name), text("I"), 128);
        EXPECT_EQ(fake::machine().open_handles, 1) << name;
        EXPECT_EQ(string_of(read_line(1)), "file") << name;
    }
}

TEST(OpenInput, RaisesWhatDosAnswers) {
    const std::pair<fake::Call, platform::DosStatus> faults[] = {
        {fake::Call::open_for_input, {platform::Outcome::dos_error, 5}},
        {fake::Call::device_information, {platform::Outcome::dos_error, 6}},
        {fake::Call::seek, {platform::Outcome::critical_error, 8}},
        {fake::Call::read, {platform::Outcome::critical_error, 2}},
    };
    const int expected[] = {75, 51, 72, 71};
    for (size_t i = 0; i < std::size(faults); ++i) {
        fake::reset();
        fake::machine().files["F"] = fake::File{"x\r\n"};
        fake::machine().faults = {{faults[i].first, 1, faults[i].second}};
        EXPECT_EQ(fake::failure_of([] { open_input(1, text("F"), text("I"), 128); }), expected[i]);
    }
}

TEST(FileNumbers, GiveTheLowestFreeNumber) {
    fake::machine().files["F"] = fake::File{"x"};
    EXPECT_EQ(free_file_number(), 1);
    open_input(1, text("F"), text("I"), 128);
    open_input(3, text("F"), text("I"), 128);
    EXPECT_EQ(free_file_number(), 2);
    close_file(1);
    EXPECT_EQ(free_file_number(), 1);
    close_file(3);
    EXPECT_EQ(fake::machine().open_handles, 0);
    EXPECT_EQ(pool::live_blocks(), 0);
}

// Only a name that answers to no one normal file and a want of handles or memory keep a name
// from being read another way.
TEST(FindFile, GivesTheFoundNameOrEmptyAndWhyItFoundNone) {
    using platform::Outcome;
    struct Case {
        std::string name;
        platform::DosStatus answer; // what find_first answers, SUCCESS for the machine's own
        std::string found_name;
        Found found;
        FailureNumber want;
    };
    const Case cases[] = {
        {"A.TXT", platform::SUCCESS, "A.TXT", Found::entry, 0},
        {"B.TXT", platform::SUCCESS, "", Found::none, 0},
        {"DIR\\", platform::SUCCESS, "", Found::none, 0}, // searched as DIR\*.*
        {"", platform::SUCCESS, "", Found::none, 0},
        {std::string(300, 'A'), platform::SUCCESS, "", Found::none, 0},
        {"A.TXT", {Outcome::critical_error, 2}, "", Found::none, 0},
        {"A.TXT", {Outcome::dos_error, 3}, "", Found::none, 0},
        {"A.TXT", platform::NAMED_NO_FILE, "", Found::no_file, 0},
        {"A.TXT", {Outcome::dos_error, 4}, "", Found::undecided, 67},
        {"A.TXT", {Outcome::dos_error, 8}, "", Found::undecided, 7},
        {"A.TXT", {Outcome::dos2_error, 4}, "", Found::undecided, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 8) + " " + std::to_string(c.answer.code));
        fake::reset();
        fake::machine().files["A.TXT"] = fake::File{"x"};
        if (!platform::succeeded(c.answer)) {
            fake::machine().faults = {{fake::Call::find_first, 1, c.answer}};
        }
        Search search;
        EXPECT_EQ(string_of(find_file(text(c.name), NORMAL_FILES, search)), c.found_name);
        EXPECT_EQ(search.found, c.found);
        EXPECT_EQ(search.want, c.want);
    }
}

TEST(FindFile, AddsAnyFileToADriveOrDirectoryName) {
    const std::pair<std::string, std::string> searches[] = {
        {"C:", "C:*.*"},
        {"DATA\\", "DATA\\*.*"},
        {"DATA/", "DATA/"},
        {"A:B", "A:B"},
        {"b\x84r\\", "b\x84r\\*.*"}}; // the spelling as typed
    for (const auto& [name, pattern] : searches) {
        Search search;
        find_file(text(name), NORMAL_FILES, search);
        EXPECT_EQ(fake::machine().last_search, pattern);
    }
}

TEST(Translation, FollowsTheTablesAndTheRulesForOtherCodes) {
    using platform::Outcome;
    const std::vector<int> dos = {51, 75, 53, 76, 67, 75, 51, 241, 7,  241, 241, 51,
                                  51, 51, 68, 68, 75, 74, 53, 70,  68, 71,  51,  72,
                                  51, 72, 72, 72, 27, 72, 72, 57,  70, 70,  75,  75};
    for (size_t code = 0; code < dos.size(); ++code) {
        EXPECT_EQ(failure_for({Outcome::dos_error, static_cast<uint8_t>(code)}), dos[code]) << code;
    }
    EXPECT_EQ(failure_for({Outcome::dos_error, 255}), 75);
    EXPECT_EQ(failure_for({Outcome::dos2_error, 2}), 53);
    EXPECT_EQ(failure_for({Outcome::dos2_error, 21}), 70); // DOS 2 knew nothing beyond 19
    const int critical[] = {70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
    for (uint8_t code = 0; code < 16; ++code) {
        EXPECT_EQ(failure_for({Outcome::critical_error, code}), critical[code]);
        EXPECT_EQ(failure_for({Outcome::critical_error, static_cast<uint8_t>(code | 0x30)}),
                  critical[code]); // only the low four bits count
    }
}

} // namespace
