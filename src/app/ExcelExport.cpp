#include "app/ExcelExport.h"

#include "platform/Errors.h"

namespace ledrix {

// Placeholder until the workbook writer is in.
void EsportaGrigliaExcel(ReviewGrid&, const TConfigurazione&) {
    throw Error("Non disponibile");
}

} // namespace ledrix
