#!/usr/bin/env python3
"""Prints the medians of a Google Benchmark JSON file of panorin_bench as the
README's tables: every figure beside the reference panel's, measured in the
same run, with the reference's time over ours."""
import json
import sys

VIEWS = [
    ("Time", "Stand-by / time clock"),
    ("SpectrumStereo", "Spectrum, stereo"),
    ("SpectrumMixed", "Spectrum, mixed"),
    ("SpectrumWaterfall", "Spectrum, waterfall"),
    ("Input", "Input"),
    ("AudioParam", "Audio parameter"),
    ("Tuner", "Tuner"),
    ("Menu", "Setup menu"),
    ("NameEdit", "Station-name editor"),
    ("Timer", "Sleep timer"),
]
OPERATIONS = [
    ("PortPixel", "DisplayPort pixel"),
    ("PortRect100", "DisplayPort 100 × 100 rectangle"),
    ("FillPanel", "DisplayPort whole-panel rectangle"),
    ("PortGlyphDigits120", "`Digits120` glyph"),
    ("PortStringText72", '`Text72` string "SATURDAY"'),
]
TO_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(path):
    with open(path) as f:
        report = json.load(f)
    medians, single = {}, {}
    for b in report["benchmarks"]:
        t = b["cpu_time"] * TO_US[b["time_unit"]]
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
            medians[b["run_name"]] = t
        elif b.get("run_type") == "iteration":
            single[b["run_name"]] = t  # a run of one repetition has no aggregates
    return report.get("context", {}), {**single, **medians}


def us(t):
    if t is None:
        return "—"
    if t < 1:
        return f"{t * 1000:.0f} ns"
    if t < 10:
        return f"{t:.2f} µs"
    if t < 100:
        return f"{t:.1f} µs"
    return f"{t:.0f} µs"


def ratio(reference, ours):
    if reference is None or ours is None or ours <= 0:
        return "—"
    return f"{reference / ours:.1f}×" if reference / ours < 100 else f"{reference / ours:.0f}×"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: table.py BENCHMARK_JSON")
    context, m = load(sys.argv[1])
    print(f"Medians of CPU time; load average at the start: "
          f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}")
    print()
    print("| View | Steady frame + paint | Reference | Ratio | Full redraw + paint | Reference | Ratio |")
    print("|---|---|---|---|---|---|---|")
    for key, name in VIEWS:
        row = [name]
        for kind in ("Steady", "Full"):
            ours = m.get(f"{kind}_{key}/Panorin")
            ref = m.get(f"{kind}_{key}/Reference")
            row += [us(ours), us(ref), ratio(ref, ours)]
        print("| " + " | ".join(row) + " |")
    print()
    print("| Operation | Median | Reference | Ratio |")
    print("|---|---|---|---|")
    ticks = m.get("Ticks1000/Panorin")
    print(f"| 1000 ticks (`systick`) | {us(ticks)} | — | — |")
    for key, name in OPERATIONS:
        ours = m.get(f"{key}/Panorin")
        ref = m.get(f"{key}/Reference")
        print(f"| {name} | {us(ours)} | {us(ref)} | {ratio(ref, ours)} |")
    fill = m.get("FillPanel/Panorin")
    memset = m.get("FillPanel/Memset")
    if fill and memset:
        print()
        print(f"Whole-panel fill {us(fill)} against memset of the same bytes {us(memset)}: "
              f"{fill / memset:.2f} × memset.")


if __name__ == "__main__":
    main()
