#include "common/keyed_file_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/keyed_file.h"
#include "common/keyed_file_store.h"

namespace keyed {

namespace {

// SQLite's file format (sqlite.org/fileformat2.html); stored in every keyed
// file and fixed by SQLite, so none of these may change.
constexpr char Magic[] = "SQLite format 3";  // 16 bytes with its NUL
constexpr std::size_t FileHeaderSize = 100;
constexpr std::uint8_t IndexInterior = 2;
constexpr std::uint8_t TableInterior = 5;
constexpr std::uint8_t IndexLeaf = 10;
constexpr std::uint8_t TableLeaf = 13;
// SQLite's own bound on a B-tree's depth; deeper means a damaged file.
constexpr int MaxDepth = 20;
// A schema or kfmeta walk reads at most this many pages (both fit in one).
constexpr int MaxTablePages = 64;

std::uint32_t be16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// A varint of at most nine bytes from p, not reading at or past end; false when
// it runs past end.
bool varint(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end) {
            return false;
        }
        std::uint8_t b = *p++;
        if (i == 8) {
            v = (v << 8) | b;
            return true;
        }
        v = (v << 7) | (b & 0x7f);
        if ((b & 0x80) == 0) {
            return true;
        }
    }
    return true;
}

// One column of a record: its serial type and its bytes.
struct Column {
    std::uint64_t type = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    bool isBlob() const { return type >= 12 && type % 2 == 0; }
    bool isText() const { return type >= 13 && type % 2 == 1; }
    bool isInteger() const { return (type >= 1 && type <= 6) || type == 8 || type == 9; }
    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
    std::int64_t integer() const {
        if (type == 8 || type == 9) {
            return static_cast<std::int64_t>(type - 8);
        }
        std::uint64_t v = data[0] & 0x80 ? ~std::uint64_t{0} : 0;  // sign-extended
        for (std::size_t i = 0; i < size; ++i) {
            v = (v << 8) | data[i];
        }
        return static_cast<std::int64_t>(v);
    }
};

std::size_t columnSize(std::uint64_t type) {
    static constexpr std::size_t IntegerSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) {
        return IntegerSizes[type];
    }
    return static_cast<std::size_t>((type - 12) / 2);  // 10 and 11 are reserved
}

// The first n columns of the record in [p, end); false when it is damaged or
// has fewer columns.
bool readRecord(const std::uint8_t* p, const std::uint8_t* end, Column* columns, int n) {
    const std::uint8_t* start = p;
    std::uint64_t headerSize = 0;
    if (!varint(p, end, headerSize) || headerSize > static_cast<std::uint64_t>(end - start)) {
        return false;
    }
    const std::uint8_t* headerEnd = start + headerSize;
    const std::uint8_t* body = headerEnd;
    for (int i = 0; i < n; ++i) {
        if (p >= headerEnd || !varint(p, headerEnd, columns[i].type) || columns[i].type == 10 ||
            columns[i].type == 11) {
            return false;
        }
        columns[i].size = columnSize(columns[i].type);
        if (columns[i].size > static_cast<std::size_t>(end - body)) {
            return false;
        }
        columns[i].data = body;
        body += columns[i].size;
    }
    // A header read to its end must describe the whole record, as SQLite
    // requires of a row whose last column it reads.
    return p < headerEnd || body == end;
}

using PageBytes = std::unique_ptr<std::uint8_t[]>;

// Reads page (numbered from 1) into buffer, which it makes on first use; false
// when the file ends before it.
bool readPage(const PageTree::ReadAt& read, std::uint32_t pageSize, std::uint32_t page,
              PageBytes& buffer) {
    if (!buffer) {
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(pageSize);
    }
    return read(static_cast<std::uint64_t>(page - 1) * pageSize, buffer.get(), pageSize);
}

}  // namespace

