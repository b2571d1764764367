/*
 * Formats user-facing messages and passes them to one replaceable sink, whose return value is the
 * button chosen. Fatal conditions report through the same sink, then run the exit hook, flush
 * stdio and exit. Sink, hook, owner and lowest status are process-wide, so a setter affects every
 * later message or exit.
 */
#include "common/messages.h"

#include <algorithm>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/program_path.h"

namespace {

// The low four bits of style select the buttons and the flags sit above them: YesNo with IconStop
// is 20, and 20 & 0x0F gives 4, YesNo again.
int stderrSink(MessageOwner, const std::string& caption, int style, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Without a person to ask, a question is answered No and a request Cancel.
    switch (style & 0x0F) {
        case mb::YesNo:
            return mb::IdNo;
        case mb::OkCancel:
            return mb::IdCancel;
        default:
            return mb::IdOk;
    }
}

MessageSink& sink() {
    static MessageSink current = stderrSink;
    return current;
}

std::function<void()>& beforeExit() {
    static std::function<void()> hook;
    return hook;
}

MessageOwner theMainOwner = nullptr;

// The box text holds at most 1023 characters, as the fixed buffer it came from.
constexpr std::size_t TextSize = 1024;

int deliver(MessageOwner owner, const std::string& caption, int style, const std::string& text) {
    return sink()(owner, caption, style, text);
}

int lowestExitStatus = 0;

[[noreturn]] void leave(int code) {
    if (beforeExit()) {
        beforeExit()();
    }
    std::fflush(nullptr);
    // The higher status wins: with a lowest status of 2, a fatal message's 1 becomes 2, while a
    // failed check's 3 stays.
    std::exit(std::max(code, lowestExitStatus));
}

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void setMessageSink(MessageSink s) {
    // Calling an empty std::function would throw, so the default takes its place.
    sink() = s ? std::move(s) : MessageSink(stderrSink);
}

void setBeforeExitHook(std::function<void()> hook) {
    beforeExit() = std::move(hook);
}

void setLowestExitStatus(int status) {
    lowestExitStatus = status;
}

int showMessage(MessageOwner owner, const char* caption, int style, const char* format, ...) {
    char theText[TextSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(theText, sizeof theText, format, args);
    va_end(args);
    // A negative count means formatting failed, so the text becomes empty rather than whatever the
    // buffer holds.
    if (n < 0) {
        theText[0] = '\0';
    }
    return deliver(owner, caption ? caption : "", style, theText);
}

void setMainOwner(MessageOwner owner) {
    theMainOwner = owner;
}

MessageOwner mainOwner() {
    return theMainOwner;
}

void fatalMessage(const char* module, int line, const std::string& errorText) {
    showMessage(nullptr, "WRITE THIS MESSAGE DOWN!", mb::IconStop, "File: %s  Line: %d  Error: %s",
                module, line, errorText.c_str());
    leave(1);
}

void failedCheck(const char* condition, const char* module, int line) {
    std::string caption = baseName(programPath());
    showMessage(nullptr, caption.c_str(), mb::IconStop | mb::SystemModal,
                "Assertion failed: %s, file %s, line %d", condition, module, line);
    leave(3);
}

std::string lastErrorText() {
    // Call this before any other library call that may change errno.
    return std::strerror(errno);
}

std::string quotedText(std::string_view text, std::size_t max) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string shown;
    std::size_t n = 0;
    // max counts shown characters and is tested before each byte, so an escape may pass it: with
    // max 5, three newlines give \x0A\x0A and then the dots.
    for (; n < text.size() && shown.size() < max; ++n) {
        auto c = static_cast<unsigned char>(text[n]);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            shown += "\\x";
            shown += Hex[c >> 4];
            shown += Hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (n < text.size()) {
        shown += "...";
    }
    return shown;
}
