// names_test.cpp - the POSIX platform's names: which names fold alike, as UTF-8 characters or
// code page 437 bytes, DOS's wildcard rules, the translation of errno values, and names found
// through real directories, by the typed spelling or else the one entry that folds alike.
#include "platform/entry_choice.h"
#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/posix_platform.h"
#include "tests/reference/listed_choice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool matches(const std::string& pattern, const std::string& name) {
    return name_match::dos_name_matches(name_match::ByteNames::code_page_437,
                                        reinterpret_cast<const uint8_t*>(pattern.data()),
                                        pattern.size(), name.c_str());
}

struct PatternCase {
    std::string pattern;
    std::vector<std::string> found;
};

TEST(DosWildcards, FindWhatDosFindsAmongTheSameNames) {
    const std::vector<std::string> names = {"A.TXT", "AB.TXT", "ABC",  "ABCDEFGH.TXT",
                                            "B.T",   "X.TX",   "NOEXT"};
    const PatternCase cases[] = {
        {"*", {"ABC", "NOEXT"}},
        {"A?.TXT", {"A.TXT", "AB.TXT"}},
        {"A*B.TXT", {"A.TXT", "AB.TXT", "ABCDEFGH.TXT"}},
        {"?.T*", {"A.TXT", "B.T", "X.TX"}},
        {"*.", {"ABC", "NOEXT"}},
        {"*X", {"ABC", "NOEXT"}},
        {"*.TX?", {"A.TXT", "AB.TXT", "ABCDEFGH.TXT", "X.TX"}},
        {"*.*", names},
        {"a.txt", {"A.TXT"}},
        {"ABC.", {"ABC"}},
        {"AB???", {"ABC"}},
        {"????????.???", {"A.TXT", "AB.TXT", "ABC", "ABCDEFGH.TXT", "B.T", "X.TX", "NOEXT"}},
        {"?", {}},
        {"", {}},
    };
    for (const PatternCase& c : cases) {
        std::vector<std::string> found;
        for (const std::string& name : names) {
            if (matches(c.pattern, name)) {
                found.push_back(name);
            }
        }
        EXPECT_EQ(found, c.found) << c.pattern;
    }
}

TEST(DosWildcards, MatchLongAndLowerCaseNamesWhole) {
    EXPECT_TRUE(matches("BIRTHDAYS-2024.TXT", "birthdays-2024.txt"));
    EXPECT_FALSE(matches("BIRTHDAY.TXT", "birthdays-2024.txt")); // no 8.3 truncation
    EXPECT_FALSE(matches("X.GZ", "x.tar.gz")); // only the last dot splits: the base is x.tar
    EXPECT_TRUE(matches("X.TAR.*", "x.tar.gz"));
    EXPECT_TRUE(matches("*.GZ", "x.tar.gz"));
    EXPECT_TRUE(matches("\x9a"
                        "BER.TXT",
                        "\x81"
                        "ber.txt")); // the system's own capitals
}

TEST(DosWildcards, AQuestionMarkTakesOneCharacterOfTheName) {
    const std::string utf8 = "b\xc3\xa4r.txt", byte = "b\x84r.txt";
    EXPECT_TRUE(matches("B?R.TXT", utf8));
    EXPECT_FALSE(matches("B??R.TXT", utf8)); // two bytes are still one character
    EXPECT_TRUE(matches("B?R.TXT", byte));
    EXPECT_TRUE(matches("B\xc3\x84?.T?T", utf8));
    EXPECT_TRUE(matches("?\xc3\x84*.*", utf8));
    EXPECT_FALSE(matches("B\xc3\x84R.TXT", byte));
    EXPECT_TRUE(matches("\x8e*.*", "\x84.txt"));
    EXPECT_TRUE(
        matches("\xe2\x82\xac?.*", "\xe2\x82\xac\xf0\x9f\x98\x80.txt")); // four bytes, one "?"
}

bool folds_alike(const std::string& a, const std::string& b) {
    return name_match::same_name_folded(name_match::ByteNames::code_page_437,
                                        reinterpret_cast<const uint8_t*>(a.data()), a.size(),
                                        b.c_str());
}

