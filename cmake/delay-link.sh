#!/usr/bin/env bash
# Link launcher of the installer executables: every imported function of a library that
# is not in known-system-dlls.txt becomes a delay import, resolved on first use from
# System32 only (delay-resolve.c), after the process has limited its library search. A
# library lying beside the installer (a download folder, beside whatever else was
# downloaded) is thus never loaded because a static import names it.
#
# Usage (RULE_LAUNCH_LINK): delay-link.sh <nm> <objdump> <known list> -- <link command...>
# The link runs twice: once as given, with a link map naming the import-library members
# and symbols actually used; then with a generated object in front that defines exactly
# those symbols as thunks, so the ordinary import members are never pulled. Generic over
# whatever libraries the targets link: nothing here names one.
set -euo pipefail
nm=$1 objdump=$2 known_list=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
shift 3
[[ $1 == -- ]] && shift

out=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [[ ${args[i]} == -o ]]; then out=${args[i + 1]}; fi
done
# Makefile generators launch every step of a link script this way (rm, ar); only the
# step that writes the executable is a link.
[[ -n $out ]] || exec "$@"

work=$out.delay
rm -rf "$work"
mkdir -p "$work"
known=" $(grep -v '^#' "$known_list" | tr 'A-Z' 'a-z' | tr -s ' \n' ' ') "
is_known() { [[ $known == *" $(tr 'A-Z' 'a-z' <<<"$1") "* ]]; }

# 1. Plain link with a map of the archive members pulled in and the symbol that pulled each.
"$@" "-Wl,-Map=$work/eager.map"

# 2. The map lists "archive(member)" and, on the same or the next line, the file that
#    needed it and "(symbol)"; ld shows symbols without their leading underscore.
awk '
  /^Archive member included/ { on = 1; next }
  on && /^(Discarded input sections|Memory Configuration|Allocating common symbols)/ { exit }
  on && /^[^ \t]/ {
    archive = $1; member = archive; sub(/\(.*/, "", archive); sub(/^[^(]*\(/, "", member); sub(/\)$/, "", member)
    if (NF >= 3) { sym = $NF; gsub(/[()]/, "", sym); print archive, member, sym; archive = "" }
    next }
  on && archive != "" { sym = $NF; gsub(/[()]/, "", sym); print archive, member, sym; archive = "" }
' "$work/eager.map" | sort -u >"$work/members"

# 3. One thunk per function member of an import library of a library that is not known.
#    Import-library members hold ".idata$6" (hint and name); the DLL's name is in the
#    archive's ".idata$7" strings. A member without a code stub ("T Name") is a data
#    import, which cannot be delayed: it stays eager and fails step 5.
asm=$work/thunks.s
: >"$asm"
count=0
while read -r archive; do
  [[ -n $archive ]] || continue
  # dll name: the archive's import descriptor strings end in ".dll" (or .drv/.exe).
  dll=$("$objdump" -s -j '.idata$7' "$archive" 2>/dev/null | sed -n 's/^ [0-9a-f]\{4\} [0-9a-f ]\{35\} *//p' |
        tr -d '\n' | grep -oiE '[A-Za-z0-9_.-]+\.(dll|drv)' | head -1 || true)
  [[ -n $dll ]] || continue  # not an import library
  is_known "$dll" && continue
  functions=$("$nm" "$archive" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u)
  while read -r member sym; do
    case $sym in _head_* | *_iname) continue ;; esac
    name=${sym#_imp__}              # Name@N (stdcall) or Name (cdecl)
    grep -qxF "_$name" <<<"$functions" || continue
    export_name=${name%@*}
    label=L$count
    count=$((count + 1))
    cat >>"$asm" <<ASM
	.data
	.balign 4
	.globl __imp__$name
__imp__$name:
	.long ${label}_load
	.section .rdata
${label}_dll: .asciz "$dll"
${label}_name: .asciz "$export_name"
	.text
	.globl _$name
_$name:
	jmp *__imp__$name
${label}_load:
	pushl %ecx
	pushl %edx
	pushl \$__imp__$name
	pushl \$${label}_name
	pushl \$${label}_dll
	call _orl_delay_resolve
	addl \$12, %esp
	popl %edx
	popl %ecx
	jmp *%eax
ASM
  done < <(awk -v a="$archive" '$1 == a { print $2, $3 }' "$work/members")
done < <(cut -d' ' -f1 "$work/members" | sort -u)

# 4. Link again with the thunks and their resolver in front.
if ((count)); then
  "${args[0]}" -c -x assembler "$asm" -o "$work/thunks.o"
  "${args[0]}" -c -x c -Os "$here/delay-resolve.c" -o "$work/resolve.o"
  "${args[0]}" "$work/thunks.o" "$work/resolve.o" "${args[@]:1}"
fi

# 5. What is still imported eagerly must be known; anything else (a data import cannot
#    be delayed) fails the build here rather than in a download folder.
bad=""
while read -r name; do
  is_known "$name" || bad+=" $name"
done < <("$objdump" -p "$out" | sed -n 's/^[[:space:]]*DLL Name: //p')
if [[ -n $bad ]]; then
  rm -f "$out"
  echo "delay-link.sh: $out still imports non-system libraries eagerly:$bad" >&2
  exit 1
fi
