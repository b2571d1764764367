#pragma once
// The busy cursor of long store operations (five frames of a book, BOOK_1 to
// BOOK_5) and the program's BOOK icon, from the program's Qt resources.

#include <QCursor>
#include <QIcon>
#include <QPixmap>

inline constexpr int WaitFrameCount = 5;

// The picture of frame 0..4 (BOOK_1..BOOK_5).
QPixmap waitFramePixmap(int frame);
QCursor waitFrameCursor(int frame);
// The BOOK icon of the windows.
QIcon bookIcon();

// Installs the wait hooks of common/wait.h: begin shows frame 0 as the override
// cursor, a frame step shows that frame, end restores the cursor there was.
void installWaitCursor();
