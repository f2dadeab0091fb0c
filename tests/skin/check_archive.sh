#!/usr/bin/env bash
# Cross-checks the skin archive that skin_builtin_test wrote out of the installer's
# resource "ZIP" 249 with unzip: the same bytes the build packed, intact, every entry
# deflated under a '/' name, every image the layout names present (PNG backgrounds at
# 100 % and @125/@150/@175/@200, each rendered at its own size).
set -euo pipefail
dump=${1:?resource dump} packed=${2:?packed skin.zip}
[ -s "$dump" ] || { echo "no dump at $dump (skin_builtin_test writes it)"; exit 1; }
cmp "$dump" "$packed" || { echo "resource 249 differs from the packed skin"; exit 1; }
unzip -tq "$dump" | grep -q '^No errors detected' || { unzip -t "$dump"; exit 1; }

python3 - "$dump" <<'PY'
import re, struct, subprocess, sys
z = sys.argv[1]
names = subprocess.run(["unzip", "-Z1", z], capture_output=True, text=True, check=True).stdout.split()
listing = subprocess.run(["unzip", "-v", z], capture_output=True, text=True, check=True).stdout.splitlines()
problems = []
for line in listing:
    cols = line.split()
    if len(cols) >= 8 and cols[-1] in names and not cols[1].startswith("Defl"):
        problems.append(f"{cols[-1]} stored as {cols[1]}")
problems += [f"backslash in {n}" for n in names if "\\" in n]
for need in ("Layout/Layout.xml", "font.xml"):
    if need not in names:
        problems.append(f"missing {need}")
layout = subprocess.run(["unzip", "-p", z, "Layout/Layout.xml"], capture_output=True, check=True).stdout.decode("utf-8")
images = set(re.findall(r"Image/[A-Za-z0-9_@]+\.(?:png|svg|jpg|bmp)", layout))
images |= {f"Image/InstallBk{i}.png" for i in range(3)}  # the carousel switches to these by name

def png_size(name):
    data = subprocess.run(["unzip", "-p", z, name], capture_output=True, check=True).stdout
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])

for img in sorted(images):
    if img not in names:
        problems.append(f"missing {img}")
        continue
    if not img.endswith(".png"):
        continue
    base = png_size(img)
    if base is None:
        problems.append(f"{img} is not a PNG")
        continue
    for scale in (125, 150, 175, 200):
        v = img[:-4] + f"@{scale}.png"
        if v not in names:
            problems.append(f"missing {v}")
        elif png_size(v) != (base[0] * scale // 100, base[1] * scale // 100):
            problems.append(f"{v} is {png_size(v)}, not {scale} % of {base}")
if len(images) < 20:
    problems.append(f"only {len(images)} images named by the layout")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"{len(names)} entries, {len(images)} images named by the layout, all present")
PY
