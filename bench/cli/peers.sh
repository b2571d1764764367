#!/usr/bin/env bash
# Times velumi-cli against the peer programs on the same queries, each run a
# whole process from exec to exit, and checks that the answers agree:
#   bible     Debian's bible-kjv, with its own concordance;
#   diatheke  SWORD's command-line front end on the KJV module, in its fastest
#             honest form: a private SWORD tree holding only that module and
#             the search index mkfastmod builds for it, once without locale
#             files ("diatheke") and once with the system's ("diatheke+loc"),
#             which every diatheke start then reads.
# Beside them, for every query, the floor: a static program that only prints
# the bytes ours prints ("floor"), and one that maps a file of them and writes
# it ("mmap"), built here in the same run.
# bench_spawn_timer times every run: one posix_spawn and one wait4 between two
# readings of the monotonic clock, in shuffled rounds (each round every (query,
# program) pair once, in a new order) after one warm-up round. Prints per
# program the median and quartiles, the peak memory, the per-round paired
# ratios, the instructions of one run under callgrind (when valgrind is there),
# whether the answers agree (for a search beyond the 8000 verses a list holds,
# the counts), and whether the goals are met.
#
#   bench/cli/peers.sh [rounds]      (default 31)
#   VELUMI_CLI, VELUMI_DATA, DIATHEKE_MODULE, PEERS_CACHE override the defaults;
#   VELUMI_CLI_BEFORE names an earlier velumi-cli to time in the same rounds
#   ("before"), for a before/after comparison from one interleaved run;
#   PEERS_CPU pins every run to that processor; PEERS_SAMPLES keeps every run's
#   figures (a table) in that file.
# Pinned for steadier figures: PEERS_CPU=3 bench/cli/peers.sh (or taskset -c 3 ...)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli=${VELUMI_CLI:-$root/build/bin/velumi-cli}
data=${VELUMI_DATA:-$root/build/velumi}
module=${DIATHEKE_MODULE:-engKJV2006eb}
cache=${PEERS_CACHE:-$root/build/peers}
runs=${1:-31}
system_sword=/usr/share/sword

for tool in "$cli" diatheke mkfastmod bible perl cc; do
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
ours 'and the' --yes phrase "and the"
diatheke_q 'and the' -s lucene -k '"and the"'
ours 'of the lord' --yes phrase "of the lord"
diatheke_q 'of the lord' -s lucene -k '"of the lord"'
ours wildcard search "lov*"
diatheke_q wildcard -s lucene -k "lov*"
ours '*o*' search "*o*"
diatheke_q '*o*' -s regex -k o
ours '*e*' search "*e*"
diatheke_q '*e*' -s regex -k e
ours topic topic Love
programs=(ours bible diatheke diatheke+loc)
[ -z "$before" ] || programs+=(before)

# ---- the floor: programs that only print ----
# For every query, a static program that prints the bytes ours prints (they are
# part of the program, as a hello-world's text is) and one that maps a file of
# them and writes it: no program that prints the same bytes can be much faster.
floor_dir=$scratch/floor
mkdir -p "$floor_dir"
cat >"$floor_dir/print.c" <<'C'
#include <unistd.h>
extern const char text[], text_end[];
int main(void) {
    const char* p = text;
    long n = text_end - text;
    while (n > 0) {
        long w = write(1, p, (unsigned long)n);
        if (w <= 0) return 1;
        p += w;
        n -= w;
    }
    return 0;
}
C
cat >"$floor_dir/map.c" <<'C'
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return 1;
    if (st.st_size == 0) return 0;
    const char* p = mmap(0, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return 1;
    long n = st.st_size;
    while (n > 0) {
        long w = write(1, p, (unsigned long)n);
        if (w <= 0) return 1;
        p += w;
        n -= w;
    }
    return 0;
}
C
cc -O2 -static -s -o "$floor_dir/map" "$floor_dir/map.c"
floor_n=0
for label in "${labels[@]}"; do
  floor_n=$((floor_n + 1))
  bytes=$floor_dir/$floor_n.out
  IFS=$sep read -r -a argv <<<"${cmd[$label,ours]}"
  VELUMI=$scratch/topics "${argv[@]}" >"$bytes" 2>/dev/null </dev/null || true
  printf '.section .rodata\n.globl text\n.globl text_end\ntext:\n.incbin "%s"\ntext_end:\n%s\n' \
    "$bytes" '.section .note.GNU-stack,"",@progbits' >"$floor_dir/$floor_n.s"
  cc -O2 -static -s -o "$floor_dir/$floor_n" "$floor_dir/print.c" "$floor_dir/$floor_n.s"
  query "$label" floor "$floor_dir/$floor_n"
  query "$label" mmap "$floor_dir/map" "$bytes"
