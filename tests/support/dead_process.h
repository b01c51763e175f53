#pragma once
// The id of a process that has ended: a child that exits at once and is
// reaped. The system hands an id out again only after going round all
// others, so for the length of a test no running process has it.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Pexor::Tests {

inline pid_t DeadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace Pexor::Tests
