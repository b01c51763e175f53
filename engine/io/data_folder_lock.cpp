/*
 * The constructor makes the folder, opens the lock file and asks once for an exclusive flock,
 * recording a system failure as status and message. The descriptor is kept only when the lock was
 * won, and the destructor closes it to give the lock up.
 */
#include "engine/io/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace Engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        _error = ec.message();
        return;
    }
    const std::filesystem::path file = folder / FileName;
    // O_CLOEXEC keeps the descriptor out of programs started with exec, which would otherwise
    // share this open file and prolong the lock.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0) {
        _error = std::strerror(errno);
        return;
    }
    int result = 0;
    do {
        result = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        _status = Status::Held;
        return;
    }
    // errno is examined before the close below, which may overwrite it.
    if (errno == EWOULDBLOCK) {
        _status = Status::InUse;
    } else {
        _error = std::strerror(errno);
    }
    ::close(_fd);
    _fd = -1;
}

DataFolderLock::~DataFolderLock() {
    // Closing the only open of the file releases the lock.
    if (_fd >= 0) ::close(_fd);
}

}  // namespace Engine
