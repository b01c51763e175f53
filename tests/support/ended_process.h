#pragma once
// The id of a process that has ended and been waited for: what a writer
// killed in the middle of its work leaves in the names of its files.

#include <sys/wait.h>
#include <unistd.h>

namespace Pexor::Tests {

inline int EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace Pexor::Tests
