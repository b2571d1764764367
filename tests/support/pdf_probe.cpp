/*
 * Runs poppler's command-line tools and turns their output into words, lines, font names and a
 * title that a test can compare. Each reader starts its own process through run and waits for it
 * to end. readPdf fills the word list from pdftotext's boxes; lines() then groups those words by
 * page and height, and allText() joins the grouped lines. Failure is reported in the result:
 * readPdf sets an error text, while the font and title readers return an empty value.
 */
#include "tests/support/pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

bool run(const QString& program, const QStringList& args, QByteArray& out, std::string& error) {
    QProcess process;
    process.start(program, args);
    // The wait is also false when the program can't be started or runs past 60 seconds (60000 ms).
    // The message may then hold only the program's name, as stderr can be empty. out is left as it
    // was on failure.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error =
            (program + " failed: ").toStdString() + process.readAllStandardError().toStdString();
        return false;
    }
    out = process.readAllStandardOutput();
    return true;
}

QString unescape(QString text) {
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    text.replace("&apos;", "'");
    // The ampersand comes last so that nothing is decoded twice: "&amp;lt;" must end as "&lt;",
    // not as "<".
    return text.replace("&amp;", "&");
}

}  // namespace

std::string PdfLine::text() const {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) {
            out += ' ';
        }
        out += w;
    }
    return out;
}

PdfContent readPdf(const std::string& path) {
    PdfContent content;
    QByteArray html;
    if (!run("pdftotext", {"-bbox", QString::fromStdString(path), "-"}, html, content.error)) {
        return content;
    }
    const QString text = QString::fromUtf8(html);
    static const QRegularExpression pageRe(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const QRegularExpression wordRe(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    // One pass over both kinds of tag keeps document order, so a word belongs to the last page
    // counted before it.
    static const QRegularExpression tagRe(R"(<page |<word )");
    int page = 0;
    auto it = tagRe.globalMatch(text);
    while (it.hasNext()) {
        const auto tag = it.next();
        if (tag.captured(0) == "<page ") {
            const auto m = pageRe.match(text, tag.capturedStart());
            if (m.hasMatch() && m.capturedStart() == tag.capturedStart()) {
                ++page;
                if (page == 1) {
                    content.pageWidth = m.captured(1).toDouble();
                    content.pageHeight = m.captured(2).toDouble();
                }
            }
        } else {
            // match() searches onward from the offset. Without the check of the start, a tag that
            // doesn't fit the pattern would take the values of a later word, which would then be
            // listed twice.
            const auto m = wordRe.match(text, tag.capturedStart());
            if (m.hasMatch() && m.capturedStart() == tag.capturedStart()) {
                content.words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                                         m.captured(3).toDouble(), m.captured(4).toDouble(),
                                         unescape(m.captured(5)).toLatin1().toStdString()});
            }
        }
    }
    content.pageCount = page;
    content.ok = page > 0;
    if (!content.ok) {
        content.error = "no pages in " + path;
    }
    return content;
}

std::vector<PdfLine> PdfContent::lines() const {
    // Sorts a copy: words itself keeps the order in which pdftotext gave it.
    std::vector<PdfWord> sorted = words;
    std::stable_sort(sorted.begin(), sorted.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page) {
            return a.page < b.page;
        }
        if (std::abs(a.yMin - b.yMin) > 0.5) {
            return a.yMin < b.yMin;
        }
        return a.xMin < b.xMin;
    });
    std::vector<PdfLine> out;
    for (const PdfWord& w : sorted) {
        // top stays that of the line's first word: with top 100.0, a word at 100.4 joins the line
        // and one at 100.6 begins another.
        if (out.empty() || out.back().page != w.page || std::abs(out.back().top - w.yMin) > 0.5) {
            out.push_back({w.page, w.xMin, w.yMin, w.yMax, {}});
        }
        out.back().words.push_back(w.text);
        out.back().bottom = std::max(out.back().bottom, w.yMax);
    }
    return out;
}

std::string PdfContent::allText() const {
    std::string out;
    for (const PdfLine& line : lines()) {
        if (!out.empty()) {
            out += ' ';
        }
        out += line.text();
    }
    return out;
}

std::vector<std::string> pdfFonts(const std::string& path) {
    QByteArray out;
    std::string error;
    std::vector<std::string> fonts;
    if (!run("pdffonts", {QString::fromStdString(path)}, out, error)) {
        return fonts;
    }
    const QStringList rows = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
    // Two heading rows, then one font a row, its name first.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        fonts.push_back(rows[i].section(' ', 0, 0, QString::SectionSkipEmpty).toStdString());
    }
    return fonts;
}

std::string pdfTitle(const std::string& path) {
    QByteArray out;
    std::string error;
    if (!run("pdfinfo",
             {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path)}, out,
             error)) {
        return {};
    }
    for (const QString& row : QString::fromUtf8(out).split('\n')) {
        if (row.startsWith(QStringLiteral("Title:"))) {
            // 6 is the length of "Title:"; trimming removes the padding after it.
            return row.mid(6).trimmed().toStdString();
        }
    }
    return {};
}
