// Times building and searching large graphs with the program's Graph and
// Paths, side by side with Boost.Graph, LEMON, igraph and SuiteSparse's
// GraphBLAS on the same edge lists, and measures the memory each holds and
// the memory bandwidth of the machine.
#include "../main.cpp"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/depth_first_search.hpp>
#include <boost/graph/graph_utility.hpp>
#include <igraph/igraph.h>
#include <lemon/dfs.h>
#include <lemon/list_graph.h>
#include <lemon/smart_graph.h>

extern "C" {
#include <GraphBLAS.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "edge_lists.h"
#include "heap_count.h"
#include "quiet_console.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using VecGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
using SetGraph = boost::adjacency_list<boost::setS, boost::vecS, boost::undirectedS>;

const EdgeList& listFor(const benchmark::State& state) {
    return edgeList(static_cast<Shape>(state.range(1)), static_cast<int>(state.range(0)));
}

// The program's graph built from the whole edge array at once, on one
// thread, as the peers it is held against build theirs.
class BulkGraph : public Graph {
public:
    explicit BulkGraph(const EdgeList& list)
        : Graph(list.vertexCount, static_cast<int>(list.edges.size()), list.flat.data(), 1) {}
};

// The same on threads threads.
class ThreadedBulkGraph : public Graph {
public:
    ThreadedBulkGraph(const EdgeList& list, int threads)
        : Graph(list.vertexCount, static_cast<int>(list.edges.size()), list.flat.data(), threads) {}
};

// GraphBLAS's view of an edge list: every edge both ways, as rows and
// columns in its own indices, made once per list, before any clock starts.
struct GraphBlasTuples {
    std::vector<GrB_Index> rows;
    std::vector<GrB_Index> columns;
};

const GraphBlasTuples& tuplesFor(const EdgeList& list) {
    static std::map<const EdgeList*, GraphBlasTuples> made;
    GraphBlasTuples& tuples = made[&list];
    if (tuples.rows.empty()) {
        for (const auto& [a, b] : list.bothWays) {
            tuples.rows.push_back(static_cast<GrB_Index>(a));
            tuples.columns.push_back(static_cast<GrB_Index>(b));
        }
    }
    return tuples;
}

void checkGraphBlas(GrB_Info info, const char* what) {
    if (info != GrB_SUCCESS) {
        std::fprintf(stderr, "GraphBLAS: %s failed with %d\n", what, static_cast<int>(info));
        std::abort();
    }
}

// SuiteSparse:GraphBLAS's boolean matrix of the edges both ways, built from
// its tuples with one value for all, on threads threads, and made complete
// before the constructor returns.
class GraphBlasGraph {
public:
    GraphBlasGraph(const EdgeList& list, int threads) {
        static const bool started = [] {
            checkGraphBlas(GrB_init(GrB_NONBLOCKING), "GrB_init");
            return true;
        }();
        static_cast<void>(started);
        const GraphBlasTuples& tuples = tuplesFor(list);
        checkGraphBlas(GxB_Global_Option_set_INT32(GxB_GLOBAL_NTHREADS, threads), "threads");
        checkGraphBlas(GrB_Scalar_new(&present, GrB_BOOL), "GrB_Scalar_new");
        checkGraphBlas(GrB_Scalar_setElement_BOOL(present, true), "GrB_Scalar_setElement");
        const auto n = static_cast<GrB_Index>(list.vertexCount);
        checkGraphBlas(GrB_Matrix_new(&matrix, GrB_BOOL, n, n), "GrB_Matrix_new");
        checkGraphBlas(GxB_Matrix_build_Scalar(matrix, tuples.rows.data(), tuples.columns.data(),
                                               present, tuples.rows.size()),
                       "GxB_Matrix_build_Scalar");
        checkGraphBlas(GrB_Matrix_wait(matrix, GrB_MATERIALIZE), "GrB_Matrix_wait");
    }

    GraphBlasGraph(const GraphBlasGraph&) = delete;
    GraphBlasGraph& operator=(const GraphBlasGraph&) = delete;

    ~GraphBlasGraph() {
        GrB_Matrix_free(&matrix);
        GrB_Scalar_free(&present);
    }

    GrB_Index entries() const {
        GrB_Index count = 0;
        checkGraphBlas(GrB_Matrix_nvals(&count, matrix), "GrB_Matrix_nvals");
        return count;
    }

private:
    GrB_Matrix matrix = nullptr;
    GrB_Scalar present = nullptr;
};

// Boost's compressed graph, the fastest to build, from every edge both ways.
class CsrGraph : public boost::compressed_sparse_row_graph<boost::directedS> {
public:
    explicit CsrGraph(const EdgeList& list)
        : compressed_sparse_row_graph(boost::edges_are_unsorted_multi_pass, list.bothWays.begin(),
                                      list.bothWays.end(), list.vertexCount) {}
};

// A LEMON graph, ListGraph or SmartGraph, its nodes added, then its edges one
// by one with addEdge; with room made for its nodes and edges first, as a
// user who knows the sizes would, or, where makeRoom is false, as one who
// does not.
template <typename Lemon, bool makeRoom = true> class LemonGraph : public Lemon {
public:
    explicit LemonGraph(const EdgeList& list) {
        if constexpr (makeRoom) {
            this->reserveNode(list.vertexCount);
            this->reserveEdge(static_cast<int>(list.edges.size()));
        }
        for (int v = 0; v < list.vertexCount; v++) {
            this->addNode();
        }
        for (const auto& [a, b] : list.edges) {
            this->addEdge(this->nodeFromId(a), this->nodeFromId(b));
        }
    }
};
using LemonList = LemonGraph<lemon::ListGraph>;
using LemonListUnreserved = LemonGraph<lemon::ListGraph, false>;
using LemonSmart = LemonGraph<lemon::SmartGraph>;

// igraph's graph, made by igraph_create from the whole edge array, in its own
// integers, which are made before the clock starts.
class IgraphGraph {
public:
    explicit IgraphGraph(const EdgeList& list) {
        igraph_vector_int_t edges;
        igraph_vector_int_view(&edges, list.wide.data(),
                               static_cast<igraph_integer_t>(list.wide.size()));
        if (igraph_create(&graph, &edges, list.vertexCount, /*directed=*/false) != IGRAPH_SUCCESS) {
            std::fprintf(stderr, "igraph_create failed\n");
            std::abort();
        }
    }

    IgraphGraph(const IgraphGraph&) = delete;
    IgraphGraph& operator=(const IgraphGraph&) = delete;

    ~IgraphGraph() { igraph_destroy(&graph); }

    const igraph_t* get() const { return &graph; }

private:
    igraph_t graph{};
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
    const QuietConsole quiet;
    for (auto _ : state) {
        AnyGraph* g = build<AnyGraph>(list);
        benchmark::DoNotOptimize(*g);
        state.PauseTiming();
        delete g;
        state.ResumeTiming();
    }
    setWork(state, list);
}

// How many edges a graph holds, each way counted.
std::size_t edgesHeld(const Graph& g) { return 2 * static_cast<std::size_t>(g.edgeCount()); }

std::size_t edgesHeld(const GraphBlasGraph& g) { return g.entries(); }

// Building on threads threads, the third argument: the program's bulk build
// and GraphBLAS's. Before timing, each must hold every edge both ways.
template <typename AnyGraph> void BM_BuildOnThreads(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const int threads = static_cast<int>(state.range(2));
    const QuietConsole quiet;
    {
        const AnyGraph check(list, threads);
        if (edgesHeld(check) != 2 * list.edges.size()) {
            std::fprintf(stderr, "the graph built on %d threads lacks edges\n", threads);
            std::abort();
        }
    }
    for (auto _ : state) {
        auto* g = new AnyGraph(list, threads);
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

// Points standard output, the file descriptor under std::cout and stdout,
// at a file while a case runs, so that a listing takes the path it takes in
// a user's process, and the benchmark's own report is left alone.
class OutputTo {
public:
    explicit OutputTo(int fd) : saved(dup(STDOUT_FILENO)) {
        std::cout.flush();
        if (saved < 0 || dup2(fd, STDOUT_FILENO) < 0) {
            std::perror("cannot put standard output on the listing's file");
            std::abort();
        }
    }

    OutputTo(const OutputTo&) = delete;
    OutputTo& operator=(const OutputTo&) = delete;

    ~OutputTo() {
        std::cout.flush();
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }

private:
    int saved;
};

template <typename AnyGraph> void print(const AnyGraph& g) {
    if constexpr (std::is_base_of_v<Graph, AnyGraph>) {
        g.printAdj();
    } else {
        boost::print_graph(g);
        std::cout.flush();
    }
}

// Listing a graph to standard output, to /dev/null or to a new file in the
// temporary directory, emptied before each listing: the program's printAdj,
// which flushes each line, and Boost's print_graph, which leaves the
// flushes to the stream, of graphs built as the build cases build them.
template <typename AnyGraph, bool toFile> void listing(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const AnyGraph* g = build<AnyGraph>(list);
    std::FILE* const file = toFile ? std::tmpfile() : std::fopen("/dev/null", "w");
    if (file == nullptr) {
        state.SkipWithError("no file to list to");
        delete g;
        return;
    }
    {
        const OutputTo output(fileno(file));
        for (auto _ : state) {
            state.PauseTiming();
            if (toFile &&
                (lseek(STDOUT_FILENO, 0, SEEK_SET) != 0 || ftruncate(STDOUT_FILENO, 0) != 0)) {
                state.SkipWithError("cannot empty the file");
                break;
            }
            state.ResumeTiming();
            print(*g);
        }
        if (!std::cout) {
            state.SkipWithError("the listing was not written");
        }
    }
    std::cout.clear();
    std::fclose(file);
    delete g;
    setWork(state, list);
}

template <typename AnyGraph> void BM_Print(benchmark::State& state) {
    listing<AnyGraph, false>(state);
}

template <typename AnyGraph> void BM_PrintToFile(benchmark::State& state) {
    listing<AnyGraph, true>(state);
}

// The memory the machine reads or writes in a second on threads threads, the
// third argument, over an array far larger than its caches, touched before
// the clock starts: beside the bulk build, what the memory alone allows.
template <bool writes> void BM_Bandwidth(benchmark::State& state) {
    const auto threads = static_cast<std::size_t>(state.range(0));
    const std::size_t words = std::size_t{1} << 26;  // 512 MiB
    std::vector<std::uint64_t> memory(words, 1);
    std::vector<std::uint64_t> sums(threads * 8);  // a line each
    for (auto _ : state) {
        std::vector<std::thread> team;
        for (std::size_t t = 0; t < threads; t++) {
            team.emplace_back([&memory, &sums, t, threads, words] {
                const std::size_t begin = words * t / threads;
                const std::size_t end = words * (t + 1) / threads;
                std::uint64_t sum = 0;
                for (std::size_t at = begin; at < end; at++) {
                    if constexpr (writes) {
                        memory[at] = at;
                    } else {
                        sum += memory[at];
                    }
                }
                sums[t * 8] = sum;
            });
        }
        for (std::thread& thread : team) {
            thread.join();
        }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(words * sizeof(std::uint64_t)));
}

// Which vertices share the root's component, found by union-find over the
// edge list, without any graph.
std::vector<bool> componentOfRoot(const EdgeList& list) {
    std::vector<int> parent(list.vertexCount);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&parent](int v) {
        while (parent[v] != v) {
            parent[v] = parent[parent[v]];
            v = parent[v];
        }
        return v;
    };
    for (const auto& [a, b] : list.edges) {
        parent[find(a)] = find(b);
    }
    std::vector<bool> reached(list.vertexCount);
    const int rootSet = find(list.root);
    for (int v = 0; v < list.vertexCount; v++) {
        reached[v] = find(v) == rootSet;
    }
    return reached;
}

// A search must reach exactly the root's component, or its timing means nothing.
template <typename Reaches> void checkReach(const EdgeList& list, Reaches reaches) {
    const std::vector<bool> expected = componentOfRoot(list);
    for (int v = 0; v < list.vertexCount; v++) {
        if (reaches(v) != expected[v]) {
            std::fprintf(stderr, "the search is wrong at vertex %d\n", v);
            std::abort();
        }
    }
}

// Records, as Paths does in fromVertex, the vertex each vertex was entered from.
class TreeEdgeRecorder : public boost::default_dfs_visitor {
public:
    explicit TreeEdgeRecorder(std::vector<int>& table) : fromVertex(&table) {}

    template <typename EdgeDescriptor, typename BoostGraph>
    void tree_edge(EdgeDescriptor e, const BoostGraph& g) const {
        (*fromVertex)[boost::target(e, g)] = static_cast<int>(boost::source(e, g));
    }

private:
    std::vector<int>* fromVertex;
};

// Searching from the root, tables included: Paths creates and releases its
// own, so Boost's colour map and tree table are made in the loop as well.
template <typename BoostGraph> std::vector<int> searchBoost(const BoostGraph& g, int root) {
    std::vector<int> fromVertex(boost::num_vertices(g), -1);
    std::vector<boost::default_color_type> colour(boost::num_vertices(g), boost::white_color);
    boost::depth_first_visit(
        g, root, TreeEdgeRecorder(fromVertex),
        boost::make_iterator_property_map(colour.begin(), boost::get(boost::vertex_index, g)));
    return fromVertex;
}

// Searching the program's graph, built edge by edge or in bulk.
template <typename AnyGraph> void BM_SearchKelvoq(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const AnyGraph* g = build<AnyGraph>(list);
    {
        const Paths p(g, list.root);
        checkReach(list, [&p](int v) { return p.hasPathTo(v); });
    }
    for (auto _ : state) {
        Paths p(g, list.root);
        benchmark::DoNotOptimize(p.hasPathTo(list.vertexCount - 1));
    }
    delete g;
    setWork(state, list);
}

template <typename BoostGraph> void BM_SearchBoost(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const BoostGraph* g = build<BoostGraph>(list);
    {
        const std::vector<int> from = searchBoost(*g, list.root);
        checkReach(list, [&](int v) { return v == list.root || from[v] != -1; });
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(searchBoost(*g, list.root));
    }
    delete g;
    setWork(state, list);
}

// LEMON's Dfs from the root, its maps included.
template <typename Lemon> void BM_SearchLemon(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const Lemon* g = build<Lemon>(list);
    {
        lemon::Dfs<Lemon> dfs(*g);
        dfs.run(g->nodeFromId(list.root));
        checkReach(list, [&](int v) { return dfs.reached(g->nodeFromId(v)); });
    }
    for (auto _ : state) {
        lemon::Dfs<Lemon> dfs(*g);
        dfs.run(g->nodeFromId(list.root));
        benchmark::DoNotOptimize(dfs.reached(g->nodeFromId(list.vertexCount - 1)));
    }
    delete g;
    setWork(state, list);
}

// igraph_dfs from the root, asked for each vertex's parent, which it gives
// as -2 for a vertex it did not reach; the table is made and released with
// each search, as Paths's are.
class IgraphSearch {
public:
    IgraphSearch(const IgraphGraph& g, int root) {
        igraph_vector_int_init(&parents, 0);
        igraph_dfs(g.get(), root, IGRAPH_ALL, false, nullptr, nullptr, &parents, nullptr, nullptr,
                   nullptr, nullptr);
    }

    IgraphSearch(const IgraphSearch&) = delete;
    IgraphSearch& operator=(const IgraphSearch&) = delete;

    ~IgraphSearch() { igraph_vector_int_destroy(&parents); }

    bool reached(int v) const { return VECTOR(parents)[v] != -2; }

private:
    igraph_vector_int_t parents{};
};

void BM_SearchIgraph(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const IgraphGraph* g = build<IgraphGraph>(list);
    {
        const IgraphSearch search(*g, list.root);
        checkReach(list, [&search](int v) { return search.reached(v); });
    }
    for (auto _ : state) {
        const IgraphSearch search(*g, list.root);
        benchmark::DoNotOptimize(search.reached(list.vertexCount - 1));
    }
    delete g;
    setWork(state, list);
}

// Memory: the most heap held at once while the graph is built, and what the
// finished graph holds, counted through operator new; and what it holds
// counted by malloc itself, which is the only count of igraph's, as it
// allocates with malloc. A graph of the same edges is built and released
// first, as a program that builds graphs would have done, so that the heap
// is in use.
template <typename Make> void measureMemory(benchmark::State& state, Make make) {
    const QuietConsole quiet;
    for (auto _ : state) {
        delete make();
        const std::size_t mallocBefore = heapCount::mallocInUse();
        heapCount::start();
        auto* g = make();
        heapCount::stop();
        const double mebibyte = 1 << 20;
        state.counters["peak_MiB"] = static_cast<double>(heapCount::peakBytes()) / mebibyte;
        state.counters["held_MiB"] = static_cast<double>(heapCount::heldBytes()) / mebibyte;
        state.counters["malloc_held_MiB"] =
            static_cast<double>(heapCount::mallocInUse() - mallocBefore) / mebibyte;
        delete g;
    }
}

template <typename AnyGraph> void BM_Memory(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    measureMemory(state, [&list] { return build<AnyGraph>(list); });
}

// The same for the bulk build on threads threads, the third argument.
void BM_MemoryOnThreads(benchmark::State& state) {
    const EdgeList& list = listFor(state);
    const int threads = static_cast<int>(state.range(2));
    measureMemory(state, [&list, threads] { return new ThreadedBulkGraph(list, threads); });
}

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

// Kronecker graphs of 2^16, 2^18 and 2^20 vertices, with distinct edges.
void kroneckerGraphs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond);
    for (int vertices : {1 << 16, 1 << 18, 1 << 20}) {
        b->Args({vertices, kroneckerShape});
    }
}

