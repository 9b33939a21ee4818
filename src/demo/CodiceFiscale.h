#pragma once

#include <string>
#include <string_view>

namespace ledrix::demo {

// The 16-character Italian fiscal code of a person: three letters of the surname, three of
// the first name, year, month letter, day (plus 40 for women), cadastral code of the
// birthplace and the check letter. Names are UTF-8; accents and apostrophes are dropped.
std::string CalcolaCodiceFiscale(std::string_view cognome, std::string_view nome, bool femmina,
                                 int anno, int mese, int giorno, std::string_view codiceCatastale);

// The check letter of the first fifteen characters of a fiscal code.
char CarattereControllo(std::string_view primi15);

// An 11-digit VAT number (partita IVA) with its check digit, from its first ten digits.
std::string PartitaIva(std::string_view primi10);

} // namespace ledrix::demo
