#!/usr/bin/env bash
# Times velumi-cli against the peer programs on the same queries, each run a
# whole process from exec to exit, and checks that the answers agree:
#   bible     Debian's bible-kjv, with its own concordance;
#   diatheke  SWORD's command-line front end on the KJV module, in its fastest
#             honest form: a private SWORD tree holding only that module and
#             the search index mkfastmod builds for it, once without locale
#             files ("diatheke") and once with the system's ("diatheke+loc"),
#             which every diatheke start then reads.
# Each round runs every (query, program) pair once, directly (no shell, no
# eval) and in a new random order, so a slow moment of the machine hits all
# programs alike. Prints the median of each, the ratio peer / ours, the peak
# memory of every side, whether the answers agree (and how they differ), and
# whether the goals are met.
#
#   bench/cli/peers.sh [rounds]      (default 21)
#   VELUMI_CLI, VELUMI_DATA, DIATHEKE_MODULE, PEERS_CACHE override the defaults;
#   VELUMI_CLI_BEFORE names an earlier velumi-cli to time in the same rounds
#   ("before"), for a before/after comparison from one interleaved run.
# Pin it for steadier figures: taskset -c 3 bench/cli/peers.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${VELUMI_CLI:-$root/build/bin/velumi-cli}
data=${VELUMI_DATA:-$root/build/velumi}
module=${DIATHEKE_MODULE:-engKJV2006eb}
cache=${PEERS_CACHE:-$root/build/peers}
runs=${1:-21}
system_sword=/usr/share/sword

for tool in "$cli" diatheke mkfastmod bible perl shuf /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "peers: $tool not found" >&2; exit 1; }
done
[ -f "$data/kjv.ref" ] || { echo "peers: no data set in $data" >&2; exit 1; }
[ -f "$system_sword/mods.d/${module,,}.conf" ] || [ -f "$system_sword/mods.d/$module.conf" ] ||
  { echo "peers: no SWORD module $module in $system_sword" >&2; exit 1; }

