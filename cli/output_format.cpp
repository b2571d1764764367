/*
 * Parses the name of an output format and builds tsv or json records in a string that the caller
 * owns. For each field, RecordWriter has beginField() write the separator or key, then appends the
 * value; end() closes the line and makes the writer ready for the next record. Both formats share
 * the escaping pass in appendEscaped().
 */
#include "cli/output_format.h"

bool parseOutputFormat(std::string_view name, OutputFormat& format) {
    if (name == "plain") {
        format = OutputFormat::Plain;
    } else if (name == "tsv") {
        format = OutputFormat::Tsv;
    } else if (name == "json") {
        format = OutputFormat::Json;
    } else {
        return false;
    }
    return true;
}

namespace {

// True for the bytes that json writes as an escape: the quote, the backslash,
// the control characters, DEL and C1.
bool jsonEscaped(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool tsvEscaped(unsigned char c) {
    return c == '\\' || c == '\t' || c == '\n' || c == '\r';
}

void appendJsonEscape(std::string& out, unsigned char c) {
    static constexpr char Hex[] = "0123456789abcdef";
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
    }
}

void appendTsvEscape(std::string& out, unsigned char c) {
    out += '\\';
    out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
}

}  // namespace

void appendEscaped(std::string& out, std::string_view value, OutputFormat format) {
    const bool json = format == OutputFormat::Json;
    // Start of the text not yet copied. For a, tab, b in tsv, the tab at i = 1 copies "a", adds
    // the escape and moves done to 2; the last append adds "b".
    std::size_t done = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (json ? !jsonEscaped(c) : !tsvEscaped(c)) {
            continue;
        }
        out.append(value.substr(done, i - done));
        json ? appendJsonEscape(out, c) : appendTsvEscape(out, c);
        done = i + 1;
    }
    out.append(value.substr(done));
}

void appendJsonString(std::string& out, std::string_view value) {
    out += '"';
    appendEscaped(out, value, OutputFormat::Json);
    out += '"';
}

void RecordWriter::beginField(const char* name) {
    if (format_ == OutputFormat::Json) {
        out_ += first_ ? "{\"" : ",\"";
        // Written without escaping, so a name must hold no quote, backslash or control character.
        out_ += name;
        out_ += "\":";
    } else if (!first_) {
        out_ += '\t';
    }
    first_ = false;
}

RecordWriter& RecordWriter::text(const char* name, std::string_view value) {
    beginField(name);
    if (format_ == OutputFormat::Json) {
        appendJsonString(out_, value);
    } else {
        appendEscaped(out_, value, format_);
    }
    return *this;
}

RecordWriter& RecordWriter::number(const char* name, long value) {
    beginField(name);
    out_ += std::to_string(value);
    return *this;
}

void RecordWriter::end() {
    if (format_ == OutputFormat::Json) {
        // With no field written, the opening brace is still missing too.
        out_ += first_ ? "{}" : "}";
    }
    out_ += '\n';
    first_ = true;
}
