#!/usr/bin/env python3
"""make_conformance.py OUT: writes the conformance archives under OUT and what the real
7-Zip makes of them.

OUT/src/                 the files packed (every kind of entry the installer meets)
OUT/src-eight/           eight 4 MB files and files without data (bsdtar puts those last)
OUT/<case>.7z            the source packed by 7zz or bsdtar with one set of options
OUT/ref/<case>/          `7zz x` of that archive (only for archives we must decode)
OUT/write-fail-<size>.7z four files of one block; the second is written into a full disk:
OUT/write-fail-<size>/   its target, where "2-fails.dat" links to /dev/full and the
                         later entries' files already exist with older contents
OUT/cases.txt            one line per case: "<case> ok" or "<case> refused"

Everything is rebuilt on every run, from fixed seeds, so the test compares our extraction
with 7-Zip's over archives made by the tools installed here.
"""
import os
import random
import shutil
import subprocess
import sys

KB = 1 << 10
MB = 1 << 20

# 7zz method options per case: every coder and filter the installer decodes, solid and
# not, several blocks, plain and compressed headers. Small dictionaries make the decoder
# wrap its dictionary inside one block.
SEVENZIP_CASES = {
    'lzma': ['-m0=LZMA', '-ms=on'],
    'lzma-small-dictionary': ['-m0=LZMA:d=64k', '-ms=on'],
    'lzma-end-mark': ['-m0=LZMA:eos', '-ms=on'],
    'lzma2': ['-m0=LZMA2', '-ms=on'],
    'lzma2-small-dictionary-chunks': ['-m0=LZMA2:d=64k:c=256k', '-ms=on', '-mmt=2'],
    'ppmd': ['-m0=PPMd', '-ms=on'],
    'copy': ['-m0=Copy'],
    'bcj': ['-m0=BCJ', '-m1=LZMA2'],
    'bcj2': ['-m0=BCJ2', '-m1=LZMA'],
    'arm': ['-m0=ARM', '-m1=LZMA2'],
    'armt': ['-m0=ARMT', '-m1=LZMA2'],
    'arm64': ['-m0=ARM64', '-m1=LZMA2'],
    'ppc': ['-m0=PPC', '-m1=LZMA2'],
    'sparc': ['-m0=SPARC', '-m1=LZMA2'],
    'ia64': ['-m0=IA64', '-m1=LZMA2'],
    'riscv': ['-m0=RISCV', '-m1=LZMA2'],
    'delta': ['-m0=Delta:4', '-m1=LZMA2'],
    'default-filters': ['-mx=7'],
    'non-solid': ['-ms=off'],
    'blocks-of-three': ['-ms=3f', '-m0=LZMA'],
    'plain-header': ['-mhc=off', '-m0=LZMA2'],
    'copy-plain-header': ['-mhc=off', '-m0=Copy', '-ms=off'],
}
# bsdtar writes files without data last, and its own coder properties.
BSDTAR_CASES = {
    'bsdtar-lzma1': 'lzma1',
    'bsdtar-lzma2': 'lzma2',
    'bsdtar-ppmd': 'ppmd',
    'bsdtar-store': 'store',
}
REFUSED_SEVENZIP = {
    'refused-deflate': ['-m0=Deflate'],
    'refused-bzip2': ['-m0=BZip2'],
    'refused-aes': ['-m0=LZMA2', '-psecret', '-mhe=off'],
}
REFUSED_BSDTAR = {
    'refused-bsdtar-deflate': 'deflate',
    'refused-bsdtar-bzip2': 'bzip2',
}


