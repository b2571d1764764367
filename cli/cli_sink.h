#pragma once
// The message sink of the command line: every message goes to the error
// stream, questions are answered without asking (Yes only with --yes), and the
// answer is written behind the question so that a log shows what was decided.

#include "cli/text_out.h"

#include "common/messages.h"

// A sink writing to err. Messages captioned "Versalume" are written as their
// text alone, others (the fatal message, the failed check) as "caption: text".
MessageSink makeCliSink(TextOut& err, bool answerYes);
