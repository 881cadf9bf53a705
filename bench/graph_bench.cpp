// Times building and searching large graphs with the program's Graph and
// Paths, side by side with Boost.Graph on the same edge lists, and measures
// the memory each holds.
#include "../main.cpp"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/depth_first_search.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "heap_count.h"

namespace {

using Edge = std::pair<int, int>;
using VecGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
using SetGraph = boost::adjacency_list<boost::setS, boost::vecS, boost::undirectedS>;

struct EdgeList {
    int vertexCount;
    std::vector<Edge> edges;
    std::vector<int> flat;       // edges[k] at flat[2k] and flat[2k + 1]
    std::vector<Edge> bothWays;  // every edge as two directed ones
};

enum Shape { randomShape, pathShape, starShape, drawnShape };

// A random graph of average degree 8, a path through every vertex, or a star
// whose vertex 0 is joined to every other; loops and repeated edges are
// removed, so that every graph does the same work. The drawn shape is 4
// edges a vertex drawn at random as they come, loops and repeats included.
// Made once per shape and size, always from the same seed.
const EdgeList& edgeList(Shape shape, int vertexCount) {
    static std::map<std::pair<Shape, int>, EdgeList> made;
    EdgeList& list = made[{shape, vertexCount}];
    if (list.edges.empty()) {
        list.vertexCount = vertexCount;
        std::mt19937_64 rng(20261220);
        std::uniform_int_distribution<int> vertex(0, vertexCount - 1);
        if (shape == pathShape) {
            for (int v = 1; v < vertexCount; v++) {
                list.edges.emplace_back(v - 1, v);
            }
        } else if (shape == starShape) {
            for (int v = 1; v < vertexCount; v++) {
                list.edges.emplace_back(0, v);
            }
        } else if (shape == drawnShape) {
            for (long e = 0; e < 4L * vertexCount; e++) {
                const int a = vertex(rng);
                list.edges.emplace_back(a, vertex(rng));
            }
        } else {
            for (long e = 0; e < 4L * vertexCount; e++) {
                const int a = vertex(rng);
                const int b = vertex(rng);
                if (a != b) {
                    list.edges.emplace_back(std::min(a, b), std::max(a, b));
                }
            }
            std::sort(list.edges.begin(), list.edges.end());
            list.edges.erase(std::unique(list.edges.begin(), list.edges.end()), list.edges.end());
            std::shuffle(list.edges.begin(), list.edges.end(), rng);
        }
        for (const auto& [a, b] : list.edges) {
            list.flat.insert(list.flat.end(), {a, b});
            list.bothWays.insert(list.bothWays.end(), {{a, b}, {b, a}});
        }
    }
    return list;
}

const EdgeList& listFor(const benchmark::State& state) {
    return edgeList(static_cast<Shape>(state.range(1)), static_cast<int>(state.range(0)));
}

// The program's graph built from the whole edge array at once.
class BulkGraph : public Graph {
public:
    explicit BulkGraph(const EdgeList& list)
        : Graph(list.vertexCount, static_cast<int>(list.edges.size()), list.flat.data()) {}
};

// Boost's compressed graph, the fastest to build, from every edge both ways.
class CsrGraph : public boost::compressed_sparse_row_graph<boost::directedS> {
public:
    explicit CsrGraph(const EdgeList& list)
        : compressed_sparse_row_graph(boost::edges_are_unsorted_multi_pass, list.bothWays.begin(),
                                      list.bothWays.end(), list.vertexCount) {}
};

void fill(Graph& g, const EdgeList& list) {
    for (const Edge& e : list.edges) {
        g.addEdge(e.first, e.second);
    }
}

template <typename BoostGraph> void fill(BoostGraph& g, const EdgeList& list) {
    for (const Edge& e : list.edges) {
        boost::add_edge(e.first, e.second, g);
    }
}

// A graph of the list's edges: from the whole list where the graph is built
// that way, else empty and filled edge by edge.
template <typename AnyGraph> AnyGraph* build(const EdgeList& list) {
    if constexpr (std::is_constructible_v<AnyGraph, const EdgeList&>) {
        return new AnyGraph(list);
    } else {
        auto* g = new AnyGraph(list.vertexCount);
        fill(*g, list);
        return g;
    }
}

void setWork(benchmark::State& state, const EdgeList& list) {
    state.SetComplexityN(list.vertexCount +
                         static_cast<benchmark::IterationCount>(list.edges.size()));
    state.counters["edges"] = static_cast<double>(list.edges.size());
    state.counters["per_edge"] = benchmark::Counter(static_cast<double>(list.edges.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Building: the graph's construction with every edge; its release is not
// timed, and the edge arrays are made before the clock starts.
template <typename AnyGraph> void BM_Build(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    for (auto _ : state) {
        AnyGraph* g = build<AnyGraph>(list);
        benchmark::DoNotOptimize(*g);
        state.PauseTiming();
        delete g;
        state.ResumeTiming();
    }
    setWork(state, list);
}

// Releasing: the destructor alone, after a build that is not timed. One
// iteration per repetition, since a fast release would otherwise ask for
// hundreds of slow untimed builds.
template <typename AnyGraph> void BM_Release(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    for (auto _ : state) {
        state.PauseTiming();
        AnyGraph* g = build<AnyGraph>(list);
        state.ResumeTiming();
        delete g;
    }
    setWork(state, list);
}

// Records, as Paths does in fromVertex, the vertex each vertex was entered from.
class TreeEdgeRecorder : public boost::default_dfs_visitor {
public:
    explicit TreeEdgeRecorder(std::vector<int>& table) : fromVertex(&table) {}

    void tree_edge(VecGraph::edge_descriptor e, const VecGraph& g) const {
        (*fromVertex)[boost::target(e, g)] = static_cast<int>(boost::source(e, g));
    }

private:
    std::vector<int>* fromVertex;
};

// Searching from vertex 0, tables included: Paths creates and releases its
// own, so Boost's colour map and tree table are made in the loop as well.
std::vector<int> searchBoost(const VecGraph& g) {
    std::vector<int> fromVertex(boost::num_vertices(g), -1);
    std::vector<boost::default_color_type> colour(boost::num_vertices(g), boost::white_color);
    boost::depth_first_visit(
        g, 0, TreeEdgeRecorder(fromVertex),
        boost::make_iterator_property_map(colour.begin(), boost::get(boost::vertex_index, g)));
    return fromVertex;
}

// Both searches must reach the same vertices, or the timings compare nothing.
void checkSameReach(const Graph& g, const VecGraph& boostGraph) {
    Paths p(&g, 0);
    const std::vector<int> boostFrom = searchBoost(boostGraph);
    for (int v = 0; v < g.vertexCount(); v++) {
        const bool boostReached = v == 0 || boostFrom[v] != -1;
        if (p.hasPathTo(v) != boostReached) {
            std::fprintf(stderr, "the searches disagree on vertex %d\n", v);
            std::abort();
        }
    }
}

// Searching the program's graph, built edge by edge or in bulk. Boost's
// graph, made to check the reach, is kept while the search is timed, as it
// always was here: released just before, it made this search 1.6 times
// slower in this process, though not in a program of its own.
template <typename AnyGraph> void BM_SearchKelvoq(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const AnyGraph* g = build<AnyGraph>(list);
    const VecGraph* boostGraph = build<VecGraph>(list);
    checkSameReach(*g, *boostGraph);
    for (auto _ : state) {
        Paths p(g, 0);
        benchmark::DoNotOptimize(p.hasPathTo(list.vertexCount - 1));
    }
    delete boostGraph;
    delete g;
    setWork(state, list);
}

void BM_SearchBoost(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const VecGraph* g = build<VecGraph>(list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(searchBoost(*g));
    }
    delete g;
    setWork(state, list);
}

// Memory: the most heap held at once while the graph is built, and what the
// finished graph holds. A graph of the same edges is built and released
// first, as a program that builds graphs would have done, so that the heap
// is in use. Messages for loops and repeats are thrown away.
template <typename AnyGraph> void BM_Memory(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    std::streambuf* const console = std::cout.rdbuf(nullptr);
    for (auto _ : state) {
        delete build<AnyGraph>(list);
        heapCount::start();
        AnyGraph* g = build<AnyGraph>(list);
        heapCount::stop();
        const double mebibyte = 1 << 20;
        state.counters["peak_MiB"] = static_cast<double>(heapCount::peakBytes()) / mebibyte;
        state.counters["held_MiB"] = static_cast<double>(heapCount::heldBytes()) / mebibyte;
        delete g;
    }
    std::cout.rdbuf(console);
    std::cout.clear();
}

// Each case is named by its vertex count and its shape: 0 random, 1 path,
// 2 star, 3 drawn.

// Random graphs of 10,000 to 1,000,000 vertices, with the growth of the cost
// fitted against vertices plus edges.
void randomGraphs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    for (int vertices : {10000, 100000, 1000000}) {
        b->Args({vertices, randomShape});
    }
}

// A path of 1,000,000 vertices: the search goes as deep as the graph.
void longPath(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond)->Args({1000000, pathShape});
}

// One vertex joined to 10,000, 30,000, 100,000 and 1,000,000 others.
void stars(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond);
    for (int leaves : {10000, 30000, 100000, 1000000}) {
        b->Args({leaves + 1, starShape});
    }
}

// The star of 1,000,000 leaves alone.
void largestStar(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond)->Args({1000001, starShape});
}

// The memory of the 1,000,000-vertex random graph, of stars of 100,000 and
// 1,000,000 leaves, where the hub's index shows, and of 4,000,000 edges
// drawn at random among 1,000,000 vertices.
void memoryCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Iterations(1);
    b->Args({1000000, randomShape})->Args({100001, starShape})->Args({1000001, starShape});
    b->Args({1000000, drawnShape});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, BulkGraph)->Apply(randomGraphs);
BENCHMARK(BM_SearchBoost)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(longPath);
BENCHMARK(BM_SearchBoost)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Release, Graph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Release, VecGraph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(largestStar);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(largestStar);
BENCHMARK_TEMPLATE(BM_Memory, Graph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, BulkGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, VecGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, SetGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, CsrGraph)->Apply(memoryCases);

BENCHMARK_MAIN();
