/*
 * Starts the built program in a child process with its three standard streams tied to files in a
 * temporary directory, then reads the two output files into a CliRun. Because these are files and
 * not pipes, long output cannot block the child while the parent waits. The directory lives until
 * runCli returns, so the files are read before it goes.
 */
#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path programFile() {
    return fs::path(VELUMI_BINARY_DIR) / "bin" / "velumi-cli";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<std::string> CliRun::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

fs::path dataDir() {
    return fs::path(VELUMI_DATA_DIR);
}

bool haveDataSet() {
    return fs::exists(dataDir() / "kjv.ref") && fs::exists(programFile());
}

CliRun runCli(const std::vector<std::string>& args, const fs::path& topicsDir,
              const std::string& input, const fs::path& dir) {
    TempDir io;
    fs::path inFile = fs::path(io.file("in"));
    fs::path outFile = fs::path(io.file("out"));
    fs::path errFile = fs::path(io.file("err"));
    std::ofstream(inFile, std::ios::binary) << input;

    std::vector<std::string> argv{programFile().string(), "--dir", dir.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& arg : argv) {
        // Borrowed pointers: argv must not change from here until execv.
        cargv.push_back(arg.data());
    }
    cargv.push_back(nullptr);

    CliRun run;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(inFile.c_str(), O_RDONLY);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("VELUMI", topicsDir.c_str(), 1);
        // The probe files of the store go into the current directory.
        if (chdir(topicsDir.c_str()) != 0 && chdir(io.path().c_str()) != 0) {
            // Reached only when neither the topics directory nor the temporary one can be entered.
            _exit(127);
        }
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    int wstatus = 0;
    // A program ended by a signal keeps status -1, so it cannot pass for an ordinary exit.
    if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) {
        run.status = WEXITSTATUS(wstatus);
    }
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}
