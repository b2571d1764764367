/*
 * Copies the shared table of standard book names into a new StringList.
 */
#include "common/book_names.h"
#include "tools/data_writer.h"

namespace datawriter {

StringList standardBookNames() {
    const auto& table = standardBookNameTable();
    return StringList(table.begin(), table.end());
}

}  // namespace datawriter
