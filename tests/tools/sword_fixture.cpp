/*
 * Builds small SWORD libraries on disk by writing a source text, running a command-line importer
 * over it and then adding the conf file that describes the result. buildSwordModule does this for
 * a given SwordModule; addGbfTestVersion calls it in a scratch tree and hands that tree to
 * mkdata::run within the same process. Errors travel up as text, so each step runs only after the
 * one before it returned an empty string.
 */
#include "tests/tools/sword_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tools/mkdata.h"

namespace testdata {

namespace {

// True only for exit status 0. The command goes through the shell unquoted, so paths, names and
// options must hold no blanks or shell characters.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

std::string buildSwordModule(const std::string& root, const SwordModule& m) {
    const std::string data = root + "/modules/" + m.dataDir;
    // Cuts at the last slash: "texts/rawtext/gbftest/" creates the gbftest directory itself, while
    // a dataDir without a closing slash would get only its parent.
    std::filesystem::create_directories(data.substr(0, data.rfind('/')));
    std::filesystem::create_directories(root + "/mods.d");
    const std::string tool = m.tool;
    const std::string source = root + "/" + m.name + (tool == "osis2mod" ? ".xml" : ".imp");
    writeFile(source, m.source);
    // osis2mod wants the output path before the source; the imp tools take the source first and
    // the output after -o.
    const std::string command = tool == "osis2mod"
                                    ? tool + " " + data + " " + source + " " + m.options
                                    : tool + " " + source + " " + m.options + " -o " + data;
    const bool made = run(command);
    // Removed before the result is tested, so a failed import leaves no source behind either.
    std::filesystem::remove(source);
    if (!made) {
        return tool + " failed for " + m.name;
    }
    std::string conf = m.conf;
    if (conf.find("Encoding") == std::string::npos) {
        conf += "Encoding=UTF-8\n";
    }
    if (conf.find("Versification=") == std::string::npos) {
        conf += "Versification=KJV\n";
    }
    writeFile(root + "/mods.d/" + m.name + ".conf",
              "[" + std::string(m.name) + "]\nDataPath=./modules/" + m.dataDir + "\n" + conf);
    return {};
}

const SwordModule GbfTestModule{
    "GbfTest",
    "imp2vs",
    "",
    "texts/rawtext/gbftest/",
    "ModDrv=RawText\nSourceType=GBF\nDescription=GBF Test Bible\nLang=en\n",
    "$$$Gen.1.1\nIn the beginning<WH7225> God<WH430> created<WH1254><WTH8804> the "
    "heaven<RF>Or, the skies<Rf> and the earth.<CM>\n"
    "$$$Gen.1.2\n<FI>And<Fi> the earth<WH776> was without form<RF>Heb. emptiness<Rf>.\n"
    "$$$John.3.16\nFor God<WG2316> so loved<WG25><WTG5656> the world.\n"};

std::string addGbfTestVersion(const std::string& dir) {
    TempDir tree;
    if (std::string failed = buildSwordModule(tree.path(), GbfTestModule); !failed.empty()) {
        return failed;
    }
    std::ostringstream out, err;
    // Reads the module out of tree, which therefore has to outlive this call.
    if (mkdata::run({"--out", dir, "--module", "GbfTest", "--sword-path", tree.path()}, out, err) !=
        mkdata::ExitBuilt) {
        return "velumi-mkdata --module GbfTest failed: " + err.str();
    }
    return {};
}

}  // namespace testdata
