#!/usr/bin/env python3
"""Runs each case of graph_bench in a process of its own, on a clean heap.

A case's time moves by up to 2x with what ran before it in the same process,
so here every case starts a fresh process. The cases of one graph (the same
vertex count and shape) run one after the other, in random order, and the
graphs in random order too; that is one round. Each case's figure is the
median over the rounds, with its range, and each ratio of the program's case
to Boost's is taken within a round, then given as the median over the rounds.

With --before, the program's cases of a second build, the one from before a
change, run in the same rounds beside the first's, and their ratios to the
same runs of Boost are given too, and the ratio of each such case after the
change to before it, round by round.
"""

import argparse
import json
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile

# Each row: the program's case, the case it is compared with, the figure.
PAIRS = [
    ("BM_Build<Graph>", "BM_Build<VecGraph>", "time"),
    ("BM_Build<Graph>", "BM_Build<SetGraph>", "time"),
    ("BM_Build<Graph>", "BM_Build<LemonList>", "time"),
    ("BM_Build<Graph>", "BM_Build<LemonListUnreserved>", "time"),
    ("BM_Build<Graph>", "BM_Build<LemonSmart>", "time"),
    ("BM_Build<BulkGraph>", "BM_Build<VecGraph>", "time"),
    ("BM_Build<BulkGraph>", "BM_Build<CsrGraph>", "time"),
    ("BM_Build<BulkGraph>", "BM_Build<IgraphGraph>", "time"),
    ("BM_SearchKelvoq<Graph>", "BM_SearchBoost<VecGraph>", "time"),
    ("BM_SearchKelvoq<BulkGraph>", "BM_SearchBoost<VecGraph>", "time"),
    ("BM_SearchKelvoq<Graph>", "BM_SearchBoost<CsrGraph>", "time"),
    ("BM_SearchKelvoq<BulkGraph>", "BM_SearchBoost<CsrGraph>", "time"),
    ("BM_SearchKelvoq<Graph>", "BM_SearchLemon<LemonList>", "time"),
    ("BM_SearchKelvoq<Graph>", "BM_SearchLemon<LemonSmart>", "time"),
    ("BM_SearchKelvoq<Graph>", "BM_SearchIgraph", "time"),
    ("BM_SearchKelvoq<BulkGraph>", "BM_SearchIgraph", "time"),
    ("BM_Release<Graph>", "BM_Release<VecGraph>", "time"),
    ("BM_Print<BulkGraph>", "BM_Print<VecGraph>", "time"),
    ("BM_PrintToFile<BulkGraph>", "BM_PrintToFile<VecGraph>", "time"),
    ("BM_Memory<Graph>", "BM_Memory<VecGraph>", "held_MiB"),
    ("BM_Memory<Graph>", "BM_Memory<VecGraph>", "peak_MiB"),
    ("BM_Memory<Graph>", "BM_Memory<SetGraph>", "peak_MiB"),
    ("BM_Memory<Graph>", "BM_Memory<LemonList>", "held_MiB"),
    ("BM_Memory<Graph>", "BM_Memory<LemonSmart>", "held_MiB"),
    ("BM_Memory<Graph>", "BM_Memory<IgraphGraph>", "malloc_held_MiB"),
    ("BM_Memory<BulkGraph>", "BM_Memory<VecGraph>", "held_MiB"),
    ("BM_Memory<BulkGraph>", "BM_Memory<CsrGraph>", "peak_MiB"),
    ("BM_Memory<BulkGraph>", "BM_Memory<IgraphGraph>", "malloc_held_MiB"),
    # The bulk build on each thread count, against GraphBLAS on as many and
    # against CSR on its one thread.
    ("BM_BuildOnThreads<ThreadedBulkGraph>", "BM_BuildOnThreads<GraphBlasGraph>", "time"),
    ("BM_BuildOnThreads<ThreadedBulkGraph>", "BM_Build<CsrGraph>", "time"),
    ("BM_BuildOnThreads<ThreadedBulkGraph>", "BM_Build<BulkGraph>", "time"),
]


def is_programs(name):
    """Whether the case times the program's graph rather than a peer's."""
    return re.search(r"<(Graph|BulkGraph|ThreadedBulkGraph)>|^BM_MemoryOnThreads$",
                     split_name(name)[0]) is not None


def peer_graph(graph, peer_family, by_family):
    """The graph of the peer's case: the same, or, for a peer built on one thread, the same
    without its thread count."""
    if (peer_family, graph) in by_family:
        return graph
    return re.sub(r"/threads:\d+", "", graph)


