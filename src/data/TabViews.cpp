/*
 * Describes, as plain data, the tabs of the review grid over the working tables. Each tab has its
 * caption, the table it shows, its columns with captions, widths and visibility, and its footer
 * summaries; the open-items tab also has detail rows linked by key fields. TabViews builds the
 * list afresh on each call and stores in it addresses of tables inside `tabelle`, so the views are
 * usable only while that object lives. The helpers col, hidden and sums keep the column lists
 * short, and visibleColumns filters a view's columns keeping their order.
 */
#include "data/TabViews.h"

#include "tables/WorkingTables.h"

#include <initializer_list>

namespace ledrix {

namespace {

using K = TabSummary::Kind;

// Makes a column that starts visible. An empty caption shows the field's name and width 0 leaves
// the default, so col("Importo") shows "Importo" at the default width.
TabColumn col(const char* field, const char* caption = "", int width = 0) {
    return {field, caption, width, true};
}

// Makes a column that starts hidden, with width 0. Readers of `columns` still get it;
// visibleColumns drops it.
TabColumn hidden(const char* field, const char* caption = "") {
    return {field, caption, 0, false};
}

// Makes one Sum footer per field, in the given order: sums({"Importo", "Bollo", "Totale"}) gives
// three footers under those columns.
std::vector<TabSummary> sums(std::initializer_list<const char*> fields) {
    std::vector<TabSummary> s;
    for (const char* f : fields)
        s.push_back({f, K::Sum});
    return s;
}

} // namespace

// Copies the columns whose visible flag is set, in list order, skipping hidden ones wherever they
// stand. A view with no visible column gives an empty list.
std::vector<TabColumn> TabView::visibleColumns() const {
    std::vector<TabColumn> out;
    for (const TabColumn& c : columns)
        if (c.visible)
            out.push_back(c);
    return out;
}

// Views are appended in tab order. Each local is copied into the vector, so a later change to the
// local would not reach the list, and every table pointer refers into `tabelle`.
std::vector<TabView> TabViews(TabelleDiLavoro& tabelle) {
    std::vector<TabView> v;

    TabView anagr;
    anagr.caption = "Anagrafica";
    anagr.table = &tabelle.dxMemDataAnagr;
    anagr.columns = {col("codcli", "Cod.Cli."),
                     col("Cognome", "", 179),
                     col("Nome", "", 142),
                     col("cf", "C.F."),
                     col("indirizzo", "Indirizzo", 204),
                     col("cap", "CAP"),
                     col("citta", "Città", 149),
                     col("provincia", "Provincia", 29),
                     hidden("codice_cliente"),
                     hidden("DATA_DI_NASCITA"),
                     hidden("NATO_A"),
                     hidden("SESSO"),
                     hidden("PROV_NASCITA"),
                     hidden("TELEFONO"),
                     hidden("TELCELL"),
                     hidden("FAX"),
                     hidden("EMAIL")};
    // The patient tab counts rows under codcli instead of summing; this count is its only footer.
    anagr.footer = {{"codcli", K::Count}};
    anagr.footerShown = true;
    v.push_back(anagr);

    TabView fatture;
    fatture.caption = "Fatture";
    fatture.table = &tabelle.dxMemDataFatture;
    fatture.columns = {col("Esercizio", "", 47),
                       col("data", "Data"),
                       col("numero", "Numero"),
                       col("descrizione", "Descrizione"),
                       col("Importo"),
                       col("Bollo"),
                       col("Totale", "", 58),
                       col("partita", "Partita"),
                       col("Cognome"),
                       col("nome", "Nome"),
                       col("codcli"),
                       col("codice_cliente", "Codice Cliente"),
                       col("descrizione2", "Descrizione 2"),
                       col("TipoPag", "Tipo Pag."),
                       col("TipoPagLedrix", "Conto Ledrix")};
    // Importo, Bollo and Totale are summed on each of the three document tabs.
    fatture.footer = sums({"Importo", "Bollo", "Totale"});
    fatture.footerShown = true;
    v.push_back(fatture);

    TabView depositi;
    depositi.caption = "Depositi";
    depositi.table = &tabelle.dxMemDataDepositi;
    depositi.columns = {col("Esercizio", "", 48),
                        col("data", "Data"),
                        col("numero", "Numero"),
                        col("descrizione", "Descrizione"),
                        col("Importo"),
                        col("Bollo"),
                        col("Totale"),
                        col("partita", "Partita"),
                        col("Cognome"),
                        col("nome", "Nome"),
                        col("codcli"),
                        col("codice_cliente", "Cod.Cliente"),
                        col("descrizione2", "Descrizione 2"),
                        col("numerocart", "numero cartella"),
                        col("tipopagledrix", "Tipo. Pag."),
                        col("descrpag", "Descr. Pag.")};
    depositi.footer = sums({"Importo", "Bollo", "Totale"});
    depositi.footerShown = true;
    v.push_back(depositi);

    TabView incassi;
    incassi.caption = "Incassi";
    incassi.table = &tabelle.dxMemDataPagamenti;
    incassi.columns = {col("Esercizio", "", 54),
                       col("data", "Data"),
                       col("numero", "Numero"),
                       col("descrizione", "Descrizione"),
                       col("Importo"),
                       col("Bollo"),
                       col("Totale"),
                       col("partita", "Partita"),
                       col("datapartita", "Data Partita"),
                       col("Cognome"),
                       col("nome", "Nome"),
                       col("codcli"),
                       col("codice_cliente", "Cod.Cliente"),
                       col("descrizione2", "Descrizione 2"),
                       col("tipopag", "Tipo Pag."),
                       col("TIPOPAGLEDRIX", "Conto Ledrix"),
                       col("COIN", "Coin")};
    incassi.footer = sums({"Importo", "Bollo", "Totale"});
    incassi.footerShown = true;
    v.push_back(incassi);

    TabView ricavi;
    ricavi.caption = "Ricavi";
    ricavi.table = &tabelle.dxMemDataRicavi;
    ricavi.columns = {col("Esercizio", "", 58),
                      col("numGiorno", "Giorno"),
                      col("Data"),
                      col("Descrizione", "", 208),
                      col("TotIncassi", "Totale"),
                      hidden("TotImponibile", "Tot.Imponibile")};
    // TotImponibile is summed even though its column starts hidden.
    ricavi.footer = sums({"TotIncassi", "TotImponibile"});
    ricavi.footerShown = true;
    v.push_back(ricavi);

    TabView partite;
    partite.caption = "Partite Aperte";
    partite.table = &tabelle.dxMemDataFtPartAperte;
    // The open-items tab is built like the others but starts hidden.
    partite.tabVisible = false;
    partite.columns = {col("partita", "Partita", 60),
                       col("Esercizio", "", 48),
                       col("data", "Data"),
                       col("datareg", "Data Reg.", 67),
                       col("numero", "Numero"),
                       col("descrizione", "Descrizione", 153),
                       col("Importo", "", 60),
                       col("Bollo"),
                       col("Totale", "", 53),
                       col("Saldo"),
                       col("Cognome"),
                       col("nome", "Nome"),
                       col("descrizione2", "Descrizione2"),
                       col("Convenzione"),
                       col("ConvenzioneAn"),
                       hidden("codcli"),
                       hidden("codice_cliente"),
                       hidden("numero_cartella"),
                       hidden("ImportoRA"),
                       hidden("ImportoIVA")};
    // Only the balance is summed here, not Importo or Totale as in the document tabs.
    partite.footer = sums({"Saldo"});
    partite.footerShown = true;
    TabDetail detail;
    detail.table = &tabelle.dxMemDataPagPartAperte;
    // The detail columns all start visible at default width; only one of them sets its own
    // caption.
    detail.columns = {
        col("Esercizio"), col("partita"), col("data"),   col("numero"),
        col("Importo"),   col("Bollo"),   col("Totale"), col("tipopagledrix", "tipopagLedrix"),
        col("descrpag"),  col("Cognome"), col("nome"),   col("descrizione")};
    // Each pair is (master field, detail field). A detail row is shown when its codice_cliente,
    // numerocart and numero equal the current open item's codice_cliente, numero_cartella and
    // numero; the first two of these are hidden columns of the master.
    detail.links = {{"codice_cliente", "codice_cliente"},
                    {"numero_cartella", "numerocart"},
                    {"numero", "numero"}};
    partite.detail = detail;
    v.push_back(partite);

    return v;
}

} // namespace ledrix
