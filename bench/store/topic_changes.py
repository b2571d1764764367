#!/usr/bin/env python3
"""Adding and deleting a topic in a new velumi-cli process at 10, 10,000 and
50,000 topics, two or more builds side by side in one interleaved run: each
round runs every case of every build in a shuffled order, on a fresh copy of
the store; the table gives medians and, when valgrind is there, the
instructions of one run of each (callgrind). "add" and "delete" change a
store whose last change the same build made (as a user's store is), "first
add" one that the maker wrote directly (as another program would leave it):
the structure check reads the whole store only where no change of this
program vouches for the files, so its cost shows in "first add".

Usage: topic_changes.py DATA_DIR NAME=BUILD_BIN_DIR [NAME=BUILD_BIN_DIR ...]
  [--rounds N] [--work DIR]"""

import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (10, 10000, 50000)


def make_store(work, topics):
    d = os.path.join(work, "t%d" % topics)
    if not os.path.exists(d):
        subprocess.run([sys.executable, os.path.join(HERE, "make_topics.py"), d, str(topics)],
                       check=True)
    return d


def fresh_copy(src, work):
    d = os.path.join(work, "run")
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(src, d)
    return d


CASES = ("add", "delete", "first add")


def argv_of(cli, data, what, name="Inserted topic"):
    return [cli, "--dir", data, "--yes", "mytopic", what.split()[-1], name]


def prepare(cli, data, what, env):
    """The change before the one timed, made by the same build."""
    if what == "delete":
        subprocess.run(argv_of(cli, data, "add"), env=env, check=True, stdout=subprocess.DEVNULL)
    elif what == "add":
        for step in ("add", "delete"):
            subprocess.run(argv_of(cli, data, step, "Earlier topic"), env=env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def timed(argv, env):
    start = time.perf_counter()
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.perf_counter() - start) * 1000


def instructions(argv, env, work):
    out = os.path.join(work, "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + argv,
                         env=env, capture_output=True, text=True)
    os.remove(out)
    m = re.search(r"Collected : (\d+)", run.stderr)
    return int(m.group(1)) if m else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data")
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--work")
    args = ap.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    work = args.work or tempfile.mkdtemp(prefix="velumi-topic-changes-")
    stores = {n: make_store(work, n) for n in SIZES}
    times = {}
    for _ in range(args.rounds):
        order = [(n, what, b) for n in SIZES for what in CASES for b in builds]
        random.shuffle(order)
        for n, what, (name, bindir) in order:
            d = fresh_copy(stores[n], work)
            env = dict(os.environ, VELUMI=d)
            cli = os.path.join(bindir, "velumi-cli")
            prepare(cli, args.data, what, env)
            times.setdefault((n, what, name), []).append(timed(argv_of(cli, args.data, what), env))
    counts = {}
    if shutil.which("valgrind"):
        for n in SIZES:
            for what in CASES:
                for name, bindir in builds:
                    d = fresh_copy(stores[n], work)
                    env = dict(os.environ, VELUMI=d)
                    cli = os.path.join(bindir, "velumi-cli")
                    prepare(cli, args.data, what, env)
                    counts[(n, what, name)] = instructions(argv_of(cli, args.data, what), env,
                                                           work)
    print("| topics | change | " + " | ".join("%s ms (median, IQR) | %s instructions" % (b, b)
                                             for b, _ in builds) + " |")
    print("|---|---|" + "---|---|" * len(builds))
    for n in SIZES:
        for what in CASES:
            cells = []
            for name, _ in builds:
                t = sorted(times[(n, what, name)])
                q = statistics.quantiles(t, n=4) if len(t) > 1 else [t[0], t[0], t[0]]
                c = counts.get((n, what, name))
                cells.append("%.2f (%.2f-%.2f) | %s" % (statistics.median(t), q[0], q[2],
                                                        "{:,}".format(c) if c else "-"))
            print("| %d | %s | %s |" % (n, what, " | ".join(cells)))
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