// The Kronecker graph of 2^20 vertices alone.
void largestKronecker(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})
        ->Unit(benchmark::kMillisecond)
        ->Args({1 << 20, kroneckerShape});
}

// The largest graph of each shape that the picture draws: the random graph
// of 10^6 vertices, the grid, the Kronecker graph of 2^20 and the star of
// 10^6 leaves.
void largestOfEachShape(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond);
    b->Args({1000000, randomShape})->Args({1000000, gridShape});
    b->Args({1 << 20, kroneckerShape})->Args({1000001, starShape});
}

// The same Kronecker graphs as drawn, loops and repeats included.
void drawnKroneckerGraphs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond);
    for (int vertices : {1 << 16, 1 << 18, 1 << 20}) {
        b->Args({vertices, kroneckerDrawnShape});
    }
}

// A grid of 1000 × 1000 vertices.
void grid(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Unit(benchmark::kMillisecond)->Args({1000000, gridShape});
}

// The memory of the 1,000,000-vertex random graph, of stars of 100,000 and
// 1,000,000 leaves, where the hub's index shows, and of 4,000,000 edges
// drawn at random among 1,000,000 vertices.
void memoryCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Iterations(1);
    b->Args({1000000, randomShape})->Args({100001, starShape})->Args({1000001, starShape});
    b->Args({1000000, drawnShape});
}

