// Times building and searching large graphs with the program's Graph and
// Paths, side by side with Boost.Graph on the same edge lists, and measures
// the memory each holds.
#include "../main.cpp"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/depth_first_search.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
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
};

enum Shape { randomShape, pathShape, starShape };

// A random graph of average degree 8, a path through every vertex, or a star
// whose vertex 0 is joined to every other; loops and repeated edges are
// removed, so that every graph does the same work. Made once per shape and
// size, always from the same seed.
const EdgeList& edgeList(Shape shape, int vertexCount) {
    static std::map<std::pair<Shape, int>, EdgeList> made;
    EdgeList& list = made[{shape, vertexCount}];
    if (list.edges.empty()) {
        list.vertexCount = vertexCount;
        std::mt19937_64 rng(20261220);
        if (shape == pathShape) {
            for (int v = 1; v < vertexCount; v++) {
                list.edges.emplace_back(v - 1, v);
            }
        } else if (shape == starShape) {
            for (int v = 1; v < vertexCount; v++) {
                list.edges.emplace_back(0, v);
            }
        } else {
            std::uniform_int_distribution<int> vertex(0, vertexCount - 1);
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
    }
    return list;
}

const EdgeList& listFor(const benchmark::State& state) {
    return edgeList(static_cast<Shape>(state.range(1)), static_cast<int>(state.range(0)));
}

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

void setWork(benchmark::State& state, const EdgeList& list) {
    state.SetComplexityN(list.vertexCount +
                         static_cast<benchmark::IterationCount>(list.edges.size()));
    state.counters["edges"] = static_cast<double>(list.edges.size());
    state.counters["per_edge"] = benchmark::Counter(static_cast<double>(list.edges.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Building: the graph's construction and every addEdge or add_edge; its
// release is not timed.
template <typename AnyGraph> void BM_Build(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    for (auto _ : state) {
        auto* g = new AnyGraph(list.vertexCount);
        fill(*g, list);
        benchmark::DoNotOptimize(g);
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
        auto* g = new AnyGraph(list.vertexCount);
        fill(*g, list);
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
void checkSameReach(Graph& g, const VecGraph& boostGraph) {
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

void BM_SearchKelvoq(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    Graph g(list.vertexCount);
    fill(g, list);
    VecGraph boostGraph(list.vertexCount);
    fill(boostGraph, list);
    checkSameReach(g, boostGraph);
    for (auto _ : state) {
        Paths p(&g, 0);
        benchmark::DoNotOptimize(p.hasPathTo(list.vertexCount - 1));
    }
    setWork(state, list);
}

void BM_SearchBoost(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    VecGraph g(list.vertexCount);
    fill(g, list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(searchBoost(g));
    }
    setWork(state, list);
}

// Memory: the most heap held at once while the graph is built and held.
template <typename AnyGraph> void BM_Memory(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    for (auto _ : state) {
        heapCount::start();
        auto* g = new AnyGraph(list.vertexCount);
        fill(*g, list);
        heapCount::stop();
        state.counters["peak_MiB"] = static_cast<double>(heapCount::peakBytes()) / (1 << 20);
        delete g;
    }
}

// Each case is named by its vertex count and its shape: 0 random, 1 path,
// 2 star.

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

// The memory of the 1,000,000-vertex random graph, and of stars of 100,000
// and 1,000,000 leaves, where the hub's index shows.
void memoryCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Iterations(1);
    b->Args({1000000, randomShape})->Args({100001, starShape})->Args({1000001, starShape});
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(randomGraphs);
BENCHMARK(BM_SearchKelvoq)->Apply(randomGraphs);
BENCHMARK(BM_SearchBoost)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(longPath);
BENCHMARK(BM_SearchKelvoq)->Apply(longPath);
BENCHMARK(BM_SearchBoost)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Release, Graph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Release, VecGraph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Memory, Graph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, VecGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, SetGraph)->Apply(memoryCases);

BENCHMARK_MAIN();
