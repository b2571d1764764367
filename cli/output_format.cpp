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

void appendJsonString(std::string& out, std::string_view value) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        // Other control characters, DEL and C1 as \u00XX.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out += "\\u00";
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    out += '"';
}

namespace {

void appendTsvField(std::string& out, std::string_view value) {
    for (char ch : value) {
        switch (ch) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += ch;
        }
    }
}

}  // namespace

void RecordWriter::beginField(const char* name) {
    if (format_ == OutputFormat::Json) {
        out_ += first_ ? "{\"" : ",\"";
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
        appendTsvField(out_, value);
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
        out_ += first_ ? "{}" : "}";
    }
    out_ += '\n';
    first_ = true;
}
