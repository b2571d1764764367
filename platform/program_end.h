#pragma once
// How the reader and the installer end when they cannot go on: the one way
// out of these programs below their mains. The store and common/ never end a
// program; they hand what stops it to the program (FatalConditions, statuses
// of open), and the program ends here.

#include <string>

#include "common/fatal_conditions.h"
#include "common/status.h"

// Ends the program with status (after what it has shown).
[[noreturn]] void endProgram(int status);

// Shows the fatal status as reportFatal does (its fatal message or failed
// check), then ends with its exit status.
[[noreturn]] void endOnFatal(const Status& status);

// Caption "WRITE THIS MESSAGE DOWN!", stop icon, text
// "File: <module>  Line: <line>  Error: <errorText>"; then exit code 1.
[[noreturn]] void fatalMessage(const char* module, int line, const std::string& errorText);

// System-modal box captioned with the program's file name, text
// "Assertion failed: <condition>, file <module>, line <line>"; then exit code 3.
[[noreturn]] void failedCheck(const char* condition, const char* module, int line);

// What a fatal condition met by an operation of the store does in these
// programs: the program shows it and ends (endOnFatal).
class EndOnFatal final : public FatalConditions {
  public:
    void met(const Status& status) override { endOnFatal(status); }
};