# ---- the private SWORD trees (made once, kept in the build tree) ----
lean=$cache/sword
localised=$cache/sword-locales
if [ ! -d "$lean/modules/texts/ztext/$module/lucene" ]; then
  echo "peers: building diatheke's search index for $module (once) ..." >&2
  rm -rf "$lean" "$localised"
  mkdir -p "$lean/mods.d" "$lean/modules/texts/ztext"
  conf=$(grep -lis "^\[$module\]" "$system_sword"/mods.d/*.conf | head -1)
  cp "$conf" "$lean/mods.d/"
  datapath=$(sed -n 's|^DataPath=\./||p' "$conf" | tr -d '\r')
  mkdir -p "$lean/$datapath"
  cp -r "$system_sword/$datapath/." "$lean/$datapath/"
  SWORD_PATH=$lean mkfastmod "$module" >/dev/null 2>&1
fi
if [ ! -d "$localised" ]; then
  mkdir -p "$localised"
  ln -s "$lean/mods.d" "$localised/mods.d"
  ln -s "$lean/modules" "$localised/modules"
  ln -s "$system_sword/locales.d" "$localised/locales.d"
fi

# The user topics of these runs live in a scratch directory, never in the data set;
# an earlier build ("before") has its own, so that neither reads files the other wrote.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/topics" "$scratch/topics-before"
export VELUMI=$scratch/topics
cd "$scratch"

# ---- the queries ----
# cmd[label,program] holds the argument vector, fields split by \x1f; a query a
# program cannot answer has none. bible is timed in its fastest form: the query
# as arguments, which it answers and exits (standard input would start its
# interactive mode), -f for one reference-prefixed line per verse. diatheke's
# word and phrase searches use its index ("lucene"); it refuses a leading
# wildcard there, so *o* and *e* use its regular-expression scan.
labels=()
declare -A cmd
sep=$'\x1f'
query() {  # label program arg...
  local label=$1 program=$2
  shift 2
  [[ " ${labels[*]} " == *" $label "* ]] || labels+=("$label")
  local IFS=$sep
  cmd[$label,$program]="$*"
}
before=${VELUMI_CLI_BEFORE:-}
ours() {
  query "$1" ours "$cli" --dir "$data" "${@:2}"
  [ -z "$before" ] || query "$1" before "$before" --dir "$data" "${@:2}"
}
bible_q() { query "$1" bible bible "${@:2}"; }
diatheke_q() {
  query "$1" diatheke diatheke -b "$module" "${@:2}"
  query "$1" diatheke+loc diatheke -b "$module" "${@:2}"
}
ours verse read "Genesis 1:3"
bible_q verse -f Gen1:3
diatheke_q verse -f plain -k "Genesis 1:3"
ours chapter read "Psalms 119"
bible_q chapter -f Ps119:1-176
diatheke_q chapter -f plain -k "Psalms 119"
ours book read "Genesis 1:1-50:26"
bible_q book -f Gen1:1-50:26
diatheke_q book -f plain -k Genesis
for word in love abaddon lord he; do  # he: the largest one-word list, over 7,500 verses
  ours "$word" search "$word"
  bible_q "$word" "??$word"
  diatheke_q "$word" -s lucene -k "$word"
done
ours phrase phrase "in the beginning"
diatheke_q phrase -s lucene -k '"in the beginning"'
ours phrase-many --yes phrase "the lord"
diatheke_q phrase-many -s lucene -k '"the lord"'
ours wildcard search "lov*"
diatheke_q wildcard -s lucene -k "lov*"
ours '*o*' search "*o*"
diatheke_q '*o*' -s regex -k o
ours '*e*' search "*e*"
diatheke_q '*e*' -s regex -k e
ours topic topic Love
programs=(ours bible diatheke diatheke+loc)
[ -z "$before" ] || programs+=(before)
declare -A sword_path=([diatheke]=$lean [diatheke+loc]=$localised)

# ---- timing ----
elapsed=0
use_topics() {
  if [ "$1" = before ]; then export VELUMI=$scratch/topics-before; else export VELUMI=$scratch/topics; fi
}
# One run of the pair key in microseconds, into $elapsed; EPOCHREALTIME needs
# no extra process, and the program is exec'd from a plain fork of this shell.
time_run() {
  local -a argv
  IFS=$sep read -r -a argv <<<"${cmd[$1]}"
  local program=${1#*,} t0 t1
  use_topics "$program"
  if [ -n "${sword_path[$program]:-}" ]; then
    export SWORD_PATH=${sword_path[$program]}
  else
    unset SWORD_PATH
  fi
  t0=${EPOCHREALTIME/./}
  "${argv[@]}" >/dev/null 2>&1 </dev/null || true
  t1=${EPOCHREALTIME/./}
  elapsed=$((t1 - t0))
}

keys=()
for label in "${labels[@]}"; do
  for p in "${programs[@]}"; do
    [ -n "${cmd[$label,$p]:-}" ] && keys+=("$label,$p")
  done
done
declare -A samples
for key in "${keys[@]}"; do time_run "$key"; done  # warm-up
for ((round = 1; round <= runs; round++)); do
  mapfile -t order < <(printf '%s\n' "${keys[@]}" | shuf)
  for key in "${order[@]}"; do
    time_run "$key"
    samples[$key]+="$elapsed "
  done
done
unset SWORD_PATH

median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { [ "$1" = - ] && echo - || awk -v us="$1" 'BEGIN {printf "%.2f", us / 1000}'; }
ratio() { [ "$1" = - ] || [ "$2" = - ] && echo - || awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

declare -A med
for label in "${labels[@]}"; do
  for p in "${programs[@]}"; do
    med[$label,$p]=-
    [ -n "${cmd[$label,$p]:-}" ] && med[$label,$p]=$(median "${samples[$label,$p]}")
  done
done

echo "whole-process times, ms (median of $runs shuffled rounds); ratio = peer / ours"
printf '%-12s %8s %8s %6s %9s %8s %13s %8s\n' query ours bible ratio diatheke ratio diatheke+loc ratio
for label in "${labels[@]}"; do
  o=${med[$label,ours]}
  printf '%-12s %8s %8s %6s %9s %8s %13s %8s' "$label" "$(ms "$o")" \
    "$(ms "${med[$label,bible]}")" "$(ratio "${med[$label,bible]}" "$o")" \
    "$(ms "${med[$label,diatheke]}")" "$(ratio "${med[$label,diatheke]}" "$o")" \
    "$(ms "${med[$label,diatheke+loc]}")" "$(ratio "${med[$label,diatheke+loc]}" "$o")"
  [ -z "$before" ] || printf '   before %8s (%s x ours)' "$(ms "${med[$label,before]}")" \
    "$(ratio "${med[$label,before]}" "$o")"
  echo
done

# ---- peak memory: the largest resident set of one run, as GNU time reports it ----
peak() {  # key
  local -a argv
  IFS=$sep read -r -a argv <<<"${cmd[$1]}"
  local program=${1#*,}
  use_topics "$program"
  if [ -n "${sword_path[$program]:-}" ]; then
    SWORD_PATH=${sword_path[$program]} /usr/bin/time -f %M "${argv[@]}" 2>&1 >/dev/null </dev/null | tail -1
  else
    /usr/bin/time -f %M "${argv[@]}" 2>&1 >/dev/null </dev/null | tail -1
  fi
}
echo
echo "peak memory, KiB (maximum resident set; median of 3 runs)"
printf '%-12s %8s %8s %9s %13s %8s\n' query ours bible diatheke diatheke+loc before
declare -A mem
for label in "${labels[@]}"; do
  row=()
  for p in "${programs[@]}"; do
    mem[$label,$p]=-
    if [ -n "${cmd[$label,$p]:-}" ]; then
      mem[$label,$p]=$(median "$(peak "$label,$p") $(peak "$label,$p") $(peak "$label,$p")")
    fi
    row+=("${mem[$label,$p]}")
  done
  printf '%-12s %8s %8s %9s %13s %8s\n' "$label" "${row[@]}"
done

# ---- answers ----
# Every side's output becomes one line per verse, "book chapter:verse" (with
# the verse's text, blanks squeezed, for the readings), book numbers in our
# book order, sorted; then each peer is compared with ours. Book names are
# mapped by asking each peer for the first verse of each of our books.
maps=$cache/maps
mkdir -p "$maps"
if [ ! -s "$maps/diatheke" ] || [ ! -s "$maps/bible" ]; then
  n=0
  : >"$maps/bible.new"
  : >"$maps/diatheke.new"
  while IFS= read -r name; do
    n=$((n + 1))
    b=$(bible -f "${name// /}1:1" | head -1 | sed -n 's/^\([^ ]*\)1:1 .*/\1/p')
    d=$(SWORD_PATH=$lean diatheke -b "$module" -f plain -k "$name 1:1" | head -1 |
      sed -n 's/^\(.*\) 1:1: .*/\1/p')
    printf '%s\t%d\n' "$b" "$n" >>"$maps/bible.new"
    printf '%s\t%d\n' "$d" "$n" >>"$maps/diatheke.new"
  done < <(grep -v '^;' "$data/kjv.bnm")
  mv "$maps/bible.new" "$maps/bible"
  mv "$maps/diatheke.new" "$maps/diatheke"
fi
grep -v '^;' "$data/kjv.bnm" | awk '{printf "%s\t%d\n", $0, NR}' >"$maps/ours"

# normalise MAP [CHAPTER]: reads a program's output; with CHAPTER ("book c"),
# lines that begin with a bare verse number belong to that chapter.
normalise() {
  perl -e '
    my ($map, $chapter) = @ARGV; @ARGV = ();
    open my $m, "<", $map or die; my %book;
    while (<$m>) { chomp; my ($n, $b) = split /\t/; $book{$n} = $b if length $n; }
    my $names = join "|", map { quotemeta } sort { length $b <=> length $a } keys %book;
    while (my $line = <STDIN>) {
      $line =~ s/\s+/ /g; $line =~ s/^ //; $line =~ s/ $//;
      if (defined $chapter && $line =~ /^(\d+) (.*)$/) {
        print "$chapter:$1\t$2\n"; next;
      }
      if ($line =~ /^($names) ?(\d+):(\d+):? ?(.*)$/ && !($4 =~ /^(?:$names) \d+:\d+/)) {
        my $text = $4;
        # one verse per line: a reading
        if (length $text) { print "$book{$1} $2:$3\t$text\n"; next; }
      }
      while ($line =~ /($names) ?(\d+):(\d+)/g) { print "$book{$1} $2:$3\n"; }
    }' "$@" | sort -t' ' -k1,1n -k2,2V | uniq
}

run_out() {  # key: the pair's output on standard output
  local -a argv
  IFS=$sep read -r -a argv <<<"${cmd[$1]}"
  local program=${1#*,}
  use_topics "$program"
  if [ -n "${sword_path[$program]:-}" ]; then
    SWORD_PATH=${sword_path[$program]} "${argv[@]}" 2>/dev/null </dev/null || true
  else
    "${argv[@]}" 2>/dev/null </dev/null || true
  fi
}

answers() {  # label program -> normalised answer file path
  local label=$1 p=$2 out
  out=$(mktemp "$scratch/answer.XXXXXX")
  case $p in
    ours)
      if [ "$label" = chapter ]; then
        run_out "$label,$p" | normalise "$maps/ours" "19 119" >"$out"
      else
        run_out "$label,$p" | normalise "$maps/ours" >"$out"
      fi
      ;;
    bible)
      if [[ ${cmd[$label,$p]} == *'??'* ]]; then
        # bible names the found verses in its short forms: ask it for them
        mapfile -t refs < <(run_out "$label,$p" | sed -n '/References/,$p' |
          sed 's/.*References \[[0-9]*\]://' | tr ' ' '\n' | grep .)
        if ((${#refs[@]})); then
          bible -f "${refs[@]}" | cut -d' ' -f1 | normalise "$maps/bible" >"$out"
        else
          : >"$out"
        fi
      else
        run_out "$label,$p" | normalise "$maps/bible" >"$out"
      fi
      ;;
    diatheke*)
      run_out "$label,$p" | grep -v "^($module)$" | normalise "$maps/diatheke" >"$out"
      ;;
  esac
  echo "$out"
}

compare() {  # ours-file peer-file -> a short verdict
  local a=$1 b=$2 only_a only_b texts
  only_a=$(comm -23 <(cut -f1 "$a" | sort -u) <(cut -f1 "$b" | sort -u) | wc -l)
  only_b=$(comm -13 <(cut -f1 "$a" | sort -u) <(cut -f1 "$b" | sort -u) | wc -l)
  texts=$(join -t$'\t' <(sort -t$'\t' -k1,1 "$a") <(sort -t$'\t' -k1,1 "$b") |
    awk -F'\t' 'NF == 3 && $2 != $3' | wc -l)
  if ((only_a == 0 && only_b == 0 && texts == 0)); then
    echo same
  else
    local v="DIFFER:"
    ((only_a)) && v+=" $only_a only ours"
    ((only_b)) && v+=" $only_b only the peer"
    ((texts)) && v+=" $texts texts differ"
    echo "$v"
  fi
}

echo
echo "answers (verses found or read; peers compared with ours)"
printf '%-12s %6s  %-34s %-34s %s\n' query ours bible diatheke "diatheke+loc vs diatheke"
declare -A differs
for label in "${labels[@]}"; do
  a=$(answers "$label" ours)
  row=("$(wc -l <"$a")")
  for p in bible diatheke; do
    if [ -n "${cmd[$label,$p]:-}" ]; then
      b=$(answers "$label" "$p")
      verdict="$(wc -l <"$b") $(compare "$a" "$b")"
      [[ $verdict == *DIFFER* ]] && differs[$label,$p]=1
      row+=("$verdict")
    else
      row+=(-)
    fi
  done
  if [ -n "${cmd[$label,diatheke]:-}" ]; then
    if cmp -s <(run_out "$label,diatheke") <(run_out "$label,diatheke+loc"); then
      row+=("same output")
    else
      row+=("OUTPUT DIFFERS")
    fi
  else
    row+=(-)
  fi
  printf '%-12s %6s  %-34s %-34s %s\n' "$label" "${row[@]}"
done
echo "(ours counts the lines it prints; for *o* and *e* a list holds 8000 verses at most)"

echo
echo "goals"
goal() { printf '  %-58s %s\n' "$1" "$(awk -v ok="$2" 'BEGIN {print (ok ? "met" : "NOT met")}')"; }
for label in "${labels[@]}"; do
  [ "${med[$label,bible]}" = - ] && continue
  goal "$label: at most 0.75 x bible's time" \
    "$(awk -v b="${med[$label,bible]}" -v o="${med[$label,ours]}" 'BEGIN {print (o <= 0.75 * b)}')"
  goal "$label: peak memory at most bible's" \
    "$(awk -v b="${mem[$label,bible]}" -v o="${mem[$label,ours]}" 'BEGIN {print (o <= b)}')"
done
goal "word search (love) under 10 ms" "$(awk -v o="${med[love,ours]}" 'BEGIN {print (o < 10000)}')"
echo "machine: $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
