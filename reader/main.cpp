/*
 * Hands the command line to readerMain, whose result becomes the exit status.
 */
#include "reader/reader_main.h"

int main(int argc, char** argv) {
    return readerMain(argc, argv);
}
