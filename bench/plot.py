#!/usr/bin/env python3
"""Draws the program against each peer from the rounds that alone.py --save wrote.

For each shape, a panel of bars, one for each peer and figure: the program's
time or heap divided by the peer's, the median over the rounds of the ratios
taken within each round, on a log scale. Left of the line at 1 the program
is the faster or the smaller; right of it, the peer.
"""

import argparse
import json
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend is chosen first)

# Each panel: a shape of the benchmark's, by its number, and its name; the
# panel draws the largest graph of that shape that the rounds hold.
SHAPES = [(0, "random"), (6, "grid"), (4, "Kronecker"), (2, "star")]

# Each figure: its name and the program's case; it is compared by the
# peer's counter.
FIGURES = [
    ("build, edge by edge", "BM_Build<Graph>"),
    ("bulk build", "BM_Build<BulkGraph>"),
    ("search", "BM_SearchKelvoq<Graph>"),
    ("heap held", "BM_Memory<Graph>"),
    ("listing to /dev/null", "BM_Print<BulkGraph>"),
]

# Each peer: its name, and for each figure that it has, its case and counter,
# and the program's case where it is not the figure's own: a graph built in
# bulk is held against the peers built in bulk.
PEERS = [
    ("Boost vecS", {"build, edge by edge": ("BM_Build<VecGraph>", "time"),
                    "search": ("BM_SearchBoost<VecGraph>", "time"),
                    "heap held": ("BM_Memory<VecGraph>", "held_MiB"),
                    "listing to /dev/null": ("BM_Print<VecGraph>", "time")}),
    ("Boost setS", {"build, edge by edge": ("BM_Build<SetGraph>", "time"),
                    "heap held": ("BM_Memory<SetGraph>", "held_MiB")}),
    ("Boost CSR", {"bulk build": ("BM_Build<CsrGraph>", "time"),
                   "search": ("BM_SearchBoost<CsrGraph>", "time"),
                   "heap held": ("BM_Memory<CsrGraph>", "held_MiB", "BM_Memory<BulkGraph>")}),
    ("LEMON ListGraph", {"build, edge by edge": ("BM_Build<LemonList>", "time"),
                         "search": ("BM_SearchLemon<LemonList>", "time"),
                         "heap held": ("BM_Memory<LemonList>", "held_MiB")}),
    ("LEMON ListGraph, no reserve", {
        "build, edge by edge": ("BM_Build<LemonListUnreserved>", "time")}),
    ("LEMON SmartGraph", {"build, edge by edge": ("BM_Build<LemonSmart>", "time"),
                          "search": ("BM_SearchLemon<LemonSmart>", "time"),
                          "heap held": ("BM_Memory<LemonSmart>", "held_MiB")}),
    # igraph allocates with malloc, so its heap is what malloc counts, and
    # the program's is counted the same way.
    ("igraph", {"bulk build": ("BM_Build<IgraphGraph>", "time"),
                "search": ("BM_SearchIgraph", "time"),
                "heap held": ("BM_Memory<IgraphGraph>", "malloc_held_MiB", "BM_Memory<BulkGraph>")}),
]


def load(path):
    """The rounds of each case of the build after the change, by family and graph."""
    rounds = {}
    for entry in json.load(open(path)):
        if entry["build"] != "after":
            continue
        family, _, rest = entry["case"].partition("/")
        graph = "/".join(part for part in rest.split("/") if not part.startswith("iterations:"))
        rounds[(family, graph)] = entry["rounds"]
    return rounds


def largest_graphs(rounds):
    """For each shape of SHAPES that the rounds hold, its title and its largest graph."""
    panels = []
    for shape, name in SHAPES:
        sizes = [int(graph.split("/")[0].split(":")[1]) for _, graph in rounds
                 if graph.endswith("/shape:%d" % shape)]
        if sizes:
            vertices = max(sizes)
            panels.append(("%s, %s vertices" % (name, format(vertices, ",")),
                           "vertices:%d/shape:%d" % (vertices, shape)))
    return panels


def ratio(rounds, graph, ours, theirs):
    """The median of the rounds' ratios, or None where either side lacks the figure in a round."""
    mine = rounds.get((ours[0], graph))
    other = rounds.get((theirs[0], graph))
    if (not mine or not other or any(ours[1] not in r for r in mine)
            or any(theirs[1] not in r for r in other)):
        return None
    return statistics.median(a[ours[1]] / b[theirs[1]] for a, b in zip(mine, other))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("rounds", help="the file that alone.py --save wrote")
    parser.add_argument("picture", help="the PNG file to draw")
    args = parser.parse_args()
    rounds = load(args.rounds)

    shapes = largest_graphs(rounds)
    if not shapes:
        sys.exit("no graph of the shapes drawn in " + args.rounds)
    colours = plt.get_cmap("tab10").colors
    figure, panels = plt.subplots(1, len(shapes), figsize=(4.2 * len(shapes), 5.2), sharex=True,
                                  squeeze=False)
    panels = panels[0]
    drawn = 0
    for panel, (title, graph) in zip(panels, shapes):
        labels = []
        for row, (name, case) in enumerate(FIGURES):
            labels.append(name)
            for column, (peer, cases) in enumerate(PEERS):
                if name not in cases:
                    continue
                theirs = cases[name]
                ours = (theirs[2] if len(theirs) > 2 else case, theirs[1])
                value = ratio(rounds, graph, ours, theirs[:2])
                if value is None:
                    continue
                y = row + (column - (len(PEERS) - 1) / 2) * 0.11
                colour = colours[column % len(colours)]
                panel.barh(y, value - 1, left=1, height=0.1, color=colour)
                # A mark at the bar's end, so that a ratio near 1 shows too.
                panel.plot(value, y, marker="o", markersize=2.5, color=colour)
                panel.text(value, y, " %.2f " % value, va="center", fontsize=6,
                           ha="left" if value >= 1 else "right")
                drawn += 1
        panel.set_xscale("log")
        panel.axvline(1, color="black", linewidth=0.8)
        panel.set_yticks(range(len(FIGURES)))
        panel.set_yticklabels(labels if panel is panels[0] else [])
        panel.invert_yaxis()
        panel.set_title(title, fontsize=10)
        panel.grid(axis="x", which="both", linewidth=0.3, alpha=0.5)
    if drawn == 0:
        sys.exit("no figure of the program and a peer in " + args.rounds)
    panels[0].set_xlim(0.02, 50)
    figure.legend([plt.Rectangle((0, 0), 1, 1, color=colours[i % len(colours)])
                   for i in range(len(PEERS))], [peer for peer, _ in PEERS],
                  loc="lower center", bbox_to_anchor=(0.5, 0.03), ncol=(len(PEERS) + 1) // 2 if len(shapes) < 4 else len(PEERS),
                  fontsize=8, frameon=False)
    figure.suptitle("The program's time or heap over each peer's: left of 1 the program "
                    "leads, right of 1 the peer", fontsize=11)
    figure.text(0.5, 0.01, "Heap held: the graph built edge by edge, and against CSR and igraph "
                "the graph built in bulk; against igraph, what malloc holds.",
                ha="center", fontsize=8)
    figure.tight_layout(rect=(0, 0.12 if len(shapes) < 4 else 0.08, 1, 0.95))
    figure.savefig(args.picture, dpi=130)


if __name__ == "__main__":
    main()