// The thread counts of the threaded cases: 1, 2, 4, 8 and every thread the
// process may run, as the bulk build counts them.
std::vector<int> threadCounts() {
    std::vector<int> counts = {1, 2, 4, 8};
    const int hardware = kelvoq::usableThreads();
    counts.erase(
        std::remove_if(counts.begin(), counts.end(), [hardware](int t) { return t > hardware; }),
        counts.end());
    if (counts.back() != hardware) {
        counts.push_back(hardware);
    }
    return counts;
}

// The bulk build on each thread count: the Kronecker graphs of 2^16 and
// 2^20 vertices, the random graphs of 10^4 and 10^6, and the star of 10^6
// leaves.
void threadedBuilds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
    const std::pair<int, Shape> graphs[] = {{1 << 16, kroneckerShape},
                                            {1 << 20, kroneckerShape},
                                            {10000, randomShape},
                                            {1000000, randomShape},
                                            {1000001, starShape}};
    for (const auto& [vertices, shape] : graphs) {
        for (int threads : threadCounts()) {
            b->Args({vertices, shape, threads});
        }
    }
}

// The heap of the bulk build on 8 threads, and on every thread the process
// may run, of the largest graphs of each shape the threaded cases build.
void threadedMemory(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape", "threads"})->Iterations(1);
    const int hardware = kelvoq::usableThreads();
    std::vector<int> counts = {std::min(8, hardware)};
    if (hardware > 8) {
        counts.push_back(hardware);
    }
    const std::pair<int, Shape> graphs[] = {
        {1 << 20, kroneckerShape}, {1000000, randomShape}, {1000001, starShape}};
    for (const auto& [vertices, shape] : graphs) {
        for (int threads : counts) {
            b->Args({vertices, shape, threads});
        }
    }
}

