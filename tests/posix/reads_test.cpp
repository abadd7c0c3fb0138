// reads_test.cpp - the POSIX platform's block reads of regular files: blocks given in place
// from the bytes read ahead, and files open side by side, each giving its own bytes.
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Reads : public testing::Test {
  protected:
    void SetUp() override {
        std::string scratch = (fs::temp_directory_path() / "agecheck-reads-XXXXXX").string();
        root = mkdtemp(scratch.data());
    }
    void TearDown() override { fs::remove_all(root); }

    // A file of `size` bytes that differ from their neighbours, seeded so two files differ.
    std::string file(const std::string& name, size_t size, unsigned seed) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>(((i + seed) * 2654435761u) >> 13);
        }
        std::ofstream(root / name, std::ios::binary) << bytes;
        return bytes;
    }
    platform::Handle open(const std::string& name) {
        platform::Handle handle = 0;
        EXPECT_TRUE(platform::succeeded(platform::open_for_input(
            reinterpret_cast<const uint8_t*>((root / name).c_str()), handle)));
        return handle;
    }

    fs::path root;
};

// Reads one block of at most `count` bytes where the services would: at the bytes taken.
struct Reader {
    platform::Handle handle;
    std::string taken;
    bool in_place = false; // whether any block came from the platform's memory

    bool next(uint16_t count) {
        uint32_t position = 0;
        platform::seek(handle, static_cast<uint32_t>(taken.size()), position);
        uint8_t buffer[128];
        const uint8_t* bytes = nullptr;
        uint16_t got = 0;
        EXPECT_TRUE(platform::succeeded(platform::read(handle, buffer, count, bytes, got)));
        EXPECT_TRUE(bytes != buffer || got <= count);
        in_place = in_place || bytes != buffer;
        taken.append(reinterpret_cast<const char*>(bytes), got);
        return got > 0;
    }
};

TEST_F(Reads, TwoFilesOpenAtOnceEachGiveTheirOwnBytes) {
    const std::string first = file("first", 2 * posix::READ_AHEAD + 300, 1);
    const std::string second = file("second", posix::READ_AHEAD + 5, 2);
    Reader one{open("first"), {}};
    Reader two{open("second"), {}};
    bool more = true;
    while (more) {
        more = one.next(128);
        more = two.next(100) || more;
    }
    EXPECT_EQ(one.taken, first);
    EXPECT_EQ(two.taken, second);
    EXPECT_TRUE(one.in_place); // the file opened first reads ahead
    platform::close(one.handle);

    // Once the first is closed, a file opened next reads ahead in its place.
    Reader three{open("first"), {}};
    while (three.next(128)) {
    }
    EXPECT_EQ(three.taken, first);
    EXPECT_TRUE(three.in_place);
    platform::close(two.handle);
    platform::close(three.handle);
}

// Beyond the records there are, an open is refused as DOS refuses one without a handle, and
// takes no record from the files open.
TEST_F(Reads, FilesOpenAtOnceUpToTheBoundEachGiveTheirOwnBytes) {
    ASSERT_EQ(platform::start_process(), platform::Refusal::none); // no file open
    std::vector<std::string> contents;
    std::vector<Reader> readers;
    for (unsigned i = 0; i < posix::MOST_OPEN_FILES; ++i) {
        const std::string name = "file" + std::to_string(i);
        contents.push_back(file(name, 300 + i, i));
        readers.push_back(Reader{open(name), {}});
    }
    platform::Handle refused = 0;
    const platform::DosStatus status = platform::open_for_input(
        reinterpret_cast<const uint8_t*>((root / "file0").c_str()), refused);
    EXPECT_EQ(status.outcome, platform::Outcome::dos_error);
    EXPECT_EQ(status.code, 4); // too many open files
    for (size_t i = 0; i < readers.size(); ++i) {
        while (readers[i].next(128)) {
        }
        EXPECT_EQ(readers[i].taken, contents[i]) << "file " << i;
        platform::close(readers[i].handle);
    }
}

} // namespace
