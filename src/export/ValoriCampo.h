#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ledrix {

class TConfigurazione;

// A value that its field of an export file cannot hold as it is: too many digits, a sign the
// layout has no place for, a year that is not four digits, a code longer than its field.
// Cutting or bending it would post something else, so the run stops before writing. The
// builders throw it naming the field; whoever knows the row adds the database and movement.
class ECampoNonValido : public EDatiDaCorreggere {
public:
    // `campo` as the operator reads it ("numero", "data"), `larghezza` with its unit ("7
    // cifre"), `valore` as stored, `motivo` why it does not fit.
    ECampoNonValido(std::string campo, std::string larghezza, std::string valore,
                    std::string motivo);

    const std::string& campo() const { return campo_; }
    // The value as stored.
    const std::string& valore() const { return valore_; }
    // "campo numero (7 cifre): «20260001» ha 8 cifre"
    const std::string& dettaglio() const { return dettaglio_; }

    // The same fault told for the movement `dove` ("Database «Studio» (…), fattura n. 7 del
    // …"), followed by what to do: `rimedio`, unless the value comes from config.ini.
    ECampoNonValido conLuogo(const std::string& dove, const std::string& rimedio) const;
    // The value is a setting of config.ini: what to do is said here, whoever adds the place.
    ECampoNonValido&& daConfigurazione(std::string rimedio) && {
        rimedioConfigurazione_ = std::move(rimedio);
        return std::move(*this);
    }

private:
    ECampoNonValido(const ECampoNonValido& base, const std::string& testo);

    std::string campo_, valore_, dettaglio_, rimedioConfigurazione_;
};

// Each throws ECampoNonValido when the value does not fit its field.

// A whole number written zero-filled in `cifre` digits: 0 to 10^cifre - 1.
void richiediNumero(std::string_view campo, std::int64_t valore, int cifre);
// A date written as year, month, day (8 characters) or year and month (6): a four-digit year.
void richiediData(std::string_view campo, TDateTime data);
// An amount of the 13 integer and 2 decimal digits of every amount field.
void richiediImporto(std::string_view campo, Currency importo);
// A code written in `larghezza` characters (a fiscal code, an account): one that is longer
// would be cut into another code.
void richiediCodice(std::string_view campo, std::string_view valore, std::size_t larghezza);
// The VAT number as the customer file writes it: an Italian number in its EU form (IT and 11
// digits) is the 11 digits; a payer's fiscal code (16 characters) keeps its first 11, as the
// layout has always written it; anything else as it is, refused when longer than 11.
std::string partitaIvaDaScrivere(std::string_view valore);
// The customer code of the files, FRecordAn followed by `codcli`, in its 10 characters.
void richiediCodiceCliente(const TConfigurazione& cfg, std::string_view codcli);

} // namespace ledrix
