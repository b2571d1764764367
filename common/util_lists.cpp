#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <numeric>

#include "common/file_handles.h"
#include "common/messages.h"
#include "common/util.h"
#include "common/util_internal.h"

namespace {

// Reads at most max characters of one line (without its line feed) into line;
// false at the end of the file.
// The stream belongs to one thread, so the unlocked reads are safe here.
bool readRawLine(std::string& line, std::size_t max, std::FILE* stream) {
    line.clear();
    int c = getc_unlocked(stream);
    if (c == EOF) {
        return false;
    }
    while (c != EOF && c != '\n') {
        line += static_cast<char>(c);
        if (line.size() == max) {
            // A line exactly as long as the limit ends here; a longer one goes on
            // as the next line.
            int after = getc_unlocked(stream);
            if (after != '\n' && after != EOF) {
                std::ungetc(after, stream);
            }
            break;
        }
        c = getc_unlocked(stream);
    }
    return true;
}

using File = UniqueFile;

}  // namespace

bool readLine(std::string& line, std::size_t size, std::FILE* stream) {
    // A size below 2 would read nothing for ever.
    std::size_t max = size < 2 ? 1 : size - 1;
    while (readRawLine(line, max, stream)) {
        if (line.empty() || line[0] != ';') {
            return true;
        }
    }
    line.clear();
    return false;
}

Status readList(StringList& items, const std::string& path, int maxLen, int maxItems) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) {
        return Status::fatal(codeOfErrno(errno), util::Module, util::ReadListOpenLine,
                             lastErrorText());
    }
    items.clear();
    std::string line;
    while (readLine(line, static_cast<std::size_t>(maxLen) + 1, file.get())) {
        items.push_back(line);
        if (!(static_cast<int>(items.size()) < maxItems)) {
            return Status::failedCheck("nItems<maxItems", util::Module, util::ReadListCountLine);
        }
    }
    return {};
}

Status readItems(StringSet& container, const std::string& path) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) {
        return Status::fatal(codeOfErrno(errno), util::Module, util::ReadItemsOpenLine,
                             lastErrorText());
    }
    std::string theItem;
    while (readLine(theItem, 30, file.get())) {
        container.insert(theItem);
    }
    return {};
}

void mergeLists(NameList list1, const NameList& list2, NameList& merged) {
    // In place in list1's entries, from the back, so that neither a name nor
    // a second list of entries is made: list2's entries go behind list1's,
    // and each run of list1's names that come after one of list2's (a tie
    // goes to list1, first) moves up as a block, its end found by halving.
    std::vector<NameList::Entry>& all = list1.entries_;
    const std::size_t size1 = all.size();
    const auto shift = static_cast<std::uint32_t>(list1.bytes_.size());
    list1.bytes_.append(list2.bytes_);
    all.resize(size1 + list2.size());
    const std::string& bytes = list1.bytes_;
    auto nameOf = [&bytes](const NameList::Entry& e) {
        return std::string_view(bytes.data() + e.at, e.length);
    };
    std::size_t i = size1;       // list1's names all[0, i) are not yet placed
    std::size_t k = all.size();  // all[k, end) are placed
    for (std::size_t j = list2.size(); j-- > 0;) {
        NameList::Entry next = list2.entries_[j];
        next.at += shift;
        const std::string_view name = nameOf(next);
        auto before = [&](std::size_t at) { return compareNoCase(nameOf(all[at]), name) <= 0; };
        std::size_t low = i;   // all[low - 1] comes before next
        std::size_t high = i;  // all[high, i) come after it
        for (std::size_t step = 1; high > 0; step *= 2) {
            const std::size_t probe = high > step ? high - step : 0;
            if (before(probe)) {
                low = probe + 1;
                break;
            }
            high = probe;
            low = probe;
        }
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (before(mid)) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        std::move_backward(all.begin() + static_cast<std::ptrdiff_t>(low),
                           all.begin() + static_cast<std::ptrdiff_t>(i),
                           all.begin() + static_cast<std::ptrdiff_t>(k));
        k -= i - low;
        i = low;
        all[--k] = next;
    }
    // Names equal but for case are next to each other now: the first stays.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < all.size(); ++r) {
        if (kept == 0 || !equalNoCase(nameOf(all[kept - 1]), nameOf(all[r]))) {
            all[kept++] = all[r];
        }
    }
    all.resize(kept);
    merged = std::move(list1);
}

void sortNoCase(NameList& list) {
    // A list read from an index is in byte order, which differs from this order
    // only here and there: the names already in order stay as they come, the
    // others are sorted apart and merged in. A list that is in order costs one
    // pass of comparisons and moves nothing.
    const auto less = [&list](std::uint32_t a, std::uint32_t b) {
        return compareNoCase(list[a], list[b]) < 0;
    };
    std::uint32_t first = 1;  // the first name out of order
    while (first < list.size() && !less(first, first - 1)) {
        ++first;
    }
    if (first >= list.size()) {
        return;
    }
    std::vector<std::uint32_t> inOrder(first);
    std::iota(inOrder.begin(), inOrder.end(), 0u);
    inOrder.reserve(list.size());
    std::vector<std::uint32_t> others;
    for (std::uint32_t i = first; i < list.size(); ++i) {
        if (!less(i, inOrder.back())) {
            inOrder.push_back(i);
        } else {
            others.push_back(i);
        }
    }
    std::stable_sort(others.begin(), others.end(), less);
    std::vector<std::uint32_t> order;
    order.reserve(list.size());
    std::merge(inOrder.begin(), inOrder.end(), others.begin(), others.end(),
               std::back_inserter(order), less);
    list.reorder(order);
}
