// Loads SQLite on first use (common/sqlite_loader.h). Only this file names
// SQLite's functions as symbols, and only through dlsym.

#define VELUMI_SQLITE_LOADER_ITSELF
#include "common/sqlite_loader.h"

#include <dlfcn.h>

#include <string>

namespace sqlite_loader {

namespace {

// Why the library could not be had, for the stand-ins below.
std::string& failure() {
    static std::string why;
    return why;
}

// Without the library: set-up succeeds and does nothing, opening fails with
// the reason, and the reason is the message of every handle.
int noConfig(int, ...) {
    return SQLITE_OK;
}
int noInitialize() {
    return SQLITE_OK;
}
int noOpen(const char*, sqlite3** db, int, const char*) {
    *db = nullptr;
    return SQLITE_CANTOPEN;
}
const char* noMessage(sqlite3*) {
    return failure().c_str();
}
int noCode(sqlite3*) {
    return SQLITE_CANTOPEN;
}

Api load() {
    Api api;
    void* library = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
    bool whole = library != nullptr;
#define VELUMI_SQLITE_LOOKUP(name)                                                           \
    if (whole) {                                                                             \
        api.name = reinterpret_cast<decltype(api.name)>(::dlsym(library, "sqlite3_" #name)); \
        whole = api.name != nullptr;                                                         \
    }
    VELUMI_SQLITE_FUNCTIONS(VELUMI_SQLITE_LOOKUP)
#undef VELUMI_SQLITE_LOOKUP
    if (whole) {
        return api;
    }
    const char* why = ::dlerror();
    failure() = std::string("SQLite (libsqlite3.so.0) cannot be loaded") +
                (why != nullptr ? std::string(": ") + why : std::string());
    Api none;
    none.config = noConfig;
    none.initialize = noInitialize;
    none.open_v2 = noOpen;
    none.errmsg = noMessage;
    none.errcode = noCode;
    none.extended_errcode = noCode;
    return none;
}

}  // namespace

const Api& api() {
    static const Api loaded = load();
    return loaded;
}

}  // namespace sqlite_loader
