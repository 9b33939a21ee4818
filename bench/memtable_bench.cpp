// Working-table speed at the size of a large practice's year and beyond: posting into a
// sorted table and locating customers by their practice code.
#include "tables/MemTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

using namespace ledrix;

namespace {

TableDef customers() {
    return {"clienti",
            {{"Cognome", FieldType::Text, 50},
             {"codcli", FieldType::Text, 8},
             {"codice_cliente", FieldType::Integer, 0}},
            "codcli"};
}

// Keys 0..n-1, shuffled with the fixed seed 42, so every run and every benchmark sees the same
// order. With shuffle false, n = 4 gives 0,1,2,3.
std::vector<int> shuffledKeys(int n, bool shuffle) {
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    if (shuffle)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

// Each key becomes one posted record. The code is the key zero-padded to 8 digits (7 becomes
// "00000007"), so the text order of codcli follows the numeric order for keys below 10^8.
void fill(TMemTable& t, const std::vector<int>& keys) {
    char code[16];
    for (const int k : keys) {
        std::snprintf(code, sizeof code, "%08d", k);
        t.Append();
        t.FieldByName("Cognome").setString("ROSSI");
        t.FieldByName("codcli").setString(code);
        t.FieldByName("codice_cliente").setInteger(k);
        t.Post();
    }
}

// A new table each iteration, so every timed run posts into an empty table sorted in the given
// direction. The keys are prepared outside the timed loop.
void appendPost(benchmark::State& state, bool shuffle, SortDirection dir) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<int> keys = shuffledKeys(n, shuffle);
    for (auto _ : state) {
        TMemTable t(customers());
        t.SetSortDirection(dir);
        fill(t, keys);
        benchmark::DoNotOptimize(t.RecordCount());
        state.PauseTiming();
        t.Close(); // freeing is not part of the figure
        state.ResumeTiming();
    }
    // Items are records posted, so the report gives posts per second.
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AppendPostSortedRandomKeys(benchmark::State& state) {
    appendPost(state, true, SortDirection::Ascending);
}
void BM_AppendPostSortedRandomKeysDescending(benchmark::State& state) {
    appendPost(state, true, SortDirection::Descending);
}
void BM_AppendPostSortedAscendingKeys(benchmark::State& state) {
    appendPost(state, false, SortDirection::Ascending);
}

// The table is filled once, outside the loop. The probes are the same key set reshuffled with seed
// 7, so every probe must be found. A miss marks the run as failed.
void BM_LocateByKeyColumn(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    TMemTable t(customers());
    fill(t, shuffledKeys(n, true));
    std::vector<int> probes = shuffledKeys(n, true);
    std::shuffle(probes.begin(), probes.end(), std::mt19937(7));
    for (auto _ : state) {
        int found = 0;
        for (const int k : probes)
            found += t.Locate("codice_cliente", {std::int64_t{k}}) ? 1 : 0;
        if (found != n)
            state.SkipWithError("a key was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The extraction's pattern: for each movement locate its customer, add it when missing.
void BM_LocateOrAppendCustomers(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<int> movements(static_cast<std::size_t>(n));
    std::mt19937 rng(3);
    for (int& m : movements)
        m = static_cast<int>(rng() % static_cast<unsigned>(n / 4));
    char code[16];
    for (auto _ : state) {
        TMemTable t(customers());
        for (const int k : movements) {
            if (t.Locate("codice_cliente", {std::int64_t{k}}))
                continue;
            // The code is derived from k: k*7919 mod 10^8, zero-padded; k = 3 gives 23757, i.e.
            // "00023757". Cognome is left unset.
            std::snprintf(code, sizeof code, "%08d", (k * 7919) % 100000000);
            t.Append();
            t.FieldByName("codcli").setString(code);
            t.FieldByName("codice_cliente").setInteger(k);
            t.Post();
        }
        benchmark::DoNotOptimize(t.RecordCount());
        state.PauseTiming();
        t.Close();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Walks from First to Eof, reading each row's integer through FieldByName and summing it so the
// walk is not optimized away.
void BM_WalkInOrder(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    TMemTable t(customers());
    fill(t, shuffledKeys(n, true));
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (t.First(); !t.Eof(); t.Next())
            sum += t.FieldByName("codice_cliente").asInteger();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// Each argument is the record count; Iterations(1) makes each a single timed run.
BENCHMARK(BM_AppendPostSortedRandomKeys)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_AppendPostSortedRandomKeysDescending)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_AppendPostSortedAscendingKeys)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LocateByKeyColumn)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LocateOrAppendCustomers)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WalkInOrder)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
