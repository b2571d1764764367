/*
 * Runs chooseTemplate on a table of command lines and screens and compares the name templateName
 * gives for the result with the expected one. Each row becomes a test of its own, so one failing
 * row does not hide the others. The screen rows sit on both sides of each limit: at width 1024, a
 * third value of 16 gives 1024BY768, 17 and 20 give 800BY600, and 21 gives 640BY480.
 */
#include "reader/template_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TemplateCase {
    // The first element is the program's name, as in argv; options follow it.
    std::vector<std::string> args;
    ScreenMetrics screen;
    const char* expected;
};

class TemplateChoice : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateChoice, PicksTheTemplateForOptionAndScreen) {
    const TemplateCase& c = GetParam();
    // STREQ compares the characters; EXPECT_EQ would compare two pointers.
    EXPECT_STREQ(templateName(chooseTemplate(c.args, c.screen)), c.expected);
}

// Alone this screen gives 1024BY768, so a row that expects a smaller template proves that its
// option was obeyed.
const ScreenMetrics Screen1024{true, 1024, 16};
// Without an option this gives the smallest template, so 1024BY768 here can only come from
// /res=high.
const ScreenMetrics NoScreen{false, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateChoice,
    ::testing::Values(
        // The screen decides without an option; a wider screen counts as 1024 or 800.
        TemplateCase{{"velumi"}, {true, 1024, 16}, "1024BY768"},
        TemplateCase{{"velumi"}, {true, 1024, 17}, "800BY600"},
        TemplateCase{{"velumi"}, {true, 1024, 20}, "800BY600"},
        TemplateCase{{"velumi"}, {true, 1024, 21}, "640BY480"},
        TemplateCase{{"velumi"}, {true, 800, 16}, "800BY600"},
        TemplateCase{{"velumi"}, {true, 800, 17}, "640BY480"},
        TemplateCase{{"velumi"}, {true, 640, 12}, "640BY480"},
        TemplateCase{{"velumi"}, {true, 1920, 16}, "1024BY768"},
        TemplateCase{{"velumi"}, {true, 1280, 18}, "800BY600"},
        TemplateCase{{"velumi"}, {true, 900, 16}, "800BY600"},
        TemplateCase{{"velumi"}, {true, 900, 17}, "640BY480"},
        TemplateCase{{"velumi"}, {true, 799, 12}, "640BY480"},
        TemplateCase{{"velumi"}, NoScreen, "640BY480"},
        // An option decides on any screen, in any letter case; the first one wins.
        TemplateCase{{"velumi", "/RES=HIGH"}, {true, 640, 30}, "1024BY768"},
        TemplateCase{{"velumi", "/res=med"}, Screen1024, "800BY600"},
        TemplateCase{{"velumi", "/Res=Low"}, Screen1024, "640BY480"},
        TemplateCase{{"velumi", "/res=low", "/res=high"}, Screen1024, "640BY480"},
        TemplateCase{{"velumi", "/bible=kjv", "/res=high"}, NoScreen, "1024BY768"},
        // Any other value is ignored and the screen decides.
        TemplateCase{{"velumi", "/res=huge"}, Screen1024, "1024BY768"},
        TemplateCase{{"velumi", "/res=high2"}, {true, 800, 16}, "800BY600"},
        TemplateCase{{"velumi", "res=high"}, {true, 800, 16}, "800BY600"}));

}  // namespace
