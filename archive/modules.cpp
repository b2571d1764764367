#include "archive/modules.h"

bool isProgramFile(std::string_view name) {
    return name == ReaderProgram || name == "velumi-cli" || name == "installer";
}
