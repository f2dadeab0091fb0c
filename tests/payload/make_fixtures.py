#!/usr/bin/env python3
"""Writes the hand-made 7z archives under fixtures/: unsafe entry names that 7zz will not
store, entry lists that lie about sizes, and folder entries in awkward order.

The archives are "copy" coded (stored) with a plain header, so every field is where this
writer put it. Run it again only to change a fixture; the tests read the files as kept.
The coders-*.7z fixtures are 7zz's own output (BCJ2 with LZMA, PPMd, Delta with LZMA2 in
separate blocks) over a few small files, kept as made; fixtures/crashers/ holds any input
that ever broke the extractor (none so far).
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def number(n):
    """7z variable-length number: leading one bits in the first byte count the extra bytes."""
    for extra in range(9):
        if extra == 8 or n < (1 << (7 * (extra + 1))):
            break
    if extra == 8:
        return bytes([0xFF]) + struct.pack('<Q', n)
    high = n >> (8 * extra)
    first = ((0xFF << (8 - extra)) & 0xFF) | high
    return bytes([first]) + (n & ((1 << (8 * extra)) - 1)).to_bytes(extra, 'little')


def bits(flags):
    out = bytearray((len(flags) + 7) // 8)
    for i, f in enumerate(flags):
        if f:
            out[i >> 3] |= 0x80 >> (i & 7)
    return bytes(out)


def archive(entries, *, unpack_size=None, sub_sizes=None, pack_size=None, crcs=True,
            num_files=None):
    """entries: (name, bytes) for files, (name, None) for folders. The keyword arguments
    replace what the header says, to make it lie."""
    files = [(n, d) for n, d in entries if d is not None and len(d) > 0]
    data = b''.join(d for _, d in files)
    h = bytearray([0x01])  # Header
    if files:
        h += b'\x04'  # MainStreamsInfo
        h += b'\x06' + number(0) + number(1) + b'\x09' + number(len(data) if pack_size is None else pack_size) + b'\x00'
        h += b'\x07' + b'\x0B' + number(1) + b'\x00'  # UnpackInfo, one folder, not external
        h += number(1) + b'\x01\x00'  # one coder, id size 1, Copy
        h += b'\x0C' + number(len(data) if unpack_size is None else unpack_size) + b'\x00'
        sizes = [len(d) for _, d in files] if sub_sizes is None else sub_sizes
        h += b'\x08' + b'\x0D' + number(len(sizes))
        if len(sizes) > 1:
            h += b'\x09' + b''.join(number(s) for s in sizes[:-1])
        if crcs:
            h += b'\x0A' + b'\x01' + b''.join(struct.pack('<I', zlib.crc32(d)) for _, d in files)
        h += b'\x00'  # end SubStreamsInfo
        h += b'\x00'  # end MainStreamsInfo
    h += b'\x05' + number(len(entries) if num_files is None else num_files)
    empty = [d is None or len(d) == 0 for _, d in entries]
    if any(empty):
        v = bits(empty)
        h += b'\x0E' + number(len(v)) + v
        n_empty = sum(empty)
        dirs = [d is None for (_, d), e in zip(entries, empty) if e]
        files_empty = [not x for x in dirs]
        if any(files_empty):
            v = bits(files_empty)
            h += b'\x0F' + number(len(v)) + v
    names = b''.join(n.encode('utf-16-le') + b'\x00\x00' for n, _ in entries)
    h += b'\x11' + number(len(names) + 1) + b'\x00' + names
    h += b'\x00'  # end FilesInfo
    h += b'\x00'  # end Header
    start = struct.pack('<QQI', len(data), len(h), zlib.crc32(bytes(h)))
    sig = b'7z\xBC\xAF\x27\x1C\x00\x04' + struct.pack('<I', zlib.crc32(start)) + start
    return sig + data + bytes(h)


FIXTURES = {
    # Names that would leave the target folder.
    'evil-dotdot-backslash.7z': [('ok.txt', b'fine\n'), ('..\\evil.txt', b'evil\n')],
    'evil-dotdot-slash.7z': [('ok.txt', b'fine\n'), ('sub/../../evil.txt', b'evil\n')],
    'evil-drive.7z': [('ok.txt', b'fine\n'), ('C:\\x', b'evil\n')],
    'evil-drive-relative.7z': [('C:evil.txt', b'evil\n')],
    'evil-device.7z': [('\\\\?\\C:\\evil.txt', b'evil\n')],
    'evil-unc.7z': [('\\\\server\\share\\evil.txt', b'evil\n')],
    'evil-rooted.7z': [('/evil.txt', b'evil\n')],
    'evil-dir-dotdot.7z': [('..', None), ('a.txt', b'fine\n')],
    'evil-dots-spaces.7z': [('sub/.. /evil.txt', b'evil\n')],
    'evil-devname.7z': [('sub/NUL.txt', b'evil\n')],
    # Folders: an empty one, and a file whose folder entry comes after it.
    'folders.7z': [('late/inner/file.txt', b'inside\n'), ('late', None), ('late/inner', None),
                   ('empty', None), ('zero.txt', b''), ('top.txt', b'top\n')],
    # The same name twice: the later entry wins.
    'duplicate-names.7z': [('same.txt', b'first version\n' * 4000), ('same.txt', b'second\n')],
}

LIES = {
    # Sizes in the entry list that do not add up to the data.
    'lie-substream-too-big.7z': dict(entries=[('a.txt', b'alpha\n'), ('b.txt', b'beta\n')], sub_sizes=[4000, 5]),
    'lie-unpack-bigger.7z': dict(entries=[('a.txt', b'alpha\n'), ('b.txt', b'beta\n')], unpack_size=1 << 30),
    'lie-unpack-smaller.7z': dict(entries=[('a.txt', b'alpha\n'), ('b.txt', b'beta\n')], unpack_size=3),
    'lie-pack-past-end.7z': dict(entries=[('a.txt', b'alpha\n')], pack_size=1 << 40),
    'lie-more-files.7z': dict(entries=[('a.txt', b'alpha\n')], num_files=100000),
    'lie-huge-unpack.7z': dict(entries=[('a.txt', b'alpha\n')], unpack_size=(1 << 64) - 1, crcs=False),
}


def main():
    out = os.path.join(HERE, 'fixtures')
    os.makedirs(out, exist_ok=True)
    for name, entries in FIXTURES.items():
        open(os.path.join(out, name), 'wb').write(archive(entries))
    for name, lie in LIES.items():
        lie = dict(lie)
        entries = lie.pop("entries")
        open(os.path.join(out, name), 'wb').write(archive(entries, **lie))
    return 0


if __name__ == '__main__':
    sys.exit(main())
