#pragma once
// One open keyed file: an SQLite database with the tables kf and kfmeta. Keys
// are BLOBs, so SQLite orders them byte by byte. The file keeps a position (the
// key last landed on, or before the first / after the last key) that the
// stepping calls move from.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/keyed_file_pages.h"
#include "common/name_list.h"
#include "common/sqlite_loader.h"
#include "common/status.h"

namespace keyed {

// Status codes beside 0 (success) and KfNotFound; stored nowhere.
inline constexpr int BadHandle = -1;
inline constexpr int CannotOpen = -2;
inline constexpr int NotKeyedFile = -3;
inline constexpr int NoSuchPair = -4;
inline constexpr int DatabaseError = -5;
inline constexpr int BadMode = -6;
inline constexpr int ReadOnlyFile = -7;
inline constexpr int DuplicateKey = -8;

// The kf table and the key length's row, as every keyed file holds them; stored
// in the files, so they must not change.
inline constexpr const char* KfTableSql =
    "CREATE TABLE kf(key BLOB PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";
inline constexpr const char* KfMetaTableSql = "CREATE TABLE kfmeta(name TEXT PRIMARY KEY, value)";
inline constexpr const char* KeyLengthName = "keylength";

// How long a read-write file waits for another program's transaction.
void setLockWait(int milliseconds);

// The status of a call (0, KfNotFound or one of the negative codes above), and
// for a failure its text and its code to decide by: SQLite's result codes are
// turned into codes here, so that nobody reads them from the text (which holds
// the file's path, and a path may hold any word).
struct Result {
    Result() = default;
    // The code follows from the status (a failure of SQLite's own is given its
    // code by the file that met it).
    Result(int callStatus, std::string text);
    Result(int callStatus, std::string text, StatusCode failure)
        : status(callStatus), error(std::move(text)), code(failure) {}

    int status = 0;
    std::string error;  // set when status is negative
    StatusCode code = StatusCode::Ok;
};

// The code of one of SQLite's result codes (primary or extended).
StatusCode codeOfSqlite(int rc);

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

class KeyedFile {
  public:
    // Opens path in one of the kfOpen modes; the file is usable when status is 0.
    static std::unique_ptr<KeyedFile> open(const std::string& path, int mode, Result& result);
    // Makes a new file of the given mode (before the umask).
    static Result create(const std::string& path, int keyLength, int mode = 0666);

    Result find(std::string& key, std::uint32_t& value, bool below);
    Result first(std::string& key, std::uint32_t& value);
    Result last(std::string& key, std::uint32_t& value);
    Result next(std::string& key, std::uint32_t& value);
    Result prev(std::string& key, std::uint32_t& value);
    // Every key in order, in one read of the file.
    Result keys(NameList& keys);
    // Every key in order with its value, in one read of the file.
    Result entries(NameList& keys, std::vector<std::uint32_t>& values);
    // Calls visit with each entry from the least key >= from on, in order,
    // until it returns false or the keys end; the key is valid during the call.
    using Visit = std::function<bool(std::string_view key, std::uint32_t value)>;
    Result each(std::string_view from, const Visit& visit);
    Result insert(const std::string& key, std::uint32_t value);
    Result remove(const std::string& key, std::uint32_t value);
    // Commits the changes made since the last flush; they are on disk then.
    // Also ends a walk in progress, so that the file is no longer held for reading.
    Result flush();
    // A number that changes when another connection commits a change to the file.
    Result version(std::uint64_t& version);
    // The file's own change counter (bytes 24 to 27 of an SQLite file): every
    // program that commits a change to the file moves it on, by one for each
    // change, and it stays with the file from one program to the next.
    Result changeCounter(std::uint32_t& counter);
    // A named number kept in the file beside its entries (a kfmeta row; the
    // key length is one); found is false when the file holds none of the name.
    Result meta(const char* name, std::int64_t& value, bool& found);
    // Sets it as part of the change under way, committed by the next flush().
    Result setMeta(const char* name, std::int64_t value);

    ~KeyedFile();
    KeyedFile(const KeyedFile&) = delete;
    KeyedFile& operator=(const KeyedFile&) = delete;

  private:
    enum class Place { BeforeFirst, AtKey, AfterLast };

    KeyedFile() = default;
    bool prepare(Result& result);
    // The statement in slot, compiled from sql on first use; null when it cannot be.
    sqlite3_stmt* statement(Statement& slot, const char* sql);
    // Keys are C strings cut to the file's key length.
    std::string cut(const std::string& key) const;
    // Steps s once; lands on its row (0), or reports KfNotFound / an error.
    Result land(sqlite3_stmt* s, std::string& key, std::uint32_t& value);
    Result failure(int status) const;
    // The result of a PageTree call, landed as land() lands.
    Result fromTree(int status, std::string& key, std::uint32_t& value);
    // The entry after (before) the place, from the tree.
    Result treeStep(bool forward, std::string& key, std::uint32_t& value);
    void stopCursors();
    // Every key read straight from the pages of a read-write file, under a
    // read of SQLite's that holds the file as it is. True when that answered
    // (result: success, or why the read could not begin); false, with keys
    // left empty, when the file is not in the form PageTree reads.
    bool keysFromPages(NameList& keys, std::vector<std::uint32_t>* values, Result& result);
    Result readKeys(NameList& keys, std::vector<std::uint32_t>* values);
    // Changes gather in one transaction until flush or close, so that a run
    // of inserts costs one sync rather than one each.
    bool beginChange(Result& result);

    // A read-only file is read from its pages when it has the usual form
    // (tree_), else through SQLite (db_).
    std::unique_ptr<PageTree> tree_;
    bool treeAtCurrent_ = false;  // the tree stands on current_
    Database db_;
    bool readOnly_ = true;
    std::size_t keyLength_ = 0;
    Place place_ = Place::BeforeFirst;
    std::string current_;
    Statement atLeast_, below_, after_, before_, first_, last_, insert_, remove_, version_, meta_,
        setMeta_;
    // The forward walk is kept open, so that kfNext after kfNext is one step of
    // SQLite's cursor rather than a new search.
    sqlite3_stmt* walking_ = nullptr;
    bool changing_ = false;
};

}  // namespace keyed
