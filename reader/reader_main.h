#pragma once
// The reader's entry: refuses a copy without the install marker, then runs the
// application. Returns the process's exit status.

int readerMain(int argc, char** argv);
