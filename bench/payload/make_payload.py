#!/usr/bin/env python3
"""make_payload.py DIR [EXE_SOURCE_DIR]: writes the ~50 MB mixed benchmark payload into DIR,
the same bytes on every run: incompressible data, text, executables, many small files and a
folder tree. Executables are copied from EXE_SOURCE_DIR (Wine's 32-bit system libraries by
default; the first files by name, up to 10 MB).

make_payload.py DIR --zeros MIB | --random MIB: one file of that size instead, all zeros
(sparse on disk) or incompressible."""
import os
import random
import shutil
import sys

MB = 1 << 20


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def text(rng, size, vocabulary, weights):
    # Zipf-like word choice gives text that compresses about as well as logs or sources.
    words = rng.choices(vocabulary, weights, k=size // 5 + 8)
    for i in range(9, len(words), 10):
        words[i] += '\n'
    return ' '.join(words).encode()[:size]


def one_file(root, kind, mib):
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(root)
    path = os.path.join(root, kind + '.bin')
    with open(path, 'wb') as f:
        if kind == 'zeros':
            f.truncate(mib * MB)
            return 0
        rng = random.Random(mib)
        for _ in range(mib):
            f.write(rng.randbytes(MB))
    return 0


def main():
    root = sys.argv[1]
    if len(sys.argv) > 3 and sys.argv[2] in ('--zeros', '--random'):
        return one_file(root, sys.argv[2][2:], int(sys.argv[3]))
    exe_dir = sys.argv[2] if len(sys.argv) > 2 else '/usr/lib/i386-linux-gnu/wine/i386-windows'
    shutil.rmtree(root, ignore_errors=True)
    rng = random.Random(20260101)
    vocabulary = [''.join(rng.choice('abcdefghijklmnopqrstuvwxyz') for _ in range(rng.randint(2, 10)))
                  for _ in range(3000)]
    weights = [1.0 / (i + 1) for i in range(len(vocabulary))]
    # Incompressible: 16 MB.
    for i, size in enumerate([8 * MB, 4 * MB, 2 * MB, 2 * MB]):
        write(os.path.join(root, 'media', f'blob{i}.bin'), rng.randbytes(size))
    # Text: 16 MB in 32 files.
    for i in range(32):
        write(os.path.join(root, 'docs', f'chapter{i:02}.txt'), text(rng, MB // 2, vocabulary, weights))
    # Executables: 10 MB of real PE files.
    taken = 0
    for name in sorted(os.listdir(exe_dir)):
        src = os.path.join(exe_dir, name)
        if not name.endswith(('.dll', '.exe')) or not os.path.isfile(src):
            continue
        size = os.path.getsize(src)
        if taken + size > 10 * MB:
            continue
        os.makedirs(os.path.join(root, 'bin'), exist_ok=True)
        shutil.copyfile(src, os.path.join(root, 'bin', name))
        taken += size
    # Many small files: 3000 files of 200 B to 4 KB, three levels deep.
    for i in range(3000):
        folder = os.path.join(root, 'small', f'd{i % 10}', f'e{i % 7}', f'f{i % 3}')
        size = rng.randint(200, 4096)
        data = text(rng, size, vocabulary, weights) if i % 2 else rng.randbytes(size)
        write(os.path.join(folder, f'item{i:04}.dat'), data)
    # A folder tree with a few files at every level and empty folders.
    for depth in range(1, 7):
        folder = os.path.join(root, 'tree', *[f'level{d}' for d in range(depth)])
        write(os.path.join(folder, 'index.txt'), text(rng, 64 * 1024, vocabulary, weights))
        os.makedirs(os.path.join(folder, 'empty'), exist_ok=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
