#include <algorithm>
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

void readList(StringList& items, const std::string& path, int maxLen, int maxItems) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) {
        fatalMessage(util::Module, util::ReadListOpenLine, lastErrorText());
    }
    items.clear();
    std::string line;
    while (readLine(line, static_cast<std::size_t>(maxLen) + 1, file.get())) {
        items.push_back(line);
        if (!(static_cast<int>(items.size()) < maxItems)) {
            failedCheck("nItems<maxItems", util::Module, util::ReadListCountLine);
        }
    }
}

void readItems(StringSet& container, const std::string& path) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) {
        fatalMessage(util::Module, util::ReadItemsOpenLine, lastErrorText());
    }
    std::string theItem;
    while (readLine(theItem, 30, file.get())) {
        container.insert(theItem);
    }
}

void freeList(StringList& items) {
    items.clear();
    items.shrink_to_fit();
}

std::vector<const std::string*> mergeLists(const StringList& list1, const StringList& list2) {
    std::vector<const std::string*> out;
    out.reserve(list1.size() + list2.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < list1.size() || j < list2.size()) {
        const std::string* taken;
        if (j >= list2.size() || (i < list1.size() && compareNoCase(list1[i], list2[j]) <= 0)) {
            taken = &list1[i++];
        } else {
            taken = &list2[j++];
        }
        if (out.empty() || compareNoCase(*out.back(), *taken) != 0) {
            out.push_back(taken);
        }
    }
    return out;
}

void sortNoCase(StringList& list) {
    // A list read from an index is in byte order, which differs from this order
    // only here and there: the names already in order are kept as they come,
    // the others sorted apart and merged in, so that a long list costs one pass.
    const auto less = [](const std::string& a, const std::string& b) {
        return compareNoCase(a, b) < 0;
    };
    StringList inOrder, others;
    inOrder.reserve(list.size());
    for (std::string& s : list) {
        if (inOrder.empty() || !less(s, inOrder.back())) {
            inOrder.push_back(std::move(s));
        } else {
            others.push_back(std::move(s));
        }
    }
    std::stable_sort(others.begin(), others.end(), less);
    list.clear();
    std::merge(std::make_move_iterator(inOrder.begin()), std::make_move_iterator(inOrder.end()),
               std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()),
               std::back_inserter(list), less);
}

void mergeLists(NameList list1, const NameList& list2, NameList& merged) {
    // The merge is worked out on positions in list1 with list2 behind it, so
    // that only the list's entries move, never the names.
    const std::size_t size1 = list1.size();
    list1.append(list2);
    const NameList& all = list1;
    std::vector<std::uint32_t> order;
    order.reserve(all.size());
    auto put = [&all, &order](std::size_t at) {
        if (order.empty() || !equalNoCase(all[order.back()], all[at])) {
            order.push_back(static_cast<std::uint32_t>(at));
        }
    };
    std::size_t i = 0;
    for (std::size_t j = size1; j < all.size(); ++j) {
        // The names of list1 that come before list2's next one (or tie with
        // it) are a run: its end is found by halving, not name by name, so a
        // long list merged with a short one costs few comparisons.
        const std::string_view next = all[j];
        std::size_t low = i;  // list1[i, low) come before next
        std::size_t high = i;
        for (std::size_t step = 1; high < size1 && compareNoCase(all[high], next) <= 0;
             step *= 2) {
            low = high + 1;
            high = low + step;
        }
        high = std::min(high, size1);
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (compareNoCase(all[mid], next) <= 0) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        for (; i < low; ++i) {
            put(i);
        }
        put(j);
    }
    for (; i < size1; ++i) {
        put(i);
    }
    list1.reorder(order);
    merged = std::move(list1);
}

void sortNoCase(NameList& list) {
    // As for a StringList: the names already in order stay as they come, the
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
