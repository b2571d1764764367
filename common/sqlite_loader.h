#pragma once
// SQLite as the keyed files call it, loaded (dlopen of libsqlite3.so.0) when a
// file first needs it rather than at every start: a program that only reads
// the shipped indexes (velumi-cli's reads and searches) never needs it, and
// mapping the library costs a short command a quarter of its start. The calls
// keep SQLite's own names; this header turns them into calls through the
// loaded library. When the library cannot be loaded, opening a database fails
// with the loader's reason as its error message, and nothing else is called.

#include <sqlite3.h>

namespace sqlite_loader {

#define VELUMI_SQLITE_FUNCTIONS(X)                                                                \
    X(bind_blob)                                                                                  \
    X(bind_int64)                                                                                 \
    X(bind_text) X(busy_timeout) X(changes) X(close_v2) X(column_blob) X(column_bytes)            \
        X(column_int64) X(column_type) X(config) X(errcode) X(errmsg) X(exec) X(extended_errcode) \
            X(file_control) X(finalize) X(initialize) X(open_v2) X(prepare_v3) X(reset) X(step)

// The functions, each with SQLite's own type (decltype names no symbol).
struct Api {
#define VELUMI_SQLITE_POINTER(name) decltype(&::sqlite3_##name) name = nullptr;
    VELUMI_SQLITE_FUNCTIONS(VELUMI_SQLITE_POINTER)
#undef VELUMI_SQLITE_POINTER
};

// The library's functions, loaded on the first call.
const Api& api();

}  // namespace sqlite_loader

#ifndef VELUMI_SQLITE_LOADER_ITSELF
#define sqlite3_bind_blob(...) ::sqlite_loader::api().bind_blob(__VA_ARGS__)
#define sqlite3_bind_int64(...) ::sqlite_loader::api().bind_int64(__VA_ARGS__)
#define sqlite3_bind_text(...) ::sqlite_loader::api().bind_text(__VA_ARGS__)
#define sqlite3_busy_timeout(...) ::sqlite_loader::api().busy_timeout(__VA_ARGS__)
#define sqlite3_changes(...) ::sqlite_loader::api().changes(__VA_ARGS__)
#define sqlite3_close_v2(...) ::sqlite_loader::api().close_v2(__VA_ARGS__)
#define sqlite3_column_blob(...) ::sqlite_loader::api().column_blob(__VA_ARGS__)
#define sqlite3_column_bytes(...) ::sqlite_loader::api().column_bytes(__VA_ARGS__)
#define sqlite3_column_int64(...) ::sqlite_loader::api().column_int64(__VA_ARGS__)
#define sqlite3_column_type(...) ::sqlite_loader::api().column_type(__VA_ARGS__)
#define sqlite3_config(...) ::sqlite_loader::api().config(__VA_ARGS__)
#define sqlite3_errcode(...) ::sqlite_loader::api().errcode(__VA_ARGS__)
#define sqlite3_errmsg(...) ::sqlite_loader::api().errmsg(__VA_ARGS__)
#define sqlite3_exec(...) ::sqlite_loader::api().exec(__VA_ARGS__)
#define sqlite3_extended_errcode(...) ::sqlite_loader::api().extended_errcode(__VA_ARGS__)
#define sqlite3_file_control(...) ::sqlite_loader::api().file_control(__VA_ARGS__)
#define sqlite3_finalize(...) ::sqlite_loader::api().finalize(__VA_ARGS__)
#define sqlite3_initialize(...) ::sqlite_loader::api().initialize(__VA_ARGS__)
#define sqlite3_open_v2(...) ::sqlite_loader::api().open_v2(__VA_ARGS__)
#define sqlite3_prepare_v3(...) ::sqlite_loader::api().prepare_v3(__VA_ARGS__)
#define sqlite3_reset(...) ::sqlite_loader::api().reset(__VA_ARGS__)
#define sqlite3_step(...) ::sqlite_loader::api().step(__VA_ARGS__)
#endif
