#pragma once
// What the util sources share: the module name and the lines their fatal
// messages and failed checks give.

namespace util {

inline constexpr const char* Module = "MISC\\UTIL";

// Lines named in the fatal messages and failed checks of the list readers.
inline constexpr int ReadListOpenLine = 58;
inline constexpr int ReadListCountLine = 71;
inline constexpr int ReadItemsOpenLine = 96;

}  // namespace util
