/*
 * Exercises whole-file reads and writes in a scratch folder made for each test. Writes go through
 * a temporary and a rename, so the tests look at the folder listing as well as the contents: after
 * success or failure just the target may remain. Failures are expected as std::system_error.
 */
#include "engine/io/file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/scratch_dir.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Directory order is unspecified, so the callers compare listings of a single name.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FileBytesTest, WriteReplacesTheFileAndReadReturnsEveryByte) {
    Pexor::Tests::ScratchDir dir;
    const auto file = dir / "tile.png";
    // The explicit length keeps the bytes after the embedded zero; without it the string would end
    // after the first letter.
    std::string binary("a\0b\xff", 4);
    Engine::FileBytes::WriteAllAtomically(file, Bytes("old content, longer than the new"));
    Engine::FileBytes::WriteAllAtomically(file, Bytes(binary));
    EXPECT_EQ(Engine::FileBytes::ReadAll(file), Bytes(binary));
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"tile.png"});  // no temporary left
}

TEST(FileBytesTest, FailedWriteLeavesNoPartialFileAndReportsTheReason) {
    Pexor::Tests::ScratchDir dir;
    std::filesystem::create_directories(dir / "tile.png");  // the rename cannot replace a folder
    try {
        Engine::FileBytes::WriteAllAtomically(dir / "tile.png", Bytes("png"));
        FAIL() << "the write should fail";
    } catch (const std::system_error& e) {
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"tile.png"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "tile.png"));

    // A missing parent folder is not created on demand, so this write fails too.
    EXPECT_THROW(Engine::FileBytes::WriteAllAtomically(dir / "missing" / "tile.png", Bytes("png")),
                 std::system_error);
}

TEST(FileBytesTest, ReadOfAMissingFileOrAFolderThrows) {
    Pexor::Tests::ScratchDir dir;
    EXPECT_THROW(Engine::FileBytes::ReadAll(dir / "missing.png"), std::system_error);
    std::filesystem::create_directories(dir / "folder.png");
    // On POSIX a folder can be opened for reading and fails at the read itself, so checking the
    // open alone would miss it.
    EXPECT_THROW(Engine::FileBytes::ReadAll(dir / "folder.png"), std::system_error);
}

}  // namespace
