/*
 * Combines sorted verse lists for searches and reads such lists from the word index. The three set
 * operations share one linear walk that compares the heads of both lists and builds a new list,
 * which replaces the first at the end. They count on ascending input, and nothing here sorts or
 * checks it. The reader validates the count before it fills its fixed buffer, and a failure there
 * does not return to the caller.
 */
#include "store/ref_lists.h"

#include <cstddef>

#include "common/messages.h"
#include "store/store_errors.h"

namespace {

constexpr const char* Module = store_errors::Bible;

// The three merges walk both lists together; they differ in what they keep.
enum class Keep { Both, Either, FirstOnly };

// With {1,3,5} and {3,4}, Both gives {3}, Either gives {1,3,4,5} and FirstOnly gives {1,5}. The
// limit acts on Either alone, since the other two cannot outgrow list.
void merge(RefList& list, const RefList& other, Keep keep, std::size_t limit) {
    RefList result;
    result.reserve(keep == Keep::Either ? list.size() + other.size() : list.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < list.size() || j < other.size()) {
        if (keep == Keep::Either && result.size() >= limit) {
            break;
        }
        // The end tests come first so that no element past the end is read. When neither flag is
        // set the heads are equal: both indexes advance and one copy at most is kept.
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

// What remains at the limit is the lowest entries of the union. A list longer than limit is
// shortened even if other is empty.
void refsOr(RefList& list, const RefList& other, std::size_t limit) {
    merge(list, other, Keep::Either, limit);
}

void refsAndNot(RefList& list, const RefList& other) {
    merge(list, other, Keep::FirstOnly, list.size());
}

namespace {

// The failed check that stops on a damaged list, with the file named first:
// the check's own text says what failed, not where.
[[noreturn]] void damagedList(const std::string& fileName, const char* condition, int line) {
    // Shown first because failedCheck does not return.
    showMessage(mainOwner(), MessageCaption, mb::SystemModal,
                "%s is damaged: a word's list of verses cannot be read from it", fileName.c_str());
    failedCheck(condition, Module, line);
}

}  // namespace

void readRefList(std::FILE* stream, std::uint32_t offset, RefList& refs,
                 const std::string& fileName) {
    refs.clear();
    int stat = std::fseek(stream, static_cast<long>(offset), SEEK_SET);
    unsigned char head[2] = {0, 0};
    if (stat == 0 && std::fread(head, 1, 2, stream) != 2) {
        stat = -1;
    }
    if (stat != 0) {
        damagedList(fileName, "stat==0", 578);
    }
    // The cast keeps the sign, so a stored count from 0x8000 up turns negative (FF FF is -1) and
    // fails the check for a positive count.
    int nRefs = static_cast<std::int16_t>(head[0] | (head[1] << 8));
    if (nRefs >= MaxReference) {
        damagedList(fileName, "nRefs<MaxReference", 580);
    }
    if (nRefs <= 0) {
        damagedList(fileName, "nRefs>0", 581);
    }
    // Large enough for each count that passed the checks above, so they must stay before the read.
    unsigned char bytes[3 * MaxReference];
    std::size_t want = static_cast<std::size_t>(nRefs) * 3;
    if (std::fread(bytes, 1, want, stream) != want) {
        damagedList(fileName, "stat==0", 583);
    }
    refs.resize(static_cast<std::size_t>(nRefs));
    for (int k = 0; k < nRefs; ++k) {
        refs[k] = Reference{bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
    }
}
