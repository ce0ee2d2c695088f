#!/usr/bin/env python3
"""Where a build's time went, from ninja's log: per target (compile and link),
the heaviest translation units and link steps. Usage: ninja-times.py BUILD/.ninja_log [N]"""
import re
import sys
from collections import defaultdict


def entries(path):
    last = {}
    with open(path) as f:
        for line in f:
            if line.startswith('#'):
                continue
            start, end, _, out, cmd = line.rstrip('\n').split('\t')
            last[out] = (int(start), int(end), cmd)  # a later line for the same output wins
    # One step with several outputs is logged once per output: keep one of them.
    steps = {}
    for out, (s, e, cmd) in sorted(last.items()):
        if out.endswith('.cmake') and '_tests' in out:
            continue
        steps.setdefault((s, e, cmd), (out, (s, e)))
    return dict(steps.values())


def main():
    path = sys.argv[1]
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    log = entries(path)
    per_target = defaultdict(lambda: [0, 0, 0])  # compile ms, link ms, units
    units, links = [], []
    span = max(e for _, e in log.values()) - min(s for s, _ in log.values())
    for out, (s, e) in log.items():
        ms = e - s
        m = re.search(r'CMakeFiles/([^/]+)\.dir/', out)
        if m and out.endswith(('.o', '.gch', '.pch')):
            per_target[m.group(1)][0] += ms
            per_target[m.group(1)][2] += 1
            units.append((ms, out))
        elif not m and not out.endswith(('.cpp', '.h', 'cmake.verify_globs')):
            name = out.rsplit('/', 1)[-1]
            name = re.sub(r'^lib(.*)\.a$', r'\1', name)
            per_target[name][1] += ms
            links.append((ms, out))
    total = sum(e - s for s, e in log.values())
    print(f"steps {len(log)}, summed step time {total/1000:.0f} s, wall span {span/1000:.0f} s")
    print(f"\n{'target':42} {'compile s':>9} {'units':>5} {'link s':>7}")
    for name, (c, l, n) in sorted(per_target.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))[:top * 2]:
        print(f"{name:42} {c/1000:9.1f} {n:5d} {l/1000:7.1f}")
    print(f"\nheaviest translation units")
    for ms, out in sorted(units, reverse=True)[:top]:
        print(f"{ms/1000:7.1f} s  {out}")
    print(f"\nheaviest link / archive steps")
    for ms, out in sorted(links, reverse=True)[:top]:
        print(f"{ms/1000:7.1f} s  {out}")
    tests = sum(c + l for n, (c, l, _) in per_target.items() if n.startswith(('test_', 'tests_')))
    print(f"\ntest executables (compile+link) {tests/1000:.0f} s of {total/1000:.0f} s")


main()
