#!/usr/bin/env bash
# Times velumi-cli against two peer programs on the same queries, each run a
# whole process from start to exit: diatheke (SWORD's command-line front end,
# KJV module) and bible (Debian's bible-kjv, with its own concordance).
# Runs are interleaved (ours, then each peer, query by query, round by round) so
# that a slow moment of the machine hits all programs alike. Prints the median
# of each, the ratio peer / ours, the result counts of the searches and whether
# the speed goals are met.
#
#   bench/cli/peers.sh [runs]        (default 21 rounds)
#   VELUMI_CLI, VELUMI_DATA, DIATHEKE_MODULE override the defaults below.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${VELUMI_CLI:-$root/build/bin/velumi-cli}
data=${VELUMI_DATA:-$root/build/velumi}
module=${DIATHEKE_MODULE:-engKJV2006eb}
runs=${1:-21}

for tool in "$cli" diatheke bible; do
  command -v "$tool" >/dev/null || { echo "peers: $tool not found" >&2; exit 1; }
done
[ -f "$data/kjv.ref" ] || { echo "peers: no data set in $data" >&2; exit 1; }

# The user topics of these runs live in a scratch directory, never in the data set.
topics=$(mktemp -d)
trap 'rm -rf "$topics"' EXIT
export VELUMI=$topics
cd "$topics"

ours() { "$cli" --dir "$data" "$@"; }
topic_name=${TOPIC:-Love}

# Each query: our command, diatheke's, bible's ("-" when the peer has none).
# bible is timed in its fastest form: the query as arguments, which it answers
# and exits (standard input would start its slower interactive mode), and -f
# for plain output of verse texts, one reference-prefixed line per verse.
labels=(verse chapter book love abaddon lord phrase wildcard topic)
declare -A cmd
cmd[verse,ours]='ours read "Genesis 1:3"'
cmd[verse,diatheke]='diatheke -b $module -f plain -k "Genesis 1:3"'
cmd[verse,bible]='bible -f Gen1:3'
cmd[chapter,ours]='ours read "Psalms 119"'
cmd[chapter,diatheke]='diatheke -b $module -f plain -k "Psalms 119"'
cmd[chapter,bible]='bible -f Ps119:1-176'
cmd[book,ours]='ours read "Genesis 1:1-50:26"'
cmd[book,diatheke]='diatheke -b $module -f plain -k Genesis'
cmd[book,bible]='bible -f Gen1:1-50:26'
cmd[love,ours]='ours search love'
cmd[love,diatheke]='diatheke -b $module -s multiword -k love'
cmd[love,bible]="bible '??love'"
cmd[abaddon,ours]='ours search abaddon'
cmd[abaddon,diatheke]='diatheke -b $module -s multiword -k abaddon'
cmd[abaddon,bible]="bible '??abaddon'"
cmd[lord,ours]='ours search lord'
cmd[lord,diatheke]='diatheke -b $module -s multiword -k lord'
cmd[lord,bible]="bible '??lord'"
cmd[phrase,ours]='ours phrase "in the beginning"'
cmd[phrase,diatheke]='diatheke -b $module -s phrase -k "in the beginning"'
cmd[phrase,bible]=-
cmd[wildcard,ours]='ours search "lov*"'
cmd[wildcard,diatheke]='diatheke -b $module -s regex -k "\blov"'
cmd[wildcard,bible]=-
cmd[topic,ours]='ours topic "$topic_name"'
cmd[topic,diatheke]=-
cmd[topic,bible]=-
programs=(ours diatheke bible)

# One timed run in microseconds; EPOCHREALTIME needs no extra process.
time_us() {
  local t0 t1
  t0=${EPOCHREALTIME/./}
  eval "$1" >/dev/null 2>&1 </dev/null || true
  t1=${EPOCHREALTIME/./}
  echo $((t1 - t0))
}

declare -A samples
for label in "${labels[@]}"; do
  for p in "${programs[@]}"; do
    [ "${cmd[$label,$p]}" = - ] || eval "${cmd[$label,$p]}" >/dev/null 2>&1 </dev/null || true  # warm-up
  done
