#include "support/sandbox.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/crc_forge.h"

namespace fs = std::filesystem;

namespace testing_support {

Sandbox::Sandbox() : temp_("zarn-e2e")
{
    fs::create_directories(program_dir());
    fs::create_directories(collection());
    fs::copy_file(ZARN_PROGRAM_PATH, program_path());
}

void Sandbox::write(const std::string& relative, const std::string& bytes) const
{
    write_file(collection() / relative, bytes);
}

void Sandbox::write(const std::string& relative, const std::vector<uint8_t>& bytes) const
{
    write_file(collection() / relative, bytes);
}

std::string Sandbox::read(const std::string& relative) const { return read_file(collection() / relative); }

bool Sandbox::exists(const std::string& relative) const { return fs::exists(collection() / relative); }

void Sandbox::write_program_file(const std::string& name, const std::string& bytes) const
{
    write_file(program_dir() / name, bytes);
}

std::string Sandbox::read_program_file(const std::string& name) const { return read_file(program_dir() / name); }

bool Sandbox::program_file_exists(const std::string& name) const { return fs::exists(program_dir() / name); }

ProgramResult Sandbox::run(const std::vector<std::string>& args, const std::string& input,
                           const fs::path& working_dir, int timeout_seconds) const
{
    return run_with(args, &input, working_dir, timeout_seconds);
}

ProgramResult Sandbox::run_unprivileged(const std::vector<std::string>& args) const
{
    return run_with(args, nullptr, {}, 60, true);
}

ProgramResult Sandbox::run_unprivileged(const std::vector<std::string>& args, const Environment& environment) const
{
    return run_with(args, nullptr, {}, 60, true, &environment);
}

ProgramResult Sandbox::run_stdin_closed(const std::vector<std::string>& args) const
{
    return run_with(args, nullptr, {}, 60);
}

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

std::vector<TreeFile> Sandbox::tree(const fs::path& dir) const
{
    fs::path base = dir.empty() ? collection() : dir;
    std::vector<TreeFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        if (entry.is_regular_file()) {
            std::string bytes = read_file(entry.path());
            files.push_back({fs::relative(entry.path(), base).generic_string(),
                             crc32_of(bytes.data(), bytes.size()), bytes.size()});
        }
    }
    std::sort(files.begin(), files.end(), [](const TreeFile& a, const TreeFile& b) { return a.path < b.path; });
    return files;
}

std::map<std::pair<uint32_t, uint64_t>, int> content_counts(const std::vector<TreeFile>& files)
{
    std::map<std::pair<uint32_t, uint64_t>, int> counts;
    for (const auto& f : files) {
        ++counts[{f.crc, f.size}];
    }
    return counts;
}

}  // namespace testing_support

namespace testing_support {

::testing::AssertionResult nothing_lost(const std::vector<TreeFile>& before, const std::vector<TreeFile>& after)
{
    auto was = content_counts(before);
    auto now = content_counts(after);
    std::string problems;
    for (const auto& [content, count] : was) {
        auto found = now.find(content);
        int now_count = found == now.end() ? 0 : found->second;
        if (now_count != count) {
            char line[96];
            std::snprintf(line, sizeof line, "content %08x (%llu bytes): %d before, %d after\n", content.first,
                          static_cast<unsigned long long>(content.second), count, now_count);
            problems += line;
        }
    }
    if (problems.empty()) {
        return ::testing::AssertionSuccess();
    }
    std::string listing = "after:\n";
    for (const auto& f : after) {
        listing += "  " + f.path + "\n";
    }
    return ::testing::AssertionFailure() << problems << listing;
}

}  // namespace testing_support
