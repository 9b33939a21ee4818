/*
 * Exports the views of a review grid to one .xls file per view, named after the view's caption. It
 * then reads the files back with readXls. The Depositi view has a column hidden, a hidden column
 * shown and a column moved to the front before the export, so the file must follow the view and
 * not the table. The Ricavi view has no rows and must still produce a file with only its header.
 */
#include "app/ExcelExport.h"
#include "app/QtTestEnvironment.h"
#include "config/TConfigurazione.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"
#include "support/XlsReadBack.h"
#include "tables/WorkingTables.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QHeaderView>

#include <gtest/gtest.h>

namespace ledrix {
namespace {

using test::readXls;
using test::ScriptedOperator;
using test::XlsCellDump;

// The window's export writes what each view shows: the column chooser and moved headers count,
// and an edit still open is posted first.
TEST(EsportaGrigliaExcel, WritesTheColumnsAsTheViewShowsThem) {
    test::TempDir dir;
    TConfigurazione config(dir.path() / "config.ini");
    const std::filesystem::path out = dir.path() / "xls";
    // Files go to `out`, for example out/Depositi.xls, which is read back below.
    config.setCartellaEsportazione(out.string());

    TMemTable depositi(tableDxMemDataDepositi());
    TMemTable ricavi(tableDxMemDataRicavi());
    // Rows are appended with day 2 first. In the file, day 1 (Càrta, 100) is the first data row.
    for (int day : {2, 1}) {
        depositi.Append();
        depositi.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, day));
        depositi.FieldByName("numero").setInteger(day);
        depositi.FieldByName("Cognome").setString(day == 1 ? "Càrta" : "Bòsco");
        depositi.FieldByName("Importo").setCurrency(Currency::fromInt(day * 100));
        depositi.Post();
    }

    ReviewGrid grid;
    ViewDef dep;
    dep.caption = "Depositi";
    dep.table = &depositi;
    // Each entry gives the field, the caption, a number and whether the column starts shown. An
    // empty caption makes the header the field name, as the expected "Importo" and "Cognome" show.
    // AUTOID starts hidden.
    dep.columns = {{"data", "Data", 0, true},
                   {"numero", "Numero", 0, true},
                   {"Importo", "", 0, true},
                   {"Cognome", "", 0, true},
                   {"AUTOID", "", 0, false}};
    GridView* view = grid.addView(dep);
    ViewDef ric;
    ric.caption = "Ricavi";
    ric.table = &ricavi;
    ric.columns = {{"Descrizione", "", 208, true}};
    grid.addView(ric);

    // Hides Numero, shows AUTOID and moves Cognome to the first visual place. That gives the 4
    // columns Cognome, Data, Importo, AUTOID, and 3 rows: the header plus two records.
    view->setColumnShown(view->columnOf("numero"), false);
    view->setColumnShown(view->columnOf("AUTOID"), true);
    QHeaderView* header = view->tableView()->horizontalHeader();
    header->moveSection(header->visualIndex(view->columnOf("Cognome")), 0);

    ScriptedOperator op;
    EsportaGrigliaExcel(grid, config, op);
    // The whole export must end with exactly one message, the completion notice checked next.
    ASSERT_EQ(op.count(ScriptedOperator::Kind::Message), 1);
    EXPECT_EQ(op.calls.back().text, "Esportazione Excel Terminata");

    const auto s = readXls(out / "Depositi.xls");
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].rows, 3);
    ASSERT_EQ(s[0].cols, 4);
    const char* captions[] = {"Cognome", "Data", "Importo", "AUTOID"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(s[0].at(0, c), (XlsCellDump{"text", captions[c]}));
    EXPECT_EQ(s[0].at(1, 0), (XlsCellDump{"text", "Càrta"}));
    EXPECT_EQ(s[0].at(1, 1), (XlsCellDump{"date", "2024-03-01"}));
    // Currency 1×100 becomes a numeric cell, 100.0, and the date becomes a date cell, not text.
    EXPECT_EQ(s[0].at(1, 2), (XlsCellDump{"number", "100.0"}));
    EXPECT_EQ(s[0].at(2, 0), (XlsCellDump{"text", "Bòsco"}));
    EXPECT_EQ(readXls(out / "Ricavi.xls").at(0).rows, 1);
}

} // namespace
} // namespace ledrix