// The seven accented letters, small and capital, in UTF-8 and in code page 437.
struct Letter {
    std::string small, capital, small_byte, capital_byte;
};
const Letter SEVEN[] = {
    {"\xc3\xbc", "\xc3\x9c", "\x81", "\x9a"}, {"\xc3\xa9", "\xc3\x89", "\x82", "\x90"},
    {"\xc3\xa4", "\xc3\x84", "\x84", "\x8e"}, {"\xc3\xa5", "\xc3\x85", "\x86", "\x8f"},
    {"\xc3\xa7", "\xc3\x87", "\x87", "\x80"}, {"\xc3\xb6", "\xc3\x96", "\x94", "\x99"},
    {"\xc3\xb1", "\xc3\x91", "\xa4", "\xa5"},
};

TEST(FoldedNames, TheSevenLettersFoldBothWaysInEitherKindOfName) {
    for (size_t i = 0; i < std::size(SEVEN); ++i) {
        const Letter& letter = SEVEN[i];
        SCOPED_TRACE(letter.small);
        for (const auto& [small, capital] : {std::pair{letter.small, letter.capital},
                                             std::pair{letter.small_byte, letter.capital_byte}}) {
            EXPECT_TRUE(folds_alike("x" + small + ".txt", "X" + capital + ".TXT"));
            EXPECT_TRUE(folds_alike("X" + capital + ".TXT", "x" + small + ".txt"));
            EXPECT_TRUE(folds_alike(capital, small));
            EXPECT_FALSE(folds_alike(small, small + small));
        }
        EXPECT_FALSE(folds_alike(letter.small, letter.small_byte)); // the letter, other kinds
        EXPECT_FALSE(folds_alike(letter.capital, letter.capital_byte));
        EXPECT_FALSE(folds_alike(letter.small, SEVEN[(i + 1) % std::size(SEVEN)].capital));
    }
}

TEST(FoldedNames, NothingElseFolds) {
    const std::pair<std::string, std::string> unlike[] = {
        {"\xc3\xa6", "\xc3\x86"},  // ae, not one of the seven
        {"\x91", "\x92"},          // nor in code page 437
        {"\xc3\xa8", "\xc3\x88"},  // e with grave
        {"\xc3\x9f", "SS"},        // sharp s
        {"e\xcc\x81", "\xc3\x89"}, // e and a combining acute: no normalisation
        {"\xef\xbd\x81", "A"},     // a full-width a
        {"\xc3\xa4", "\xc3\xa5"},  // a with diaeresis is no a with ring
        {"\xc1\xa1", "A"},         // an overlong a is two bytes of a byte name
        {"\xe0\x81\xa1", "A"},     // and so is a three-byte one
    };
    for (const auto& [a, b] : unlike) {
        EXPECT_FALSE(folds_alike(a, b)) << a;
        EXPECT_FALSE(folds_alike(b, a)) << a;
    }
}

