/*
 * Converts text between the two forms one character at a time and maps positions by counting the
 * line feeds that gain a CR. Both position functions share one test for such a line feed, which
 * must agree with the rule toCrLf uses to insert the CR.
 */
#include "platform/text_form.h"

// "Save && E&xit" gives "Save && Exit"; a single '&' at the very end is dropped too.
std::string withoutMnemonic(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += "&&";
            ++i;
        } else if (text[i] != '&') {
            out += text[i];
        }
    }
    return out;
}

QString toLineFeeds(std::string_view crlf) {
    QString out;
    out.reserve(static_cast<qsizetype>(crlf.size()));
    for (std::size_t i = 0; i < crlf.size(); ++i) {
        if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') {
            continue;
        }
        // The cast keeps bytes above 127 from turning negative where char is signed.
        out.append(QChar(static_cast<unsigned char>(crlf[i])));
    }
    return out;
}

std::string toCrLf(const QString& lf) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lf.size()) + 64);
    QChar previous;
    for (QChar c : lf) {
        if (c == u'\n' && previous != u'\r') {
            out.push_back('\r');
        }
        const char16_t u = c.unicode();
        out.push_back(u < 256 ? static_cast<char>(u) : '?');
        previous = c;
    }
    return out;
}

// A line end of the LF text counts two in the CR LF form unless it already has its CR.
static bool isBareLineFeed(const QString& lf, int i) {
    return lf[i] == u'\n' && (i == 0 || lf[i - 1] != u'\r');
}

// In "a\nb" the 'b' at 2 maps to 3. A position past the end keeps its distance beyond it.
int crLfPosition(const QString& lf, int lfPos) {
    const int end = std::min<int>(std::max(lfPos, 0), static_cast<int>(lf.size()));
    int pos = end;
    for (int i = 0; i < end; ++i) {
        if (isBareLineFeed(lf, i)) {
            ++pos;
        }
    }
    return pos + std::max(lfPos - end, 0);
}

// For "a\nb", positions 1 and 2 both give 1, the line feed, and 3 gives 2.
int lineFeedPosition(const QString& lf, int crLfPos) {
    int counted = 0;  // position in the CR LF form of lf[i]
    for (int i = 0; i < lf.size(); ++i) {
        const int width = isBareLineFeed(lf, i) ? 2 : 1;
        if (crLfPos < counted + width) {
            return i;
        }
        counted += width;
    }
    return static_cast<int>(lf.size()) + std::max(crLfPos - counted, 0);
}
