/*
 * Formats messages, passes them to one replaceable sink and returns the button it reports. The
 * sink, the exit hook, the main owner and the lowest exit status are shared by the whole program,
 * and the setters replace them. A fatal status is shown first, then the hook runs and the streams
 * are flushed, and the caller gets the exit status. The rest prepares text: it escapes control
 * characters and turns Latin-1 with marked wide characters into UTF-8.
 */
#include "common/messages.h"

#include <algorithm>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/program_path.h"
#include "common/questions.h"
#include "common/text_map.h"

namespace {

int stderrSink(MessageOwner, const std::string& caption, int style, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Without a person to ask, a question is answered No and a request Cancel.
    switch (style & 0x0F) {
        // The mask drops icon and modality bits, so SystemModal | YesNo (4100) still comes out as
        // 4.
        case mb::YesNo:
            return mb::IdNo;
        case mb::OkCancel:
            return mb::IdCancel;
        default:
            return mb::IdOk;
    }
}

MessageSink& sink() {
    // Built on first use, so a sink can be set even during static initialisation.
    static MessageSink current = stderrSink;
    return current;
}

std::function<void()>& beforeExit() {
    static std::function<void()> hook;
    return hook;
}

MessageOwner theMainOwner = nullptr;

int deliver(MessageOwner owner, const std::string& caption, int style, const std::string& text) {
    return sink()(owner, caption, style, text);
}

int lowestExitStatus = 0;

std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int beforeLeaving(int code) {
    if (beforeExit()) {
        beforeExit()();
    }
    // Flushing after the hook also gets out what the hook wrote to stdio streams.
    std::fflush(nullptr);
    return std::max(code, lowestExitStatus);
}

void showFatalMessage(const char* module, int line, const std::string& errorText) {
    // The error text goes in as an argument, not as the format, so percent signs in it stay as
    // they are.
    showMessage(nullptr, "WRITE THIS MESSAGE DOWN!", mb::IconStop, "File: %s  Line: %d  Error: %s",
                module, line, errorText.c_str());
}

void showFailedCheck(const char* condition, const char* module, int line) {
    std::string caption = baseName(programPath());
    showMessage(nullptr, caption.c_str(), mb::IconStop | mb::SystemModal,
                "Assertion failed: %s, file %s, line %d", condition, module, line);
}

}  // namespace

void setMessageSink(MessageSink s) {
    // An empty function is never stored, because deliver() calls the sink without testing it.
    sink() = s ? std::move(s) : MessageSink(stderrSink);
}

void setBeforeExitHook(std::function<void()> hook) {
    beforeExit() = std::move(hook);
}

void setLowestExitStatus(int status) {
    // Stores the value as given: a later call can lower it as well as raise it.
    lowestExitStatus = status;
}

std::string formatTextV(const char* format, std::va_list args) {
    std::va_list again;
    // The measuring pass uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text;
    // An empty result or a formatting error (negative n) leaves the text empty.
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string formatText(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return text;
}

int showMessage(MessageOwner owner, const char* caption, int style, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string text = formatTextV(format, args);
    va_end(args);
    return deliver(owner, caption ? caption : "", style, text);
}

void setMainOwner(MessageOwner owner) {
    theMainOwner = owner;
}

MessageOwner mainOwner() {
    return theMainOwner;
}

int reportFatal(const Status& status) {
    if (status.isFailedCheck()) {
        showFailedCheck(status.condition(), status.module(), status.line());
        return beforeLeaving(3);
    }
    showFatalMessage(status.module() ? status.module() : "", status.line(), status.message());
    return beforeLeaving(1);
}

std::string lastErrorText() {
    // Call this before anything else that may change errno.
    return std::strerror(errno);
}

std::string quotedText(std::string_view text, std::size_t max) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string shown;
    std::size_t n = 0;
    // The limit counts shown characters, and an escape takes four. One that starts at 99 of 100 is
    // still written whole, giving 103 before the dots.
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

namespace {

// Picks the length by the size of the code point: U+00E1 becomes C3 A1, and U+0113 becomes C4 93.
void appendUtf8(std::string& out, long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string markedCharacter(long codePoint) {
    std::string marked(1, WideCharacterMark);
    appendUtf8(marked, codePoint);
    return marked;
}

std::size_t markedCharacterSize(std::string_view text, std::size_t i) {
    if (i >= text.size() || text[i] != WideCharacterMark) {
        return 0;
    }
    std::size_t end = i + 1;
    // Decoding starts after the mark and moves end past the character: 9E C4 93 gives 3. A value
    // up to 0xFF does not count, as Latin-1 needs no mark.
    return decodeUtf8Strict(text, end) > 0xFF ? end - i : 0;
}

std::string messageTextUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = markedCharacterSize(text, i)) {
            // Skips the mark and copies the rest, which is UTF-8 already.
            utf8.append(text.substr(i + 1, n - 1));
            i += n;
        } else {
            if (text[i] != WideCharacterMark) {  // a mark alone stands for nothing
                appendUtf8(utf8, static_cast<unsigned char>(text[i]));
            }
            ++i;
        }
    }
    return utf8;
}

bool MessageBoxQuestions::askYesNo(const std::string& question) {
    // The question goes straight to deliver(), so percent signs in it are not read as formatting.
    // Any answer but Yes counts as no.
    return deliver(owner_ ? owner_ : mainOwner(), MessageCaption, mb::SystemModal | mb::YesNo,
                   question) == mb::IdYes;
}
