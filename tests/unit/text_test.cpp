// text_test.cpp - the text operations: trims, one-byte texts, joining, comparing and the
// errors they raise, the pool beneath them, and the system's upper case of code page 437.
#include "platform/letter_case.h"
#include "services/limits.h"
#include "services/text.h"
#include "tests/fake/fake_platform.h"
#include "tests/unit/texts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace {

const std::string LINE_ENDS = "\n\r";

struct TrimCase {
    std::string input, set, left, right;
};

TEST(Trim, RemovesOnlyTheRunAtOneEnd) {
    const TrimCase cases[] = {
        {"\r\nA\r\n", LINE_ENDS, "A\r\n", "\r\nA"},
        {"A\rB", LINE_ENDS, "A\rB", "A\rB"},
        {"\n\r\n\r", LINE_ENDS, "", ""},
        {"", LINE_ENDS, "", ""},
        {"\r\nA", "", "\r\nA", "\r\nA"},
        {"  a  ", " ", "a  ", "  a"},
        {"aAa", "a", "Aa", "aA"}, // no case folding
        {std::string("\0x\0", 3), std::string("\0", 1), std::string("x\0", 2),
         std::string("\0x", 2)},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(string_of(trim_left_any(text(c.input), text(c.set))), c.left) << c.input;
        EXPECT_EQ(string_of(trim_right_any(text(c.input), text(c.set))), c.right) << c.input;
    }
}

TEST(UpperCase, MapsExactlyTheTableAndNothingElse) {
    for (int byte = 0; byte < 256; ++byte) {
        int expected = byte;
        if (byte >= 'a' && byte <= 'z') {
            expected = byte - 32;
        }
        switch (byte) {
        case 0x81:
            expected = 0x9A;
            break;
        case 0x82:
            expected = 0x90;
            break;
        case 0x84:
            expected = 0x8E;
            break;
        case 0x86:
            expected = 0x8F;
            break;
        case 0x87:
            expected = 0x80;
            break;
        case 0x94:
            expected = 0x99;
            break;
        case 0xA4:
            expected = 0xA5;
            break;
        }
        EXPECT_EQ(letter_case::upper_case_of(static_cast<uint8_t>(byte)), expected)
            << "byte " << byte;
    }
}

TEST(CharText, HoldsOneByteAndRefusesCodesOutsideAByte) {
    EXPECT_EQ(string_of(char_text(0)), std::string("\0", 1));
    EXPECT_EQ(string_of(char_text(255)), "\xff");
    EXPECT_EQ(fake::failure_of([] { char_text(256); }), 5);
    EXPECT_EQ(fake::failure_of([] { char_text(-1); }), 5);
    EXPECT_EQ(fake::failure_of([] { char_text(-256); }), 5);
}

TEST(Concat, JoinsUpToTheLongestTextAndNoFurther) {
    EXPECT_EQ(string_of(concat(text("ab"), text("cd"))), "abcd");
    EXPECT_EQ(length(concat(Text{}, Text{})), 0);
    // A text handed over is joined in place, so the longest text fits in the pool once.
    const std::string longest(limits::TEXT_MAX_LENGTH, 'x');
    EXPECT_EQ(length(concat(text(longest), Text{})), limits::TEXT_MAX_LENGTH);
    EXPECT_EQ(length(concat(Text{}, text(longest))), limits::TEXT_MAX_LENGTH);
    EXPECT_EQ(fake::failure_of([&] { concat(text(longest), text("y")); }), 15);
    const Text kept = text("ab");
    EXPECT_EQ(string_of(concat(kept, kept)), "abab");
    EXPECT_EQ(string_of(kept), "ab"); // a caller's text is never changed
}

TEST(TextEqual, ComparesLengthAndEveryByte) {
    EXPECT_TRUE(text_equal(Text{}, Text{}));
    EXPECT_TRUE(text_equal(text("AB"), text("AB")));
    EXPECT_FALSE(text_equal(text("A"), text("a")));
    EXPECT_FALSE(text_equal(text("AB"), text("A")));
    EXPECT_FALSE(text_equal(Text{}, text(std::string("\0", 1))));
}

TEST(Trim, CleansTheLongestLineInPlace) {
    std::string line = "\r" + std::string(limits::TEXT_MAX_LENGTH - 2, 'q') + "\n";
    const Text cleaned =
        trim_right_any(trim_left_any(text(line), text(LINE_ENDS)), text(LINE_ENDS));
    EXPECT_EQ(length(cleaned), limits::TEXT_MAX_LENGTH - 2);
}

TEST(TextValue, CopiesAreIndependentAndNothingLeaks) {
    {
        Text original = text("abc");
        Text copy = original;
        original = text("changed");
        EXPECT_EQ(string_of(copy), "abc");
        copy = copy; // self-assignment keeps the value
        EXPECT_EQ(string_of(copy), "abc");
    }
    EXPECT_EQ(pool::live_blocks(), 0);
}

TEST(Pool, RunsOutOfSlotsWith14AndOfRoomWith7) {
    EXPECT_EQ(fake::failure_of([] {
                  Text held[limits::LIVE_TEXT_LIMIT + 1];
                  for (Text& one : held) {
                      one = text("x");
                  }
              }),
              14);
    EXPECT_EQ(pool::live_blocks(), 0);
    EXPECT_EQ(fake::failure_of([] {
                  const Text first = text(std::string(limits::TEXT_MAX_LENGTH, 'a'));
                  const Text second = text(std::string(limits::TEXT_MAX_LENGTH, 'b'));
              }),
              7);
}

