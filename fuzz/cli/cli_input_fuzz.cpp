// velumi-cli's arguments and session lines, and reference texts, over a small
// data set. The input is split at its first NUL byte: what comes before is the
// command line (its words split at newlines), what follows is the session read
// from standard input. Whatever the bytes, the run ends with an exit status of
// 0 to 3 or 5 and writes valid UTF-8; over the sound data set nothing stops it (an
// input that names another directory is passed over). Every line of the input is also parsed as a
// reference, and a reference parsed is one the version can name.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "cli/text_out.h"
#include "common/keyed_file.h"
#include "common/messages.h"
#include "common/program_path.h"
#include "fuzz/fuzz_scratch.h"
#include "store/bible.h"
#include "tools/data_writer.h"

namespace {

struct Stopped {};

const std::string& dataSet() {
    static const std::string dir = [] {
        std::string d = fuzzScratchDir("cli");
        datawriter::Version kjv{
            "kjv",
            "Authorized Version",
            datawriter::standardBookNames(),
            {
                {1,
                 1,
                 {"In the beginning God created the heaven and the earth.", "", "And God said."},
                 ""},
                {1, 2, {"Thus the heavens and the earth were finished."}, ""},
                {65, 1, {"Jude, the servant.", "Mercy unto you.", "Beloved."}, ""},
            },
            false};
        std::string error;
        if (!datawriter::writeVersion(d, kjv, nullptr, &error) ||
            !datawriter::writeTopics(d, {{"Light", {{1, 1, 3}}}}, nullptr, &error) ||
            !datawriter::writeDictionary(d, {{"Abraham", "Father of many."}}, nullptr, &error)) {
            std::abort();
        }
        // The user's topics change in a directory of their own.
        ::mkdir((d + "/topics").c_str(), 0700);
        ::setenv("VELUMI", (d + "/topics").c_str(), 1);
        return d;
    }();
    return dir;
}

bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const std::size_t extra = c < 0x80             ? 0
                                  : (c & 0xE0) == 0xC0 ? 1
                                  : (c & 0xF0) == 0xE0 ? 2
                                  : (c & 0xF8) == 0xF0 ? 3
                                                       : 9;
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += 1 + extra;
    }
    return true;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& dir = dataSet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string line = input.substr(0, nul);
    const std::string session = nul == std::string::npos ? "" : input.substr(nul + 1);
    if (session.size() > 2000 || line.size() > 1000) {
        return 0;  // a long session only repeats what short ones do
    }
    // The runs stay on the small data set: another directory could hold any
    // files, and the store stops the program on some of them, as it must.
    if (input.find("--dir") != std::string::npos) {
        return 0;
    }

    std::vector<std::string> words{"velumi-cli", "--dir", dir};
    if (!line.empty()) {
        for (const std::string& word : splitLines(line)) {
            words.push_back(word);
        }
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);

    setBeforeExitHook([] { throw Stopped{}; });
    // The session comes through a pipe, as standard input would bring it.
    int fds[2];
    if (::pipe(fds) != 0 ||
        ::write(fds[1], session.data(), session.size()) != static_cast<ssize_t>(session.size())) {
        std::abort();
    }
    ::close(fds[1]);
    FdLineInput in(fds[0]);
    StringTextOut out, err;
    int status = 0;
    try {
        status = runCli(static_cast<int>(words.size()), argv.data(), in, out, err);
        // 4 (output not written) cannot happen into a string; 5 is a long
        // phrase search answered No.
        if (status < 0 || status > 5 || status == 4) {
            std::abort();
        }
    } catch (const Stopped&) {
        for (KfHandle h = 0; h < 64; ++h) {
            kfClose(h);  // what the stopped run left open
        }
    }
    ::close(fds[0]);
    setBeforeExitHook(nullptr);
    setMessageSink(nullptr);
    if (!validUtf8(out.text()) || !validUtf8(err.text())) {
        std::abort();
    }

    // The reference parser on every line, as typed into a field.
    setProgramPath(dir + "/velumi");
    static Bible* bible = nullptr;
    if (bible == nullptr) {
        bible = new Bible("kjv", BibleOpening::OnDemand);
    }
    for (const std::string& text : splitLines(line + "\n" + session)) {
        Reference ref;
        if (bible->parseReference(ref, text)) {
            if (ref.book < 1 || ref.book > bible->nBooks() || ref.chapter == 0) {
                std::abort();
            }
        }
    }
    return 0;
}
