/*
 * Turns each message into one written entry on err and the button code a dialog would return. The
 * sink keeps a reference to err, so err must outlive it.
 */
#include "cli/cli_sink.h"

#include <string>

MessageSink makeCliSink(TextOut& err, bool answerYes) {
    return [&err, answerYes](MessageOwner, const std::string& caption, int style,
                             const std::string& text) {
        if (caption != MessageCaption) {
            err << caption << ": ";
        }
        err << text;
        bool question = (style & 0xF) == mb::YesNo;
        if (question) {
            err << (answerYes ? " [Yes]" : " [No]");
        }
        err << '\n';
        err.flush();
        if (!question) {
            return mb::IdOk;
        }
        return answerYes ? mb::IdYes : mb::IdNo;
    };
}
