# Shared start and helpers of the comparisons in bench/compare/*.sh; each
# sources this file. It lives in a subfolder so that compare.sh does not take
# it for a comparison of its own.

: "${TWBENCH:?TWBENCH names the twbench driver}"

# need_tools NAME TOOL...: stop the comparison NAME unless every TOOL is on PATH.
need_tools() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$name: $tool is missing" >&2; exit 1; }
    done
}

# make_work NAME: a fresh folder in $work, removed on exit.
make_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/twbench-$1.XXXXXX")
    trap 'rm -rf "$work"' EXIT
}

# own_settings: points the settings store, home and runtime folder into the
# work folder (after make_work): the probes write settings and must keep out
# of the user's.
own_settings() {
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# timed WARMUP JSON ARG...: hyperfine over the commands (and options) in ARG,
# $RUNS runs each after WARMUP warm-up runs, results exported to JSON.
timed() {
    local warmup=$1 json=$2
    shift 2
    hyperfine --style none --warmup "$warmup" --runs "$RUNS" --export-json "$json" "$@"
}

# median JSON [N]: the median seconds of the Nth (default first) command in a
# hyperfine JSON.
median() { grep -o '"median": *[0-9.eE+-]*' "$1" | sed -n "${2:-1}p" | sed 's/.*: *//'; }

# median_of: the median of the numbers on standard input, one per line.
median_of() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# cpu JSON: mean user + system seconds of the command in a one-command
# hyperfine JSON (less swayed by other load than wall time).
cpu() {
    awk -F': *' '/"user":/ { u = $2 + 0 } /"system":/ { s = $2 + 0 } END { printf "%.6f", u + s }' "$1"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
seconds() { awk -v a="$1" 'BEGIN { printf "%.3f s", a }'; }

# magick_boxes DIR: ImageMagick's alpha bounding box of every DIR/f*.png, one
# line "NAME X Y W H" each.
magick_boxes() {
    identify -format '%f %@\n' "$1"/f*.png |
        sed -E 's/^([^ ]+) ([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \4 \5 \2 \3/'
}

# The figures are taken on every core of the machine and again pinned to two
# cores: PIN is the prefix of the pinned commands (empty when taskset is
# missing, then the pinned rows repeat the unpinned ones and say so).
if command -v taskset >/dev/null; then
    PIN="taskset -c 0,1"
else
    PIN=""
    echo "note: taskset is missing, the 2-core rows run on every core" >&2
fi
CORES=$(nproc)

# goal TEXT VALUE OP LIMIT: "TEXT VALUE (goal OP LIMIT: met|missed)".
goal() {
    local verdict
    verdict=$(awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN {
        ok = (op == "<=") ? (v <= l) : (op == ">=") ? (v >= l) : (op == "<") ? (v < l) : (v > l);
        print ok ? "met" : "missed" }')
    printf '  %-44s %s (goal %s %s: %s)\n' "$1" "$2" "$3" "$4" "$verdict"
}
