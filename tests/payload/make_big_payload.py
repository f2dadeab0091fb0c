#!/usr/bin/env python3
"""make_big_payload.py WORK OUT: a payload that a 32-bit process without large-address
awareness could not hold whole: one 1280 MiB file of zeros (sparse on disk, packed to
about 200 KB with a 1 MiB dictionary, so decoding wraps the dictionary over a thousand times) and a small file after it in the same
block, stored with its first two bytes exchanged as the installer's payload resource is."""
import os
import shutil
import subprocess
import sys

BIG = 1280 << 20


def main():
    work, out = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, 'huge.bin'), 'wb') as f:
        f.truncate(BIG)
    with open(os.path.join(work, 'tail.txt'), 'wb') as f:
        f.write(b'after the big one\n')
    archive = os.path.join(work, 'big.7z')
    subprocess.run(['7zz', 'a', '-t7z', '-bd', '-bso0', '-m0=LZMA2:d=1m', '-mx=1', '-mmt=1', '-ms=16g', archive,
                    'huge.bin', 'tail.txt'], cwd=work, check=True)
    data = bytearray(open(archive, 'rb').read())
    data[0], data[1] = data[1], data[0]
    open(out, 'wb').write(data)
    shutil.rmtree(work)
    return 0


if __name__ == '__main__':
    sys.exit(main())
