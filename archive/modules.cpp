#include "archive/modules.h"

bool isInstallationFile(std::string_view name) {
    bool found = false;
    forEachInstallationFile([&](std::string_view file) { found = found || file == name; });
    return found;
}

bool isProgramFile(std::string_view name) {
    return name == ReaderProgram || name == "velumi-cli" || name == "installer";
}