void bandwidthThreads(benchmark::internal::Benchmark* b) {
    b->ArgNames({"threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int threads : threadCounts()) {
        b->Args({threads});
    }
}

// The memory of the largest Kronecker graph and of the grid.
void skewedAndGridMemory(benchmark::internal::Benchmark* b) {
    b->ArgNames({"vertices", "shape"})->Iterations(1);
    b->Args({1 << 20, kroneckerShape})->Args({1000000, gridShape});
}

}  // namespace

// LEMON's two graphs and igraph's, built and searched on a shape's graphs.
#define PEER_CASES(shape)                                                                          \
    BENCHMARK_TEMPLATE(BM_Build, LemonList)->Apply(shape);                                         \
    BENCHMARK_TEMPLATE(BM_Build, LemonListUnreserved)->Apply(shape);                               \
    BENCHMARK_TEMPLATE(BM_Build, LemonSmart)->Apply(shape);                                        \
    BENCHMARK_TEMPLATE(BM_Build, IgraphGraph)->Apply(shape);                                       \
    BENCHMARK_TEMPLATE(BM_SearchLemon, LemonList)->Apply(shape);                                   \
    BENCHMARK_TEMPLATE(BM_SearchLemon, LemonSmart)->Apply(shape);                                  \
    BENCHMARK(BM_SearchIgraph)->Apply(shape)

