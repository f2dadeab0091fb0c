#!/usr/bin/env python3
"""Packs a skin folder into the archive the installer carries as resource "ZIP" 249.

Usage: PackSkin.py SKIN_DIR OUT_ZIP

Every file of the folder goes into the archive under its relative name ('/' separated,
deflated), except the folder's README and the vector sources in Background/: each
Background/<name>.svg is rendered with rsvg-convert to Image/<name>.png at 100 % and to
Image/<name>@125.png, @150, @175 and @200 at those scales, the variants the UI engine
picks for the monitor's DPI. Fonts named by a background's text must be installed. Entries are sorted and dated 1980-01-01 so that the same
folder always gives the same archive.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SCALES = (100, 125, 150, 175, 200)
FIXED_DATE = (1980, 1, 1, 0, 0, 0)


def fail(message):
    sys.exit("PackSkin: " + message)


def check_fonts(svg_path):
    """Refuses a background whose text font is not installed: rsvg-convert would quietly
    draw it in a fallback face."""
    with open(svg_path, encoding="utf-8") as f:
        families = set(re.findall(r'font-family="([^"]+)"', f.read()))
    for family in sorted(families):
        first = family.split(",")[0].strip().strip("'")
        found = subprocess.run(["fc-match", "-f", "%{family}", first], capture_output=True, text=True)
        if found.returncode != 0 or first not in found.stdout.split(","):
            fail(f"{os.path.basename(svg_path)} draws text in {first!r}, which is not installed")


def render_backgrounds(source_dir, work):
    """Renders every Background/*.svg; returns {archive name: file path}."""
    out = {}
    if not os.path.isdir(source_dir):
        return out
    tool = shutil.which("rsvg-convert")
    if tool is None:
        fail("rsvg-convert not found (package librsvg2-bin, installed by cmake/setup-host.sh)")
    for entry in sorted(os.listdir(source_dir)):
        stem, ext = os.path.splitext(entry)
        if ext.lower() != ".svg":
            continue
        # The engine forms a variant name by suffixing every '.', so a second dot
        # would make the variants unreachable.
        if "." in stem or "@" in stem:
            fail(f"background name {entry!r} must not contain '.' or '@'")
        check_fonts(os.path.join(source_dir, entry))
        for scale in SCALES:
            name = f"Image/{stem}.png" if scale == 100 else f"Image/{stem}@{scale}.png"
            path = os.path.join(work, name.replace("/", "_"))
            result = subprocess.run([tool, "--zoom", str(scale / 100), "--format", "png", "-o", path,
                                     os.path.join(source_dir, entry)], capture_output=True, text=True)
            if result.returncode != 0 or not os.path.isfile(path):
                fail(f"rendering {entry} at {scale} % failed: {result.stderr.strip()}")
            out[name] = path
    return out


def collect_files(skin_dir):
    out = {}
    for root, dirs, files in os.walk(skin_dir):
        dirs.sort()
        rel_root = os.path.relpath(root, skin_dir)
        if rel_root == "Background":
            dirs[:] = []
            continue
        for f in files:
            rel = f if rel_root == "." else os.path.join(rel_root, f)
            rel = rel.replace(os.sep, "/")
            if rel.lower() == "readme.md":
                continue
            out[rel] = os.path.join(root, f)
    return out


def main():
    if len(sys.argv) != 3:
        fail("usage: PackSkin.py SKIN_DIR OUT_ZIP")
    skin_dir, out_zip = sys.argv[1], sys.argv[2]
    if not os.path.isfile(os.path.join(skin_dir, "Layout", "Layout.xml")):
        fail(f"{skin_dir} has no Layout/Layout.xml")
    entries = collect_files(skin_dir)
    with tempfile.TemporaryDirectory() as work:
        for name, path in render_backgrounds(os.path.join(skin_dir, "Background"), work).items():
            if name in entries:
                fail(f"{name} exists both as a file and as a rendered background")
            entries[name] = path
        tmp = out_zip + ".tmp"
        with zipfile.ZipFile(tmp, "w") as z:
            for name in sorted(entries):
                info = zipfile.ZipInfo(name, FIXED_DATE)
                info.compress_type = zipfile.ZIP_DEFLATED
                info.external_attr = 0o644 << 16
                with open(entries[name], "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)
        os.replace(tmp, out_zip)


if __name__ == "__main__":
    main()
