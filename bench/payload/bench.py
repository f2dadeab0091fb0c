#!/usr/bin/env python3
"""bench.py WORK SEVENZDEC_EXE: times the three extractions of WORK/payload side by side
(WORK/ours.exe, the SDK's 7zdec.exe over WORK/app.7z, WORK/nsis_bench.exe; rounds alternate
the order), checks that each wrote the payload exactly, and prints the table of ratios and
the memory lines."""
import hashlib
import os
import re
import shutil
import statistics
import subprocess
import sys
import time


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


def archive_facts(archive):
    """Largest solid block, number of blocks and largest dictionary (bytes) of the archive."""
    listing = subprocess.run(['7zz', 'l', '-slt', archive], capture_output=True, text=True, check=True).stdout
    blocks, dictionary = {}, 0
    for item in listing.split('\n\n'):
        size = re.search(r'^Size = (\d+)$', item, re.M)
        block = re.search(r'^Block = (\d+)$', item, re.M)
        if size and block:
            blocks[block.group(1)] = blocks.get(block.group(1), 0) + int(size.group(1))
        method = re.search(r'^Method = (.*)$', item, re.M)
        for value, unit in re.findall(r'LZMA2?:(\d+)([kmg]?)', method.group(1) if method else ''):
            n = int(value) << {'k': 10, 'm': 20, 'g': 30}[unit] if unit else 1 << int(value)
            dictionary = max(dictionary, n)
    return max(blocks.values()), len(blocks), dictionary


def main():
    work, sevenzdec = sys.argv[1:3]
    ours, nsis = os.path.join(work, 'ours.exe'), os.path.join(work, 'nsis_bench.exe')
    payload = os.path.join(work, 'payload')
    want, files = digest(payload)
    size = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(payload) for f in fs)
    rounds = int(os.environ.get('ORL_BENCH_ROUNDS', '5' if size < 256 * 2**20 else '3'))
    targets = {name: os.path.join(work, 'out-' + name) for name in ('ours', 'sdk', 'nsis')}
    commands = {
        'ours': lambda t: (['wine', ours, win(t)], None),
        'sdk': lambda t: (['wine', sevenzdec, 'x', win(os.path.join(work, 'app.7z'))], t),
        'nsis': lambda t: (['wine', nsis, '/S', '/D=' + win(t)], None),
    }
    times = {name: [] for name in targets}
    failed = {}
    ours_lines = []
    for r in range(rounds):
        order = list(targets)[r % 3:] + list(targets)[:r % 3]
        for name in order:
            if name in failed:
                continue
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
                elapsed = time.perf_counter() - start
            text = open(log, errors='replace').read()
            if done.returncode != 0 or (r == 0 and digest(target)[0] != want):
                # A reference that cannot extract the payload (the SDK's whole-block decoder
                # in 32 bits) is reported as failing; ours failing fails the benchmark.
                failed[name] = f'fails (exit {done.returncode})' if done.returncode else 'wrong output'
                if name == 'ours':
                    print(f'ours {failed[name]}: {text[-600:]}')
                    return 1
                continue
            times[name].append(elapsed)
            if name == 'ours':
                ours_lines.append(text.strip().splitlines()[-1])
            shutil.rmtree(target, ignore_errors=True)
    med = {name: statistics.median(v) for name, v in times.items() if v}
    resource = os.path.getsize(os.path.join(work, 'app.7z.swapped'))
    block, nblocks, dictionary = archive_facts(os.path.join(work, 'app.7z'))
    fields = [dict(kv.split('=') for kv in line.split()) for line in ours_lines]
    base = max(int(f['base_private']) for f in fields)
    peak = max(int(f['peak_private']) for f in fields)
    bound = min(dictionary, block) + 32 * 2**20
    mib = lambda n: f'{n / 2**20:.1f} MiB'
    cell = lambda name: f'{med[name]:.2f} s' if name in med else failed[name]
    ratio = lambda name: f'{med["ours"] / med[name]:.2f}' if name in med else 'n/a'
    print(f'payload: {mib(size)} in {files} files; archive {mib(resource)} (7z, {nblocks} solid blocks, '
          f'largest {mib(block)}, dictionary {mib(dictionary)}); NSIS installer {mib(os.path.getsize(nsis))}; '
          f'median of {rounds} rounds, whole process')
    print('| measurement | ours | reference | ratio (target <= 1.0) |')
    print('|---|---|---|---|')
    print(f'| extraction vs LZMA SDK 7zdec.exe | {cell("ours")} | {cell("sdk")} | {ratio("sdk")} |')
    print(f'| extraction vs NSIS silent install | {cell("ours")} | {cell("nsis")} | {ratio("nsis")} |')
    print(f'| peak private memory during extraction (over the {mib(base)} before it) | {mib(peak - base)} | '
          f'{mib(bound)} (dictionary, capped at the block, + 32 MiB) | {(peak - base) / bound:.2f} |')
    print(f'| peak private memory of the process | {mib(peak)} | {mib(bound)} | {peak / bound:.2f} |')
    print(f'(ours inside the process: ' + '/'.join(f'{float(f["seconds"]):.2f}' for f in fields) +
          ' s of extraction; all runs: ' +
          ', '.join(f'{n} ' + '/'.join(f'{t:.2f}' for t in v) for n, v in times.items() if v) + ')')
    return 0


if __name__ == '__main__':
    sys.exit(main())
