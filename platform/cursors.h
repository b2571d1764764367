#pragma once
// The busy cursor of long store operations (five frames of a book, BOOK_1 to
// BOOK_5) and the program's BOOK icon, from the program's Qt resources. Each
// picture is 32 by 32 logical pixels and comes drawn for screens of one, two
// and three device pixels per logical pixel, so that it stays sharp.

#include <QCursor>
#include <QIcon>
#include <QPixmap>

inline constexpr int WaitFrameCount = 5;

// The picture of frame 0..4 (BOOK_1..BOOK_5) drawn for the device pixel ratio
// given (or the next denser one), with that ratio set on it.
QPixmap waitFramePixmap(int frame, qreal devicePixelRatio = 1);
// The frame as a cursor for the application's densest screen.
QCursor waitFrameCursor(int frame);
// The BOOK icon of the windows, at every density it is drawn for.
QIcon bookIcon();

// Installs the wait hooks of common/wait.h: begin shows frame 0 as the override
// cursor, a frame step shows that frame, end restores the cursor there was.
void installWaitCursor();
