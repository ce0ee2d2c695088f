#!/usr/bin/env python3
"""One table from Google Benchmark JSON outputs: each figure (median of the
repetitions, p99 when the benchmark reports one) beside its floor, the
benchmark named <name>_Floor of the longest prefix of its name, and the ratio;
a figure without a floor says so, and a floor that serves no figure is named
below the table. A figure that states a goal (the counter meta_razao, set by
bench/support/BenchMeta.h) is checked against it: at most that many times its
floor; a goal between two counters of a figure (the counter
meta_razao:<figure>/<floor>, set by MetaRazaoDosContadores) compares the medians
of those two counters. Exits non-zero when a benchmark reported an error or, outside a smoke run
(MORVELA_BENCH_SMOKE), when a figure misses its goal."""
import json
import os
import sys


def rows(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except ValueError:
        return os.path.basename(path), {}, [f"{path}: unreadable output (the benchmark stopped early)"]
    context = data.get('context', {})
    # Each figure is named by its benchmark group (the program's --group).
    exe = context.get('group') or os.path.basename(context.get('executable', path))
    figures = {}
    errors = []
    for b in data.get('benchmarks', []):
        # "BM_X/repeats:5" and "BM_X/iterations:400" are BM_X; real arguments stay.
        parts = b.get('run_name', b['name']).split('/')
        name = '/'.join(p for p in parts if not p.startswith(('repeats:', 'iterations:', 'min_time:')))
        if b.get('error_occurred'):
            errors.append(f"{exe}/{name}: {b.get('error_message', 'error')}")
            continue
        kind = b.get('aggregate_name', '')
        if kind not in ('', 'median'):
            continue
        if kind == '' and name in figures and figures[name].get('aggregate'):
            continue
        # Goals between two of the figure's counters: (figure counter, floor counter, ratio, their values).
        counter_goals = []
        for key, meta in b.items():
            if key.startswith('meta_razao:') and '/' in key:
                fig, _, flo = key[len('meta_razao:'):].partition('/')
                counter_goals.append((fig, flo, meta, b.get(fig), b.get(flo)))
        figures[name] = {
            'time': b['real_time'], 'unit': b.get('time_unit', 'ns'), 'aggregate': kind == 'median',
            'p99': b.get('p99_us'), 'median_us': b.get('median_us'), 'meta': b.get('meta_razao'),
            'counter_goals': counter_goals,
        }
    return exe, figures, errors


def to_us(value, unit):
    return value * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3, 's': 1e6}[unit]


def floor_of(name, figures):
    """BM_X_Floor for BM_X...; a floor with arguments (BM_X_Floor/20) serves the
    figures with the same arguments."""
    base, _, args = name.partition('/')
    best = None
    for other in figures:
        obase, _, oargs = other.partition('/')
        if not obase.endswith('_Floor') or (oargs and oargs != args):
            continue
        prefix = obase[:-len('_Floor')]
        if base.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
            best = (other, prefix)
    return best and best[0]


def main():
    paths = sys.argv[2:]
    table = []
    errors = []
    unserved = []
    goals = []
    for p in paths:
        if not os.path.exists(p):
            continue
        exe, figures, errs = rows(p)
        errors += errs
        served = set()
        for name, fig in figures.items():
            if name.split('/')[0].endswith('_Floor'):
                continue
            ours = fig['median_us'] if fig['median_us'] is not None else to_us(fig['time'], fig['unit'])
            fl = floor_of(name, figures)
            floor_us = None
            if fl:
                served.add(fl)
                f = figures[fl]
                floor_us = f['median_us'] if f['median_us'] is not None else to_us(f['time'], f['unit'])
            table.append((f"{exe}/{name}", ours, fig['p99'], fl and figures[fl]['p99'], floor_us))
            if fig['meta']:
                goals.append((f"{exe}/{name}", fig['meta'], ours / floor_us if floor_us else None))
            for cfig, cflo, meta, vfig, vflo in fig['counter_goals']:
                ratio = vfig / vflo if vfig is not None and vflo else None
                goals.append((f"{exe}/{name} {cfig} / {cflo} ({vfig:.2f} / {vflo:.2f})"
                              if ratio is not None else f"{exe}/{name} {cfig} / {cflo}", meta, ratio))
        unserved += [f"{exe}/{n}" for n in figures if n.split('/')[0].endswith('_Floor') and n not in served]
    width = max([58] + [len(row[0]) for row in table])
    print()
    print(f"{'benchmark':{width}} {'ours us':>10} {'p99 us':>9} {'floor us':>10} {'p99 us':>9} {'ratio':>7}")
    for path, ours, p99, fp99, floor_us in table:
        ratio = f"{ours / floor_us:7.1f}" if floor_us else f"{'-':>7}"
        fmt = lambda v: f"{v:10.1f}" if v is not None else f"{'-':>10}"
        fmt9 = lambda v: f"{v:9.1f}" if v is not None else f"{'-':>9}"
        floor = fmt(floor_us) if floor_us is not None else f"{'no floor':>10}"
        print(f"{path:{width}} {fmt(ours)} {fmt9(p99)} {floor} {fmt9(fp99)} {ratio}")
    print("(median of the repetitions; the floor is the bare-library run of the same work, in the same run)")
    for u in unserved:
        print(f"floor without a figure: {u} (no benchmark's name starts with its own before _Floor)")
    smoke = os.environ.get('MORVELA_BENCH_SMOKE', '') not in ('', '0')
    missed = 0
    for path, meta, ratio in goals:
        if ratio is None:
            print(f"goal of {path}: at most {meta:g}x its floor, but no floor was measured")
            missed += 1
        elif ratio <= meta:
            print(f"goal met: {path} {ratio:.2f}x its floor (at most {meta:g}x)")
        else:
            print(f"goal missed: {path} {ratio:.2f}x its floor (at most {meta:g}x)")
            missed += 1
    if missed and smoke:
        print("(a smoke run: its sizes say nothing of the goals)")
    for e in errors:
        print("error:", e, file=sys.stderr)
    return 1 if errors or (missed and not smoke) else 0


sys.exit(main())
