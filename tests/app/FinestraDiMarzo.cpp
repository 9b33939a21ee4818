/*
 * Opens the main window over the practices of a scenario. The window is dated 31/03/2024, its
 * range is set to March, and it is shown. TearDown destroys the window before the extraction that
 * owns its data module.
 */
#include "app/FinestraDiMarzo.h"

#include "app/QtOperator.h"
#include "data/TDataModule1.h"
#include "widgets/DateField.h"

#include <QDate>

namespace ledrix::test {

void FinestraDiMarzo::apriFinestra(const std::vector<std::string>& pratiche,
                                   const std::string& altreImpostazioni, QtOperator* qt) {
    out = dir.path() / "out";
    // The settings open with [Generale], so `altreImpostazioni` fall in that section unless they
    // start another one.
    run = std::make_unique<Estrazione>(dir, pratiche,
                                       "[Generale]\nCartellaSalvataggio=" + out.string() +
                                           "\nCreaSottocartelle=0\n" + altreImpostazioni);
    window = std::make_unique<TFormMain>(*run->dm, D(2024, 3, 31));
    if (qt) {
        qt->setParentWidget(window.get());
        // From here on, the data module's questions go through `qt`.
        run->dm->setOperatore(*qt);
    }
    window->DateTimePickerDal->setDate(QDate(2024, 3, 1));
    window->DateTimePickerAl->setDate(QDate(2024, 3, 31));
    window->show();
}

void FinestraDiMarzo::TearDown() {
    window.reset();
    run.reset();
}

} // namespace ledrix::test
