#!/usr/bin/env bash
# compare.sh [-l loader] [-o folder] OLD NEW
#
# Builds the template databases of two schema trees, dumps them with dump.sh and prints
# the differences; exits 1 when there are any. OLD and NEW are each one of:
#   a git revision of this repository (main, HEAD, a commit): its db/ folder;
#   a db/ folder (with general, company, test and common);
#   a folder of dumps written earlier (-o keeps them: old-<template>.dump, new-...): the
#     side's own prefix is taken when both are there, so main's dumps can be reused;
#   a database file (*.fdb) or a dump written earlier (*.dump): that one database only.
# Trees give the three templates the build makes (general.fdb, velmora.fdb,
# velmora_test.fdb, composed as db/CMakeLists.txt composes them); two trees compare
# template by template. -o keeps the dumps (old-<template>.dump, new-<template>.dump)
# in a folder; -l names the loader (default build/tools/dbloader/velmora-dbloader).
#
#   tools/schema/compare.sh main db                 # the working tree against main
#   tools/schema/compare.sh -o /tmp/main main main   # keep main's dumps once...
#   tools/schema/compare.sh /tmp/main db             # ...and compare the tree with them
#   tools/schema/compare.sh -o /tmp/d old.dump build/templates/velmora.fdb
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
loader=$repo/build/tools/dbloader/velmora-dbloader
keep=
while getopts "l:o:" opt; do
  case $opt in
    l) loader=$OPTARG ;;
    o) keep=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || { sed -n '2,20p' "$0" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -n "$keep" ] && mkdir -p "$keep"

# dumps <side> <source>: writes $work/<side>/<template>.dump for every database the source names.
dumps() {
  local side=$1 source=$2 dir=$work/$1
  mkdir -p "$dir"
  case $source in
    *.dump) cp "$source" "$dir/$(basename "${source%.dump}" | sed 's/^\(old\|new\)-//').dump"; return ;;
    *.fdb)
      cp "$source" "$dir/copy.fdb"
      "$here/dump.sh" "$dir/copy.fdb" "$dir/$(basename "${source%.fdb}").dump"
      rm -f "$dir/copy.fdb"
      return ;;
  esac
  local tree f
  if [ -d "$source" ] && compgen -G "$source/*.dump" >/dev/null; then
    local pattern="*.dump"
    compgen -G "$source/$side-*.dump" >/dev/null && pattern="$side-*.dump"
    for f in "$source"/$pattern; do
      cp "$f" "$dir/$(basename "$f" | sed 's/^\(old\|new\)-//')"
    done
    return
  fi
  if [ -d "$source" ]; then
    tree=$(cd "$source" && pwd)
  else
    git -C "$repo" rev-parse --verify -q "$source^{commit}" >/dev/null ||
      { echo "No es una carpeta, una base de datos, un volcado ni una revisión: $source" >&2; exit 2; }
    mkdir -p "$dir/tree"
    git -C "$repo" archive "$source" db | tar -x -C "$dir/tree"
    tree=$dir/tree/db
  fi
  [ -x "$loader" ] || { echo "No está el cargador $loader (cmake --build build --target velmora-dbloader)" >&2; exit 2; }
  local name folders
  for name in general velmora velmora_test; do
    case $name in
      general) folders=("$tree/general" "$tree/common") ;;
      velmora) folders=("$tree/company" "$tree/common") ;;
      velmora_test) folders=("$tree/company" "$tree/test" "$tree/common") ;;
    esac
    "$loader" --replace "$dir/$name.fdb" "${folders[@]}"
    "$here/dump.sh" "$dir/$name.fdb" "$dir/$name.dump"
    rm -f "$dir/$name.fdb"
  done
}

dumps old "$1"
dumps new "$2"

status=0
shopt -s nullglob
olds=("$work"/old/*.dump)
news=("$work"/new/*.dump)
if [ ${#olds[@]} -eq 1 ] && [ ${#news[@]} -eq 1 ]; then
  pairs=("${olds[0]}|${news[0]}")
else
  pairs=()
  for o in "${olds[@]}"; do
    n=$work/new/$(basename "$o")
    [ -f "$n" ] || { echo "Falta $(basename "$o") en $2" >&2; status=1; continue; }
    pairs+=("$o|$n")
  done
fi
for p in "${pairs[@]}"; do
  o=${p%%|*}
  n=${p#*|}
  if [ -n "$keep" ]; then
    cp "$o" "$keep/old-$(basename "$o")"
    cp "$n" "$keep/new-$(basename "$n")"
  fi
  if ! diff -U0 --label "old/$(basename "$o")" --label "new/$(basename "$n")" "$o" "$n"; then
    status=1
  fi
done
exit $status
