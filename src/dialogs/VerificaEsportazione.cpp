/*
 * Lets the operator choose an export folder, opening the picker at the nearest existing folder
 * above the configured export folder. It checks that folder against the journal kept beside the
 * configuration and shows the outcome as a report on that folder.
 */
#include "dialogs/VerificaEsportazione.h"

#include "data/TDataModule1.h"
#include "journal/Giornale.h"
#include "journal/Verifica.h"
#include "platform/Paths.h"
#include "widgets/UiPrompts.h"

#include <QDir>
#include <QString>

#include <system_error>

namespace ledrix {

void VerificaEsportazione(QWidget* parent, TDataModule1& dm) {
    // The folder of the last export when it is there, otherwise where it would be made.
    std::string inizio = dm.configurazione->CartellaEsportazione();
    std::error_code ec;
    // Climbs one parent at a time; parent_path returning the same string, as at a root, ends the
    // climb; ec turns filesystem errors into "not a directory" instead of exceptions.
    while (!inizio.empty() && !std::filesystem::is_directory(pathFromUtf8(inizio), ec)) {
        const std::filesystem::path sopra = pathFromUtf8(inizio).parent_path();
        const std::string su = utf8FromPath(sopra);
        if (su == inizio)
            break;
        inizio = su;
    }
    const QString scelta = uiPrompts().existingDirectory(parent, QString::fromStdString(inizio));
    // Cancelling the picker returns with no report.
    if (scelta.isEmpty())
        return;
    const std::string cartella = QDir::toNativeSeparators(scelta).toStdString();
    const EsitoVerifica esito =
        VerificaCartella(pathFromUtf8(cartella), percorsoGiornale(dm.configPath()));
    dm.operatore().showReport("Verifica esportazione", testoVerifica(esito, cartella), cartella);
}

} // namespace ledrix
