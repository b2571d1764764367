#pragma once
// Reading and setting the texts of dialog controls with blanks trimmed, and
// filling and selecting in combo boxes and list boxes. Controls are addressed by
// their dialog and id; texts are Latin-1. No state is kept between calls.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "common/name_list.h"

class Dialog;

// ---- text of a control ----

// At most size - 1 characters of the control's text (the limit counts the
// terminator), then leading and trailing spaces removed. A field's text is
// taken as typed (Dialog::typedText): typographic characters in their plain
// forms.
std::string getItemText(const Dialog& dialog, int control, std::size_t size);
// True when the field's text can be taken as typed. Otherwise the message
// "I'm sorry but \"...\" cannot be used: it holds \u{03B1}, ..." names the
// character refused, the field gets the focus with its text selected, and the
// answer is false: the caller searches and stores nothing.
bool checkTypedText(Dialog& dialog, int control);
// Cuts the trailing spaces off text itself, then sets it as the control's text.
void setItemText(Dialog& dialog, int control, std::string& text);

// ---- combo boxes ----

// The selected item's text without leading and trailing spaces; empty when no
// item is selected.
std::string getComboSelection(const Dialog& dialog, int control);
void clearComboSelection(Dialog& dialog, int control);
void setComboSelection(Dialog& dialog, int control, int index);
// Cuts the trailing spaces off text itself; an empty text clears the selection,
// otherwise the first item from the top that begins with text (letter case
// ignored) is selected, or none when no item does.
void selectComboPrefix(Dialog& dialog, int control, std::string& text);
// Remembers the text the control shows (at most 127 characters), puts strings in
// the list in the order given (a sorted box does not reorder them) and selects
// the first item that begins with the remembered text, or none.
void fillComboKeepSelection(Dialog& dialog, int control, std::span<const std::string> strings);
void fillComboKeepSelection(Dialog& dialog, int control,
                            std::span<const std::string* const> strings);
// The same from names in one buffer, handed over whole.
void fillComboKeepSelection(Dialog& dialog, int control, NameList strings);

// ---- edit controls ----

// The selected text, at most maxChars characters of it, in the system's form (a
// text pane's line ends as CR LF); empty when nothing is selected.
std::string getEditSelection(const Dialog& dialog, int control, std::size_t maxChars);
// Selects the characters from start to end (positions in the system's form).
void setEditSelection(Dialog& dialog, int control, int start, int end);
