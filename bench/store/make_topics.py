#!/usr/bin/env python3
"""Writes a pair of user topics files (velumi.UTL, velumi.UTX) for the topic
benchmarks: TOPICS topics named "Topic 100001" and on, the first of them named
"Big" with VERSES verses (Revelation, chapters 100 and on, which no timed edit
uses). Usage: make_topics.py DIR TOPICS [VERSES]"""

import os
import sqlite3
import struct
import sys


def main():
    out, topics = sys.argv[1], int(sys.argv[2])
    verses = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    os.makedirs(out, exist_ok=True)
    record = bytearray(1024)
    entries = [(b"", 0)]
    for t in range(topics):
        at = len(record)
        first = last = 0
        if t == 0 and verses > 0:
            first, last = at + 8, at + 8 + 7 * (verses - 1)
        record += struct.pack("<ii", first, last)
        if t == 0:
            for v in range(verses):
                node = len(record)
                nxt = node + 7 if v + 1 < verses else 0
                record += struct.pack("<iBBB", nxt, 65, 100 + v // 250, 1 + v % 250)
        entries.append((b"Big" if t == 0 else ("Topic %d" % (100000 + t)).encode(), at))
    record[0:18] = struct.pack("<HHHiii", 12345, 110, 1, 1024, 0, len(record))
    if topics == 0:
        record = record[:18]
    with open(os.path.join(out, "velumi.UTL"), "wb") as f:
        f.write(record)
    index = os.path.join(out, "velumi.UTX")
    if os.path.exists(index):
        os.remove(index)
    db = sqlite3.connect(index)
    db.executescript(
        "CREATE TABLE kf(key BLOB PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE kfmeta(name TEXT PRIMARY KEY, value);"
        "INSERT INTO kfmeta VALUES('keylength', 30);")
    db.executemany("INSERT INTO kf VALUES(?, ?)", entries)
    db.commit()
    db.close()


if __name__ == "__main__":
    main()
