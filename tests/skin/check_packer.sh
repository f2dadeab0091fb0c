#!/usr/bin/env bash
# The skin packer on bad folders: each is refused with a message naming the fault and
# leaves no archive behind. A good folder packs to the same bytes every time.
set -euo pipefail
packer=${1:?PackSkin.py} work=${2:?scratch folder}
rm -rf "$work"; mkdir -p "$work"

refused() {  # name, expected message part, folder
  local out="$work/$1.zip" msg
  if msg=$(python3 "$packer" "$3" "$out" 2>&1); then echo "$1: packed, expected a refusal"; exit 1; fi
  grep -q "$2" <<<"$msg" || { echo "$1: message was: $msg"; exit 1; }
  [ ! -e "$out" ] && [ ! -e "$out.tmp" ] || { echo "$1: left an archive behind"; exit 1; }
}

good="$work/good"
mkdir -p "$good/Layout" "$good/Background"
echo '<Window size="10,10"/>' > "$good/Layout/Layout.xml"
echo '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><rect width="8" height="4" fill="#123456"/></svg>' > "$good/Background/Bk.svg"
python3 "$packer" "$good" "$work/a.zip"
sleep 1; touch "$good/Layout/Layout.xml"
python3 "$packer" "$good" "$work/b.zip"
cmp "$work/a.zip" "$work/b.zip" || { echo "packing twice gave different archives"; exit 1; }
[ "$(unzip -Z1 "$work/a.zip" | tr '\n' ' ')" = "Image/Bk.png Image/Bk@125.png Image/Bk@150.png Image/Bk@175.png Image/Bk@200.png Layout/Layout.xml " ] \
  || { unzip -Z1 "$work/a.zip"; echo "unexpected entries"; exit 1; }

nolayout="$work/nolayout"; mkdir -p "$nolayout"; echo x > "$nolayout/font.xml"
refused nolayout "has no Layout/Layout.xml" "$nolayout"

dotted="$work/dotted"; cp -r "$good" "$dotted"; mv "$dotted/Background/Bk.svg" "$dotted/Background/Bk.v2.svg"
refused dotted "must not contain" "$dotted"

broken="$work/broken"; cp -r "$good" "$broken"; echo '<svg' > "$broken/Background/Bk.svg"
refused broken "rendering Bk.svg at 100 % failed" "$broken"

clash="$work/clash"; cp -r "$good" "$clash"; mkdir -p "$clash/Image"; echo x > "$clash/Image/Bk@150.png"
refused clash "exists both as a file and as a rendered background" "$clash"
nofont="$work/nofont"; cp -r "$good" "$nofont"
echo '<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4"><text font-family="No Such Face Orl">x</text></svg>' > "$nofont/Background/Bk.svg"
refused nofont "which is not installed" "$nofont"
echo "packer refusals ok"
