#pragma once
// What an operation of common/ or store/ tells its caller when it did not do
// what was asked: a code to decide by, and the words for the user beside it.
// Callers decide by the code, never by the words: the words may hold a path,
// and a path may hold any word ("busy", "full", "locked").

#include <cerrno>
#include <string>
#include <utility>

enum class StatusCode {
    Ok,
    NotFound,  // nothing of that name or reference: not a failure of the files
    Busy,      // another program holds the files for now; trying again may succeed
    Locked,    // another program holds the files and keeps them
    Full,      // no room on the disk (or over the user's quota)
    Damaged,   // a file is not in the form it must have
    Missing,   // a file that must be there is not
    Denied,    // the system refused access
    Refused,   // the request itself is not one the operation takes
    Declined,  // the user answered No to a question the operation asked
    IoError,   // the system failed to read or write for another reason
};

// The code of a failed system call's error number.
inline StatusCode codeOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return StatusCode::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return StatusCode::Denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return StatusCode::Full;
        case EEXIST:
        case ELOOP:
            return StatusCode::Refused;
        default:
            return StatusCode::IoError;
    }
}

class Status {
  public:
    Status() = default;
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

    // A condition the user is to write down and report: the source module and
    // line name it in the fatal message the program prints.
    static Status fatal(StatusCode code, const char* module, int line, std::string message) {
        Status s(code, std::move(message));
        s.module_ = module;
        s.line_ = line;
        return s;
    }

    bool ok() const { return code_ == StatusCode::Ok; }
    StatusCode code() const { return code_; }
    bool is(StatusCode code) const { return code_ == code; }
    const std::string& message() const { return message_; }

    // An internal condition that does not hold (a damaged file the checks
    // meet, a list longer than its limit): the failed check the program prints
    // names the condition, the module and the line.
    static Status failedCheck(const char* condition, const char* module, int line) {
        Status s = fatal(StatusCode::Damaged, module, line, condition);
        s.condition_ = condition;
        return s;
    }

    // Set only for the fatal conditions: where the fatal message says it arose.
    bool isFatal() const { return module_ != nullptr; }
    const char* module() const { return module_; }
    int line() const { return line_; }
    // Set only for a failed check: the condition that failed.
    bool isFailedCheck() const { return condition_ != nullptr; }
    const char* condition() const { return condition_; }

  private:
    StatusCode code_ = StatusCode::Ok;
    std::string message_;
    const char* module_ = nullptr;
    int line_ = 0;
    const char* condition_ = nullptr;
};
