#pragma once
// The forms in which velumi-cli prints: plain (lines for people, as they have
// always been), tsv (one line a record, fields separated by tabs) and json
// (JSON Lines: one object a line). Texts are Latin-1 here; the output stream
// turns them into UTF-8.

#include <string>
#include <string_view>

enum class OutputFormat { Plain, Tsv, Json };

// "plain", "tsv" or "json"; false for another name.
bool parseOutputFormat(std::string_view name, OutputFormat& format);

// One record of tsv or json output, its fields in order, appended to out. In
// tsv a field's backslash, tab, line feed and carriage return are written
// \\, \t, \n and \r, so that every record is one line of exactly its fields;
// in json strings are escaped as JSON requires.
class RecordWriter {
  public:
    RecordWriter(OutputFormat format, std::string& out) : format_(format), out_(out) {}

    RecordWriter& text(const char* name, std::string_view value);
    RecordWriter& number(const char* name, long value);
    // Ends the record with its line feed.
    void end();

  private:
    void beginField(const char* name);

    OutputFormat format_;
    std::string& out_;
    bool first_ = true;
};

// value as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view value);
// value escaped as a field of the format (json: without the quotes).
void appendEscaped(std::string& out, std::string_view value, OutputFormat format);
