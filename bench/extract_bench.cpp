// Extraction of a generated practice database: estrai() over the whole history.
// Run: build/extract_bench [--benchmark_filter=...]; LEDRIX_BENCH_MOVIMENTI sets the size.
#include "OperatoreMuto.h"
#include "data/TDataModule1.h"
#include "demo/CreaDemo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace ledrix;

using bench::OperatoreMuto;

// The generated demo and its folder. The destructor removes the folder unless LEDRIX_BENCH_TIENI
// is set to any value, and a failed removal is ignored through the error_code.
struct Demo {
    std::filesystem::path cartella;
    demo::DemoCreata creata;
    ~Demo() {
        if (std::getenv("LEDRIX_BENCH_TIENI")) // keep the databases for a look with isql
            return;
        std::error_code ec;
        std::filesystem::remove_all(cartella, ec);
    }
};

// Builds the demo on the first call only, so every later call gets that same demo whatever count
// it passes. Any folder left by an earlier run with the same count (e.g.
// ledrix-extract-bench-100000) is removed before creation.
Demo& demoCondivisa(std::int64_t movimenti) {
    static std::unique_ptr<Demo> d;
    if (!d) {
        d = std::make_unique<Demo>();
        d->cartella = std::filesystem::temp_directory_path() /
                      ("ledrix-extract-bench-" + std::to_string(movimenti));
        std::filesystem::remove_all(d->cartella);
        demo::ParametriDemo p;
        p.movimenti = movimenti;
        p.oggi = TDateTime::fromDate(2025, 1, 1);
        d->creata = demo::CreaDemo(d->cartella, p);
    }
    return *d;
}

std::int64_t movimentiRichiesti() {
    const char* s = std::getenv("LEDRIX_BENCH_MOVIMENTI");
    // Unset or empty gives 100000. Non-numeric text gives 0 through atoll.
    return s && *s ? std::atoll(s) : 100000;
}

void BM_EstraiDati(benchmark::State& state) {
    Demo& d = demoCondivisa(movimentiRichiesti());
    OperatoreMuto op;
    TDataModule1 dm(d.creata.configIni, op);
    for (auto _ : state) {
        dm.estrai(d.creata.riepilogo.primoGiorno, d.creata.riepilogo.ultimoGiorno);
        // Reading the invoice count after each run keeps the extraction's result observed.
        benchmark::DoNotOptimize(dm.tabelle.dxMemDataFatture.RecordCount());
    }
    // The counters come from the tables as the last extraction left them.
    state.counters["movimenti"] = static_cast<double>(d.creata.riepilogo.movimenti);
    state.counters["fatture"] = dm.tabelle.dxMemDataFatture.RecordCount();
    state.counters["incassi"] = dm.tabelle.dxMemDataPagamenti.RecordCount();
    state.counters["clienti"] = dm.tabelle.dxMemDataAnagr.RecordCount();
}
// One timed extraction per run, over the demo's whole span from first to last day.
BENCHMARK(BM_EstraiDati)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
