/*
 * A fatal message and a failed check both become a Status, which endOnFatal reports before exiting
 * with the code reportFatal returns.
 */
#include "platform/program_end.h"

#include <cstdlib>

#include "common/messages.h"

void endProgram(int status) {
    // std::exit runs static destructors but does not unwind the callers' locals.
    std::exit(status);
}

void endOnFatal(const Status& status) {
    endProgram(reportFatal(status));
}

void fatalMessage(const char* module, int line, const std::string& errorText) {
    endOnFatal(Status::fatal(StatusCode::IoError, module, line, errorText));
}

void failedCheck(const char* condition, const char* module, int line) {
    endOnFatal(Status::failedCheck(condition, module, line));
}
