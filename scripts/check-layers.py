#!/usr/bin/env python3
"""Checks that each target's files include only headers of the target itself or
of the targets it links (directly, or what those link publicly). A header
belongs to the target whose folder holds it (the deepest one). The table of
targets is written by cmake/Layering.cmake. Usage: check-layers.py ROOT TABLE"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
ROOTS = ('src', 'db', 'tools', 'tests', 'bench', '')


def main():
    root, table = sys.argv[1], sys.argv[2]
    targets = {}
    for line in open(table):
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 6:
            continue
        name, kind, folder, links, iface, sources = parts
        split = lambda s: [x for x in s.split(',') if x]
        targets[name] = {'kind': kind, 'dir': folder, 'links': split(links), 'iface': split(iface),
                         'sources': split(sources)}

    def reach(name):
        """Targets whose headers `name` may include."""
        seen = {name}
        todo = list(targets[name]['links']) + list(targets[name]['iface'])
        while todo:
            t = todo.pop()
            if t in seen or t not in targets:
                continue
            seen.add(t)
            todo.extend(targets[t]['iface'])
            if targets[t]['kind'] == 'OBJECT_LIBRARY':
                todo.extend(targets[t]['links'])
        return seen

    # Folder -> the libraries built from it (several may share one). Programs
    # and test units own no headers: a test folder's helpers serve its tests.
    # A library of the program built from sources in other folders than its own
    # (one CMakeLists for several sub-folders) also owns the headers of those
    # folders; test kits that borrow a test folder's helpers do not.
    owners = {}
    libraries = {n: t for n, t in targets.items() if t['kind'] not in ('EXECUTABLE', 'OBJECT_LIBRARY')}
    for name, t in libraries.items():
        owners.setdefault(t['dir'], []).append(name)
    for name, t in libraries.items():
        if not t['dir'].startswith(os.path.join(root, 'src') + os.sep):
            continue
        for source in t['sources']:
            d = os.path.dirname(source)
            if d not in owners:
                owners[d] = [name]
            elif name not in owners[d] and not any(libraries[o]['dir'] == d for o in owners[d]):
                owners[d].append(name)

    def owner_of(header_path):
        d = os.path.dirname(header_path)
        while d.startswith(root) and len(d) >= len(root):
            if d in owners:
                return owners[d]
            d = os.path.dirname(d)
        return None

    def resolve(including_file, inc):
        here = os.path.join(os.path.dirname(including_file), inc)
        if os.path.exists(here):
            return os.path.normpath(here)
        for r in ROOTS:
            p = os.path.join(root, r, inc)
            if os.path.exists(p):
                return os.path.normpath(p)
        return None

    faults = []
    checked = set()
    for name, t in sorted(targets.items()):
        allowed = reach(name)
        files = list(t['sources'])
        seen_files = set()
        while files:
            f = files.pop()
            if f in seen_files or not os.path.isfile(f):
                continue
            seen_files.add(f)
            text = open(f, encoding='utf-8', errors='replace').read()
            for inc in INCLUDE.findall(text):
                path = resolve(f, inc)
                if not path or not path.startswith(root + os.sep):
                    continue
                own = owner_of(path)
                if own is None:
                    continue
                if not (set(own) & allowed):
                    key = (name, os.path.relpath(f, root), inc)
                    if key not in checked:
                        checked.add(key)
                        faults.append(f"{key[1]}: includes \"{inc}\" of {' or '.join(sorted(own))}, "
                                      f"which {name} does not link")
                elif name in own:
                    files.append(path)  # the target's own headers are checked as its files
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) reach past the declared dependencies: link the target that owns "
              "the header, or move the code to the layer it belongs to", file=sys.stderr)
        return 1
    return 0


sys.exit(main())
