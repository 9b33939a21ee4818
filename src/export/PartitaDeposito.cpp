/*
 * Builds the deposit open-item reference by padding the year to four digits and zero-filling the
 * number to six.
 */
#include "export/PartitaDeposito.h"

#include "export/Formatters.h"

namespace ledrix {

std::string PartitaDeposito(TDateTime data, std::string_view numero) {
    std::string anno = std::to_string(data.year());
    if (anno.size() < 4)
        anno.insert(0, 4 - anno.size(), '0');
    return anno + FormattaNumero(numero, 6, true);
}

} // namespace ledrix