done
programs+=(floor mmap)

# ---- timing: bench_spawn_timer, one fork-free spawn and wait per run ----
spawner=${BENCH_SPAWN_TIMER:-$root/build/bin/bench_spawn_timer}
[ -x "$spawner" ] || { echo "peers: $spawner not built (ninja -C build bench_spawn_timer)" >&2; exit 1; }
declare -A sword_path=([diatheke]=$lean [diatheke+loc]=$localised)
# The environment of a program's runs: its own topics directory, and SWORD's
# tree for diatheke (none for the others).
env_of() {
  local program=$1 topics=$scratch/topics
  [ "$program" = before ] && topics=$scratch/topics-before
  if [ -n "${sword_path[$program]:-}" ]; then
    printf 'VELUMI=%s\x1eSWORD_PATH=%s' "$topics" "${sword_path[$program]}"
  else
    printf 'VELUMI=%s' "$topics"
  fi
}
unset SWORD_PATH
jobs=$scratch/jobs
: >"$jobs"
for label in "${labels[@]}"; do
  for p in "${programs[@]}"; do
    [ -n "${cmd[$label,$p]:-}" ] || continue
    printf '%s\x1f%s\x1f%s\x1f%s\n' "$label" "$p" "$(env_of "$p")" "${cmd[$label,$p]}" >>"$jobs"
  done
done
ratios=(--ratio ours/floor --ratio ours/mmap --ratio bible/ours --ratio diatheke/ours
  --ratio diatheke+loc/ours)
[ -z "$before" ] || ratios+=(--ratio before/ours)
cpu_args=()
[ -z "${PEERS_CPU:-}" ] || cpu_args=(--cpu "$PEERS_CPU")
"$spawner" --rounds "$runs" "${cpu_args[@]}" "${ratios[@]}" "$jobs" "$scratch/samples" \
  "$scratch/summary"
[ -z "${PEERS_SAMPLES:-}" ] || cp "$scratch/samples" "$PEERS_SAMPLES"
declare -A med rat
while IFS=$'\t' read -r kind label p n m q1 q3; do
  if [ "$kind" = time ]; then
    med[$label,$p]=$m
  else
    rat[$label,$p]=$m
  fi
done <"$scratch/summary"

# ---- peak memory: the largest resident set of a run, median of 3 ----
peak_memory=${BENCH_PEAK_MEMORY:-$root/build/bin/bench_peak_memory}
[ -x "$peak_memory" ] || { echo "peers: $peak_memory not built" >&2; exit 1; }
echo
echo "peak memory, KiB (maximum resident set; median of 3 runs)"
printf '%-12s' query
for p in "${programs[@]}"; do printf ' %12s' "$p"; done
echo
declare -A mem
for label in "${labels[@]}"; do
  printf '%-12s' "$label"
  for p in "${programs[@]}"; do
    mem[$label,$p]=-
    if [ -n "${cmd[$label,$p]:-}" ]; then
      IFS=$sep read -r -a argv <<<"${cmd[$label,$p]}"
      IFS=$'\x1e' read -r -a envs <<<"$(env_of "$p")"
      mem[$label,$p]=$(for i in 1 2 3; do env "${envs[@]}" "$peak_memory" "${argv[@]}"; done |
        sort -n | sed -n 2p)
    fi
    printf ' %12s' "${mem[$label,$p]}"
  done
  echo