TEST(Pool, CompactsSoThatFreedRoomIsFoundAgainAndBytesSurvive) {
    const uint16_t third = limits::POOL_SIZE / 3 / 8 * 8; // blocks start at multiples of 8
    Text a = text(std::string(third, 'a'));
    Text b = text(std::string(third, 'b'));
    Text c = text(std::string(third, 'c'));
    a = Text{};
    Text d = text(std::string(third, 'd')); // fits only once b and c move down
    EXPECT_EQ(string_of(b), std::string(third, 'b'));
    EXPECT_EQ(string_of(c), std::string(third, 'c'));
    EXPECT_EQ(string_of(d), std::string(third, 'd'));
}

// A trim from the left leaves the kept bytes where they were; compaction must move them from
// there, not from where the block began.
TEST(Pool, MovesWhatATrimFromTheLeftKept) {
    const uint16_t third = limits::POOL_SIZE / 3 / 8 * 8;
    Text a = text(std::string(third, 'a'));
    Text b = trim_left_any(text("xxx" + std::string(third, 'b') + "x"), text("x"));
    a = Text{};
    Text c = text(std::string(2 * third, 'c')); // fits only once b moves down
    EXPECT_EQ(string_of(b), std::string(third, 'b') + "x");
    EXPECT_EQ(string_of(c), std::string(2 * third, 'c'));
}

// Bytes that differ from one offset to the next, so that a copy that loses or repeats some
// shows.
std::string pattern(size_t count) {
    std::string bytes(count, ' ');
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>('A' + i * 7 % 59);
    }
    return bytes;
}

// A small block released between two large ones: the lower one stays, the upper one moves down
// by less than its own length, over bytes of its own.
TEST(Pool, CompactsOverAGapInTheMiddle) {
    const uint16_t third = limits::POOL_SIZE / 3 / 8 * 8;
    const Text a = text(pattern(third));
    Text b = text("small gap");
    const Text c = text(pattern(third + 1));
    b = Text{};
    const uint16_t left_above = static_cast<uint16_t>(limits::POOL_SIZE - 2 * third - 16);
    const Text d = text(pattern(left_above)); // fits only once c moves down
    EXPECT_EQ(string_of(a), pattern(third));
    EXPECT_EQ(string_of(c), pattern(third + 1));
    EXPECT_EQ(string_of(d), pattern(left_above));
}

// The longest text takes the pool up to the next multiple of 8 above it; the rest is exactly
// what one more text may take.
TEST(Pool, GivesARequestThatFillsItExactly) {
    const uint16_t rest = limits::POOL_SIZE - (limits::TEXT_MAX_LENGTH + 7) / 8 * 8;
    for (const uint16_t asked : {rest, static_cast<uint16_t>(rest + 1)}) {
        const auto failure = fake::failure_of([&] {
            const Text longest = text(std::string(limits::TEXT_MAX_LENGTH, 'L'));
            const Text filling = text(pattern(asked));
            EXPECT_EQ(string_of(filling), pattern(asked));
        });
        EXPECT_EQ(failure, asked == rest ? std::nullopt : std::optional<int>(7)) << asked;
        EXPECT_EQ(pool::live_blocks(), 0);
    }
}

// Once the block above it is released, a block is on top again and grows where it is; moved,
// it would need room for both copies, which the pool does not have.
TEST(Pool, GrowsInPlaceOnceTheBlockAboveIsReleased) {
    Text line = text(pattern(20000));
    Text above = text(std::string(20000, 'x'));
    above = Text{};
    const uint8_t* const before = bytes_of(line);
    grow(line, limits::TEXT_MAX_LENGTH - 20000);
    EXPECT_EQ(bytes_of(line), before);
    EXPECT_EQ(string_of(line).substr(0, 20000), pattern(20000));
}

// Every slot holds a text of its own; only a text beyond them all is refused.
TEST(Pool, HoldsATextInEverySlot) {
    Text held[limits::LIVE_TEXT_LIMIT];
    EXPECT_EQ(fake::failure_of([&] {
                  for (size_t i = 0; i < std::size(held); ++i) {
                      held[i] = text(pattern(i + 1));
                  }
              }),
              std::nullopt);
    for (size_t i = 0; i < std::size(held); ++i) {
        EXPECT_EQ(string_of(held[i]), pattern(i + 1)) << "text " << i + 1;
    }
    EXPECT_EQ(pool::live_blocks(), limits::LIVE_TEXT_LIMIT);
    EXPECT_EQ(fake::failure_of([] { text("one more"); }), 14);
}

// A text with another above it grows into a block of its own, as the first text of a join
// does when a compiler makes that argument before the second. Both are made before the join
// here, so that the case never rests on the order in which a compiler makes arguments. The
// bytes are copied from where they stand once that block is had, which may have moved them
// down over the room of a text released below.
TEST(Pool, ATextBelowAnotherKeepsItsBytesWhenItGrows) {
    struct Case {
        const char* what;
        uint16_t released_below, size;
    };
    const Case cases[] = {
        {"room above both", 0, 1000},
        {"room only once both move down", 10000, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake::reset();
        Text below = text(std::string(c.released_below + 1, 'r'));
        Text lower = text(pattern(c.size));
        Text upper = text(std::string(c.size, 'u'));
        below = Text{};
        const Text joined = concat(std::move(lower), std::move(upper));
        EXPECT_EQ(string_of(joined), pattern(c.size) + std::string(c.size, 'u'));
    }
}

TEST(Grow, LengthensATextToTheLongestThenFails15) {
    Text line;
    while (length(line) + 256 <= limits::TEXT_MAX_LENGTH) {
        grow(line, 256);
    }
    grow(line, static_cast<uint16_t>(limits::TEXT_MAX_LENGTH - length(line)));
    EXPECT_EQ(length(line), limits::TEXT_MAX_LENGTH);
    EXPECT_EQ(fake::failure_of([&] { grow(line, 1); }), 15);
}

} // namespace
