#!/usr/bin/env bash
# What the output formats cost a user: each query run as a whole process,
# printed plain, as tsv and as json, the three interleaved round by round so
# that a slow moment of the machine hits them alike. Prints the median of each,
# the ratio json / plain and whether json stays within 1.2 times plain.
#
#   bench/cli/formats.sh [runs]      (default 31 rounds)
#   VELUMI_CLI, VELUMI_DATA override the defaults below.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${VELUMI_CLI:-$root/build/bin/velumi-cli}
data=${VELUMI_DATA:-$root/build/velumi}
runs=${1:-31}
[ -x "$cli" ] || { echo "formats: $cli not found" >&2; exit 1; }
[ -f "$data/kjv.ref" ] || { echo "formats: no data set in $data" >&2; exit 1; }

# The user topics of these runs live in a scratch directory, never in the data set.
topics=$(mktemp -d)
trap 'rm -rf "$topics"' EXIT
export VELUMI=$topics

labels=(love lord he love-text lord-text book)
declare -A query=(
  [love]='search love'
  [lord]='search lord'
  [he]='search he'
  [love-text]='search --text love'
  [lord-text]='search --text lord'
  [book]='read Genesis 1:1-50:26'
)
formats=(plain tsv json)

# One timed run in microseconds; EPOCHREALTIME needs no extra process.
time_us() {
  local t0 t1
  t0=${EPOCHREALTIME/./}
  "$cli" --dir "$data" --format "$1" ${query[$2]} >/dev/null 2>&1 </dev/null || true
  t1=${EPOCHREALTIME/./}
  echo $((t1 - t0))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -A samples counts
for label in "${labels[@]}"; do
  for f in "${formats[@]}"; do
    counts[$label,$f]=$("$cli" --dir "$data" --format "$f" ${query[$label]} 2>/dev/null | wc -l)
    time_us "$f" "$label" >/dev/null  # warm-up
  done
done
for ((r = 0; r < runs; r++)); do
  for label in "${labels[@]}"; do
    for f in "${formats[@]}"; do
      samples[$label,$f]+="$(time_us "$f" "$label") "
    done
  done
done

printf '%-10s %7s %9s %9s %9s %11s\n' query results plain_us tsv_us json_us json/plain
worst=0
for label in "${labels[@]}"; do
  declare -A med
  for f in "${formats[@]}"; do
    med[$f]=$(tr ' ' '\n' <<<"${samples[$label,$f]}" | grep . | median)
  done
  ratio=$(awk -v j="${med[json]}" -v p="${med[plain]}" 'BEGIN {printf "%.3f", j / p}')
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN {print (b > a) ? b : a}')
  printf '%-10s %7s %9s %9s %9s %11s\n' "$label" "${counts[$label,plain]}" "${med[plain]}" \
    "${med[tsv]}" "${med[json]}" "$ratio"
done
verdict=$(awk -v w="$worst" 'BEGIN {print (w <= 1.2) ? "met" : "NOT met"}')
echo "goal json <= 1.2 x plain: $verdict (worst $worst)"
