#!/usr/bin/env bash
# Wine prefixes for builds and test runs.
#   wine-prefix.sh template      make sure the cached template prefix exists, print its path
#   wine-prefix.sh fresh DIR     replace DIR with a fresh copy of the template
# The template is made once per Wine version (wineboot takes ~15 s); copies take ~1 s.
set -euo pipefail
cache="${ORL_CACHE:-/var/cache/orlinstaller}"
winever=$(wine --version 2>/dev/null | tr -c 'A-Za-z0-9.\n-' '_')
# Bump the layout number when the template's making changes, so caches are remade.
tmpl="$cache/wine-template-2-$winever"

make_template() {
  [ -f "$tmpl/.complete" ] && return 0
  mkdir -p "$cache"
  local work="$tmpl.tmp.$$"
  rm -rf "$work"
  # No Mono or Gecko: the installer needs neither, and their set-up would ask questions.
  WINEPREFIX="$work" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  # Wine links Desktop, Documents and the like to the Unix home folder; a prefix of its
  # own must not write shortcuts into the host's home, so make them real folders.
  local user
  for user in "$work"/drive_c/users/*/; do
    find "$user" -maxdepth 1 -type l | while read -r link; do rm -f "$link"; mkdir -p "$link"; done
  done
  # The skin's faces mapped onto installed fonts (CJK texts need a CJK font).
  local reg="$work/drive_c/orl-fonts.reg"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
    '"Microsoft YaHei"="WenQuanYi Micro Hei"' \
    '"微软雅黑"="WenQuanYi Micro Hei"' \
    '"Tahoma"="DejaVu Sans"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' \
    '"ShowCrashDialog"=dword:00000000' '' | iconv -f UTF-8 -t UTF-16 > "$reg"
  WINEPREFIX="$work" WINEDEBUG=-all wine regedit /S 'C:\orl-fonts.reg' >/dev/null 2>&1
  rm -f "$reg"
  WINEPREFIX="$work" wineserver -w
  touch "$work/.complete"
  rm -rf "$tmpl"; mv "$work" "$tmpl"
}

locked_template() { mkdir -p "$cache"; (flock 8; make_template) 8>"$cache/wine-template.lock"; }

case "${1:-}" in
  template) locked_template; echo "$tmpl" ;;
  fresh)
    dir=${2:?directory}
    locked_template
    WINEPREFIX="$dir" wineserver -k 2>/dev/null || true
    rm -rf "$dir"; mkdir -p "$(dirname "$dir")"
    cp -a "$tmpl" "$dir"
    echo "$dir" ;;
  *) echo "usage: $0 template | fresh DIR" >&2; exit 2 ;;
esac