// Their memory.
#define PEER_MEMORY(cases)                                                                         \
    BENCHMARK_TEMPLATE(BM_Memory, LemonList)->Apply(cases);                                        \
    BENCHMARK_TEMPLATE(BM_Memory, LemonSmart)->Apply(cases);                                       \
    BENCHMARK_TEMPLATE(BM_Memory, IgraphGraph)->Apply(cases)

BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, BulkGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchBoost, VecGraph)->Apply(randomGraphs);
BENCHMARK_TEMPLATE(BM_SearchBoost, CsrGraph)->Apply(randomGraphs);
PEER_CASES(randomGraphs);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(longPath);
BENCHMARK_TEMPLATE(BM_SearchBoost, VecGraph)->Apply(longPath);
PEER_CASES(longPath);
BENCHMARK_TEMPLATE(BM_Release, Graph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Release, VecGraph)->Apply(randomGraphs)->Iterations(1);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, SetGraph)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, LemonList)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, LemonListUnreserved)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, LemonSmart)->Apply(stars);
BENCHMARK_TEMPLATE(BM_Build, IgraphGraph)->Apply(largestStar);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(largestStar);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(largestStar);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, BulkGraph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_SearchBoost, VecGraph)->Apply(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_SearchBoost, CsrGraph)->Apply(kroneckerGraphs);
PEER_CASES(kroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Print, BulkGraph)->Apply(largestOfEachShape);
BENCHMARK_TEMPLATE(BM_Print, VecGraph)->Apply(largestOfEachShape);
BENCHMARK_TEMPLATE(BM_PrintToFile, BulkGraph)->Apply(largestKronecker);
BENCHMARK_TEMPLATE(BM_PrintToFile, VecGraph)->Apply(largestKronecker);

BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(drawnKroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(drawnKroneckerGraphs);
BENCHMARK_TEMPLATE(BM_Build, Graph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_Build, BulkGraph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_Build, VecGraph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_Build, CsrGraph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, Graph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_SearchKelvoq, BulkGraph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_SearchBoost, VecGraph)->Apply(grid);
BENCHMARK_TEMPLATE(BM_SearchBoost, CsrGraph)->Apply(grid);
PEER_CASES(grid);
BENCHMARK_TEMPLATE(BM_BuildOnThreads, ThreadedBulkGraph)->Apply(threadedBuilds);
BENCHMARK_TEMPLATE(BM_BuildOnThreads, GraphBlasGraph)->Apply(threadedBuilds);
BENCHMARK_TEMPLATE(BM_Bandwidth, false)->Apply(bandwidthThreads);
BENCHMARK_TEMPLATE(BM_Bandwidth, true)->Apply(bandwidthThreads);
BENCHMARK(BM_MemoryOnThreads)->Apply(threadedMemory);
BENCHMARK_TEMPLATE(BM_Memory, Graph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, BulkGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, VecGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, SetGraph)->Apply(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, CsrGraph)->Apply(memoryCases);
PEER_MEMORY(memoryCases);
BENCHMARK_TEMPLATE(BM_Memory, Graph)->Apply(skewedAndGridMemory);
BENCHMARK_TEMPLATE(BM_Memory, BulkGraph)->Apply(skewedAndGridMemory);
BENCHMARK_TEMPLATE(BM_Memory, VecGraph)->Apply(skewedAndGridMemory);
BENCHMARK_TEMPLATE(BM_Memory, CsrGraph)->Apply(skewedAndGridMemory);
PEER_MEMORY(skewedAndGridMemory);

BENCHMARK_MAIN();
