/*
 * Combines ascending reference lists and reads such lists from a word index file. The merge
 * functions share one walk, merge(), which builds a new list and swaps it into the first argument.
 * For reading, read() calls records(), which checks the count and gets its bytes through
 * bytesAt(), where the file is read. The block kept there is reused by later calls, so a span from
 * one call must not be used after the next.
 */
#include "store/ref_lists.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "common/file_handles.h"
#include "common/messages.h"
#include "store/store_errors.h"

namespace {

constexpr const char* Module = store_errors::Bible;

// The three merges walk both lists together; they differ in what they keep.
enum class Keep { Both, Either, FirstOnly };

// Both lists must be ascending and free of duplicates, since the walk compares only their front
// entries. With 1, 3, 5 in list and 3, 4 in other, Both leaves 3, Either leaves 1, 3, 4, 5 and
// FirstOnly leaves 1, 5.
void merge(RefList& list, const RefList& other, Keep keep, std::size_t limit) {
    RefList result;
    result.reserve(keep == Keep::Either ? list.size() + other.size() : list.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < list.size() || j < other.size()) {
        // Only a union can outgrow list, so only Either needs the limit; it also cuts list itself
        // when that is longer.
        if (keep == Keep::Either && result.size() >= limit) {
            break;
        }
        // The end tests come first so that neither index reads past its list.
        bool leftOnly = j == other.size() || (i < list.size() && list[i] < other[j]);
        bool rightOnly = i == list.size() || (j < other.size() && other[j] < list[i]);
        if (leftOnly) {
            if (keep != Keep::Both) {
                result.push_back(list[i]);
            }
            ++i;
        } else if (rightOnly) {
            if (keep == Keep::Either) {
                result.push_back(other[j]);
            }
            ++j;
        } else {
            if (keep != Keep::FirstOnly) {
                result.push_back(list[i]);
            }
            ++i;
            ++j;
        }
    }
    list.swap(result);
}

}  // namespace

void refsAnd(RefList& list, const RefList& other) {
    if (list.empty() || other.empty()) {
        list.clear();
        return;
    }
    merge(list, other, Keep::Both, list.size());
}

void refsOr(RefList& list, const RefList& other) {
    merge(list, other, Keep::Either, MaxReference);
}

void refsOr(RefList& list, const RefList& other, std::size_t limit) {
    merge(list, other, Keep::Either, limit);
}

void refsAndNot(RefList& list, const RefList& other) {
    merge(list, other, Keep::FirstOnly, list.size());
}

void readRefList(std::FILE* stream, std::uint32_t offset, RefList& refs,
                 const std::string& fileName, FatalConditions& fatal) {
    RefListReader(stream, fileName, fatal).read(offset, refs);
}

namespace {

// What one read takes when a list is not in the buffer: at first what most
// lists need, then twice as much each time up to BlockBytes, for the lists of
// a walk that lie one after another.
constexpr std::size_t FirstRead = 4096;
constexpr std::size_t BlockBytes = 16384;

}  // namespace

RefListReader::RefListReader(std::FILE* stream, std::string fileName, FatalConditions& fatal)
    : fd_(stream ? fileno(stream) : -1),
      fileName_(std::move(fileName)),
      fatal_(fatal),
      readSize_(FirstRead) {}

std::span<const std::uint8_t> RefListReader::damaged(const char* condition, int line) {
    showMessage(mainOwner(), MessageCaption, mb::SystemModal,
                "%s is damaged: a word's list of verses cannot be read from it", fileName_.c_str());
    fatal_.met(Status::failedCheck(condition, Module, line));
    return {};
}

std::span<const std::uint8_t> RefListReader::bytesAt(std::uint64_t offset, std::size_t n) {
    if (offset < start_ || offset + n > start_ + size_) {
        // The least read goes 4096, 8192, 16384 and then stays there, but n wins when a list needs
        // more: 7999 references take 23999 bytes.
        const std::size_t want = std::max(n, readSize_);
        readSize_ = std::min(readSize_ * 2, BlockBytes);
        if (capacity_ < want) {
            block_ = std::make_unique_for_overwrite<std::uint8_t[]>(want);
            capacity_ = want;
        }
        start_ = offset;
        // Without a descriptor nothing is read, and the short span that results makes records()
        // report damage.
        size_ = fd_ >= 0 ? preadAll(fd_, block_.get(), want, static_cast<off_t>(offset)) : 0;
    }
    const std::size_t from = static_cast<std::size_t>(offset - start_);
    return {block_.get() + from, std::min(n, size_ - from)};
}

std::span<const std::uint8_t> RefListReader::records(std::uint32_t offset) {
    std::span<const std::uint8_t> head = bytesAt(offset, 2);
    if (head.size() != 2) {
        return damaged("stat==0", 578);
    }
    // The cast keeps the sign: bytes FF FF give -1, which passes the upper check and is refused by
    // the next one.
    int nRefs = static_cast<std::int16_t>(head[0] | (head[1] << 8));
    if (nRefs >= MaxReference) {
        return damaged("nRefs<MaxReference", 580);
    }
    if (nRefs <= 0) {
        return damaged("nRefs>0", 581);
    }
    const std::size_t want = static_cast<std::size_t>(nRefs) * 3;
    // Asks from the count again, so a list cut off by the first read is fetched whole from the
    // same offset. A first block of 4096 bytes holds at most 1364 references; 1365 need 4097 bytes
    // and a second read. That read may replace the block, so head is not used from here on.
    std::span<const std::uint8_t> list = bytesAt(offset, 2 + want);
    if (list.size() != 2 + want) {
        return damaged("stat==0", 583);
    }
    return list.subspan(2);
}

void RefListReader::read(std::uint32_t offset, RefList& refs) {
    refs.clear();
    std::span<const std::uint8_t> bytes = records(offset);
    const std::size_t n = bytes.size() / 3;
    refs.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        refs[k] = Reference{bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    }
}
