// Where velumi-cli keeps the user topics when VELUMI is not set: beside the
// program only when an installation keeps them there already, else in the
// user's data directory. The program runs from an installation of its own, as
// an ordinary user (nobody) when the test runs as root, so that the
// installation cannot be written.

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/cli/cli_process.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;

// This one number serves as both user and group, in the chown of the home directory and in the
// switch made by the child process.
constexpr uid_t Nobody = 65534;

class TopicsPlace : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_DATA_SET();
        // Everyone may pass through the scratch directory; only its own
        // subdirectories say who may write.
        fs::permissions(root_.path(), fs::perms::owner_all | fs::perms::group_exec |
                                          fs::perms::others_exec | fs::perms::group_read |
                                          fs::perms::others_read);
        fs::create_directories(installation());
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("velumi.UT", 0) != 0 && name != "velumi-cli" && name[0] != '.') {
                fs::create_symlink(entry.path(), installation() / name);
            }
        }
        fs::copy_file(fs::path(VELUMI_BINARY_DIR) / "bin" / "velumi-cli",
                      installation() / "velumi-cli");
        fs::create_directories(home());
        if (::geteuid() == 0) {
            // The user's own directory belongs to the user.
            EXPECT_EQ(::chown(home().c_str(), Nobody, Nobody), 0);
        }
    }
    void TearDown() override {
        // A case skipped for want of the data set made no installation.
        std::error_code ignored;
        fs::permissions(installation(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    fs::path installation() const { return fs::path(root_.file("opt/versalume")); }
    fs::path home() const { return fs::path(root_.file("home")); }

    // Runs the installed velumi-cli with exactly this environment: the caller
    // names what it sets of HOME, XDG_DATA_HOME and VELUMI.
    CliRun runAsUser(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env) {
        // This replaces all the permission bits and is repeated for each run, so a test may open
        // the installation for writing in between.
        fs::permissions(installation(), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
        const std::string out = root_.file("out");
        const std::string err = root_.file("err");
        std::vector<std::string> argv{(installation() / "velumi-cli").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        // The environment is built from nothing but PATH and the given map, so HOME, XDG_DATA_HOME
        // or VELUMI of the test run itself cannot decide where the topics go.
        std::vector<std::string> envp{"PATH=/usr/bin:/bin"};
        for (const auto& [name, value] : env) {
            envp.push_back(name + "=" + value);
        }
        CliRun run;
        pid_t pid = fork();
        if (pid == 0) {
            // The capture files are opened before the change of user, since the scratch root gives
            // others no write permission. The open descriptors stay usable afterwards. The move to
            // / keeps a relative path from landing in the test's working directory.
            FILE* o = std::fopen(out.c_str(), "w");
            FILE* e = std::fopen(err.c_str(), "w");
            if (o == nullptr || e == nullptr || dup2(fileno(o), 1) < 0 || dup2(fileno(e), 2) < 0 ||
                chdir("/") != 0) {
                _exit(127);
            }
            // The order matters: setgroups and setgid need root's rights, which setuid gives up
            // for good.
            if (::geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)) {
                _exit(126);
            }
            // The pointers refer to the strings in argv and envp, which stay alive until execve
            // replaces the process. A null pointer has to end each list.
            std::vector<char*> cargv;
            for (std::string& a : argv) {
                cargv.push_back(a.data());
            }
            cargv.push_back(nullptr);
            std::vector<char*> cenv;
            for (std::string& v : envp) {
                cenv.push_back(v.data());
            }
            cenv.push_back(nullptr);
            execve(cargv[0], cargv.data(), cenv.data());
            // Reached only when execve fails. The child leaves through _exit, so that it neither
            // returns into the test runner nor flushes buffers copied from the parent.
            _exit(127);
        }
        int status = 0;
        // After a failed fork or a death by signal, the status keeps the value that CliRun started
        // with.
        if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
            run.status = WEXITSTATUS(status);
        }
        std::ifstream o(out);
        run.out.assign(std::istreambuf_iterator<char>(o), {});
        std::ifstream e(err);
        run.err.assign(std::istreambuf_iterator<char>(e), {});
        return run;
    }

    TempDir root_;
};

TEST_F(TopicsPlace, AnInstallationThatCannotBeWrittenSendsThemToTheDataDirectory) {
    // This directory does not exist yet, so the first add has to make it as well as versalume
    // inside it.
    const fs::path data = home() / "data";
    const std::map<std::string, std::string> env{{"HOME", home().string()},
                                                 {"XDG_DATA_HOME", data.string()}};
    CliRun added = runAsUser({"mytopic", "add", "Grace"}, env);
    ASSERT_EQ(added.status, 0) << added.err;
    // A second process lists the topic, so it must have been stored where a later run looks again.
    EXPECT_EQ(runAsUser({"mytopic", "list"}, env).out, "Grace\n");
    EXPECT_TRUE(fs::exists(data / "versalume" / "velumi.UTL"));
    EXPECT_TRUE(fs::exists(data / "versalume" / "velumi.UTX"));
    // Made for the user alone, and nothing beside the program.
    EXPECT_EQ(fs::status(data / "versalume").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(installation() / "velumi.UTL"));

    // Without XDG_DATA_HOME (or with one that is not absolute) the place is
    // ~/.local/share/versalume.
    for (const std::string xdg : {"", "relative/data"}) {
        std::map<std::string, std::string> plain{{"HOME", home().string()}};
        if (!xdg.empty()) {
            plain["XDG_DATA_HOME"] = xdg;
        }
        const std::string topic = xdg.empty() ? "Mercy" : "Peace";
        ASSERT_EQ(runAsUser({"mytopic", "add", topic}, plain).status, 0) << xdg;
        EXPECT_THAT(runAsUser({"mytopic", "list"}, plain).out, HasSubstr(topic)) << xdg;
    }
    EXPECT_TRUE(fs::exists(home() / ".local/share/versalume/velumi.UTL"));
}

TEST_F(TopicsPlace, AnInstallationThatKeepsItsTopicsBesideTheProgramGoesOnDoingSo) {
    // An earlier run put them beside the program.
    fs::permissions(installation(), fs::perms::owner_all, fs::perm_options::add);
    {
        TempDir io;
        EXPECT_EQ(std::system(("cd '" + io.path() + "' && VELUMI='" + installation().string() +
                               "' '" + (installation() / "velumi-cli").string() +
                               "' mytopic add Grace >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    ASSERT_TRUE(fs::exists(installation() / "velumi.UTL"));
    // New topics files are their maker's alone; an earlier release made them
    // readable by all, as the user here finds them.
    for (const char* name : {"velumi.UTL", "velumi.UTX"}) {
        fs::permissions(installation() / name,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
    }
    const std::map<std::string, std::string> env{{"HOME", home().string()},
                                                 {"XDG_DATA_HOME", (home() / "data").string()}};
    CliRun listed = runAsUser({"mytopic", "list"}, env);
    EXPECT_EQ(listed.out, "Grace\n") << listed.err;
    EXPECT_FALSE(fs::exists(home() / "data" / "versalume"));
}

TEST_F(TopicsPlace, VelumiNamesTheDirectoryAndItIsMadeWhenMissing) {
    // Two levels are missing here, one with a space in its name, and VELUMI gets a closing slash.
    // XDG_DATA_HOME is set too, to show that VELUMI goes before it.
    const fs::path chosen = home() / "my topics" / "velumi";
    const std::map<std::string, std::string> env{{"HOME", home().string()},
                                                 {"XDG_DATA_HOME", (home() / "data").string()},
                                                 {"VELUMI", chosen.string() + "/"}};
    ASSERT_EQ(runAsUser({"mytopic", "add", "Grace"}, env).status, 0);
    EXPECT_TRUE(fs::exists(chosen / "velumi.UTL"));
    EXPECT_FALSE(fs::exists(home() / "data" / "versalume"));
    EXPECT_FALSE(fs::exists(installation() / "velumi.UTL"));
}

}  // namespace