def write(path, data, mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    if mtime is not None:
        os.utime(path, ns=(mtime, mtime))


def make_source(root):
    rng = random.Random(20261212)
    words = [''.join(rng.choice('abcdefghij') for _ in range(rng.randint(2, 8))) for _ in range(400)]
    text = lambda n: ' '.join(rng.choice(words) for _ in range(n // 5)).encode()[:n]
    # Executable code for the branch filters; random bytes for their other patterns.
    dll = '/usr/lib/i386-linux-gnu/wine/i386-windows/msvcrt.dll'
    base = 1_600_000_000_123_456_700  # 100 ns steps, as 7z stores times
    write(os.path.join(root, 'bin', 'code.dll'), open(dll, 'rb').read()[:600 * KB], base)
    write(os.path.join(root, 'bin', 'random.bin'), rng.randbytes(300 * KB), base + 10_000_000)
    # Larger than a chunk of the decoder's ring and than the small dictionaries.
    write(os.path.join(root, 'docs', 'big.txt'), text(3 * MB // 2), base + 20_000_000)
    for i in range(12):
        write(os.path.join(root, 'docs', f'part{i:02}.txt'), text(rng.randint(1, 40) * KB), base + i * 1_000_000_000)
    write(os.path.join(root, 'empty.txt'), b'', base + 30_000_000)
    os.makedirs(os.path.join(root, 'empty folder', 'inner empty'), exist_ok=True)
    write(os.path.join(root, '说明', '中文名称.txt'), '清理大师\n'.encode(), base + 40_000_000)
    write(os.path.join(root, 'long', 'n' * 150 + '.txt'), b'long name\n', base + 50_000_000)
    readonly = os.path.join(root, 'readonly.txt')
    write(readonly, b'do not change\n', base + 60_000_000)
    os.chmod(readonly, 0o444)
    write(os.path.join(root, 'z-last.txt'), text(5000), base + 70_000_000)


def make_eight(root):
    # Eight 4 MB files in one block, then files without data, which bsdtar stores last.
    rng = random.Random(8)
    for i in range(8):
        write(os.path.join(root, f'file{i}.bin'), rng.randbytes(64 * KB) * 64)
    write(os.path.join(root, 'zero-a.txt'), b'')
    write(os.path.join(root, 'zero-b.txt'), b'')
    os.makedirs(os.path.join(root, 'folder'), exist_ok=True)


def make_write_fail(out, size_name, size):
    # One block: a file, the one that cannot be written, two more that exist already.
    rng = random.Random(size)
    src = os.path.join(out, 'src-write-fail-' + size_name)
    write(os.path.join(src, '1-first.dat'), b'first\n')
    write(os.path.join(src, '2-fails.dat'), rng.randbytes(4 * KB) * (size // (4 * KB)))
    write(os.path.join(src, '3-later.dat'), b'third, new\n')
    write(os.path.join(src, '4-later.dat'), b'fourth, new\n')
    sevenzip(out, src, 'write-fail-' + size_name, ['-m0=LZMA', '-ms=on'])
    target = os.path.join(out, 'write-fail-' + size_name)
    os.makedirs(target)
    os.symlink('/dev/full', os.path.join(target, '2-fails.dat'))
    write(os.path.join(target, '3-later.dat'), b'third, old\n', 1_500_000_000_000_000_000)
    write(os.path.join(target, '4-later.dat'), b'fourth, old\n', 1_500_000_000_000_000_000)


def run(argv, cwd=None):
    subprocess.run(argv, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sevenzip(out, src, name, options):
    # The fastest level unless a case asks for another: the decoder is the same.
    level = [] if any(o.startswith('-mx') for o in options) else ['-mx=1']
    run(['7zz', 'a', '-t7z', '-bd', *level, *options, os.path.join(out, name + '.7z'), '.'], cwd=src)


def bsdtar(out, src, name, compression):
    level = ',7zip:compression-level=1' if compression != 'store' else ''
    run(['bsdtar', '--format', '7zip', '--options', '7zip:compression=' + compression + level,
         '-cf', os.path.join(out, name + '.7z'), '.'], cwd=src)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    src = os.path.join(out, 'src')
    make_source(src)
    cases = []
    for name, options in SEVENZIP_CASES.items():
        sevenzip(out, src, name, options)
        cases.append((name, 'ok'))
    for name, compression in BSDTAR_CASES.items():
        bsdtar(out, src, name, compression)
        cases.append((name, 'ok'))
    for name, options in REFUSED_SEVENZIP.items():
        sevenzip(out, src, name, options)
        cases.append((name, 'refused'))
    eight = os.path.join(out, 'src-eight')
    make_eight(eight)
    bsdtar(out, eight, 'bsdtar-eight-files-then-empty', 'lzma1')
    cases.append(('bsdtar-eight-files-then-empty', 'ok'))
    # Small enough to be decoded whole before it is created, and larger than the ring.
    make_write_fail(out, 'small', 64 * KB)
    make_write_fail(out, 'big', 12 * MB)
    for name, compression in REFUSED_BSDTAR.items():
        bsdtar(out, src, name, compression)
        cases.append((name, 'refused'))
    for name, expect in cases:
        if expect == 'ok':
            run(['7zz', 'x', '-bd', '-y', '-o' + os.path.join(out, 'ref', name), os.path.join(out, name + '.7z')])
    with open(os.path.join(out, 'cases.txt'), 'w') as f:
        f.writelines(f'{name} {expect}\n' for name, expect in cases)
    return 0


if __name__ == '__main__':
    sys.exit(main())
