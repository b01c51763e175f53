/*
 * Files are read and written through POSIX descriptors, and a failed call becomes a
 * std::system_error carrying its errno. Once a file is open, both methods note an error in a local
 * variable, close the descriptor and only then throw, so no descriptor leaks on a failed read or
 * write.
 */
#include "engine/io/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace Engine {

std::vector<std::uint8_t> FileBytes::ReadAll(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    int error = 0;
    // One read may return less than was asked for, so only 0 means the end: a 20000-byte file
    // needs at least two reads with data and one more.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (error != 0) throw std::system_error(error, std::generic_category());
    return bytes;
}

void FileBytes::WriteAllAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                   unsigned mode) {
    std::filesystem::path temporary = path;
    // The process id keeps two processes from sharing a temporary file. The name stays in the
    // target's folder because rename cannot cross file systems.
    temporary += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) throw std::system_error(errno, std::generic_category());
    int error = 0;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // The descriptor is closed even after a failure, and the first error is the one kept.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category());
    }
}

}  // namespace Engine
