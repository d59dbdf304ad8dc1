// Running the program on POSIX: fork, exec and a polled wait with a deadline; the
// unprivileged runs switch the child to the user "nobody".
#include "support/sandbox.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

ProgramResult Sandbox::run_with(const std::vector<std::string>& args, const std::string* input,
                                const fs::path& working_dir, int timeout_seconds, bool unprivileged,
                                const Environment* environment) const
{
    constexpr uid_t NOBODY = 65534;
    bool drop_root = unprivileged && geteuid() == 0;
    if (drop_root) {
        std::error_code ignored;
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
        if (drop_root && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) {
            _exit(125);
        }
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        if (environment != nullptr) {
            for (const auto& [name, value] : *environment) {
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
        if (input != nullptr) {
            dup2(in, 0);
        } else {
            close(0);
        }
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }

    ProgramResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
        if (std::chrono::steady_clock::now() > deadline) {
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
