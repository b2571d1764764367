#include "common/keyed_file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/keyed_file.h"

namespace keyed {

namespace {

int lockWaitMs = 2000;

// The statements are this library's own; the names they use are stored in the files.

constexpr const char* AtLeastSql = "SELECT key,value FROM kf WHERE key>=?1 ORDER BY key";
constexpr const char* BelowSql = "SELECT key,value FROM kf WHERE key<?1 ORDER BY key DESC";
constexpr const char* AfterSql = "SELECT key,value FROM kf WHERE key>?1 ORDER BY key";
constexpr const char* BeforeSql = BelowSql;
constexpr const char* FirstSql = "SELECT key,value FROM kf ORDER BY key";
constexpr const char* LastSql = "SELECT key,value FROM kf ORDER BY key DESC";
constexpr const char* InsertSql = "INSERT INTO kf(key,value) VALUES(?1,?2)";
constexpr const char* RemoveSql = "DELETE FROM kf WHERE key=?1 AND value=?2";

// A path as the file: URI that SQLite takes, so that '?', '#' and '%' in a file
// name stay part of the name.
std::string uriOf(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string describe(sqlite3* db, const std::string& what) {
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// The code of a failure that SQLite met on db (out of memory when there is no db).
StatusCode codeOf(sqlite3* db) {
    return db ? codeOfSqlite(sqlite3_extended_errcode(db)) : StatusCode::IoError;
}

Statement compile(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    return Statement(s);
}

// SQLite is set up when a file first needs it: a program that reads only the
// shipped indexes never does.
void startSqlite() {
    static const bool started = [] {
        // No bulk page cache per connection: setting one up writes a header into
        // each of its 20 pages, and a program that opens a few files for one
        // query pays for that in page faults more than it gains.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)started;
}

// The connection's own handle of its main file, through which SQLite reads it.
sqlite3_file* mainFile(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
        return nullptr;
    }
    return file;
}

// Every key of the tree from the first into keys; the status that ended the
// walk (KfNotFound after the last key).
int collectKeys(PageTree& tree, NameList& keys, std::vector<std::uint32_t>* values) {
    int status = tree.first();
    while (status == 0) {
        keys.push_back(tree.key());
        if (values) {
            values->push_back(tree.value());
        }
        status = tree.next();
    }
    return status;
}

void bindKey(sqlite3_stmt* s, int index, const std::string& key) {
    // A non-null pointer even for the empty key: a null one would bind NULL.
    sqlite3_bind_blob(s, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

Result::Result(int callStatus, std::string text) : status(callStatus), error(std::move(text)) {
    switch (status) {
        case 0:
        case KfNotFound:
            code = StatusCode::Ok;
            break;
        case NoSuchPair:
            code = StatusCode::NotFound;
            break;
        case NotKeyedFile:
            code = StatusCode::Damaged;
            break;
        case BadHandle:
        case BadMode:
        case ReadOnlyFile:
        case DuplicateKey:
            code = StatusCode::Refused;
            break;
        default:
            code = StatusCode::IoError;
            break;
    }
}

StatusCode codeOfSqlite(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE:
            return StatusCode::Ok;
        case SQLITE_BUSY:
            return StatusCode::Busy;
        case SQLITE_LOCKED:
            return StatusCode::Locked;
        case SQLITE_FULL:
            return StatusCode::Full;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // a missing table: no keyed file
        case SQLITE_MISMATCH:
            return StatusCode::Damaged;
        case SQLITE_CANTOPEN:
            return StatusCode::Missing;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH:
            return StatusCode::Denied;
        case SQLITE_CONSTRAINT:
        case SQLITE_MISUSE:
        case SQLITE_RANGE:
        case SQLITE_TOOBIG:
            return StatusCode::Refused;
        default:  // SQLITE_IOERR, SQLITE_NOMEM, SQLITE_PROTOCOL, ...
            return StatusCode::IoError;
    }
}

Result KeyedFile::create(const std::string& path, int keyLength, int mode) {
    if (keyLength <= 0) {
        return {BadMode, "key length must be at least 1"};
    }
    startSqlite();
    // The file is made new (never through a link, never over a file that is
    // there); a caller that needs it whole or not at all builds it under a
    // scratch name and links it into place.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    static_cast<mode_t>(mode));
    if (fd < 0) {
        const int error = errno;
        return {CannotOpen, "cannot create " + path + ": " + std::strerror(error),
                codeOfErrno(error)};
    }
    ::close(fd);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uriOf(path).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                             nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) {
        Result r{CannotOpen, describe(raw, "cannot create " + path), codeOf(raw)};
        db.reset();
        std::remove(path.c_str());
        return r;
    }
    std::string sql = std::string("PRAGMA synchronous=FULL; BEGIN;") + KfTableSql + ";" +
                      KfMetaTableSql + ";" + "INSERT INTO kfmeta VALUES('" + KeyLengthName + "'," +
                      std::to_string(keyLength) + "); COMMIT;";
    if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        Result r{DatabaseError, describe(db.get(), "cannot create " + path), codeOf(db.get())};
        db.reset();
        std::remove(path.c_str());
        return r;
    }
    return {};
}

std::unique_ptr<KeyedFile> KeyedFile::open(const std::string& path, int mode, Result& result) {
    if ((mode & ~(KfReadOnly | KfShared)) != 0) {
        result = {BadMode, "unknown open mode " + std::to_string(mode)};
        return nullptr;
    }
    std::unique_ptr<KeyedFile> file(new KeyedFile);
    file->readOnly_ = (mode & KfReadOnly) != 0;
    if (file->readOnly_) {
        file->tree_ = PageTree::open(path);
        if (file->tree_) {
            file->keyLength_ = file->tree_->keyLength();
            result = {};
            return file;
        }
    }
    startSqlite();
    std::string uri = uriOf(path);
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (file->readOnly_) {
        // Immutable: no locks, no journal, no side files; the directory may be read-only.
        uri += "?mode=ro&immutable=1";
        flags |= SQLITE_OPEN_READONLY;
    } else {
        uri += (mode & KfShared) ? "?mode=rw" : "?mode=rw&nolock=1";
        flags |= SQLITE_OPEN_READWRITE;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, flags, nullptr);
    file->db_.reset(raw);
    if (rc != SQLITE_OK) {
        result = {CannotOpen, describe(raw, "cannot open " + path), codeOf(raw)};
        return nullptr;
    }
    if (!file->readOnly_) {
        sqlite3_busy_timeout(raw, lockWaitMs);
        sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    if (!file->prepare(result)) {
        result.error = path + " is not a keyed file: " + result.error;
        return nullptr;
    }
    result = {};
    return file;
}

bool KeyedFile::prepare(Result& result) {
    sqlite3* db = db_.get();
    Statement meta = compile(db, "SELECT value FROM kfmeta WHERE name=?1");
    if (!meta) {
        // A file SQLite cannot read at all, or one without the tables; the
        // code says which (another program's lock is not damage).
        const StatusCode code = codeOf(db);
        result = {NotKeyedFile, sqlite3_errmsg(db),
                  code == StatusCode::Ok ? StatusCode::Damaged : code};
        return false;
    }
    sqlite3_bind_text(meta.get(), 1, KeyLengthName, -1, SQLITE_STATIC);
    if (sqlite3_step(meta.get()) != SQLITE_ROW || sqlite3_column_int64(meta.get(), 0) <= 0) {
        const int rc = sqlite3_errcode(db);
        const bool failed = rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE;
        result = {NotKeyedFile, "no key length", failed ? codeOf(db) : StatusCode::Damaged};
        return false;
    }
    keyLength_ = static_cast<std::size_t>(sqlite3_column_int64(meta.get(), 0));
    // The other statements are compiled when first used: a look-up program that
    // opens several indexes for one query uses only a few of them.
    return true;
}

sqlite3_stmt* KeyedFile::statement(Statement& slot, const char* sql) {
    if (!slot) {
        slot = compile(db_.get(), sql);
    }
    return slot.get();
}

std::string KeyedFile::cut(const std::string& key) const {
    std::string k = key.substr(0, key.find('\0'));
    if (k.size() > keyLength_) {
        k.resize(keyLength_);
    }
    return k;
}

Result KeyedFile::failure(int status) const {
    return {status, sqlite3_errmsg(db_.get()), codeOf(db_.get())};
}

void KeyedFile::stopCursors() {
    if (walking_) {
        sqlite3_reset(walking_);
        walking_ = nullptr;
    }
}

Result KeyedFile::land(sqlite3_stmt* s, std::string& key, std::uint32_t& value) {
    int rc = sqlite3_step(s);
    Result r;
    if (rc == SQLITE_ROW) {
        const void* data = sqlite3_column_blob(s, 0);
        int size = sqlite3_column_bytes(s, 0);
        current_.assign(data ? static_cast<const char*>(data) : "", static_cast<std::size_t>(size));
        key = current_;
        value = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
        place_ = Place::AtKey;
    } else if (rc == SQLITE_DONE) {
        r.status = KfNotFound;
    } else {
        r = failure(DatabaseError);
    }
    // An ascending walk stays open for the next step, so that kfNext after
    // kfNext is one step of SQLite's cursor in one read rather than a new
    // search in a new read. On a file opened for writing the read it holds
    // ends with the walk, a change, kfFlush or kfClose.
    bool ascending = s == atLeast_.get() || s == after_.get() || s == first_.get();
    if (rc == SQLITE_ROW && ascending) {
        walking_ = s;
    } else {
        sqlite3_reset(s);
    }
    return r;
}

Result KeyedFile::fromTree(int status, std::string& key, std::uint32_t& value) {
    treeAtCurrent_ = status == 0;
    if (status == 0) {
        current_ = tree_->key();
        key = current_;
        value = tree_->value();
        place_ = Place::AtKey;
        return {};
    }
    if (status == KfNotFound) {
        return {KfNotFound, {}};
    }
    // The text SQLite gives for a damaged page.
    return {status, "database disk image is malformed", StatusCode::Damaged};
}

Result KeyedFile::treeStep(bool forward, std::string& key, std::uint32_t& value) {
    if (treeAtCurrent_) {
        return fromTree(forward ? tree_->next() : tree_->prev(), key, value);
    }
    // After an error the tree stands anywhere: it finds the place again.
    if (!forward) {
        return fromTree(tree_->below(current_), key, value);
    }
    int status = tree_->atLeast(current_);
    if (status == 0 && tree_->key() == current_) {
        status = tree_->next();
    }
    return fromTree(status, key, value);
}

Result KeyedFile::find(std::string& key, std::uint32_t& value, bool below) {
    if (tree_) {
        const std::string k = cut(key);
        Result r = fromTree(below ? tree_->below(k) : tree_->atLeast(k), key, value);
        if (r.status == KfNotFound) {
            place_ = below ? Place::BeforeFirst : Place::AfterLast;
        }
        return r;
    }
    stopCursors();
    sqlite3_stmt* s = below ? statement(below_, BelowSql) : statement(atLeast_, AtLeastSql);
    if (!s) {
        return failure(DatabaseError);
    }
    bindKey(s, 1, cut(key));
    Result r = land(s, key, value);
    if (r.status == KfNotFound) {
        place_ = below ? Place::BeforeFirst : Place::AfterLast;
    }
    return r;
}

Result KeyedFile::first(std::string& key, std::uint32_t& value) {
    if (tree_) {
        Result r = fromTree(tree_->first(), key, value);
        if (r.status == KfNotFound) {
            place_ = Place::BeforeFirst;
        }
        return r;
    }
    stopCursors();
    sqlite3_stmt* s = statement(first_, FirstSql);
    if (!s) {
        return failure(DatabaseError);
    }
    Result r = land(s, key, value);
    if (r.status == KfNotFound) {
        place_ = Place::BeforeFirst;
    }
    return r;
}

Result KeyedFile::last(std::string& key, std::uint32_t& value) {
    if (tree_) {
        Result r = fromTree(tree_->last(), key, value);
        if (r.status == KfNotFound) {
            place_ = Place::AfterLast;
        }
        return r;
    }
    stopCursors();
    sqlite3_stmt* s = statement(last_, LastSql);
    if (!s) {
        return failure(DatabaseError);
    }
    Result r = land(s, key, value);
    if (r.status == KfNotFound) {
        place_ = Place::AfterLast;
    }
    return r;
}

Result KeyedFile::next(std::string& key, std::uint32_t& value) {
    if (place_ == Place::AfterLast) {
        return {KfNotFound, {}};
    }
    if (place_ == Place::BeforeFirst) {
        return first(key, value);
    }
    if (tree_) {
        Result r = treeStep(true, key, value);
        if (r.status == KfNotFound) {
            place_ = Place::AfterLast;
        }
        return r;
    }
    sqlite3_stmt* s = walking_;
    if (s) {
        walking_ = nullptr;  // land() keeps it again while it yields rows
    } else {
        s = statement(after_, AfterSql);
        if (!s) {
            return failure(DatabaseError);
        }
        bindKey(s, 1, current_);
    }
    Result r = land(s, key, value);
    if (r.status == KfNotFound) {
        place_ = Place::AfterLast;
    }
    return r;
}

Result KeyedFile::prev(std::string& key, std::uint32_t& value) {
    stopCursors();
    if (place_ == Place::BeforeFirst) {
        return {KfNotFound, {}};
    }
    if (place_ == Place::AfterLast) {
        return last(key, value);
    }
    if (tree_) {
        Result r = treeStep(false, key, value);
        if (r.status == KfNotFound) {
            place_ = Place::BeforeFirst;
        }
        return r;
    }
    sqlite3_stmt* s = statement(before_, BeforeSql);
    if (!s) {
        return failure(DatabaseError);
    }
    bindKey(s, 1, current_);
    Result r = land(s, key, value);
    if (r.status == KfNotFound) {
        place_ = Place::BeforeFirst;
    }
    return r;
}

Result KeyedFile::each(std::string_view from, const Visit& visit) {
    std::string key(from);
    std::uint32_t value = 0;
    if (!tree_) {
        Result r = from.empty() ? first(key, value) : find(key, value, false);
        while (r.status == 0 && visit(key, value)) {
            r = next(key, value);
        }
        return r.status == KfNotFound ? Result{} : r;
    }
    // Straight from the pages: no copy of a key the visitor does not keep.
    int status = from.empty() ? tree_->first() : tree_->atLeast(cut(key));
    while (status == 0 && visit(tree_->key(), tree_->value())) {
        status = tree_->next();
    }
    // The handle stands where a walk of next() would have stopped.
    if (status == KfNotFound) {
        treeAtCurrent_ = false;
        place_ = Place::AfterLast;
        return {};
    }
    return fromTree(status, key, value);
}

Result KeyedFile::keys(NameList& keys) {
    return readKeys(keys, nullptr);
}

Result KeyedFile::entries(NameList& keys, std::vector<std::uint32_t>& values) {
    values.clear();
    Result r = readKeys(keys, &values);
    if (r.status < 0) {
        values.resize(keys.size());
    }
    return r;
}

Result KeyedFile::readKeys(NameList& keys, std::vector<std::uint32_t>* values) {
    keys.clear();
    if (tree_) {
        const int status = collectKeys(*tree_, keys, values);
        treeAtCurrent_ = false;
        place_ = Place::AfterLast;
        std::string key;
        std::uint32_t value = 0;
        return status == KfNotFound ? Result{} : fromTree(status, key, value);
    }
    stopCursors();
    place_ = Place::AfterLast;
    if (Result r; keysFromPages(keys, values, r)) {
        return r;
    }
    sqlite3_stmt* s = statement(first_, FirstSql);
    if (!s) {
        return failure(DatabaseError);
    }
    // One statement from the first key to the last: one read of the file,
    // which ends with the statement, as a walk of kfNext calls ends at its end.
    // Each row is read whole, value included, so that a damaged one is found
    // as the walk finds it.
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW) {
        const auto value = static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
        if (values) {
            values->push_back(value);
        }
        const void* data = sqlite3_column_blob(s, 0);
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
        keys.push_back(std::string_view(data ? static_cast<const char*>(data) : "", size));
        rc = sqlite3_step(s);
    }
    Result r = rc == SQLITE_DONE ? Result{} : failure(DatabaseError);
    sqlite3_reset(s);
    return r;
}

bool KeyedFile::keysFromPages(NameList& keys, std::vector<std::uint32_t>* values, Result& result) {
    // A change of this handle not yet committed is in SQLite's pages, not the file's.
    sqlite3* db = db_.get();
    if (changing_ || sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    // The read begins as SQLite begins any: it takes the shared lock (waiting
    // for another program's change as a statement would) and undoes a change
    // that a crash cut off. Until the read ends no program can change the file,
    // so its pages are read as they stand, through SQLite's own handle.
    sqlite3_stmt* s = statement(first_, FirstSql);
    const int rc = s ? sqlite3_step(s) : SQLITE_ERROR;
    result = rc == SQLITE_ROW || rc == SQLITE_DONE ? Result{} : failure(DatabaseError);
    if (s) {
        sqlite3_reset(s);
    }
    bool whole = false;
    sqlite3_file* file = mainFile(db);
    sqlite3_int64 size = 0;
    if (result.status == 0 && file && file->pMethods->xFileSize(file, &size) == SQLITE_OK &&
        size > 0) {
        auto read = [file](std::uint64_t offset, std::uint8_t* bytes, std::size_t n) {
            return file->pMethods->xRead(file, bytes, static_cast<int>(n),
                                         static_cast<sqlite3_int64>(offset)) == SQLITE_OK;
        };
        if (auto tree = PageTree::over(read, static_cast<std::uint64_t>(size))) {
            // Room for as many keys as the file can hold (an entry takes five
            // bytes at least), made once: the lists are not copied as they
            // grow, and room left unused is never touched.
            const auto bytes = static_cast<std::size_t>(size);
            keys.reserve(bytes / 5, bytes);
            whole = collectKeys(*tree, keys, values) == KfNotFound;
        }
    }
    // The read ends here whatever happened.
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A read that could not begin (another program holds the file) is the
    // answer; otherwise nothing is kept unless every page was sound: a damaged
    // file is then read through SQLite, which says what is wrong.
    if (result.status < 0) {
        return true;
    }
    if (!whole) {
        keys.clear();
        if (values) {
            values->clear();
        }
    }
    return whole;
}

Result KeyedFile::version(std::uint64_t& version) {
    stopCursors();
    sqlite3_stmt* s = statement(version_, "PRAGMA data_version");
    if (!s) {
        return failure(DatabaseError);
    }
    int rc = sqlite3_step(s);
    Result r;
    if (rc == SQLITE_ROW) {
        version = static_cast<std::uint64_t>(sqlite3_column_int64(s, 0));
    } else {
        r = failure(DatabaseError);
    }
    sqlite3_reset(s);
    return r;
}

Result KeyedFile::changeCounter(std::uint32_t& counter) {
    if (!db_) {
        return {ReadOnlyFile, "the keyed file is read from its pages"};
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods) {
        return failure(DatabaseError);
    }
    unsigned char bytes[4];
    if (file->pMethods->xRead(file, bytes, sizeof bytes, 24) != SQLITE_OK) {
        return {DatabaseError, "the file's header cannot be read", StatusCode::IoError};
    }
    counter = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
              std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
    return {};
}

Result KeyedFile::meta(const char* name, std::int64_t& value, bool& found) {
    found = false;
    if (!db_) {
        return {ReadOnlyFile, "the keyed file is read from its pages"};
    }
    stopCursors();
    sqlite3_stmt* s = statement(meta_, "SELECT value FROM kfmeta WHERE name=?1");
    if (!s) {
        return failure(DatabaseError);
    }
    sqlite3_bind_text(s, 1, name, -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    Result r;
    if (rc == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_INTEGER) {
        value = sqlite3_column_int64(s, 0);
        found = true;
    } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        r = failure(DatabaseError);
    }
    sqlite3_reset(s);
    return r;
}

Result KeyedFile::setMeta(const char* name, std::int64_t value) {
    stopCursors();
    Result r;
    if (!beginChange(r)) {
        return r;
    }
    sqlite3_stmt* s = statement(setMeta_, "INSERT OR REPLACE INTO kfmeta VALUES(?1, ?2)");
    if (!s) {
        return failure(DatabaseError);
    }
    sqlite3_bind_text(s, 1, name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE) {
        r = failure(DatabaseError);
    }
    sqlite3_reset(s);
    return r;
}

KeyedFile::~KeyedFile() {
    stopCursors();
    flush();
}

bool KeyedFile::beginChange(Result& result) {
    if (readOnly_) {
        result = {ReadOnlyFile, "the keyed file is open for reading only"};
        return false;
    }
    if (!changing_) {
        if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            result = failure(DatabaseError);
            return false;
        }
        changing_ = true;
    }
    return true;
}

Result KeyedFile::flush() {
    stopCursors();
    if (!changing_) {
        return {};
    }
    changing_ = false;
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Result r = failure(DatabaseError);
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return r;
    }
    return {};
}

Result KeyedFile::insert(const std::string& key, std::uint32_t value) {
    stopCursors();
    Result r;
    if (!beginChange(r)) {
        return r;
    }
    sqlite3_stmt* s = statement(insert_, InsertSql);
    if (!s) {
        return failure(DatabaseError);
    }
    bindKey(s, 1, cut(key));
    sqlite3_bind_int64(s, 2, value);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_CONSTRAINT) {
        r = {DuplicateKey, "the key is already in the file"};
    } else if (rc != SQLITE_DONE) {
        r = failure(DatabaseError);
    }
    sqlite3_reset(s);
    return r;
}

Result KeyedFile::remove(const std::string& key, std::uint32_t value) {
    stopCursors();
    Result r;
    if (!beginChange(r)) {
        return r;
    }
    sqlite3_stmt* s = statement(remove_, RemoveSql);
    if (!s) {
        return failure(DatabaseError);
    }
    bindKey(s, 1, cut(key));
    sqlite3_bind_int64(s, 2, value);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) {
        r = failure(DatabaseError);
    } else if (sqlite3_changes(db_.get()) == 0) {
        r = {NoSuchPair, "no such key and value in the file"};
    }
    sqlite3_reset(s);
    return r;
}

void setLockWait(int milliseconds) {
    lockWaitMs = milliseconds;
}

}  // namespace keyed
