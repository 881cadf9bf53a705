#!/usr/bin/env python3
"""Draws the bulk build's time against its threads from the rounds that alone.py --save wrote.

For each graph of the threaded cases, a panel: the median over the rounds of
the program's bulk build and of GraphBLAS's on each thread count, with
Boost's CSR, built on its one thread, as a line across, and beside each
build the ideal speedup, its time on one thread over the threads, dotted; and
a last panel with the memory bandwidth the machine gave on as many threads.
Both axes are logarithmic, so that a build twice as fast lies one step lower
wherever it lies.
"""

import argparse
import json
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend is chosen first)
from matplotlib.ticker import FuncFormatter, LogLocator, NullLocator  # noqa: E402

# Each panel: a shape, by its number, and its name; the panel draws the
# largest graph of that shape that the rounds' threaded cases hold.
SHAPES = [(4, "Kronecker"), (0, "random"), (2, "star")]
THREADED = [("BM_BuildOnThreads<ThreadedBulkGraph>", "the program's bulk build"),
            ("BM_BuildOnThreads<GraphBlasGraph>", "GraphBLAS, GxB_Matrix_build_Scalar")]
ONE_THREAD = ("BM_Build<CsrGraph>", "Boost CSR, on one thread")
BANDWIDTH = [("BM_Bandwidth<false>", "read"), ("BM_Bandwidth<true>", "written")]


def load(path):
    """Every round's figures of the build after the change, by case name without iterations."""
    rounds = {}
    for entry in json.load(open(path)):
        if entry["build"] == "after":
            name = "/".join(part for part in entry["case"].split("/")
                            if not part.startswith(("iterations:", "real_time")))
            rounds[name] = entry["rounds"]
    return rounds


def median(rounds, name, figure):
    values = rounds.get(name)
    if not values or any(figure not in r for r in values):
        return None
    return statistics.median(r[figure] for r in values)


def series(rounds, family, graph, figure):
    """(threads, median) for each thread count that the rounds hold of family on graph."""
    points = []
    prefix = family + "/" + graph + "/" if graph else family + "/"
    pattern = re.compile(re.escape(prefix) + r"threads:(\d+)$")
    for name in rounds:
        found = pattern.match(name)
        if found:
            value = median(rounds, name, figure)
            if value is not None:
                points.append((int(found.group(1)), value))
    return sorted(points)


def time_axis(panel):
    """Times on a logarithmic axis, marked at 1, 2 and 5 of each power of ten."""
    panel.set_yscale("log")
    panel.yaxis.set_major_locator(LogLocator(base=10, subs=(1, 2, 5)))
    panel.yaxis.set_major_formatter(FuncFormatter(lambda value, _: "%g" % value))
    panel.yaxis.set_minor_locator(NullLocator())


def thread_axis(panel, counts):
    """Threads on a logarithmic axis, marked at the counts measured."""
    panel.set_xscale("log", base=2)
    if counts:
        panel.set_xticks(sorted(counts))
        panel.set_xticklabels([str(t) for t in sorted(counts)])
    panel.set_xlabel("threads")


def largest_graphs(rounds):
    """For each shape of SHAPES that the threaded cases hold, its largest graph and a title."""
    panels = []
    for shape, name in SHAPES:
        sizes = [int(found.group(1)) for found in
                 (re.match(re.escape(THREADED[0][0]) + r"/vertices:(\d+)/shape:%d/" % shape, case)
                  for case in rounds) if found]
        if sizes:
            vertices = max(sizes)
            panels.append(("vertices:%d/shape:%d" % (vertices, shape),
                           "%s, %s vertices" % (name, format(vertices, ","))))
    return panels


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rounds", help="the file that alone.py --save wrote")
    parser.add_argument("picture", help="the PNG file to draw")
    args = parser.parse_args()
    rounds = load(args.rounds)
    graphs = largest_graphs(rounds)
    if not graphs:
        sys.exit("no threaded build in " + args.rounds)

    figure, panels = plt.subplots(1, len(graphs) + 1, figsize=(4.2 * (len(graphs) + 1), 4.6))
    colours = plt.get_cmap("tab10").colors
    for panel, (graph, title) in zip(panels, graphs):
        counts = set()
        for index, (family, label) in enumerate(THREADED):
            points = series(rounds, family, graph, "time")
            if points:
                counts.update(t for t, _ in points)
                panel.plot([t for t, _ in points], [v for _, v in points], marker="o",
                           color=colours[index], label=label)
                alone = dict(points).get(1)
                if alone is not None:
                    panel.plot([t for t, _ in points], [alone / t for t, _ in points],
                               linestyle=":", color=colours[index],
                               label="ideal: one thread's time over the threads"
                               if index == 0 else None)
        csr = median(rounds, ONE_THREAD[0] + "/" + graph, "time")
        if csr is not None:
            panel.axhline(csr, color=colours[2], linestyle="--", label=ONE_THREAD[1])
        time_axis(panel)
        thread_axis(panel, counts)
        panel.set_ylabel("build time, ms")
        panel.set_title(title, fontsize=10)
        panel.grid(which="both", linewidth=0.3, alpha=0.5)
    bandwidth = panels[-1]
    counts = set()
    for index, (family, label) in enumerate(BANDWIDTH):
        points = series(rounds, family, "", "bytes_per_second")
        points = [(t, v / 1e9) for t, v in points]
        if points:
            counts.update(t for t, _ in points)
            bandwidth.plot([t for t, _ in points], [v for _, v in points], marker="s",
                           color=colours[4 + index], label="memory " + label)
    thread_axis(bandwidth, counts)
    bandwidth.set_ylabel("GB/s")
    bandwidth.set_title("the machine's memory bandwidth", fontsize=10)
    bandwidth.grid(which="both", linewidth=0.3, alpha=0.5)
    bandwidth.legend(fontsize=8)
    panels[0].legend(fontsize=8)
    figure.suptitle("The bulk build's time against its threads, the median of each case's rounds, "
                    "each in a process of its own", fontsize=11)
    figure.tight_layout(rect=(0, 0, 1, 0.94))
    figure.savefig(args.picture, dpi=130)


if __name__ == "__main__":
    main()
