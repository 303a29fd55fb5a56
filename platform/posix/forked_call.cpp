#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/forked_call.h"

namespace platform {

namespace {

void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
}

}  // namespace

ForkedCallResult run_forked(const std::function<void()>& body) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        throw std::runtime_error("Could not create pipes for a forked call.");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("Could not fork.");
    }
    if (child == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[1]);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    ForkedCallResult result;
    drain(out_pipe[0], err_pipe[0], result.standard_output, result.standard_error);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

namespace {

ForkedCallResult how_it_ended(int status) {
    ForkedCallResult result;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace

ForkedChild::ForkedChild(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("Could not fork.");
    if (child == 0) {
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    process_ = child;
}

ForkedChild::~ForkedChild() {
    if (reaped_) return;
    kill_now();
    wait();
}

void ForkedChild::kill_now() {
    if (!reaped_) ::kill(process_, SIGKILL);
}

ForkedCallResult ForkedChild::wait() {
    if (reaped_) return {};
    int status = 0;
    while (waitpid(process_, &status, 0) < 0) {
        if (errno != EINTR) break;
    }
    reaped_ = true;
    return how_it_ended(status);
}

}  // namespace platform
