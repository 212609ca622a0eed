#!/usr/bin/env python3
"""Our PNG reader's speed against stb_image's on every bundle file, from gfx_bench's BundlePng rows.

    bench/png_bundle_ratios.py build/bench/gfx_bench [OTHER_GFX_BENCH ...] [--rounds N] [--filter RE]

Each round runs every program given once, in turn, with 5 randomly interleaved repetitions of
each row; a row's figure is the median CPU time over all its repetitions. Prints, per file and
per program, both medians and the ratio stb_image / ours (above 1: ours is faster), then the
smallest ratio. Two programs (say a build before a change and one after) are measured side by
side under the same load.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run(program, pattern, repetitions):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [program, f"--benchmark_filter=BundlePng/{pattern}", f"--benchmark_repetitions={repetitions}",
             "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.1",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL)
        with open(out.name) as f:
            return json.load(f)["benchmarks"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".*")
    args = parser.parse_args()

    times = {}  # (program, file, side) -> CPU times in ms
    for _ in range(args.rounds):
        for program in args.programs:
            for row in run(program, args.filter, args.repetitions):
                if row.get("run_type") != "iteration":
                    continue
                _, rest = row["name"].split("/", 1)
                file, side = rest.rsplit("/", 1)
                scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[row["time_unit"]]
                times.setdefault((program, file, side), []).append(row["cpu_time"] * scale)

    print("load average at the end: %.2f %.2f %.2f" % os.getloadavg())
    files = sorted({file for _, file, _ in times})
    header = "file".ljust(40) + "".join(f"  {'ours ms':>9} {'stb ms':>9} {'stb/ours':>8}" for _ in args.programs)
    print(header)
    worst = {program: None for program in args.programs}
    for file in files:
        line = file.ljust(40)
        for program in args.programs:
            ours = statistics.median(times[(program, file, "engine")])
            stb = statistics.median(times[(program, file, "stb_image")])
            ratio = stb / ours
            line += f"  {ours:9.3f} {stb:9.3f} {ratio:8.2f}"
            if worst[program] is None or ratio < worst[program][0]:
                worst[program] = (ratio, file)
        print(line)
    for program in args.programs:
        ratio, file = worst[program]
        print(f"{program}: smallest stb/ours {ratio:.2f} ({file})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
