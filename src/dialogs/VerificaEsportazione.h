#pragma once

class QWidget;

namespace ledrix {

class TDataModule1;

// "Verifica esportazione…": the operator picks an export folder (the export folder of the
// settings first), which is checked against its layout, its summary and the journal of
// exports beside config.ini; the outcome is shown as a report. Nothing is written.
void VerificaEsportazione(QWidget* parent, TDataModule1& dm);

} // namespace ledrix
