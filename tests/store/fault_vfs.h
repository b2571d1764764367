#pragma once
// Makes SQLite's writes, syncs, truncations and deletions pass the user topics'
// fault point too, so that a test stopping the process at the nth of them
// covers the index as well as the record file. Call before any keyed file is
// opened; later calls do nothing.

void installFaultVfs();
