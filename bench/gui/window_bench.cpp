// The window over a year of a large practice, offscreen: "Genera" in the window against the
// same extraction without one, showing the extracted year in the grid, and sorting a tab of
// 100,000 rows by a click on a column header.
// Run: build/window_bench [--benchmark_filter=...]; LEDRIX_BENCH_MOVIMENTI sets the size of the
// year (100,000 by default), LEDRIX_BENCH_RIGHE the rows of the sorted tab (100,000).
#include "../OperatoreMuto.h"
#include "app/TFormMain.h"
#include "data/TDataModule1.h"
#include "demo/CreaDemo.h"
#include "tables/TableGuards.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include "widgets/DateField.h"
#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

using namespace ledrix;

using bench::OperatoreMuto;

std::int64_t daAmbiente(const char* nome, std::int64_t predefinito) {
    const char* s = std::getenv(nome);
    return s && *s ? std::atoll(s) : predefinito;
}

const TDateTime kOggi = TDateTime::fromDate(2025, 1, 1);

// A practice whose whole last year (2024) is the demo: the movements of the year, the
// window over it and the year extracted once.
struct Anno {
    std::filesystem::path cartella;
    demo::DemoCreata creata;
    OperatoreMuto op;
    std::unique_ptr<TDataModule1> dm;
    std::unique_ptr<TFormMain> finestra;

    Anno() {
        const std::int64_t movimenti = daAmbiente("LEDRIX_BENCH_MOVIMENTI", 100000);
        cartella = std::filesystem::temp_directory_path() /
                   ("ledrix-window-bench-" + std::to_string(movimenti));
        std::filesystem::remove_all(cartella);
        demo::ParametriDemo p;
        p.movimenti = movimenti;
        p.mesi = 12;
        p.oggi = kOggi;
        creata = demo::CreaDemo(cartella, p);
        dm = std::make_unique<TDataModule1>(creata.configIni, op);
        finestra = std::make_unique<TFormMain>(*dm, kOggi);
        finestra->DateTimePickerDal->setDate(QDate(2024, 1, 1));
        finestra->DateTimePickerAl->setDate(QDate(2024, 12, 31));
        // Large enough for the header sections of the benchmark to be on screen.
        finestra->resize(1600, 900);
        finestra->show();
        genera();
    }
    ~Anno() {
        finestra.reset();
        dm.reset();
        if (std::getenv("LEDRIX_BENCH_TIENI"))
            return;
        std::error_code ec;
        std::filesystem::remove_all(cartella, ec);
    }
    void genera() {
        finestra->ButtonGenera->click();
        if (!finestra->ButtonEsporta->isEnabled())
            throw std::runtime_error("Genera non riuscito");
    }
};

std::unique_ptr<Anno> anno_;

Anno& anno() {
    if (!anno_)
        anno_ = std::make_unique<Anno>();
    return *anno_;
}

std::vector<TMemTable*> tabelleDellaGriglia(TDataModule1& dm) {
    return {&dm.tabelle.dxMemDataAnagr,        &dm.tabelle.dxMemDataFatture,
            &dm.tabelle.dxMemDataDepositi,     &dm.tabelle.dxMemDataPagamenti,
            &dm.tabelle.dxMemDataRicavi,       &dm.tabelle.dxMemDataFtPartAperte,
            &dm.tabelle.dxMemDataPagPartAperte};
}

// What the end of an extraction does to the grid: every table's display resumed at once.
void riprendiVisualizzazione(TDataModule1& dm) {
    for (TMemTable* t : tabelleDellaGriglia(dm))
        t->DisableControls();
    for (TMemTable* t : tabelleDellaGriglia(dm))
        t->EnableControls();
}

// The window drawn as the screen would show it, footers included.
void disegna(QWidget& w) {
    QCoreApplication::processEvents();
    const QPixmap p = w.grab();
    benchmark::DoNotOptimize(p.cacheKey());
}

void contatoriAnno(benchmark::State& state, TDataModule1& dm) {
    state.counters["movimenti"] = static_cast<double>(anno().creata.riepilogo.movimenti);
    state.counters["clienti"] = dm.tabelle.dxMemDataAnagr.RecordCount();
    state.counters["fatture"] = dm.tabelle.dxMemDataFatture.RecordCount();
    state.counters["depositi"] = dm.tabelle.dxMemDataDepositi.RecordCount();
    state.counters["incassi"] = dm.tabelle.dxMemDataPagamenti.RecordCount();
}

// Several repetitions, reported as mean, median and spread.
void ripetuto(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ReportAggregatesOnly(true);
}

// "Genera" in the window: the extraction, its progress dialog and the grid's reset.
void BM_GeneraNellaFinestra(benchmark::State& state) {
    Anno& a = anno();
    for (auto _ : state) {
        a.genera();
        disegna(*a.finestra);
    }
    contatoriAnno(state, *a.dm);
}
BENCHMARK(BM_GeneraNellaFinestra)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same extraction by a data module without a window.
void BM_EstraiDatiSenzaFinestra(benchmark::State& state) {
    Anno& a = anno();
    OperatoreMuto op;
    TDataModule1 dm(a.creata.configIni, op);
    for (auto _ : state)
        dm.estrai(TDateTime::fromDate(2024, 1, 1), TDateTime::fromDate(2024, 12, 31));
    contatoriAnno(state, dm);
}
BENCHMARK(BM_EstraiDatiSenzaFinestra)->Unit(benchmark::kMillisecond)->Iterations(1);