std::unique_ptr<PageTree> PageTree::open(const std::string& path) {
    auto fd = std::make_shared<UniqueFd>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!*fd || ::fstat(fd->get(), &st) != 0) {
        return nullptr;
    }
    auto read = [fd](std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
            ssize_t n =
                ::pread(fd->get(), bytes + got, size - got, static_cast<off_t>(offset + got));
            if (n <= 0) {
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    return over(read, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<PageTree> PageTree::over(ReadAt read, std::uint64_t fileSize) {
    std::unique_ptr<PageTree> tree(new PageTree);
    tree->read_ = std::move(read);
    std::uint32_t metaRoot = 0;
    if (!tree->readHeader(fileSize) || !tree->findTables(metaRoot) ||
        !tree->readKeyLength(metaRoot)) {
        return nullptr;
    }
    tree->path_.resize(MaxDepth);
    return tree;
}

bool PageTree::readHeader(std::uint64_t fileSize) {
    std::uint8_t h[FileHeaderSize];
    if (fileSize < sizeof h || !read_(0, h, sizeof h) || std::memcmp(h, Magic, sizeof Magic) != 0) {
        return false;
    }
    pageSize_ = be16(h + 16) == 1 ? 65536 : be16(h + 16);
    const bool powerOfTwo =
        pageSize_ >= 512 && pageSize_ <= 65536 && (pageSize_ & (pageSize_ - 1)) == 0;
    // Only the rollback-journal format in UTF-8 with the fixed payload fractions;
    // anything else (a WAL file, UTF-16 names) is left to SQLite.
    if (!powerOfTwo || h[18] != 1 || h[19] != 1 || h[21] != 64 || h[22] != 32 || h[23] != 32 ||
        be32(h + 56) != 1) {
        return false;
    }
    usable_ = pageSize_ - h[20];
    pages_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(fileSize / pageSize_, UINT32_MAX));
    return usable_ >= 480 && pages_ >= 1;
}

// Visits the rows of the rowid table at root with their payloads; false when
// a page is damaged, a row spills onto overflow pages, or visit says stop.
template <typename Visit>
static bool forEachRow(const PageTree::ReadAt& read, std::uint32_t pageSize, std::uint32_t usable,
                       std::uint32_t pages, std::uint32_t root, Visit visit) {
    std::vector<std::uint32_t> todo{root};
    PageBytes page;
    for (int pagesRead = 0; !todo.empty(); ++pagesRead) {
        std::uint32_t number = todo.back();
        todo.pop_back();
        if (pagesRead >= MaxTablePages || number < 1 || number > pages ||
            !readPage(read, pageSize, number, page)) {
            return false;
        }
        const std::uint8_t* p = page.get() + (number == 1 ? FileHeaderSize : 0);
        const std::uint8_t* end = page.get() + usable;
        const bool leaf = p[0] == TableLeaf;
        if (!leaf && p[0] != TableInterior) {
            return false;
        }
        const std::uint32_t cells = be16(p + 3);
        const std::uint8_t* pointers = p + (leaf ? 8 : 12);
        if (pointers + 2 * cells > end) {
            return false;
        }
        if (!leaf) {
            todo.push_back(be32(p + 8));
        }
        for (std::uint32_t i = 0; i < cells; ++i) {
            std::uint32_t at = be16(pointers + 2 * i);
            if (at >= usable) {
                return false;
            }
            const std::uint8_t* cell = page.get() + at;
            if (!leaf) {
                if (cell + 4 > end) {
                    return false;
                }
                todo.push_back(be32(cell));
                continue;
            }
            std::uint64_t size = 0;
            std::uint64_t rowid = 0;
            if (!varint(cell, end, size) || !varint(cell, end, rowid) || size > usable - 35 ||
                size > static_cast<std::uint64_t>(end - cell)) {
                return false;
            }
            if (!visit(cell, cell + size)) {
                return false;
            }
        }
    }
    return true;
}

bool PageTree::findTables(std::uint32_t& metaRoot) {
    bool kfFound = false;
    bool ok = forEachRow(
        read_, pageSize_, usable_, pages_, 1, [&](const std::uint8_t* p, const std::uint8_t* end) {
            Column c[5];  // type, name, tbl_name, rootpage, sql
            if (!readRecord(p, end, c, 5)) {
                return false;
            }
            if (!c[1].isText() || !c[0].isText()) {
                return true;
            }
            if (c[1].bytes() == "kf") {
                // The table as this library makes it, or SQLite reads it.
                kfFound = c[0].bytes() == "table" && c[3].isInteger() && c[4].isText() &&
                          c[4].bytes() == KfTableSql;
                root_ = kfFound ? static_cast<std::uint32_t>(c[3].integer()) : 0;
            } else if (c[1].bytes() == "kfmeta" && c[0].bytes() == "table" && c[3].isInteger()) {
                metaRoot = static_cast<std::uint32_t>(c[3].integer());
            }
            return true;
        });
    return ok && kfFound && root_ >= 2 && root_ <= pages_ && metaRoot >= 2 && metaRoot <= pages_;
}

bool PageTree::readKeyLength(std::uint32_t metaRoot) {
    std::int64_t length = 0;
    bool ok = forEachRow(read_, pageSize_, usable_, pages_, metaRoot,
                         [&](const std::uint8_t* p, const std::uint8_t* end) {
                             Column c[2];  // name, value
                             if (readRecord(p, end, c, 2) && c[0].isText() &&
                                 c[0].bytes() == KeyLengthName && c[1].isInteger()) {
                                 length = c[1].integer();
                             }
                             return true;
                         });
    // Every entry of a sound file then fits its page: a record is the key, at
    // most four header bytes and an integer of at most eight.
    const std::int64_t maxLocal = (static_cast<std::int64_t>(usable_) - 12) * 64 / 255 - 23;
    if (!ok || length <= 0 || length + 12 > maxLocal) {
        return false;
    }
    keyLength_ = static_cast<std::size_t>(length);
    return true;
}

bool PageTree::load(int depth, std::uint32_t page) {
    Frame& f = path_[static_cast<std::size_t>(depth)];
    if (f.page == page) {
        return true;
    }
    f.page = 0;
    if (page < 1 || page > pages_ || !readPage(read_, pageSize_, page, f.bytes)) {
        return false;
    }
    const std::uint8_t* p = f.bytes.get() + (page == 1 ? FileHeaderSize : 0);
    if (p[0] != IndexLeaf && p[0] != IndexInterior) {
        return false;
    }
    f.leaf = p[0] == IndexLeaf;
    f.cells = static_cast<int>(be16(p + 3));
    f.rightChild = f.leaf ? 0 : be32(p + 8);
    const std::size_t pointersEnd =
        static_cast<std::size_t>(p - f.bytes.get()) + (f.leaf ? 8 : 12) + 2 * f.cells;
    // An empty page below the root is damage; so is one whose cell pointers
    // run past it.
    if (pointersEnd > usable_ || (f.cells == 0 && depth > 0)) {
        return false;
    }
    f.page = page;
    return true;
}

std::uint32_t PageTree::child(const Frame& f, int i) const {
    if (i >= f.cells) {
        return f.rightChild;
    }
    const std::uint8_t* p = f.bytes.get() + (f.page == 1 ? FileHeaderSize : 0) + 12 + 2 * i;
    std::uint32_t at = be16(p);
    return at + 4 <= usable_ ? be32(f.bytes.get() + at) : 0;
}

bool PageTree::readCell(const Frame& f, int i) {
    const std::uint8_t* base = f.bytes.get();
    const std::uint8_t* p = base + (f.page == 1 ? FileHeaderSize : 0) + (f.leaf ? 8 : 12) + 2 * i;
    const std::uint8_t* end = base + usable_;
    std::uint32_t at = be16(p) + (f.leaf ? 0 : 4);
    if (at >= usable_) {
        return false;
    }
    const std::uint8_t* cell = base + at;
    std::uint64_t size = 0;
    if (!varint(cell, end, size) || size > static_cast<std::uint64_t>(end - cell)) {
        return false;
    }
    Column c[2];  // key, value
    if (!readRecord(cell, cell + size, c, 2) || !c[0].isBlob() || !c[1].isInteger()) {
        return false;
    }
    key_.assign(c[0].bytes());
    value_ = static_cast<std::uint32_t>(c[1].integer());
    return true;
}

int PageTree::descend(int depth, bool toFirst) {
    for (;;) {
        if (depth + 1 >= MaxDepth || !load(depth + 1, child(path_[depth], path_[depth].at))) {
            return DatabaseError;
        }
        Frame& f = path_[++depth];
        if (f.leaf) {
            f.at = toFirst ? 0 : f.cells - 1;
            depth_ = depth;
            return readCell(f, f.at) ? 0 : DatabaseError;
        }
        f.at = toFirst ? 0 : f.cells;
    }
}

bool PageTree::seek(std::string_view key) {
    for (int depth = 0;; ++depth) {
        if (depth >= MaxDepth ||
            !load(depth, depth == 0 ? root_ : child(path_[depth - 1], path_[depth - 1].at))) {
            return false;
        }
        Frame& f = path_[static_cast<std::size_t>(depth)];
        int low = 0;
        int high = f.cells;
        while (low < high) {
            int mid = low + (high - low) / 2;
            if (!readCell(f, mid)) {
                return false;
            }
            if (std::string_view(key_) < key) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        f.at = low;
        if (f.leaf) {
            depth_ = depth;
            return true;
        }
    }
}

// From the top frame, a leaf whose cells before (after) the place are used up:
// up to the nearest entry of an interior page.
int PageTree::landOrStep(bool forward) {
    while (depth_ > 0) {
        Frame& f = path_[static_cast<std::size_t>(--depth_)];
        if (forward ? f.at < f.cells : f.at > 0) {
            if (!forward) {
                --f.at;
            }
            return readCell(f, f.at) ? 0 : DatabaseError;
        }
    }
    return KfNotFound;
}

int PageTree::atLeast(std::string_view key) {
    if (!seek(key)) {
        return DatabaseError;
    }
    Frame& f = path_[static_cast<std::size_t>(depth_)];
    if (f.at < f.cells) {
        return readCell(f, f.at) ? 0 : DatabaseError;
    }
    return landOrStep(true);
}

int PageTree::below(std::string_view key) {
    if (!seek(key)) {
        return DatabaseError;
    }
    Frame& f = path_[static_cast<std::size_t>(depth_)];
    if (f.at > 0) {
        --f.at;
        return readCell(f, f.at) ? 0 : DatabaseError;
    }
    return landOrStep(false);
}

int PageTree::first() {
    if (!load(0, root_)) {
        return DatabaseError;
    }
    Frame& root = path_[0];
    root.at = 0;
    if (!root.leaf) {
        return descend(0, true);
    }
    depth_ = 0;
    return root.cells == 0 ? KfNotFound : readCell(root, 0) ? 0 : DatabaseError;
}

int PageTree::last() {
    if (!load(0, root_)) {
        return DatabaseError;
    }
    Frame& root = path_[0];
    root.at = root.leaf ? root.cells - 1 : root.cells;
    if (!root.leaf) {
        return descend(0, false);
    }
    depth_ = 0;
    return root.cells == 0 ? KfNotFound : readCell(root, root.at) ? 0 : DatabaseError;
}

int PageTree::next() {
    Frame& f = path_[static_cast<std::size_t>(depth_)];
    if (!f.leaf) {
        ++f.at;  // the child after the cell landed on
        return descend(depth_, true);
    }
    if (f.at + 1 < f.cells) {
        ++f.at;
        return readCell(f, f.at) ? 0 : DatabaseError;
    }
    return landOrStep(true);
}

int PageTree::prev() {
    Frame& f = path_[static_cast<std::size_t>(depth_)];
    if (!f.leaf) {
        return descend(depth_, false);  // the child before the cell landed on
    }
    if (f.at > 0) {
        --f.at;
        return readCell(f, f.at) ? 0 : DatabaseError;
    }
    return landOrStep(false);
}

}  // namespace keyed
