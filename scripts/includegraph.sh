#!/bin/bash
# Lists the folder-to-folder edges of the core's own includes
# (#include "folder/file.h" in src/), with the number of includes behind
# each, and flags an edge that climbs from a lower layer to a higher one.
# Exit status 1 when there is such an edge.
#   scripts/includegraph.sh [src-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC=${1:-src}
# Layers, low to high.
declare -A layer=(
    [common]=0
    [platform]=1 [image]=1
    [formats]=2 [ffmpegconverter]=2
    [controller]=3
    [export]=4
    [views]=5
    [app]=6
)
grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/[^"]+"' "$SRC" --include='*.h' --include='*.cpp' \
    | sed -E "s#^$SRC/##; s#:[[:space:]]*\#[[:space:]]*include[[:space:]]+\"# #; s#\"\$##" \
    | awk '{ split($1, a, "/"); split($2, b, "/"); from = (a[2] == "" ? "." : a[1]); if (index($1, "/") == 0) from = "."; if (from != b[1]) print from, b[1], $1 " -> " $2 }' \
    | sort > /tmp/includegraph.$$
up=0
total=0
while read -r from to count; do
    lf=${layer[$from]:-}
    lt=${layer[$to]:-}
    mark=""
    if [ -n "$lf" ] && [ -n "$lt" ] && [ "$lt" -gt "$lf" ]; then
        mark="  UPWARD"
        up=$((up + count))
    fi
    total=$((total + count))
    printf '%-16s -> %-16s %3d%s\n' "$from(${lf:-?})" "$to(${lt:-?})" "$count" "$mark"
    if [ -n "$mark" ]; then
        awk -v f="$from" -v t="$to" '$1 == f && $2 == t { print "        " $3, $4, $5 }' /tmp/includegraph.$$
    fi
done < <(awk '{ print $1, $2 }' /tmp/includegraph.$$ | uniq -c | awk '{ print $2, $3, $1 }')
edges=$(awk '{ print $1, $2 }' /tmp/includegraph.$$ | uniq | wc -l)
upedges=$(awk '{ print $1, $2 }' /tmp/includegraph.$$ | uniq | while read -r f t; do
    lf=${layer[$f]:-}; lt=${layer[$t]:-}
    if [ -n "$lf" ] && [ -n "$lt" ] && [ "$lt" -gt "$lf" ]; then echo x; fi; done | wc -l)
rm -f /tmp/includegraph.$$
echo "folder edges: $edges, upward: $upedges; cross-folder includes: $total, upward: $up"
[ "$up" -eq 0 ]