TEST(FoldedNames, OnlyStrictUtf8CountsAsCharacters) {
    const std::pair<std::string, bool> names[] = {
        {"", true},
        {"plain.txt", true},
        {"\xc3\xa4", true},
        {"\xe2\x82\xac", true},      // U+20AC
        {"\xed\x9f\xbf", true},      // U+D7FF, the last before the surrogates
        {"\xee\x80\x80", true},      // U+E000, the first after them
        {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
        {"\xc0\x80", false},         // overlong NUL
        {"\xc1\xbf", false},         // overlong
        {"\xe0\x9f\xbf", false},     // overlong three-byte
        {"\xf0\x8f\xbf\xbf", false}, // overlong four-byte
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xed\xbf\xbf", false},     // the last surrogate
        {"\xf4\x90\x80\x80", false}, // above U+10FFFF
        {"\xf5\x80\x80\x80", false}, // no such lead byte
        {"\xc3", false},             // cut short
        {"\xe2\x82", false},         // cut short
        {"\x80", false},             // a continuation alone
        {"\xc3\xa4\x84", false},     // a good character, then a code page 437 byte
    };
    for (const auto& [name, utf8] : names) {
        EXPECT_EQ(name_match::is_utf8(reinterpret_cast<const uint8_t*>(name.data()), name.size()),
                  utf8)
            << testing::PrintToString(name);
    }
}

TEST(EntryChoice, TheTypedSpellingElseTheOnlyEntryThatFoldsAlike) {
    using name_match::ByteNames;
    struct Case {
        std::string typed;
        std::vector<std::string> listing;
        std::string on_posix, on_windows; // the entry taken where other bytes are code page 437,
                                          // and where they are spelled only
    };
    const std::string surrogate = "\xed\xa0\x80"; // a lone surrogate, kept as Windows lists it
    const Case cases[] = {
        {"person.txt", {"Person.txt", "person.txt"}, "person.txt", "person.txt"},
        {"PERSON.TXT", {"x", "person.txt"}, "person.txt", "person.txt"},
        {"PERSON.TXT", {"person.txt", "Person.txt"}, "", ""}, // twins: neither
        {"AB", {"ab", "Ab", "aB"}, "", ""},
        {"AB", {"ab", "Ab", "AB"}, "AB", "AB"}, // the exact one after twins
        {"\xc3\x9c.txt", {"\xc3\xbc.TXT"}, "\xc3\xbc.TXT", "\xc3\xbc.TXT"},
        {"\xd0\x92\xd0\xb8\xd1\x82\xd0\xb0.txt",
         {"\xd0\xa0\xd0\xb8\xd1\x82\xd0\xb0.txt"},
         "",
         ""},                                               // no Cyrillic folds
        {"\xe7\x97\x85.txt", {"\xe6\x9f\x8a.txt"}, "", ""}, // nor a byte within a character
        {surrogate + "a.txt", {surrogate + "A.TXT"}, surrogate + "A.TXT", ""},
        {"a.txt", {surrogate + "a.txt", "A.TXT"}, "A.TXT", "A.TXT"},
        {"\x81.txt", {"\x9a.TXT"}, "\x9a.TXT", ""},
        {"CAF\xc9.TXT", {"CAF\xc3\x89.TXT"}, "", ""}, // a byte is no character of its number
        {"x", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.typed));
        EXPECT_EQ(chosen_entry(ByteNames::code_page_437, c.typed, c.listing), c.on_posix);
        EXPECT_EQ(chosen_entry(ByteNames::as_spelled, c.typed, c.listing), c.on_windows);
    }
}

TEST(ErrnoTranslation, GivesTheDosAnswerForTheSameSituation) {
    using platform::Outcome;
    const std::pair<int, platform::DosStatus> cases[] = {
        {ENOENT, {Outcome::dos_error, 2}},       {ENOTDIR, {Outcome::dos_error, 3}},
        {ENAMETOOLONG, {Outcome::dos_error, 3}}, {EACCES, {Outcome::dos_error, 5}},
        {EISDIR, {Outcome::dos_error, 5}},       {EMFILE, {Outcome::dos_error, 4}},
        {ENOMEM, {Outcome::dos_error, 8}},       {EBUSY, {Outcome::dos_error, 32}},
        {EIO, {Outcome::critical_error, 11}},    {EXDEV, {Outcome::dos_error, 31}},
    };
    for (const auto& [error, status] : cases) {
        const platform::DosStatus got = posix::status_for_errno(error);
        EXPECT_EQ(got.outcome, status.outcome) << std::strerror(error);
        EXPECT_EQ(got.code, status.code) << std::strerror(error);
    }
}

