// Running the program on POSIX: fork, exec and a polled wait with a deadline; the
// unprivileged runs switch the child to the user "nobody", and the runs with a file size
// limit put the program under RLIMIT_FSIZE.
#include "support/sandbox.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// Repeats until everything is written, as one write may take only a part; on an error other than
// EINTR the rest is dropped.
void write_all(int fd, const char* data, ssize_t count)
{
    while (count > 0) {
        ssize_t written = write(fd, data, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        count -= written;
    }
}

// Copies both pipes to standard output and error until both are closed.
void pass_on(int out_pipe, int err_pipe)
{
    // Both pipes are watched at once: reading one to its end first could leave the program blocked
    // on the other when that is full.
    struct pollfd pipes[2] = {{out_pipe, POLLIN, 0}, {err_pipe, POLLIN, 0}};
    const int targets[2] = {1, 2};
    int open_pipes = 2;
    while (open_pipes > 0) {
        if (poll(pipes, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not POLLIN alone: a closed pipe may report just POLLHUP,
            // and the read then returns 0.
            if (pipes[i].fd < 0 || pipes[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(pipes[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                write_all(targets[i], buffer, got);
            } else if (got == 0 || errno != EINTR) {
                close(pipes[i].fd);
                // poll skips entries with a negative descriptor, so the closed pipe can stay in
                // the array.
                pipes[i].fd = -1;
                --open_pipes;
            }
        }
    }
}

// In the forked child, whose standard output and error are already their files: the
// program runs in a process of its own under RLIMIT_FSIZE, which would cut those files
// too, so its output comes back through pipes and this process, free of the limit, writes
// it on. Exits as the program did; the program dies with this process (a run stopped
// after its time limit leaves nothing running).
[[noreturn]] void exec_with_file_size_limit(char* const* argv, uint64_t most_bytes)
{
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
        _exit(126);
    }
    pid_t program = fork();
    if (program < 0) {
        _exit(126);
    }
    if (program == 0) {
        struct rlimit limit {};
        // Set after the fork, so that it binds the program and not the process that writes its
        // output on. The hard limit goes down too, which keeps an unprivileged program from
        // raising it again.
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(most_bytes);
        // The ignored signal and the limit both survive execv. With SIGXFSZ at its default, the
        // first write past the limit would kill the program instead of failing.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || signal(SIGXFSZ, SIG_IGN) == SIG_ERR
            || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(126);
        }
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
            close(fd);
        }
        execv(argv[0], argv);
        _exit(127);
    }
    // While this process held a write end open, read would never report the end and pass_on would
    // not return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    // Drained before the wait: a program blocked on a full pipe would never exit.
    pass_on(out_pipe[0], err_pipe[0]);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    // Dies by the same signal, so that run_with sees a signal death and reports -1 rather than an
    // exit code.
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

// The streams go through files in the sandbox's root, outside the collection, so the parent only
// has to wait and then read them. A child that fails before the program starts ends with 125
// (privileges not dropped), 126 (other preparation) or 127 (exec), and these reach the test as
// ordinary exit codes.
ProgramResult Sandbox::run_with(const std::vector<std::string>& args, const std::string* input,
                                const fs::path& working_dir, int timeout_seconds, bool unprivileged,
                                const Environment* environment, uint64_t file_size_limit) const
{
    constexpr uid_t NOBODY = 65534;
    // A test run that is not root is unprivileged already and needs no switch.
    bool drop_root = unprivileged && geteuid() == 0;
    if (drop_root) {
        std::error_code ignored;
        // The root folder must belong to the user too, since the child creates its output files
        // there after the switch. lchown changes a link itself, not its target, which may lie
        // outside. Repeated on each such run, as tests may have added files as root since.
        if (lchown(root().c_str(), NOBODY, NOBODY) != 0) {
            throw std::runtime_error("cannot hand the sandbox over");
        }
        for (auto it = fs::recursive_directory_iterator(root(), ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored)) {
            if (lchown(it->path().c_str(), NOBODY, NOBODY) != 0) {
                throw std::runtime_error("cannot hand the sandbox over");
            }
        }
    }
    fs::path in_path = root() / "stdin.txt";
    fs::path out_path = root() / "stdout.txt";
    fs::path err_path = root() / "stderr.txt";
    write_file(in_path, input != nullptr ? *input : std::string());
    fs::path cwd = working_dir.empty() ? collection() : working_dir;

    std::vector<std::string> argv_text;
    argv_text.push_back(program_path().string());
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    // These point into argv_text, which must not grow from here on: a reallocation would leave
    // them dangling.
    std::vector<char*> argv;
    for (auto& a : argv_text) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // The order matters: after setuid the process may no longer change its groups. It comes
        // before chdir and open, so that those already meet the user's permissions.
        if (drop_root && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(125);
        }
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        if (environment != nullptr) {
            for (const auto& [name, value] : *environment) {
                // Changes only the child's copy; execv hands it to the program, and the tests' own
                // environment stays as it was.
                int changed = value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
                if (changed != 0) {
                    _exit(126);
                }
            }
        }
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) {
            _exit(126);
        }
        // With descriptor 0 closed, a read from it fails instead of reporting the end of input.
        if (input != nullptr) {
            dup2(in, 0);
        } else {
            close(0);
        }
        dup2(out, 1);
        dup2(err, 2);
        // Does not return, so the execv below serves only runs without a limit.
        if (file_size_limit != 0) {
            exec_with_file_size_limit(argv.data(), file_size_limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }

    ProgramResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which leads to the deadline check and a
        // short sleep.
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The second waitpid blocks until the child is gone and reaps it. What it wrote up to
            // then is still returned, and exit_code keeps its initial -1.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.out = read_file(out_path);
            result.err = read_file(err_path) + "\n[harness: program killed after timeout]\n";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    return result;
}

}  // namespace testing_support
