#pragma once

// Names of the steps of "Genera" and "Esporta" as the operator reads them while they run.
namespace ledrix::passo {

inline constexpr const char* Comuni = "Lettura comuni";
inline constexpr const char* PagamentiSenzaNumero = "Controllo pagamenti senza numero";
inline constexpr const char* Movimenti = "Lettura movimenti";
inline constexpr const char* CodiceFiscale = "Controllo codice fiscale";
inline constexpr const char* DocumentiCollegati = "Lettura documenti collegati";
inline constexpr const char* Smistamento = "Smistamento movimenti";
inline constexpr const char* Ricavi = "Ricavi giornalieri";
// Followed by the file's name.
inline constexpr const char* Scrittura = "Scrittura ";

} // namespace ledrix::passo
