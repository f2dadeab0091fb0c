#!/usr/bin/env python3
"""Folders depend one way: each folder of the product may include only from the folders
its row names. A wrong-way include is how cycles between libraries start, and a static
link can still resolve it by luck, so the build stops on it instead (cmake/CheckLayers.cmake).

CheckLayers.py ROOT [STAMP]    checks the tree at ROOT; writes STAMP when it holds
CheckLayers.py --self-test     checks the checker on small trees it writes
"""
import os
import re
import sys
import tempfile

# Folder -> folders (besides itself) it may include from. Longest prefix wins.
RULES = {
    "utility/common": [],
    "log": ["utility/common"],
    "utility/base": ["utility/common", "log"],
    "utility/orlscriptengine": ["utility/common", "log", "utility/base"],
    "ui/core": ["utility/common"],
    "ui/host": ["ui/core", "utility/common"],
    "ui/render": ["ui/core", "ui/host", "utility/common", "log"],
    "ui/control": ["ui/core", "ui/host", "ui/render", "utility/common", "log"],
    "ui/engine": ["ui/core", "ui/host", "ui/render", "ui/control", "utility/common", "utility/base", "log"],
    "stat": ["utility/common", "utility/base", "log"],
    "orlinstaller": ["ui", "stat", "utility", "log"],
    "payload": ["utility", "log", "payload"],
}
OURS = ("utility/", "log/", "ui/", "stat/", "orlinstaller/", "payload/", "tests/", "bench/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".hpp", ".c", ".cpp", ".rc")


def rule_for(path):
    best = None
    for folder in RULES:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allowed(folder, target):
    for other in [folder] + RULES[folder]:
        if target.startswith(other + "/"):
            return True
    return False


def violations(root):
    found = []
    for top in RULES:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                folder = rule_for(path)
                if folder != top:
                    continue  # a deeper row owns this file; it is checked there
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    if target.startswith(OURS) and not allowed(folder, target):
                        line = text.count("\n", 0, match.start()) + 1
                        found.append(f"{path}:{line}: {folder}/ includes {target}")
    return found


def self_test():
    cases = [
        # (files, expected violations as "file: target")
        ({"log/a.cpp": '#include "utility/common/U.h"\n'}, []),
        ({"log/a.cpp": '#include "utility/base/U.h"\n'}, ["log/a.cpp includes utility/base/U.h"]),
        ({"ui/control/b.cpp": '#include "ui/render/R.h"\n#include "ui/engine/M.h"\n'},
         ["ui/control/b.cpp includes ui/engine/M.h"]),
        ({"ui/core/c.h": '  #  include "ui/control/X.h"\n#include <windows.h>\n'},
         ["ui/core/c.h includes ui/control/X.h"]),
        ({"utility/common/d.h": '#include "log/L.h"\n'}, ["utility/common/d.h includes log/L.h"]),
        ({"stat/e.cpp": '#include "tests/support/T.h"\n'}, ["stat/e.cpp includes tests/support/T.h"]),
        ({"ui/engine/f.cpp": '#include "ui/control/C.h"\n#include "third/x.h"\n'}, []),
        ({"ui/render/g.h": '#include "ui/host/IControlHost.h"\n#include "ui/control/CControlUI.h"\n'},
         ["ui/render/g.h includes ui/control/CControlUI.h"]),
    ]
    failed = 0
    for files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            got = [re.sub(r":\d+: [^ ]+/ ", " ", v) for v in violations(root)]
            if got != expected:
                failed += 1
                print(f"self-test: {sorted(files)}: expected {expected}, got {got}")
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    found = violations(sys.argv[1])
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) against the folders' direction")
        return 1
    if len(sys.argv) == 3:
        open(sys.argv[2], "w").close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