// A scratch directory that is the working directory while a test runs.
class Directory : public testing::Test {
  protected:
    void SetUp() override {
        std::string scratch = (fs::temp_directory_path() / "agecheck-names-XXXXXX").string();
        root = mkdtemp(scratch.data());
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    static void file(const std::string& name, const std::string& bytes = "x") {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::vector<std::string> found(const std::string& pattern) {
        std::vector<std::string> names;
        platform::FoundEntry entry;
        auto status =
            platform::find_first(reinterpret_cast<const uint8_t*>(pattern.c_str()), 0, entry);
        while (platform::succeeded(status)) {
            names.emplace_back(reinterpret_cast<const char*>(entry.name));
            status = platform::find_next(entry);
        }
        return names;
    }
    static std::string contents_of(const std::string& name) {
        platform::Handle handle;
        const auto status =
            platform::open_for_input(reinterpret_cast<const uint8_t*>(name.c_str()), handle);
        if (!platform::succeeded(status)) {
            return "<" + std::to_string(status.code) + ">";
        }
        uint8_t buffer[64];
        const uint8_t* bytes = buffer;
        uint16_t got = 0;
        uint32_t position = 0;
        platform::seek(handle, 0, position);
        platform::read(handle, buffer, sizeof buffer, bytes, got);
        const std::string contents(reinterpret_cast<const char*>(bytes), got);
        platform::close(handle);
        return contents;
    }
    fs::path root, previous;
};

TEST_F(Directory, SearchFindsOnlyNormalFilesInByteOrder) {
    file("b.txt");
    file("a.txt");
    file(".hidden.txt");
    fs::create_directory("dir.txt");
    fs::create_symlink("a.txt", "link.txt");
    fs::create_symlink("gone", "dangling.txt");
    mkfifo("pipe.txt", 0600);
    EXPECT_EQ(found("*.TXT"), (std::vector<std::string>{"a.txt", "b.txt", "link.txt"}));
    EXPECT_EQ(found("DIR.TXT"), std::vector<std::string>{});
    EXPECT_EQ(found("MISSING\\*.*"), std::vector<std::string>{});
}

TEST_F(Directory, NamesResolveInAnyCaseThroughEitherSeparator) {
    fs::create_directories("Data/Sub");
    file("Data/Sub/Birth.Txt", "found");
    for (const char* name : {"DATA\\SUB\\BIRTH.TXT", "DATA/SUB/BIRTH.TXT", "data\\sub/birth.txt",
                             "DATA\\\\SUB\\BIRTH.TXT", ".\\DATA\\..\\DATA\\SUB\\BIRTH.TXT"}) {
        EXPECT_EQ(contents_of(name), "found") << name;
        EXPECT_EQ(found(name), std::vector<std::string>{"Birth.Txt"}) << name;
    }
    EXPECT_EQ(found("DATA\\SUB\\*.*"), std::vector<std::string>{"Birth.Txt"});
    EXPECT_EQ(contents_of((root / "DATA/SUB/BIRTH.TXT").string()), "found"); // absolute
}

// The entries of a directory and a name typed there: `chosen` is the one file that both the
// search and the open must take, or "" when neither may take any.
struct LookupCase {
    const char* what;
    std::vector<std::string> files;       // each holds its own name, so an open shows which
    std::vector<std::string> directories; // each holds a file "x"
    std::string typed;
    std::string chosen;
};

const LookupCase LOOKUPS[] = {
    {"exact spelling beside a folded twin",
     {"person.txt", "Person.txt"},
     {},
     "person.txt",
     "person.txt"},
    {"the twin spelled exactly", {"person.txt", "Person.txt"}, {}, "Person.txt", "Person.txt"},
    {"two twins, neither typed", {"person.txt", "Person.txt"}, {}, "PERSON.TXT", ""},
    {"one entry folds alike", {"Person.txt"}, {}, "PERSON.TXT", "Person.txt"},
    {"a directory spelled as typed", {"Person.txt"}, {"person.txt"}, "person.txt", ""},
    {"a directory twin of a file", {"Person.txt"}, {"person.txt"}, "PERSON.TXT", ""},
    {"twin directories on the way", {}, {"data", "Data"}, "DATA/x", ""},
    {"the directory on the way spelled as typed", {}, {"data", "Data"}, "Data/x", "Data/x"},
    {"a with ring is no a with diaeresis", {"b\xc3\xa5r.txt"}, {}, "b\xc3\xa4r.txt", ""},
    {"its own capital", {"b\xc3\xa5r.txt"}, {}, "B\xc3\x85R.TXT", "b\xc3\xa5r.txt"},
    {"a code page 437 name", {"b\x84r.txt"}, {}, "B\x8eR.TXT", "b\x84r.txt"},
    {"UTF-8 never folds with code page 437", {"b\x84r.txt"}, {}, "b\xc3\xa4r.txt", ""},
    {"code page 437 never folds with UTF-8", {"b\xc3\xa4r.txt"}, {}, "b\x84r.txt", ""},
    // C3h is a capital A with tilde in neither: as code page 437 bytes it is a line drawing.
    {"bytes that would be UTF-8 in capitals",
     {"b\xc3\xa4r.txt"},
     {},
     "B\xc3\x84R.TXT",
     "b\xc3\xa4r.txt"},
    {"\"?\" takes a two-byte character", {"b\xc3\xa4r.txt"}, {}, "B?R.TXT", "b\xc3\xa4r.txt"},
    {"\"?\" takes one byte of a byte name", {"b\x84r.txt"}, {}, "B?R.TXT", "b\x84r.txt"},
    // C9h is a box corner in code page 437; E with acute, U+00C9, is its number in Unicode.
    {"a byte is no character of the same number", {"CAF\xc3\x89.TXT"}, {}, "CAF\xc9.TXT", ""},
    {"a longer name is no twin", {"person.txt", "PERSON.TXT.bak"}, {}, "PERSON.TXT", "person.txt"},
    {"nor a shorter one", {"person.txt.bak", "PERSON.TXT"}, {}, "PERSON.TXT.BAK", "person.txt.bak"},
};

TEST_F(Directory, SearchAndOpenTakeTheSameEntryOrNone) {
    for (const LookupCase& c : LOOKUPS) {
        SCOPED_TRACE(c.what);
        const fs::path place = root / std::to_string(&c - LOOKUPS);
        fs::create_directory(place);
        fs::current_path(place);
        for (const std::string& name : c.files) {
            file(name, name);
        }
        for (const std::string& name : c.directories) {
            fs::create_directory(name);
            file(name + "/x", name + "/x");
        }
        const std::string last_part = c.chosen.substr(c.chosen.rfind('/') + 1);
        EXPECT_EQ(found(c.typed),
                  c.chosen.empty() ? std::vector<std::string>{} : std::vector{last_part});
        if (c.typed.find('?') == std::string::npos) {
            // The open follows the search at once. A file spelled as typed that comes after
            // the search found another spelling is what a second lookup would take.
            platform::FoundEntry entry;
            platform::find_first(reinterpret_cast<const uint8_t*>(c.typed.c_str()), 0, entry);
            if (!c.chosen.empty() && c.chosen != c.typed) {
                file(c.typed, "came after the search");
            }
            const std::string opened = contents_of(c.typed);
            if (c.chosen.empty()) {
                EXPECT_EQ(opened[0], '<') << "opened " << opened;
            } else {
                EXPECT_EQ(opened, c.chosen);
            }
        }
        fs::current_path(root);
    }
}

TEST_F(Directory, OpensNothingItShouldNot) {
    fs::create_directory("Dir");
    file("plain", "p");
    EXPECT_EQ(contents_of("MISSING"), "<2>");
    EXPECT_EQ(contents_of("NOWHERE\\X"), "<2>");
    EXPECT_EQ(contents_of("PLAIN\\X"), "<3>"); // a file on the way is no directory
    // What is opened must be a regular file, or it counts as none.
    mkfifo("pipe", 0600);
    fs::create_symlink("/dev/null", "null");
    for (const char* other : {"DIR", "DIR\\", "PIPE", "NULL"}) {
        EXPECT_EQ(contents_of(other), "<2>") << other;
    }
    EXPECT_EQ(contents_of(std::string(5000, 'N')), "<3>");
    EXPECT_FALSE(fs::exists("MISSING"));
}

TEST_F(Directory, BlocksGiveTheFilesBytesAcrossTheReadsAhead) {
    std::string bytes(3 * posix::READ_AHEAD + 77, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    file("data", bytes);
    platform::Handle handle;
    ASSERT_TRUE(platform::succeeded(
        platform::open_for_input(reinterpret_cast<const uint8_t*>("DATA"), handle)));
    for (const uint16_t block : {128, 100, 7}) { // 100 and 7 straddle the reads ahead
        std::string read_back;
        uint32_t position = 0;
        for (;;) {
            platform::seek(handle, static_cast<uint32_t>(read_back.size()), position);
            uint8_t buffer[128];
            const uint8_t* bytes = nullptr;
            uint16_t got = 0;
            ASSERT_TRUE(platform::succeeded(platform::read(handle, buffer, block, bytes, got)));
            if (got == 0) {
                break;
            }
            read_back.append(reinterpret_cast<const char*>(bytes), got);
        }
        EXPECT_EQ(read_back, bytes) << "blocks of " << block;
    }
    platform::close(handle);
}

} // namespace
