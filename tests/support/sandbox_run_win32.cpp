// Running the program on Windows (and so under wine): CreateProcessA with files for the
// three standard streams, a wait with a deadline, and the console text read back as a
// text stream reads it (CR LF as LF).
#include "support/sandbox.h"

#include <stdexcept>
#include <windows.h>

namespace fs = std::filesystem;

namespace testing_support {

namespace {

// One argument quoted as the C run-time's command-line parser takes it apart again:
// backslashes are literal except before a quote, where they are doubled.
std::string quoted(const std::string& arg)
{
    // Without blanks or quotes an argument passes as it is, backslashes included. An empty one
    // must become a pair of quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        return arg;
    }
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character decides their number. One before a
        // quote becomes 1 * 2 + 1 = 3, two for itself and one to escape the quote; one before a
        // letter stays one.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end stand before the closing quote, so they are doubled to keep it from
    // being escaped.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

HANDLE inheritable(const fs::path& path, bool for_writing)
{
    // TRUE makes the handle inheritable; the program gets it only because CreateProcessA is also
    // told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE handle = CreateFileA(path.string().c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open " + path.string() + " for the program");
    }
    return handle;
}

// Drops a CR only directly before an LF: a lone CR stays, and CR CR LF becomes CR LF.
std::string as_text_reader_sees_it(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace

ProgramResult Sandbox::run_with(const std::vector<std::string>& args, const std::string* input,
                                const fs::path& working_dir, int timeout_seconds, bool unprivileged,
                                const Environment* environment, uint64_t file_size_limit) const
{
    // Options that exist on POSIX only are refused before any file is written, so that a test
    // cannot pass without the condition it asked for.
    if (unprivileged) {
        throw std::runtime_error("unprivileged runs exist on POSIX only");
    }
    if (file_size_limit != 0) {
        throw std::runtime_error("a file size limit exists on POSIX only");
    }
    if (environment != nullptr) {
        throw std::runtime_error("a changed environment is given to unprivileged runs only");
    }
    fs::path in_path = root() / "stdin.txt";
    fs::path out_path = root() / "stdout.txt";
    fs::path err_path = root() / "stderr.txt";
    write_file(in_path, input != nullptr ? *input : std::string());
    fs::path cwd = working_dir.empty() ? collection() : working_dir;

    // The program's own path comes first, as the C run-time takes argv[0] from the command line.
    std::string command_line = quoted(program_path().string());
    for (const auto& arg : args) {
        command_line += " " + quoted(arg);
    }
    HANDLE in = input != nullptr ? inheritable(in_path, false) : nullptr;
    HANDLE out = inheritable(out_path, true);
    HANDLE err = inheritable(err_path, true);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;  // none: standard input closed
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // wine refuses a start now and then on a loaded machine, and takes the next one.
    BOOL started = FALSE;
    DWORD start_error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) {
            Sleep(200);
        }
        // The command line is passed as a writable buffer, as the call's signature demands. The
        // null environment lets the program inherit that of the tests.
        started = CreateProcessA(program_path().string().c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                 nullptr, cwd.string().c_str(), &startup, &process);
        // Fetched at once, because the calls that follow may overwrite the thread's last error.
        start_error = started ? 0 : GetLastError();
    }
    // The tests' own handles are closed whether or not the start worked; a started program holds
    // its inherited copies.
    if (in != nullptr) {
        CloseHandle(in);
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!started) {
        throw std::runtime_error("cannot start " + program_path().string() + " (error " + std::to_string(start_error) +
                                 ")");
    }
    CloseHandle(process.hThread);

    ProgramResult result;
    // Kept apart from the exit code, since a terminated process reports the 1 given below, which a
    // program may also return by itself.
    bool killed = false;
    // The wait takes milliseconds: 60 seconds become 60000.
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout_seconds) * 1000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        // TerminateProcess only begins the end; waiting for it makes sure the program has stopped
        // writing before its output is read.
        WaitForSingleObject(process.hProcess, INFINITE);
        killed = true;
    }
    DWORD exit_code = 0;
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hProcess);
    // The unsigned code is stored as an int, so values from 0x80000000 up appear negative.
    result.exit_code = killed ? -1 : static_cast<int>(exit_code);
    result.out = as_text_reader_sees_it(read_file(out_path));
    result.err = as_text_reader_sees_it(read_file(err_path));
    if (killed) {
        result.err += "\n[harness: program killed after timeout]\n";
    }
    return result;
}

}  // namespace testing_support
