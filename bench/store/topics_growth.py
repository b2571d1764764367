#!/usr/bin/env python3
"""The growth of the topic costs, two builds side by side in one interleaved run:
a verse added and deleted through a velumi-cli session at 10, 1,000, 10,000 and
30,000 verses in the topic; mytopic list at 10, 1,000, 10,000 and 50,000
topics; the reader's start and Insert Topic at 0, 10,000 and 50,000 topics
(reader_bench); a topic of --build verses (30,000 unless told) built through one
velumi-cli session, in a topics directory under --work (on the disk TMPDIR is on,
as a user's topics are). Each round runs every case of every build in a shuffled
order; the table gives medians.

Usage: topics_growth.py DATA_DIR NAME=BUILD_BIN_DIR [NAME=BUILD_BIN_DIR ...]
  [--rounds N] [--work DIR] [--build VERSES]
A build's directory holds velumi-cli and, for the reader rows, reader_bench.
The stores are written by make_topics.py beside this script, under --work
(default: a scratch directory in TMPDIR, removed afterwards)."""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAIRS = 30  # Genesis 1:1-30 added and deleted again


def make_store(work, topics, verses):
    d = os.path.join(work, "t%d-v%d" % (topics, verses))
    if not os.path.exists(d):
        subprocess.run([sys.executable, os.path.join(HERE, "make_topics.py"), d, str(topics),
                        str(verses)], check=True)
    return d


def fresh_copy(src, work):
    d = tempfile.mkdtemp(dir=work)
    for name in ("velumi.UTL", "velumi.UTX"):
        shutil.copy(os.path.join(src, name), d)
    return d


def timed(argv, env, stdin=b""):
    start = time.perf_counter()
    subprocess.run(argv, env=env, input=stdin, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def edit_ms(cli, data, store, work):
    """ms per addverse or delverse, the session's start taken off."""
    d = fresh_copy(store, work)
    env = dict(os.environ, VELUMI=d)
    cmds = "".join('mytopic addverse Big "Genesis 1:%d"\nmytopic delverse Big "Genesis 1:%d"\n'
                   % (v, v) for v in range(1, PAIRS + 1))
    full = timed([cli, "--dir", data], env, cmds.encode())
    empty = timed([cli, "--dir", data], env, b"versions\n")
    shutil.rmtree(d)
    return max(full - empty, 0) * 1000 / (2 * PAIRS)


def bible_refs(cli, data, n):
    """The first n verses of the Bible, in order, as velumi-cli names them."""
    refs = {}
    books = subprocess.run([cli, "--dir", data, "books"], capture_output=True,
                           text=True).stdout.splitlines()
    for book in filter(None, books):
        chapter = 1
        while len(refs) < n:
            out = subprocess.run([cli, "--dir", data, "--format", "tsv", "read",
                                  "%s %d" % (book, chapter)], capture_output=True, text=True)
            if out.returncode != 0:
                break
            for line in out.stdout.splitlines():
                refs.setdefault(line.split("\t")[0], None)
            chapter += 1
        if len(refs) >= n:
            break
    return list(refs)[:n]


def build_s(cli, data, work, refs):
    """Seconds to add every one of refs to a new topic, in one session."""
    d = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, VELUMI=d)
    subprocess.run([cli, "--dir", data, "mytopic", "add", "Big"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    cmds = "".join('mytopic addverse Big "%s"\n' % r for r in refs)
    seconds = timed([cli, "--dir", data], env, cmds.encode())
    shutil.rmtree(d)
    return seconds


def list_ms(cli, data, store, empty_store):
    env = dict(os.environ, VELUMI=store)
    full = timed([cli, "--dir", data, "mytopic", "list"], env)
    env = dict(os.environ, VELUMI=empty_store)
    empty = timed([cli, "--dir", data, "mytopic", "list"], env)
    return max(full - empty, 0) * 1000


def reader_ms(bench, name, store):
    env = dict(os.environ, VELUMI=store, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run([bench, "--benchmark_filter=^%s$" % name, "--benchmark_format=json",
                          "--benchmark_min_time=0.5"], env=env, capture_output=True, text=True)
    try:
        runs = json.loads(out.stdout)["benchmarks"]
        return runs[0]["real_time"] if runs and "error_occurred" not in runs[0] else None
    except (ValueError, KeyError):
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data")
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--work")
    ap.add_argument("--build", type=int, default=30000)
    args = ap.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    work = args.work or tempfile.mkdtemp(prefix="velumi-growth-")
    os.makedirs(work, exist_ok=True)
    cases = []
    for n in (10, 1000, 10000, 30000):
        cases.append(("add+delete verse, ms/command", "%d verses" % n, "edit",
                      make_store(work, 1, n)))
    empty = make_store(work, 0, 0)
    for n in (10, 1000, 10000, 50000):
        cases.append(("mytopic list above none, ms", "%d topics" % n, "list",
                      make_store(work, n, 0)))
    for n in (0, 10000, 50000):
        store = make_store(work, n, 0)
        cases.append(("reader start, ms", "%d topics" % n, "start", store))
        cases.append(("Insert Topic, ms", "%d topics" % n, "insert", store))
        cases.append(("add topic + relist the box (the former Insert Topic), ms", "%d topics" % n,
                      "relist", store))
    refs = []
    if args.build > 0:
        # Named by the last build's velumi-cli (an early one may lack --format).
        refs = bible_refs(os.path.join(builds[-1][1], "velumi-cli"), args.data, args.build)
        cases.append(("topic built through one velumi-cli session, s", "%d verses" % len(refs),
                      "build", None))
    results = {}
    for _ in range(args.rounds):
        order = [(c, b) for c in cases for b in builds]
        random.shuffle(order)
        for (what, size, kind, store), (name, bindir) in order:
            cli = os.path.join(bindir, "velumi-cli")
            bench = os.path.join(bindir, "reader_bench")
            value = None
            if kind == "edit":
                value = edit_ms(cli, args.data, store, work)
            elif kind == "list":
                value = list_ms(cli, args.data, store, empty)
            elif kind == "build":
                value = build_s(cli, args.data, work, refs)
            elif kind == "start":
                value = reader_ms(bench, "BM_StartUntilReady", store)
            elif kind == "insert":
                value = reader_ms(bench, "BM_InsertTopic/%s" % size.split()[0], store)
            elif kind == "relist":
                value = reader_ms(bench, "BM_InsertTopicRelisting/%s" % size.split()[0], store)
            if value is not None:
                results.setdefault((what, size, name), []).append(value)
    names = [n for n, _ in builds]
    print("| cost | size | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    for what, size, kind, store in cases:
        row = []
        for n in names:
            v = results.get((what, size, n))
            row.append("%.3f" % statistics.median(v) if v else "—")
        print("| %s | %s | %s |" % (what, size, " | ".join(row)))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