done
for ((round = 1; round <= runs; round++)); do
  for label in "${labels[@]}"; do
    for p in "${programs[@]}"; do
      [ "${cmd[$label,$p]}" = - ] && continue
      samples[$label,$p]+="$(time_us "${cmd[$label,$p]}") "
    done
  done
done

median_us() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { awk -v us="$1" 'BEGIN {printf "%.2f", us / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", a / b}'; }

declare -A med
printf '%-9s %10s %12s %8s %10s %8s\n' query "ours ms" "diatheke ms" ratio "bible ms" ratio
for label in "${labels[@]}"; do
  row=()
  for p in "${programs[@]}"; do
    if [ "${cmd[$label,$p]}" = - ]; then
      med[$label,$p]=-
    else
      med[$label,$p]=$(median_us "${samples[$label,$p]}")
    fi
  done
  o=${med[$label,ours]}
  d=${med[$label,diatheke]}
  b=${med[$label,bible]}
  printf '%-9s %10s %12s %8s %10s %8s\n' "$label" "$(ms "$o")" \
    "$([ "$d" = - ] && echo - || ms "$d")" "$([ "$d" = - ] && echo - || ratio "$d" "$o")" \
    "$([ "$b" = - ] && echo - || ms "$b")" "$([ "$b" = - ] && echo - || ratio "$b" "$o")"
done
echo "($runs interleaved rounds, medians; ratio = peer / ours)"

echo
echo "bible's forms (query as arguments):"
for label in "${labels[@]}"; do
  [ "${cmd[$label,bible]}" = - ] || printf '  %-9s %s\n' "$label" "${cmd[$label,bible]}"
done

echo
echo "result counts"
count_diatheke() { diatheke -b "$module" -s "$1" -k "$2" | sed -n 's/.*-- \([0-9]*\) matches total.*/\1/p'; }
count_bible() { bible "??$1" | sed -n 's/.*\[\([0-9]*\) refs\?\].*/\1/p'; }
for word in love abaddon lord; do
  printf '  %-22s ours %5s  diatheke %5s  bible %5s\n' "$word" \
    "$(ours search "$word" | wc -l)" "$(count_diatheke multiword "$word")" "$(count_bible "$word")"
done
printf '  %-22s ours %5s  diatheke %5s\n' "in the beginning" \
  "$(ours phrase "in the beginning" | wc -l)" "$(count_diatheke phrase "in the beginning")"
printf '  %-22s ours %5s  diatheke %5s (regex \\blov)\n' "lov*" \
  "$(ours search "lov*" | wc -l)" "$(count_diatheke regex '\blov')"
printf '  %-22s ours %5s  bible %5s\n' "Genesis (verses)" \
  "$(ours read "Genesis 1:1-50:26" | wc -l)" "$(bible -f Gen1:1-50:26 | wc -l)"
printf '  %-22s ours %5s\n' "topic $topic_name" "$(ours topic "$topic_name" | wc -l)"

# Peak resident memory of a word search, as GNU time reports it.
if [ -x /usr/bin/time ]; then
  peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
  echo
  echo "peak memory of a word search (KiB, maximum resident set)"
  printf '  %-22s ours %6s  bible %6s\n' "love" "$(peak "$cli" --dir "$data" search love)" \
    "$(peak bible '??love')"
  printf '  %-22s ours %6s  bible %6s\n' "lord" "$(peak "$cli" --dir "$data" search lord)" \
    "$(peak bible '??lord')"
fi

echo
echo "goals"
goal() { printf '  %-52s %s\n' "$1" "$(awk -v ok="$2" 'BEGIN {print (ok ? "met" : "NOT met")}')"; }
for label in verse chapter book love abaddon lord; do
  goal "$label: at most 0.9 x bible's time" \
    "$(awk -v b="${med[$label,bible]}" -v o="${med[$label,ours]}" 'BEGIN {print (o <= 0.9 * b)}')"
done
for label in "${labels[@]}"; do
  [ "${cmd[$label,diatheke]}" = - ] && continue
  goal "$label: more than 100x faster than diatheke" \
    "$(awk -v d="${med[$label,diatheke]}" -v o="${med[$label,ours]}" 'BEGIN {print (d > 100 * o)}')"
done
goal "word search (love) under 10 ms" "$(awk -v o="${med[love,ours]}" 'BEGIN {print (o < 10000)}')"
