#pragma once
// A "Verses Found" list of 8000 references spread over the whole Bible (every
// third verse), so that its verses come from many chapters, after a search for
// "lord" whose word is then marked in the verses taken out.

#include <QLineEdit>

#include "bench/reader/bench_reader.h"
#include "bench/store/spread_refs.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "store/bible.h"

// True when the list holds its 8000 references.
inline bool fillFoundList8000(MainWindow& w) {
    w.lineEdit(mw::FirstWord)->setText("lord");
    w.sendCommand(IdOk);
    settle();
    w.fillFoundList(everyThirdVerse(w.getBible()));
    return w.foundReferences().size() == MaxReference;
}
