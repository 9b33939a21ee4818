#pragma once

#include "demo/DemoGenerator.h"

#include <filesystem>

namespace ledrix::demo {

struct DemoCreata {
    std::filesystem::path pratica;        // the practice database
    std::filesystem::path configurazione; // the configuration database (COMUNI)
    std::filesystem::path configIni;
    std::filesystem::path esportazioni; // CartellaSalvataggio
    RiepilogoDemo riepilogo;
};

// Creates in `cartella` (made when missing) through the embedded engine a practice
// database "pazienti.fdb" filled by GeneraDemo, a configuration database "config.fdb" with
// COMUNI, and "config.ini" that points at both with absolute paths. Throws Error when one
// of the three files already exists (nothing is overwritten), EDatabaseError on a database
// error (the half-made databases are removed).
DemoCreata CreaDemo(const std::filesystem::path& cartella, const ParametriDemo& parametri);

} // namespace ledrix::demo
