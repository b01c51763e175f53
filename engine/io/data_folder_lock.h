#pragma once
#include <filesystem>
#include <string>

namespace Engine {

// An exclusive lock on an app data folder for as long as the object lives.
// Two processes that kept one folder's preferences would each save their own
// copy over the other's, so the second one to start must not use the folder.
// The lock is the system's advisory file lock on "folder.lock" in the folder
// (made when missing, never removed); the system drops it when the process
// ends, however it ends, so a killed process never leaves the folder locked.
// A lock is held by one open of the file: a second lock of the same folder in
// the same process is refused as well.
class DataFolderLock {
public:
    static constexpr const char* FileName = "folder.lock";

    enum class Status { Held, InUse, Failed };

    // Tries once and never waits; makes the folder when it is missing.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    Status status() const { return _status; }
    bool held() const { return _status == Status::Held; }
    // Why the folder could not be locked when the status is Failed.
    const std::string& error() const { return _error; }

private:
    int _fd = -1;
    Status _status = Status::Failed;
    std::string _error;
};

}  // namespace Engine
