/*
 * Checks that a data folder has one holder at a time and that a failed lock says why. Constructing
 * a DataFolderLock tries to take the folder at once, and status, held and error tell the outcome;
 * destroying the holder releases it.
 */
#include "engine/io/data_folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/scratch_dir.h"

namespace {

using Engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATime) {
    Pexor::Tests::ScratchDir dir("pexor-lock-test");
    const std::filesystem::path folder = dir / "data" / "nested";  // made by the lock
    // Held in an optional so that reset can destroy it, and so release the folder, in the middle
    // of the test.
    std::optional<DataFolderLock> first(std::in_place, folder);
    ASSERT_TRUE(first->held()) << first->error();
    EXPECT_TRUE(std::filesystem::exists(folder / DataFolderLock::FileName));

    {
        const DataFolderLock second(folder);
        EXPECT_EQ(second.status(), DataFolderLock::Status::InUse);
        EXPECT_FALSE(second.held());
        // Another folder is free.
        const DataFolderLock elsewhere(dir / "other");
        EXPECT_TRUE(elsewhere.held()) << elsewhere.error();
    }
    // Checked after the inner scope, so the refused lock has also been destroyed without releasing
    // the folder.
    EXPECT_TRUE(first->held()) << "a refused lock leaves the holder's lock alone";

    first.reset();
    const DataFolderLock again(folder);
    EXPECT_TRUE(again.held()) << "released when the holder goes";
    // Since the file outlives the lock, its presence alone does not mean that the folder is in
    // use.
    EXPECT_TRUE(std::filesystem::exists(folder / DataFolderLock::FileName)) << "the lock file stays";
}

TEST(DataFolderLock, AFolderThatCannotBeMadeFailsWithTheReason) {
    Pexor::Tests::ScratchDir dir("pexor-lock-test");
    // A regular file stands where a parent directory is needed, so the folder below it cannot be
    // created. This is reported as Failed, distinct from InUse.
    dir.Write("file", "not a folder");
    const DataFolderLock lock(dir / "file" / "data");
    EXPECT_EQ(lock.status(), DataFolderLock::Status::Failed);
    EXPECT_FALSE(lock.error().empty());
}

}  // namespace
