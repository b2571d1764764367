#!/usr/bin/env bash
# What one session of 10,000 reads costs: the same 10,000 "read BOOK C:V" lines
# (verses spread over the whole Bible) piped into one velumi-cli, timed as a
# whole process; with VELUMI_CLI_BEFORE, an earlier build runs in the same
# rounds, alternating first and second, so that a slow moment of the machine
# hits both alike. Prints the median of each and the cost of one read.
#
#   bench/cli/session_reads.sh [rounds]      (default 15)
#   VELUMI_CLI, VELUMI_CLI_BEFORE, VELUMI_DATA override the defaults below.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${VELUMI_CLI:-$root/build/bin/velumi-cli}
before=${VELUMI_CLI_BEFORE:-}
data=${VELUMI_DATA:-$root/build/velumi}
rounds=${1:-15}
[ -x "$cli" ] || { echo "session_reads: $cli not found" >&2; exit 1; }
[ -f "$data/kjv.ref" ] || { echo "session_reads: no data set in $data" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export VELUMI=$scratch/topics
mkdir "$VELUMI"

# Every third verse of the Bible, 10,000 of them, each read by its own line.
for book in $("$cli" --dir "$data" --format tsv books | cut -f2); do
  echo "read $book"
done | "$cli" --dir "$data" --format tsv |
  awk -F '\t' 'NR % 3 == 1 && n++ < 10000 { print "read \"" $1 "\"" }' >"$scratch/session"
lines=$(wc -l <"$scratch/session")

# Nanoseconds of one run of the program on the session.
timed() {
  local start end
  start=$(date +%s%N)
  "$1" --dir "$data" <"$scratch/session" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$scratch/after"
: >"$scratch/before"
for ((r = 0; r < rounds; r++)); do
  if [ -n "$before" ] && ((r % 2 == 0)); then
    timed "$before" >>"$scratch/before"
    timed "$cli" >>"$scratch/after"
  else
    timed "$cli" >>"$scratch/after"
    [ -z "$before" ] || timed "$before" >>"$scratch/before"
  fi
done

report() {
  local name=$1 file=$2 m
  m=$(median <"$file")
  awk -v n="$name" -v m="$m" -v l="$lines" -v r="$rounds" 'BEGIN {
    printf "%-7s median %7.1f ms for %d reads, %5.1f us a read (%d rounds)\n", n, m / 1e6, l,
      m / 1e3 / l, r }'
}
report after "$scratch/after"
[ -z "$before" ] || report before "$scratch/before"
