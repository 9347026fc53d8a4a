#!/usr/bin/env python3
"""Times stlreport against the plain reference reading and `wc -l` on one large file.

The three programs run side by side, alternating, over several runs, on a file that
is already in the page cache; the script prints median wall times, MB/s, the ratios
and each program's peak resident memory, then the same memory figure on a file with
carriage-return line ends only.

    bench/run_benchmark.py --build build [--facets 4000000] [--runs 7] [--dir DIR]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def generate(generator, path, facets, extra=()):
    if os.path.exists(path):
        return
    with open(path + ".part", "wb") as out:
        subprocess.run([generator, str(facets), *extra], stdout=out, check=True)
    os.rename(path + ".part", path)


def run_once(command, stdin_text):
    """Wall seconds, peak resident KiB, exit status and output of one run.

    GNU time reports the peak: a child of this interpreter would count the
    interpreter's own memory from before the exec."""
    with tempfile.NamedTemporaryFile("r") as peak_file:
        start = time.perf_counter()
        finished = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file.name, *command],
                                  input=stdin_text.encode(), stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        peak = int(peak_file.read().split()[-1])
    return seconds, peak, finished.returncode, finished.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build folder")
    parser.add_argument("--facets", type=int, default=4_000_000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--dir", default=tempfile.gettempdir(), help="where the files go")
    args = parser.parse_args()

    generator = os.path.join(args.build, "bench", "generate_stl")
    stlreport = os.path.join(args.build, "stlreport")
    reference = os.path.join(args.build, "bench", "reference_stlreport")
    path = os.path.join(args.dir, f"stlreport-bench-{args.facets}.stl")
    generate(generator, path, args.facets)
    size_mb = os.path.getsize(path) / 1e6

    programs = {
        "stlreport": ([stlreport], path + "\n"),
        "reference": ([reference], path + "\n"),
        "wc -l": (["wc", "-l", path], ""),
    }
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)  # into the page cache
    times = {name: [] for name in programs}
    peaks = {name: 0 for name in programs}
    outputs = {}
    for _ in range(args.runs):
        for name, (command, stdin_text) in programs.items():
            seconds, peak, status, output = run_once(command, stdin_text)
            if status != 0:
                sys.exit(f"{name} failed with status {status}")
            times[name].append(seconds)
            peaks[name] = max(peaks[name], peak)
            outputs[name] = output

    if outputs["stlreport"] != outputs["reference"]:
        sys.exit("stlreport and the reference printed different reports")

    print(f"file: {args.facets} facets, {size_mb:.0f} MB, {args.runs} alternating runs, cached")
    print(f"{'program':<12}{'median s':>10}{'min s':>9}{'max s':>9}{'MB/s':>9}{'peak RSS':>12}")
    median = {name: statistics.median(values) for name, values in times.items()}
    for name, values in times.items():
        print(f"{name:<12}{median[name]:>10.3f}{min(values):>9.3f}{max(values):>9.3f}"
              f"{size_mb / median[name]:>9.0f}{peaks[name] / 1024:>9.1f} MiB")

    speedup = median["reference"] / median["stlreport"]
    versus_wc = median["stlreport"] / median["wc -l"]
    print(f"reference / stlreport: {speedup:.1f}x faster (target 6, aim 12)")
    print(f"stlreport / wc -l:     {versus_wc:.2f}x the time (target 6, aim 3)")

    cr_facets = max(1, args.facets // 5)  # about 200 MB for the default 4,000,000
    cr_path = os.path.join(args.dir, f"stlreport-bench-{cr_facets}-cr.stl")
    generate(generator, cr_path, cr_facets, ["--cr"])
    _, cr_peak, cr_status, _ = run_once([stlreport], cr_path + "\n")
    print(f"carriage-return line ends, {os.path.getsize(cr_path) / 1e6:.0f} MB: stlreport "
          f"exit {cr_status}, peak RSS {cr_peak / 1024:.1f} MiB")
    print(f"peak RSS under 8 MiB on both files: "
          f"{'yes' if max(peaks['stlreport'], cr_peak) < 8 * 1024 else 'NO'}")


if __name__ == "__main__":
    main()
