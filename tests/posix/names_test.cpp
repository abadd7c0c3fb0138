// names_test.cpp - the POSIX platform's names: DOS's wildcard rules, the translation of
// errno values, and names resolved in any case through real directories.
#include "platform/platform.h"
#include "platform/posix/dos_errors.h"
#include "platform/posix/name_match.h"
#include "platform/posix/posix_platform.h"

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
    return posix::dos_name_matches(reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size(),
                                   name.c_str());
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
        uint8_t bytes[64];
        uint16_t got = 0;
        uint32_t position = 0;
        platform::seek(handle, 0, position);
        platform::read(handle, bytes, sizeof bytes, got);
        platform::close(handle);
        return std::string(reinterpret_cast<char*>(bytes), got);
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

TEST_F(Directory, AnExactNameWinsOverOneThatOnlyFoldsAlike) {
    file("NAME.TXT", "upper");
    file("name.txt", "lower");
    file("Name.txt", "mixed");
    EXPECT_EQ(contents_of("name.txt"), "lower");
    EXPECT_EQ(contents_of("NAME.TXT"), "upper");
    EXPECT_EQ(contents_of("nAME.TXT"), "upper"); // first in byte order of the alike ones
}

TEST_F(Directory, OpensNothingItShouldNot) {
    fs::create_directory("Dir");
    file("plain", "p");
    EXPECT_EQ(contents_of("MISSING"), "<2>");
    EXPECT_EQ(contents_of("NOWHERE\\X"), "<2>");
    EXPECT_EQ(contents_of("PLAIN\\X"), "<3>"); // a file on the way is no directory
    EXPECT_EQ(contents_of("DIR"), "<5>");
    EXPECT_EQ(contents_of("DIR\\"), "<5>");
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
            uint16_t got = 0;
            ASSERT_TRUE(platform::succeeded(platform::read(handle, buffer, block, got)));
            if (got == 0) {
                break;
            }
            read_back.append(reinterpret_cast<char*>(buffer), got);
        }
        EXPECT_EQ(read_back, bytes) << "blocks of " << block;
    }
    platform::close(handle);
}

TEST_F(Directory, APipeIsADeviceThatEndsInsteadOfWaiting) {
    mkfifo("pipe", 0600);
    platform::Handle handle;
    ASSERT_TRUE(platform::succeeded(
        platform::open_for_input(reinterpret_cast<const uint8_t*>("PIPE"), handle)));
    uint16_t information = 0;
    platform::device_information(handle, information);
    EXPECT_EQ(information & 0xC0, 0x80); // a device, with nothing ready
    platform::close(handle);
}

} // namespace
