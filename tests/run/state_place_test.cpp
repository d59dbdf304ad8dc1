// Which programs keep their state in the user's folders, and how those folders are found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "run/program_dir.h"
#include "platform/user_folders.h"

namespace {

TEST(StatePlace, AProgramFolderIsTheStateFolderOnlyWhenWritableAndNotTheInstallFolder)
{
    struct Case {
        const char* program_dir;
        bool writable;
        // Given with or without a trailing slash; the rows for "/usr/local/bin" and
        // "/usr/local/bin/" expect the same answer. Empty means that no install folder is known,
        // so a writable program folder keeps its state.
        const char* installed_bindir;
        bool in_user_folders;
    };
    // The rows for "/usr/local/bin2/" and "/usr/local/" hold the comparison to whole paths: a
    // plain prefix test would take the first for the install folder, and a looser one its parent.
    const Case cases[] = {
        {"/home/u/zarn/", true, "/usr/local/bin", false},   // a portable copy
        {"/opt/zarn/", false, "/usr/local/bin", true},      // closed to the user
        {"/usr/local/bin/", true, "/usr/local/bin", true},  // root, installed program
        {"/usr/local/bin/", true, "/usr/local/bin/", true},
        {"/usr/local/bin2/", true, "/usr/local/bin", false},
        {"/usr/local/", true, "/usr/local/bin", false},
        {"/usr/bin/", true, "", false},  // no install folder known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state_in_user_folders(c.program_dir, c.writable, c.installed_bindir), c.in_user_folders)
            << c.program_dir << " writable " << c.writable << " bindir " << c.installed_bindir;
    }
}

// Sets environment variables for one case and puts the old values back afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values)
    {
        for (const auto& [name, value] : values) {
            // The value is copied into saved_ before set runs, because setenv or unsetenv may
            // invalidate the pointer that getenv returned.
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            set(name, value);
        }
    }
    // Variables that were unset before are stored as nullopt, so they are removed again here and
    // not left behind as empty strings.
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            set(name, value);
        }
    }

private:
    static void set(const std::string& name, const std::optional<std::string>& value)
    {
        if (value) {
            // The 1 asks setenv to overwrite; with 0 a variable that already exists would keep its
            // old value.
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(StatePlace, UserFoldersFollowTheXdgVariablesThenTheHomeFolder)
{
    // nullopt leaves a variable unset, while "" sets it to nothing. Both are expected to fall back
    // to the home folder.
    struct Case {
        std::optional<std::string> xdg_data;
        std::optional<std::string> xdg_config;
        std::optional<std::string> home;
        const char* data;
        const char* config;
    };
    const Case cases[] = {
        {"/x/data", "/x/config", "/home/u", "/x/data", "/x/config"},
        {"/x/data/", "/x/config//", "/home/u", "/x/data", "/x/config"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {"", "", "/home/u/", "/home/u/.local/share", "/home/u/.config"},
        // A relative path is to be ignored, as if the variable were unset.
        {"relative/data", "relative/config", "/home/u", "/home/u/.local/share", "/home/u/.config"},
        {std::nullopt, std::nullopt, "/", "/.local/share", "/.config"},
    };
    for (const Case& c : cases) {
        // The object lives for one pass of the loop, so each case starts from the original
        // environment. The expectations hold only if the folder functions look at the variables on
        // every call instead of remembering the first answer.
        ScopedEnvironment env({{"XDG_DATA_HOME", c.xdg_data}, {"XDG_CONFIG_HOME", c.xdg_config}, {"HOME", c.home}});
        EXPECT_EQ(platform::user_data_directory(), c.data);
        EXPECT_EQ(platform::user_config_directory(), c.config);
    }
}

}  // namespace
