#pragma once

#include "demo/DemoData.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>

namespace ledrix::demo {

struct ParametriDemo {
    std::int64_t movimenti = 600; // CONTAB rows, exactly (unless fewer than the scenarios)
    std::uint64_t seme = 1;
    int mesi = 13;             // history: the `mesi` months before `oggi`
    std::int64_t pazienti = 0; // 0: one patient for every ten movements, at least 20
    TDateTime oggi;            // movements are dated up to the day before
};

struct RiepilogoDemo {
    std::int64_t pazienti = 0, movimenti = 0, trattamenti = 0;
    TDateTime primoGiorno, ultimoGiorno;
};

// The paying body of the demo: VAT number, name and its customer code in the accounting
// system (the line of [Associazione Enti]).
struct EnteDemo {
    std::string piva, nome, codiceLedrix;
};
EnteDemo enteDemo();

// Payment types of the practice software that the demo uses, with their target codes and
// descriptions (the lines of [Associazione Pagamenti] and [Pagamenti Cantorel]).
struct TipoPagamentoDemo {
    const char* codice;
    const char* codiceLedrix;
    const char* descrizione;
};
const TipoPagamentoDemo* tipiPagamentoDemo(std::size_t& count);

// Generates the practice's patients, then its movements and treatments day by day, all
// determined by the parameters. Within the month before `oggi` every kind of movement and
// every data fault occurs at least once (given enough movements).
RiepilogoDemo GeneraDemo(const ParametriDemo& parametri, DemoSink& sink);

} // namespace ledrix::demo