done

# ---- instructions: one run of each under callgrind, when valgrind is there ----
if command -v valgrind >/dev/null; then
  echo
  echo "instructions of one run, millions (callgrind, whole process from its first instruction)"
  printf '%-12s' query
  for p in "${programs[@]}"; do printf ' %12s' "$p"; done
  echo
  for label in "${labels[@]}"; do
    printf '%-12s' "$label"
    for p in "${programs[@]}"; do
      if [ -z "${cmd[$label,$p]:-}" ]; then printf ' %12s' -; continue; fi
      IFS=$sep read -r -a argv <<<"${cmd[$label,$p]}"
      IFS=$'\x1e' read -r -a envs <<<"$(env_of "$p")"
      n=$(env "${envs[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "${argv[@]}" 2>&1 >/dev/null </dev/null | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' | tail -1)
      printf ' %12s' "$(awk -v n="${n:-0}" 'BEGIN {printf "%.2f", n / 1e6}')"
    done
    echo
  done
fi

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
  local -a argv envs
  IFS=$sep read -r -a argv <<<"${cmd[$1]}"
  IFS=$'\x1e' read -r -a envs <<<"$(env_of "${1#*,}")"
  env "${envs[@]}" "${argv[@]}" 2>/dev/null </dev/null || true
}

# How many verses ours found: what its line at a full list says (">> N
# references found"), else the verses it printed.
found_count() {  # label answer-file
  local -a argv envs
  IFS=$sep read -r -a argv <<<"${cmd[$1,ours]}"
  IFS=$'\x1e' read -r -a envs <<<"$(env_of ours)"
  local n
  n=$(env "${envs[@]}" "${argv[@]}" 2>&1 >/dev/null </dev/null | sed -n 's/^>> \([0-9]*\) reference.*/\1/p')
  echo "${n:-$(wc -l <"$2")}"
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
  found=$(found_count "$label" "$a")
  row=("$found")
  for p in bible diatheke; do
    if [ -n "${cmd[$label,$p]:-}" ]; then
      b=$(answers "$label" "$p")
      if ((found > $(wc -l <"$a"))); then
        # A capped list: the counts are compared, and the listed verses are the peer's
        # first ones.
        verdict="$(wc -l <"$b") count $( ((found == $(wc -l <"$b"))) && echo same || echo DIFFERS)"
        verdict+=", first $(wc -l <"$a") $(compare "$a" <(head -n "$(wc -l <"$a")" "$b"))"
      else
        verdict="$(wc -l <"$b") $(compare "$a" "$b")"
      fi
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
echo "(ours: the verses found; where that is more than the 8000 a list holds, the counts are"
echo " compared, and the 8000 listed with the peer's first 8000)"

echo
echo "goals (from the paired ratios above)"
goal() { printf '  %-62s %s\n' "$1" "$(awk -v ok="$2" 'BEGIN {print (ok ? "met" : "NOT met")}')"; }
for label in "${labels[@]}"; do
  goal "$label: at most 1.5 x the floor's time (printing the same bytes)" \
    "$(awk -v r="${rat[$label,ours/floor]:-99}" 'BEGIN {print (r <= 1.5)}')"
  [ -n "${med[$label,bible]:-}" ] || continue
  goal "$label: faster than bible" "$(awk -v r="${rat[$label,bible/ours]}" 'BEGIN {print (r > 1)}')"
  goal "$label: peak memory at most bible's" \
    "$(awk -v b="${mem[$label,bible]}" -v o="${mem[$label,ours]}" 'BEGIN {print (o <= b)}')"
done
goal "phrase of common words (the lord) at most 5 ms" \
  "$(awk -v o="${med[phrase-many,ours]}" 'BEGIN {print (o <= 5000)}')"
goal "a whole book (Genesis) at most 1 ms" "$(awk -v o="${med[book,ours]}" 'BEGIN {print (o <= 1000)}')"