// Showing the extracted year: the resumed tables reset their views, and the window is drawn
// with the tab that is active (Anagrafica after a start, or the tab of the argument).
void BM_MostraAnnoEstratto(benchmark::State& state) {
    Anno& a = anno();
    const int scheda = static_cast<int>(state.range(0));
    a.finestra->Griglia->setActiveView(scheda);
    for (auto _ : state) {
        riprendiVisualizzazione(*a.dm);
        disegna(*a.finestra);
    }
    GridView* v = a.finestra->Griglia->view(scheda);
    state.SetLabel(v->caption().toStdString());
    state.counters["righe"] = v->table().RecordCount();
}
BENCHMARK(BM_MostraAnnoEstratto)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Apply(ripetuto);

// Showing the extracted year and then every visible tab in turn, each footer computed anew.
void BM_MostraAnnoOgniScheda(benchmark::State& state) {
    Anno& a = anno();
    for (auto _ : state) {
        riprendiVisualizzazione(*a.dm);
        for (int i = 0; i < 5; ++i) {
            a.finestra->Griglia->setActiveView(i);
            disegna(*a.finestra);
        }
    }
}
BENCHMARK(BM_MostraAnnoOgniScheda)->Unit(benchmark::kMillisecond)->Apply(ripetuto);

// The tab "Incassi" grown to LEDRIX_BENCH_RIGHE rows with copies of the year's receipts.
GridView& incassiGrandi() {
    static bool pronta = false;
    Anno& a = anno();
    GridView* v = a.finestra->Griglia->view("Incassi");
    if (!pronta) {
        TMemTable& t = a.dm->tabelle.dxMemDataPagamenti;
        const int origine = t.RecordCount();
        if (origine == 0)
            throw std::runtime_error("nessun incasso nell'anno");
        const int righe = static_cast<int>(daAmbiente("LEDRIX_BENCH_RIGHE", 100000));
        const int numero = t.fieldIndex("numero");
        {
            const DisplaySuspension sospesa{&t};
            std::vector<Value> riga(static_cast<std::size_t>(t.fieldCount()));
            for (int r = 0; t.RecordCount() < righe; ++r) {
                const int da = r % origine;
                for (int f = 1; f < t.fieldCount(); ++f)
                    riga[static_cast<std::size_t>(f)] = t.valueAt(da, f);
                t.Append();
                for (int f = 1; f < t.fieldCount(); ++f)
                    TField(t, f).setValue(f == numero ? Value(std::int64_t{1000000 + r})
                                                      : riga[static_cast<std::size_t>(f)]);
                t.Post();
            }
        }
        a.finestra->Griglia->setActiveView(a.finestra->Griglia->tabs()->indexOf(v));
        disegna(*a.finestra);
        pronta = true;
    }
    a.finestra->Griglia->setActiveView(a.finestra->Griglia->tabs()->indexOf(v));
    return *v;
}

const char* const kColonne[] = {"data", "numero", "Cognome", "Importo", "descrizione"};

void clicIntestazione(GridView& v, int colonna) {
    QHeaderView* h = v.tableView()->horizontalHeader();
    const QPoint punto(h->sectionViewportPosition(colonna) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, punto);
}

// From the order of adding, one click on a column header: the table sorted by that column and
// the window drawn again.
void BM_OrdinaConUnClic(benchmark::State& state) {
    GridView& v = incassiGrandi();
    const int colonna = v.columnOf(kColonne[state.range(0)]);
    const int recId = v.columnOf("RecId");
    for (auto _ : state) {
        state.PauseTiming();
        v.cxColHeaderClick(recId);
        v.table().SetSortDirection(SortDirection::Ascending);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        clicIntestazione(v, colonna);
        disegna(*anno().finestra);
    }
    if (v.table().SortedField() != kColonne[state.range(0)])
        state.SkipWithError("il clic non ha ordinato la tabella");
    state.SetLabel(kColonne[state.range(0)]);
    state.counters["righe"] = v.table().RecordCount();
}
BENCHMARK(BM_OrdinaConUnClic)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Apply(ripetuto);

// The second click on the same header: the order turns descending.
void BM_OrdinaSecondoClic(benchmark::State& state) {
    GridView& v = incassiGrandi();
    const int colonna = v.columnOf(kColonne[state.range(0)]);
    const int recId = v.columnOf("RecId");
    for (auto _ : state) {
        state.PauseTiming();
        v.cxColHeaderClick(recId);
        v.table().SetSortDirection(SortDirection::Ascending);
        clicIntestazione(v, colonna);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        clicIntestazione(v, colonna);
        disegna(*anno().finestra);
    }
    if (v.table().sortDirection() != SortDirection::Descending)
        state.SkipWithError("il secondo clic non ha invertito l'ordine");
    state.SetLabel(kColonne[state.range(0)]);
    state.counters["righe"] = v.table().RecordCount();
}
BENCHMARK(BM_OrdinaSecondoClic)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Apply(ripetuto);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    anno_.reset();
    return 0;
}
