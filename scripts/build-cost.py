#!/usr/bin/env python3
"""Where a clean build's time goes, and what it would be with more code.

build-cost.py NINJA_LOG [--jobs N] [--factor F] [--test-wall SECONDS] [--top K]

Reads ninja's log of a clean build (BUILD/.ninja_log, copied before anything else is built in that folder),
sums each step's time by what it builds (the program's libraries under src/, test objects, benchmarks, tools,
schema, links, archives, meta-object code, other steps) and counts the C++ lines of each source folder. The
estimate scales the steps that grow with the code (objects, archives, links, moc) by F and keeps the others;
the wall time is the scaled step time spread over N jobs at the parallel efficiency the measured build had
(summed step time / (wall time × N)). --test-wall adds the test run's wall time, scaled by F as well, since
the number of tests grows with the code.
"""
import argparse
import collections
import os
import subprocess
import sys

SOURCE_FOLDERS = ("src", "tests", "bench", "tools", "db")


def read_log(path):
    steps = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            start, end, output = int(parts[0]), int(parts[1]), parts[3]
            command = parts[4] if len(parts) > 4 else ""
            steps[output] = (start, end, command)  # a later entry for the same output replaces the earlier one
    # A step with several outputs has a line for each (same times, same command hash): count it once.
    edges = {}
    for output, (start, end, command) in sorted(steps.items()):
        edges.setdefault((start, end, command), output)
    return {output: (start, end) for (start, end, _), output in edges.items()}


def kind(output):
    name = os.path.basename(output)
    if output.startswith("moc/") or "/moc_" in output or "_autogen" in output:
        return "moc"
    if name.endswith(".a"):
        return "archive"
    if name.endswith(".o"):
        if output.startswith("src/"):
            return "src objects"
        if output.startswith("bench/"):
            return "bench objects"
        if output.startswith("tools/"):
            return "tools objects"
        if output.startswith("db/"):
            return "db objects"
        if output.startswith("tests/") or "/tests_" in output or output.startswith("CMakeFiles/tests_"):
            return "test objects"
        return "other objects"
    if "." not in name or name.endswith(".so"):
        return "links"
    return "other steps"


GROWS = {"src objects", "test objects", "bench objects", "tools objects", "db objects", "other objects",
         "archive", "links", "moc"}


def source_lines(root):
    lines = {}
    try:
        files = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True,
                               check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        return lines
    for f in files:
        top = f.split("/", 1)[0]
        if top in SOURCE_FOLDERS and f.endswith((".cpp", ".h", ".c", ".cxx")):
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as src:
                lines[top] = lines.get(top, 0) + sum(1 for _ in src)
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("log")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--factor", type=float, default=3.0)
    ap.add_argument("--test-wall", type=float, default=None)
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    a = ap.parse_args()

    steps = read_log(a.log)
    if not steps:
        sys.exit("no steps in " + a.log)
    first = min(s for s, _ in steps.values())
    last = max(e for _, e in steps.values())
    wall = (last - first) / 1000.0
    by_kind = collections.Counter()
    count = collections.Counter()
    for output, (s, e) in steps.items():
        k = kind(output)
        by_kind[k] += (e - s) / 1000.0
        count[k] += 1
    total = sum(by_kind.values())
    efficiency = total / (wall * a.jobs)

    lines = source_lines(a.root)
    per_line = {"src objects": "src", "test objects": "tests", "bench objects": "bench", "tools objects": "tools",
                "db objects": "db"}
    print(f"{len(steps)} steps, {total:.0f} s of step time in {wall:.0f} s wall at -j{a.jobs} "
          f"(parallel efficiency {efficiency:.2f})")
    print(f"{'what':16} {'steps':>6} {'step s':>8} {'share':>6} {'ms/line':>8}")
    for k, t in by_kind.most_common():
        folder = per_line.get(k)
        ms = f"{1000 * t / lines[folder]:.1f}" if folder and lines.get(folder) else ""
        print(f"{k:16} {count[k]:6} {t:8.0f} {100 * t / total:5.1f}% {ms:>8}")
    print("lines: " + ", ".join(f"{k} {v}" for k, v in sorted(lines.items())))
    print(f"heaviest {a.top} steps:")
    for output, (s, e) in sorted(steps.items(), key=lambda kv: kv[1][0] - kv[1][1])[: a.top]:
        print(f"  {(e - s) / 1000:7.1f} s  {output}")

    grown = sum(t * (a.factor if k in GROWS else 1.0) for k, t in by_kind.items())
    build_wall = grown / (a.jobs * efficiency)
    print(f"at {a.factor:g}x the code: {grown:.0f} s of step time, about {build_wall / 60:.1f} min of build "
          f"at -j{a.jobs}")
    if a.test_wall is not None:
        test_wall = a.test_wall * a.factor
        print(f"  + test run {a.test_wall:.0f} s x {a.factor:g} = {test_wall / 60:.1f} min: "
              f"{(build_wall + test_wall) / 60:.1f} min in all")


if __name__ == "__main__":
    main()
