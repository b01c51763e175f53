#pragma once
// The pexor program run as a process of its own (PEXOR_PROGRAM, the program
// of this build), for tests that need real processes: two at once on one
// folder, or one killed half-way. Standard output and error are collected;
// every wait is bounded, and a process still running when the object goes is
// killed and reaped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace Pexor::Tests {

class PexorProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit PexorProcess(const std::vector<std::string>& args) {
        int out[2];
        int err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            CloseBoth(out);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

        std::vector<std::string> argv = {PEXOR_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> argp;
        for (auto& a : argv) argp.push_back(a.data());
        argp.push_back(nullptr);
        // Nothing of the developer's own routing set-up: no request leaves the machine.
        std::vector<char*> envp;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (entry.rfind("PEXOR_ROUTES_", 0) == 0 || entry.rfind("PEXOR_EXTRA_CA_FILE=", 0) == 0) continue;
            envp.push_back(*e);
        }
        envp.push_back(nullptr);

        if (::posix_spawn(&_pid, PEXOR_PROGRAM, &actions, nullptr, argp.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        _out = out[0];
        _err = err[0];
    }

    ~PexorProcess() {
        if (Running()) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) ::close(_out);
        if (_err >= 0) ::close(_err);
    }
    PexorProcess(const PexorProcess&) = delete;
    PexorProcess& operator=(const PexorProcess&) = delete;

    pid_t pid() const { return _pid; }
    bool Started() const { return _pid > 0; }
    const std::string& Output() const { return _output; }
    const std::string& Errors() const { return _errors; }

    void Signal(int signal) const {
        if (Running()) ::kill(_pid, signal);
    }

    // Collects output until `text` has appeared in it, for at most `timeout`;
    // whether it did.
    bool WaitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (_output.find(text) == std::string::npos) {
            if (!Pump(deadline) && _output.find(text) == std::string::npos) return false;
        }
        return true;
    }

    // Collects output until the process ends, for at most `timeout`: its
    // exit status, 128 + the signal that ended it, or nullopt while it runs.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (!_status) {
            Reap();
            if (_status) break;
            if (Clock::now() >= deadline) return std::nullopt;
            Pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)));
        }
        while (Pump(Clock::now())) {
        }
        return _status;
    }

    // Collects what is there to read without waiting.
    void Drain() { Pump(Clock::now()); }

private:
    static void CloseBoth(int fds[2]) {
        ::close(fds[0]);
        ::close(fds[1]);
    }

    bool Running() const { return _pid > 0 && !_status; }

    void Reap() {
        if (!Running()) return;
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) != _pid) return;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Reads one chunk that arrives before the deadline; false once nothing
    // more can come before it (both pipes closed, or the time is up).
    bool Pump(Clock::time_point deadline) {
        for (;;) {
            if (_out < 0 && _err < 0) return false;
            pollfd fds[2] = {{_out, POLLIN, 0}, {_err, POLLIN, 0}};  // poll skips a closed (-1) one
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const int ready = ::poll(fds, 2, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? _output : _errors).append(buffer, static_cast<std::size_t>(n));
                    return true;
                }
                if (n < 0 && errno == EINTR) continue;
                ::close(fds[i].fd);
                (i == 0 ? _out : _err) = -1;
            }
        }
    }

    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
    std::optional<int> _status;
    std::string _output;
    std::string _errors;
};

}  // namespace Pexor::Tests
