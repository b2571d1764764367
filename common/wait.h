#pragma once
// The busy cursor of long store operations. The store decides when the frame
// advances; a front end decides what a frame looks like (the GUI: the BOOK_1 to
// BOOK_5 cursors; elsewhere nothing).

#include <functional>

struct WaitHooks {
    std::function<void()> begin;           // save the current cursor, show frame 0
    std::function<void(int frame)> frame;  // show frame 0..4
    std::function<void()> end;             // restore the saved cursor
};

void setWaitHooks(WaitHooks hooks);
void waitBegin();
void waitFrame(int frame);
// True when a front end shows the frames; without one there is no cursor to
// animate, and the store does not read the clock for it.
bool waitShown();
void waitEnd();