def split_name(name):
    """'BM_Build<Graph>/vertices:10/shape:0/iterations:1' -> family, graph; how a case is
    timed, its iterations or real time, is no part of its graph."""
    family, _, rest = name.partition("/")
    graph = "/".join(part for part in rest.split("/")
                     if not part.startswith("iterations:") and part != "real_time")
    return family, graph


def list_cases(binary, pattern):
    listed = subprocess.run([binary, "--benchmark_list_tests=true",
                             "--benchmark_filter=" + pattern],
                            check=True, capture_output=True, text=True).stdout
    return [line for line in listed.splitlines() if line.strip()]


def run_case(binary, name, extra):
    """The case's time in ms and its counters, from a process of its own."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([binary, "--benchmark_filter=^" + re.escape(name) + "$",
                        "--benchmark_out=" + out.name, "--benchmark_out_format=json"] + extra,
                       check=True, stdout=subprocess.DEVNULL)
        result = json.load(open(out.name))["benchmarks"][0]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    figures = {"time": result["real_time"] * scale}
    for counter in ("peak_MiB", "held_MiB", "malloc_held_MiB", "bytes_per_second"):
        if counter in result:
            figures[counter] = result[counter]
    return figures


def spread(values):
    return "%.4g (%.4g - %.4g)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", help="the built graph_bench")
    parser.add_argument("--filter", default=".",
                        help="which cases, as for --benchmark_filter; a negative filter is "
                        "written --filter=-PATTERN")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seed", type=int, default=None, help="of the order of the runs")
    parser.add_argument("--benchmark-arg", action="append", default=[],
                        help="passed on to each run, e.g. --benchmark_min_time=0.1")
    parser.add_argument("--before", metavar="BINARY",
                        help="a graph_bench from before a change, whose program cases run "
                        "beside the first's")
    parser.add_argument("--save", metavar="FILE",
                        help="also write every round's figures of every case to FILE, as JSON")
    args = parser.parse_args()

    cases = list_cases(args.binary, args.filter)
    if not cases:
        sys.exit("no case matches " + args.filter)
    builds = {"after": args.binary}
    if args.before:
        builds["before"] = args.before
        known_before = set(list_cases(args.before, args.filter))
    graphs = {}
    for name in cases:
        jobs = graphs.setdefault(split_name(name)[1], [])
        jobs.append(("after", name))
        if args.before and is_programs(name) and name in known_before:
            jobs.append(("before", name))
    order = random.Random(args.seed)
    results = {job: [] for jobs in graphs.values() for job in jobs}  # figures per round
    for round_number in range(args.rounds):
        graph_order = list(graphs)
        order.shuffle(graph_order)
        for graph in graph_order:
            jobs = list(graphs[graph])
            order.shuffle(jobs)
            for build, name in jobs:
                print("round %d: %s %s" % (round_number + 1, build, name), file=sys.stderr,
                      flush=True)
                results[(build, name)].append(run_case(builds[build], name, args.benchmark_arg))

    if args.save:
        with open(args.save, "w") as out:
            json.dump([{"build": build, "case": name, "rounds": figures}
                       for (build, name), figures in results.items()], out, indent=1)

    environment = os.environ.get("GLIBC_TUNABLES")
    print("%d rounds, each case in a process of its own%s" %
          (args.rounds, ", GLIBC_TUNABLES=" + environment if environment else ""))
    print("\ncase | build | figure | median (min - max)")
    for build, name in results:
        for figure in results[(build, name)][0]:
            print("%s | %s | %s | %s" % (name, build, figure,
                                         spread([r[figure] for r in results[(build, name)]])))

    print("\nprogram | compared with | graph | figure | build | ratio, median (min - max) of "
          "the rounds")
    by_family = {split_name(name): name for name in cases}
    for ours, theirs, figure in PAIRS:
        for graph in graphs:
            peers = peer_graph(graph, theirs, by_family)
            if (ours, graph) not in by_family or (theirs, peers) not in by_family:
                continue
            other = results[("after", by_family[(theirs, peers)])]
            for build in builds:
                mine = results.get((build, by_family[(ours, graph)]))
                # A build from before a counter came in has no such figure.
                if mine and figure in mine[0] and figure in other[0]:
                    ratios = [a[figure] / b[figure] for a, b in zip(mine, other)]
                    print("%s | %s | %s | %s | %s | %s" % (ours, theirs, graph, figure, build,
                                                           spread(ratios)))

    if args.before:
        print("\ncase | figure | after / before, median (min - max) of the rounds")
        for build, name in results:
            if build == "before":
                before, after = results[("before", name)], results[("after", name)]
                for figure in set(before[0]) & set(after[0]):
                    ratios = [a[figure] / b[figure] for a, b in zip(after, before)]
                    print("%s | %s | %s" % (name, figure, spread(ratios)))


if __name__ == "__main__":
    main()
