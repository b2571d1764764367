#pragma once
// The two forms of a text: the system's (Latin-1 bytes, CR LF line ends where
// the system keeps them) and Qt's (QString, LF line ends), with positions mapped
// between them.

#include <QString>
#include <string>
#include <string_view>

inline QString toQt(std::string_view latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}
// Characters outside Latin-1 become '?'.
inline std::string fromQt(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A control's or menu item's text without the '&' that marks its Alt letter
// ("&&", a '&' shown, stays).
std::string withoutMnemonic(std::string_view text);

// CR LF becomes LF; a lone CR or LF stays.
QString toLineFeeds(std::string_view crlf);
// Every LF becomes CR LF (an LF already behind a CR stays one line end).
std::string toCrLf(const QString& lf);

// Position in the CR LF form of the character at lfPos of the LF text.
int crLfPosition(const QString& lf, int lfPos);
// Position in the LF text of crLfPos of the CR LF form; a position between a CR
// and its LF gives the place of that line end.
int lineFeedPosition(const QString& lf, int crLfPos);
