#!/usr/bin/env python3
"""bench.py WORK OURS_EXE SEVENZDEC_EXE NSIS_EXE: times the three extractions of
WORK/payload side by side (rounds alternate the order), checks that each wrote the payload
exactly, and prints the table of ratios and the memory line."""
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROUNDS = 5


def win(path):
    return 'Z:' + path.replace('/', '\\')


def digest(root):
    h = hashlib.sha256()
    count = 0
    for folder, dirs, files in sorted(os.walk(root)):
        dirs.sort()
        rel = os.path.relpath(folder, root)
        for name in sorted(files):
            with open(os.path.join(folder, name), 'rb') as f:
                h.update(('F ' + os.path.join(rel, name) + '\n').encode())
                h.update(f.read())
            count += 1
    return h.hexdigest(), count


def largest_block(archive):
    listing = subprocess.run(['7zz', 'l', '-slt', archive], capture_output=True, text=True, check=True).stdout
    blocks = {}
    for item in listing.split('\n\n'):
        size = re.search(r'^Size = (\d+)$', item, re.M)
        block = re.search(r'^Block = (\d+)$', item, re.M)
        if size and block:
            blocks[block.group(1)] = blocks.get(block.group(1), 0) + int(size.group(1))
    return max(blocks.values()), len(blocks)


def main():
    work, ours, sevenzdec, nsis = sys.argv[1:5]
    payload = os.path.join(work, 'payload')
    want, files = digest(payload)
    targets = {name: os.path.join(work, 'out-' + name) for name in ('ours', 'sdk', 'nsis')}
    commands = {
        'ours': lambda t: (['wine', ours, win(t)], None),
        'sdk': lambda t: (['wine', sevenzdec, 'x', win(os.path.join(work, 'app.7z'))], t),
        'nsis': lambda t: (['wine', nsis, '/S', '/D=' + win(t)], None),
    }
    times = {name: [] for name in targets}
    ours_line = ''
    for r in range(ROUNDS):
        order = list(targets)[r % 3:] + list(targets)[:r % 3]
        for name in order:
            target = targets[name]
            shutil.rmtree(target, ignore_errors=True)
            os.makedirs(target)
            subprocess.run(['sync'])
            argv, cwd = commands[name](target)
            # Output to a file: Wine's background services may keep an inherited pipe open.
            log = os.path.join(work, f'{name}.log')
            with open(log, 'w') as out:
                start = time.perf_counter()
                done = subprocess.run(argv, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
                times[name].append(time.perf_counter() - start)
            text = open(log, errors='replace').read()
            if done.returncode != 0:
                print(f'{name} failed ({done.returncode}): {text[-600:]}')
                return 1
            if name == 'ours':
                ours_line = text.strip().splitlines()[-1]
            if r == 0 and digest(target)[0] != want:
                print(f'{name} did not write the payload exactly')
                return 1
    med = {name: statistics.median(v) for name, v in times.items()}
    resource = os.path.getsize(os.path.join(work, 'app.7z.swapped'))
    block, nblocks = largest_block(os.path.join(work, 'app.7z'))
    fields = dict(kv.split('=') for kv in ours_line.split())
    base, peak = int(fields['base_private']), int(fields['peak_private'])
    bound = resource + block + 16 * 2**20
    mib = lambda n: f'{n / 2**20:.1f} MiB'
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(payload) for f in fs)
    print(f'payload: {mib(size)} in {files} files; archive {mib(resource)} (7z, {nblocks} solid blocks, '
          f'largest {mib(block)}); NSIS installer {mib(os.path.getsize(nsis))}; median of {ROUNDS} rounds, whole process')
    print(f'| measurement | ours | reference | ratio (target <= 1.0) |')
    print(f'|---|---|---|---|')
    print(f'| extraction vs LZMA SDK 7zdec.exe | {med["ours"]:.2f} s | {med["sdk"]:.2f} s | {med["ours"] / med["sdk"]:.2f} |')
    print(f'| extraction vs NSIS silent install | {med["ours"]:.2f} s | {med["nsis"]:.2f} s | {med["ours"] / med["nsis"]:.2f} |')
    print(f'| peak private memory during extraction (over the {mib(base)} before it) | {mib(peak - base)} | '
          f'{mib(bound)} (resource + largest block + 16 MiB) | {(peak - base) / bound:.2f} |')
    print(f'| peak private memory of the process | {mib(peak)} | {mib(bound)} | {peak / bound:.2f} |')
    print(f'(ours inside the process: {float(fields["seconds"]):.2f} s of extraction; all runs: ' +
          ', '.join(f'{n} ' + '/'.join(f'{t:.2f}' for t in v) for n, v in times.items()) + ')')
    return 0


if __name__ == '__main__':
    sys.exit(main())
