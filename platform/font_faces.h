#pragma once
// Which installed font family stands for a face name, and font sizes given as
// cell heights.

#include <optional>
#include <string>

class QFont;

// The installed family for faceName: the family itself when it is installed
// under exactly that name (letter case counts), or else an installed family that
// the font configuration declares metric-compatible with faceName as the
// configuration spells it ("Liberation Serif" for "Times New Roman"). Nothing
// when the system has neither.
std::optional<std::string> installedFace(const std::string& faceName);

// Sizes font so that its cell, ascent plus descent, is height pixels high.
void setCellHeight(QFont& font, int height);
