#pragma once
// The message box through which every user-facing message goes, and the two
// ways a fatal condition ends the program. Front ends install the sink: the GUI
// shows a message box, the command-line tools write to stderr, tests record.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "common/status.h"

// Opaque handle of the window that owns a message box (null: none).
using MessageOwner = void*;

// Style bits and results as the message boxes of the platform this program
// came from: callers compare against these values.
namespace mb {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNo = 4;
inline constexpr int IconStop = 16;
inline constexpr int IconExclamation = 48;
inline constexpr int IconInformation = 64;
inline constexpr int DefaultSecond = 0x100;  // the second button (No, Cancel) is the default
inline constexpr int SystemModal = 4096;
inline constexpr int IdOk = 1;
inline constexpr int IdCancel = 2;
inline constexpr int IdYes = 6;
inline constexpr int IdNo = 7;
}  // namespace mb

// The caption of the reader's and velumi-cli's messages.
inline constexpr const char* MessageCaption = "Versalume";

// Shows the message and returns the button chosen (mb::IdOk, mb::IdYes, ...).
using MessageSink = std::function<int(MessageOwner owner, const std::string& caption, int style,
                                      const std::string& text)>;

// Installs the sink; an empty function restores the default, which writes
// "caption: text" to stderr, answers questions (style YesNo) with No and
// OK/Cancel boxes with Cancel.
void setMessageSink(MessageSink sink);

// Called right before a fatal message or failed check ends the program (the GUI
// restores the cursor, tests may flush). Optional.
void setBeforeExitHook(std::function<void()> hook);

// A fatal message or failed check ends the program with at least this status,
// so that a run that has already failed harder (velumi-cli's session keeps the
// highest status of its lines) is not reported better than it went. 0 at first.
void setLowestExitStatus(int status);

// printf-style formatting into a text as long as the result: a message with a
// long path in it is shown whole. Every message of the system is formatted here.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextV(const char* format, std::va_list args);

// formatText, then the sink.
int showMessage(MessageOwner owner, const char* caption, int style, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Text from the user or from a file as a message may show it: control
// characters (C0, DEL and C1) as \xHH, never raw, and a text longer than max
// characters cut to its first part followed by "..." (the plain form of the
// ellipsis, which Latin-1 lacks), so that the message keeps its own words.
std::string quotedText(std::string_view text, std::size_t max = 100);

// A character outside Latin-1 that a message shows as itself (in a word the
// user typed: "Ag\xE1p" and U+0113): the byte WideCharacterMark, then the
// character in UTF-8. The mark is a C1 control, which a message's text holds
// nowhere else (quotedText and shownTyped write those as \xHH); the sinks that
// show messages show the character, everything else shows nothing for it.
inline constexpr char WideCharacterMark = '\x9E';
// The marked form of codePoint (above U+00FF).
std::string markedCharacter(long codePoint);
// How many bytes at text[i] make one marked character, the mark included; 0
// when none begins there.
std::size_t markedCharacterSize(std::string_view text, std::size_t i);
// A message's text in UTF-8: its Latin-1 characters and its marked ones as
// themselves.
std::string messageTextUtf8(std::string_view text);

// The window that owns the store's messages once the main window is set up.
void setMainOwner(MessageOwner owner);
MessageOwner mainOwner();

// A fatal status as the user sees it: its failed check (isFailedCheck: a
// system-modal box captioned with the program's file name, "Assertion failed:
// <condition>, file <module>, line <line>") or its fatal message (caption
// "WRITE THIS MESSAGE DOWN!", stop icon, "File: <module>  Line: <line>  Error:
// <message>"), shown through the sink; then the before-exit hook runs and the
// streams are flushed. Returns the exit status the program ends with: 3 after
// a failed check, else 1 (at least the lowest exit status set). The program
// itself ends, at its own exit.
int reportFatal(const Status& status);

// The C library's text for the last error number (strerror(errno)).
std::string lastErrorText();
