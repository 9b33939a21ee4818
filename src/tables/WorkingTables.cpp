/*
 * Builds the field list, widths and sort field of each working table, and binds named TField
 * accessors to the tables built from them. Small helpers make one FieldDef per field type, and
 * each table function lists its fields in order. TabelleDiLavoro constructs one TMemTable per
 * definition. Each Campi struct then looks up its fields by name once, with FieldByName, against
 * one of those tables. The definition and its Campi struct must spell every name the same, so a
 * field renamed in one place must be renamed in the other.
 */
#include "tables/WorkingTables.h"

namespace ledrix {

namespace {

// Only text fields carry a width. TField::setValue(Value&&) compares it with a string's byte
// length to decide whether the text is stored without conversion.
FieldDef text(const char* name, int width) {
    return {name, FieldType::Text, width};
}
// Non-text helpers pass size 0, since their width is not given by the definition.
FieldDef integer(const char* name) {
    return {name, FieldType::Integer, 0};
}
FieldDef smallint(const char* name) {
    return {name, FieldType::SmallInt, 0};
}
FieldDef date(const char* name) {
    return {name, FieldType::Date, 0};
}
FieldDef datetime(const char* name) {
    return {name, FieldType::DateTime, 0};
}
FieldDef amount(const char* name) {
    return {name, FieldType::Amount, 0};
}

} // namespace

// The client registry is kept in codcli order. codcli is 8-wide text while codice_cliente is an
// integer, so the same client code appears in both forms. It has 20 fields, all bound by
// CampiAnagrafica.
TableDef tableDxMemDataAnagr() {
    return {"dxMemDataAnagr",
            {text("Cognome", 50), text("Nome", 50), text("cf", 20), text("indirizzo", 35),
             text("cap", 5), text("citta", 25), text("provincia", 20), text("codcli", 8),
             integer("codice_cliente"), datetime("DATA_DI_NASCITA"), text("NATO_A", 30),
             text("SESSO", 1), text("PROV_NASCITA", 2), text("TELEFONO", 20), text("TELCELL", 20),
             text("FAX", 20), text("EMAIL", 60), text("CF_QUINTOR", 16), integer("ente"),
             // 0-based index in listDB of the practice database whose movement made the
             // record: the messages name it, and a code met again in another database is
             // checked to be the same person.
             integer("dbindex")},
            "codcli"};
}

// The invoices table is kept in date order. codice_cliente is 20-wide text here but an integer in
// the registry and the staging table, so values copied between them go through toFieldValue. It
// has 22 fields.
TableDef tableDxMemDataFatture() {
    return {"dxMemDataFatture",
            {text("Esercizio", 4), date("data"), integer("numero"), text("descrizione", 30),
             text("partita", 20), text("Cognome", 30), text("nome", 30), text("codcli", 8),
             text("descrizione2", 30), text("codice_cliente", 20), integer("numero_cartella"),
             amount("ImportoRA"), amount("ImportoIVA"), amount("Totale"), amount("Bollo"),
             amount("Importo"), text("Convenzione", 20), text("ConvenzioneAn", 20),
             text("TipoPag", 4), text("TipoPagLedrix", 10), integer("ente"),
             // The practice database of the movement, for the messages.
             integer("dbindex")},
            "data"};
}

// The deposits table shares its first ten fields with the invoices table, then holds payment-type
// fields and the row's AUTOID, numerocart and ccli. It has no ente, unlike the invoices table. It
// has 20 fields and is kept in date order.
TableDef tableDxMemDataDepositi() {
    return {"dxMemDataDepositi",
            {text("Esercizio", 4), date("data"), integer("numero"), text("descrizione", 30),
             text("partita", 20), text("Cognome", 30), text("nome", 30), text("codcli", 8),
             text("descrizione2", 30), text("codice_cliente", 20), text("tipopag", 20),
             text("tipopagledrix", 20), text("descrpag", 30), integer("AUTOID"),
             integer("numerocart"), integer("ccli"), amount("Totale"), amount("Bollo"),
             amount("Importo"),
             // 0-based index in listDB of the practice database the deposit was read from:
             // the renumbering changes only movements of the database it is bound to.
             integer("dbindex")},
            "data"};
}

// This payments table is the one CampiIncassi binds to. Here descrizione is 50 wide rather than
// 30, and there is an extra datapartita date and a COIN text. Bollo comes after Importo, which is
// not the invoices order; this does not matter to the bound fields, since they are found by name.
// It has 24 fields.
TableDef tableDxMemDataPagamenti() {
    return {"dxMemDataPagamenti",
            {text("Esercizio", 4), date("data"), integer("numero"), text("descrizione", 50),
             text("partita", 20), date("datapartita"), text("Cognome", 30), text("nome", 30),
             text("codcli", 8), text("descrizione2", 30), text("codice_cliente", 20),
             text("tipopag", 20), text("descrpag", 30), text("TIPOPAGLEDRIX", 20),
             integer("autoid"), integer("numero_cartella"), amount("ImportoRA"),
             amount("ImportoIVA"), amount("Totale"), amount("Importo"), amount("Bollo"),
             text("COIN", 10), integer("ente"),
             // The practice database of the movement, for the messages.
             integer("dbindex")},
            "data"};
}

// The six-field revenue table is sorted on "Data" with a capital D, which must match the field's
// own spelling in the list.
TableDef tableDxMemDataRicavi() {
    return {"dxMemDataRicavi",
            {text("Esercizio", 4), text("Descrizione", 50), date("Data"), amount("TotIncassi"),
             integer("numGiorno"), amount("TotImponibile")},
            "Data"};
}

// The open invoice items table has the invoices table's first sixteen fields, then Saldo and a
// datareg date-time, then the two agreement fields. It lacks TipoPag, TipoPagLedrix, ente and
// dbindex. It has 20 fields.
TableDef tableDxMemDataFtPartAperte() {
    return {"dxMemDataFtPartAperte",
            {text("Esercizio", 4),
             date("data"),
             integer("numero"),
             text("descrizione", 30),
             text("partita", 20),
             text("Cognome", 30),
             text("nome", 30),
             text("codcli", 8),
             text("descrizione2", 30),
             text("codice_cliente", 20),
             integer("numero_cartella"),
             amount("ImportoRA"),
             amount("ImportoIVA"),
             amount("Totale"),
             amount("Bollo"),
             amount("Importo"),
             amount("Saldo"),
             datetime("datareg"),
             text("Convenzione", 20),
             text("ConvenzioneAn", 20)},
            "data"};
}

// The open payment items table has the deposits table's first sixteen fields, then five amounts in
// the order Importo, Bollo, Totale, ImportoRA, ImportoIVA. It has no dbindex. It has 21 fields.
TableDef tableDxMemDataPagPartAperte() {
    return {"dxMemDataPagPartAperte",
            {text("Esercizio", 4),     date("data"),
             integer("numero"),        text("descrizione", 30),
             text("partita", 20),      text("Cognome", 30),
             text("nome", 30),         text("codcli", 8),
             text("descrizione2", 30), text("codice_cliente", 20),
             text("tipopag", 20),      text("tipopagledrix", 20),
             text("descrpag", 30),     integer("AUTOID"),
             integer("numerocart"),    integer("ccli"),
             amount("Importo"),        amount("Bollo"),
             amount("Totale"),         amount("ImportoRA"),
             amount("ImportoIVA")},
            "data"};
}

// The missing-registry table holds the first seven address fields of the registry. Here provincia
// is only 2 wide against 20 in the registry, so a longer text moved in is not stored as is but
// passes through toFieldValue.
TableDef tableDxMemDataAnagrMancanti() {
    return {"dxMemDataAnagrMancanti",
            {text("Cognome", 50), text("Nome", 50), text("cf", 20), text("indirizzo", 35),
             text("cap", 5), text("citta", 25), text("provincia", 2)},
            ""};
}

// The staging table holds one movement as the query returns it: 28 fields in the first column of
// the layout and 29 in the second, 57 in all. Several names recur elsewhere with other types or
// widths. CODCLI is an integer here but 8-wide text in the registry, and EMAIL is 20 wide here
// against 60 there.
TableDef tableIBDataSetExport() {
    return {"IBDataSetExport",
            {// first column of the layout
             integer("CODICE_CLIENTE"), smallint("NUMERO_CARTELLA"), integer("AUTOID"),
             smallint("TIPO"), text("NUMERO", 15), date("DATA"), amount("IMPORTO"),
             text("DESCRIZIONE", 60), text("DOTTORE", 2), amount("IMPORTO_TASSE"), date("DATASCAD"),
             text("CONTO", 6), text("DESCRMOV", 15), amount("IMPORTOIVA"), amount("IMPORTORA"),
             text("PAGATO", 1), text("INSCADENZA", 1), text("CONIVA", 1), text("CONRA", 1),
             text("SUFFISSO", 3), text("INTESTAZIONE", 20), text("COGNOME", 25), text("NOME", 25),
             text("INDIRIZZO", 40), text("CITTA", 30), text("CAP", 5), text("PROVINCIA", 2),
             text("CF", 16),
             // second column
             text("PARENTELA", 15), text("TIPOPAG", 2), text("DESCRPAG", 20), text("COMPFAT", 1),
             text("TIPOFAT", 1), text("CASSA_BANCA", 6), text("BANCA_DI_GIRO", 6),
             amount("IMPORTOCONV"), text("APICE", 8), text("STUDISETT", 4), amount("IMPORTO_ARROT"),
             text("SPESOMETRO", 1), text("SALDATA_STESSO_ANNO", 4), text("CONVENZIONATO", 30),
             text("CF_AN", 16), integer("CODCLI"), text("COG_AN", 25), text("NOM_AN", 20),
             text("CONV_AN", 20), text("SESSO", 1), datetime("DATA_DI_NASCITA"), text("NATO_A", 30),
             text("PROV_NASCITA", 2), text("TELEFONO", 20), text("TELCELL", 20), text("FAX", 20),
             text("EMAIL", 20), text("CF_QUINTOR", 16), text("PIVA", 16)},
            ""};
}

// The fiscal-code list repeats the staging table's first seven fields with the same types, then
// names and the address. The province field is spelled PRVINCIA, and CampiCodiceFiscale looks it
// up by that spelling.
TableDef tableDxMemDataCodFisc() {
    return {"dxMemDataCodFisc",
            {integer("CODICE_CLIENTE"), smallint("NUMERO_CARTELLA"), integer("AUTOID"),
             smallint("TIPO"), text("NUMERO", 15), date("DATA"), amount("IMPORTO"),
             text("COGNOME", 25), text("NOME", 25), text("CF", 16), text("CF_AN", 16),
             integer("CODCLI"), text("COG_AN", 25), text("NOM_AN", 25), text("CITTA", 30),
             text("INDIRIZZO", 40), text("CAP", 5), text("PRVINCIA", 2)},
            ""};
}

// Builds a fresh set of definitions on each call, in the same order as the members of
// TabelleDiLavoro.
std::vector<TableDef> allWorkingTables() {
    return {tableDxMemDataAnagr(),         tableDxMemDataFatture(),
            tableDxMemDataDepositi(),      tableDxMemDataPagamenti(),
            tableDxMemDataRicavi(),        tableDxMemDataFtPartAperte(),
            tableDxMemDataPagPartAperte(), tableDxMemDataAnagrMancanti(),
            tableIBDataSetExport(),        tableDxMemDataCodFisc()};
}

// Each member is built from its own definition function. The struct is neither copyable nor
// assignable, so the tables never change address while TFields bound to them are alive.
TabelleDiLavoro::TabelleDiLavoro()
    : dxMemDataAnagr(tableDxMemDataAnagr()), dxMemDataFatture(tableDxMemDataFatture()),
      dxMemDataDepositi(tableDxMemDataDepositi()), dxMemDataPagamenti(tableDxMemDataPagamenti()),
      dxMemDataRicavi(tableDxMemDataRicavi()), dxMemDataFtPartAperte(tableDxMemDataFtPartAperte()),
      dxMemDataPagPartAperte(tableDxMemDataPagPartAperte()),
      dxMemDataAnagrMancanti(tableDxMemDataAnagrMancanti()),
      IBDataSetExport(tableIBDataSetExport()), dxMemDataCodFisc(tableDxMemDataCodFisc()) {}

// All 57 staging fields are looked up once. Each TField keeps the table and the field's index, so
// later reads follow whatever row is current, or the row being written. The table must outlive
// this struct.
CampiStaging::CampiStaging(TMemTable& IBDataSetExport)
    : CODICE_CLIENTE(IBDataSetExport.FieldByName("CODICE_CLIENTE")),
      NUMERO_CARTELLA(IBDataSetExport.FieldByName("NUMERO_CARTELLA")),
      AUTOID(IBDataSetExport.FieldByName("AUTOID")), TIPO(IBDataSetExport.FieldByName("TIPO")),
      NUMERO(IBDataSetExport.FieldByName("NUMERO")), DATA(IBDataSetExport.FieldByName("DATA")),
      IMPORTO(IBDataSetExport.FieldByName("IMPORTO")),
      DESCRIZIONE(IBDataSetExport.FieldByName("DESCRIZIONE")),
      DOTTORE(IBDataSetExport.FieldByName("DOTTORE")),
      IMPORTO_TASSE(IBDataSetExport.FieldByName("IMPORTO_TASSE")),
      DATASCAD(IBDataSetExport.FieldByName("DATASCAD")),
      CONTO(IBDataSetExport.FieldByName("CONTO")),
      DESCRMOV(IBDataSetExport.FieldByName("DESCRMOV")),
      IMPORTOIVA(IBDataSetExport.FieldByName("IMPORTOIVA")),
      IMPORTORA(IBDataSetExport.FieldByName("IMPORTORA")),
      PAGATO(IBDataSetExport.FieldByName("PAGATO")),
      INSCADENZA(IBDataSetExport.FieldByName("INSCADENZA")),
      CONIVA(IBDataSetExport.FieldByName("CONIVA")), CONRA(IBDataSetExport.FieldByName("CONRA")),
      SUFFISSO(IBDataSetExport.FieldByName("SUFFISSO")),
      INTESTAZIONE(IBDataSetExport.FieldByName("INTESTAZIONE")),
      COGNOME(IBDataSetExport.FieldByName("COGNOME")), NOME(IBDataSetExport.FieldByName("NOME")),
      INDIRIZZO(IBDataSetExport.FieldByName("INDIRIZZO")),
      CITTA(IBDataSetExport.FieldByName("CITTA")), CAP(IBDataSetExport.FieldByName("CAP")),
      PROVINCIA(IBDataSetExport.FieldByName("PROVINCIA")), CF(IBDataSetExport.FieldByName("CF")),
      PARENTELA(IBDataSetExport.FieldByName("PARENTELA")),
      TIPOPAG(IBDataSetExport.FieldByName("TIPOPAG")),
      DESCRPAG(IBDataSetExport.FieldByName("DESCRPAG")),
      COMPFAT(IBDataSetExport.FieldByName("COMPFAT")),
      TIPOFAT(IBDataSetExport.FieldByName("TIPOFAT")),
      CASSA_BANCA(IBDataSetExport.FieldByName("CASSA_BANCA")),
      BANCA_DI_GIRO(IBDataSetExport.FieldByName("BANCA_DI_GIRO")),
      IMPORTOCONV(IBDataSetExport.FieldByName("IMPORTOCONV")),
      APICE(IBDataSetExport.FieldByName("APICE")),
      STUDISETT(IBDataSetExport.FieldByName("STUDISETT")),
      IMPORTO_ARROT(IBDataSetExport.FieldByName("IMPORTO_ARROT")),
      SPESOMETRO(IBDataSetExport.FieldByName("SPESOMETRO")),
      SALDATA_STESSO_ANNO(IBDataSetExport.FieldByName("SALDATA_STESSO_ANNO")),
      CONVENZIONATO(IBDataSetExport.FieldByName("CONVENZIONATO")),
      CF_AN(IBDataSetExport.FieldByName("CF_AN")), CODCLI(IBDataSetExport.FieldByName("CODCLI")),
      COG_AN(IBDataSetExport.FieldByName("COG_AN")), NOM_AN(IBDataSetExport.FieldByName("NOM_AN")),
      CONV_AN(IBDataSetExport.FieldByName("CONV_AN")), SESSO(IBDataSetExport.FieldByName("SESSO")),
      DATA_DI_NASCITA(IBDataSetExport.FieldByName("DATA_DI_NASCITA")),
      NATO_A(IBDataSetExport.FieldByName("NATO_A")),
      PROV_NASCITA(IBDataSetExport.FieldByName("PROV_NASCITA")),
      TELEFONO(IBDataSetExport.FieldByName("TELEFONO")),
      TELCELL(IBDataSetExport.FieldByName("TELCELL")), FAX(IBDataSetExport.FieldByName("FAX")),
      EMAIL(IBDataSetExport.FieldByName("EMAIL")),
      CF_QUINTOR(IBDataSetExport.FieldByName("CF_QUINTOR")),
      PIVA(IBDataSetExport.FieldByName("PIVA")) {}

// Binds the 18 fiscal-code fields. PRVINCIA has to match the definition's spelling, or the lookup
// fails.
CampiCodiceFiscale::CampiCodiceFiscale(TMemTable& dxMemDataCodFisc)
    : CODICE_CLIENTE(dxMemDataCodFisc.FieldByName("CODICE_CLIENTE")),
      NUMERO_CARTELLA(dxMemDataCodFisc.FieldByName("NUMERO_CARTELLA")),
      AUTOID(dxMemDataCodFisc.FieldByName("AUTOID")), TIPO(dxMemDataCodFisc.FieldByName("TIPO")),
      NUMERO(dxMemDataCodFisc.FieldByName("NUMERO")), DATA(dxMemDataCodFisc.FieldByName("DATA")),
      IMPORTO(dxMemDataCodFisc.FieldByName("IMPORTO")),
      COGNOME(dxMemDataCodFisc.FieldByName("COGNOME")), NOME(dxMemDataCodFisc.FieldByName("NOME")),
      CF(dxMemDataCodFisc.FieldByName("CF")), CF_AN(dxMemDataCodFisc.FieldByName("CF_AN")),
      CODCLI(dxMemDataCodFisc.FieldByName("CODCLI")),
      COG_AN(dxMemDataCodFisc.FieldByName("COG_AN")),
      NOM_AN(dxMemDataCodFisc.FieldByName("NOM_AN")), CITTA(dxMemDataCodFisc.FieldByName("CITTA")),
      INDIRIZZO(dxMemDataCodFisc.FieldByName("INDIRIZZO")),
      CAP(dxMemDataCodFisc.FieldByName("CAP")), PRVINCIA(dxMemDataCodFisc.FieldByName("PRVINCIA")) {
}

// Binds all 20 registry fields, including dbindex, which is read when the same code turns up from
// another database.
CampiAnagrafica::CampiAnagrafica(TMemTable& dxMemDataAnagr)
    : Cognome(dxMemDataAnagr.FieldByName("Cognome")), Nome(dxMemDataAnagr.FieldByName("Nome")),
      cf(dxMemDataAnagr.FieldByName("cf")), indirizzo(dxMemDataAnagr.FieldByName("indirizzo")),
      cap(dxMemDataAnagr.FieldByName("cap")), citta(dxMemDataAnagr.FieldByName("citta")),
      provincia(dxMemDataAnagr.FieldByName("provincia")),
      codcli(dxMemDataAnagr.FieldByName("codcli")),
      codice_cliente(dxMemDataAnagr.FieldByName("codice_cliente")),
      DATA_DI_NASCITA(dxMemDataAnagr.FieldByName("DATA_DI_NASCITA")),
      NATO_A(dxMemDataAnagr.FieldByName("NATO_A")), SESSO(dxMemDataAnagr.FieldByName("SESSO")),
      PROV_NASCITA(dxMemDataAnagr.FieldByName("PROV_NASCITA")),
      TELEFONO(dxMemDataAnagr.FieldByName("TELEFONO")),
      TELCELL(dxMemDataAnagr.FieldByName("TELCELL")), FAX(dxMemDataAnagr.FieldByName("FAX")),
      EMAIL(dxMemDataAnagr.FieldByName("EMAIL")),
      CF_QUINTOR(dxMemDataAnagr.FieldByName("CF_QUINTOR")),
      ente(dxMemDataAnagr.FieldByName("ente")), dbindex(dxMemDataAnagr.FieldByName("dbindex")) {}

// Binds the seven fields of the missing-registry table, whose provincia is narrower than the
// registry's.
CampiAnagraficaMancante::CampiAnagraficaMancante(TMemTable& dxMemDataAnagrMancanti)
    : Cognome(dxMemDataAnagrMancanti.FieldByName("Cognome")),
      Nome(dxMemDataAnagrMancanti.FieldByName("Nome")),
      cf(dxMemDataAnagrMancanti.FieldByName("cf")),
      indirizzo(dxMemDataAnagrMancanti.FieldByName("indirizzo")),
      cap(dxMemDataAnagrMancanti.FieldByName("cap")),
      citta(dxMemDataAnagrMancanti.FieldByName("citta")),
      provincia(dxMemDataAnagrMancanti.FieldByName("provincia")) {}

// Binds all 22 invoice fields by name, so their order in the definition does not matter here.
CampiFatture::CampiFatture(TMemTable& dxMemDataFatture)
    : Esercizio(dxMemDataFatture.FieldByName("Esercizio")),
      data(dxMemDataFatture.FieldByName("data")), numero(dxMemDataFatture.FieldByName("numero")),
      descrizione(dxMemDataFatture.FieldByName("descrizione")),
      partita(dxMemDataFatture.FieldByName("partita")),
      Cognome(dxMemDataFatture.FieldByName("Cognome")), nome(dxMemDataFatture.FieldByName("nome")),
      codcli(dxMemDataFatture.FieldByName("codcli")),
      descrizione2(dxMemDataFatture.FieldByName("descrizione2")),
      codice_cliente(dxMemDataFatture.FieldByName("codice_cliente")),
      numero_cartella(dxMemDataFatture.FieldByName("numero_cartella")),
      ImportoRA(dxMemDataFatture.FieldByName("ImportoRA")),
      ImportoIVA(dxMemDataFatture.FieldByName("ImportoIVA")),
      Totale(dxMemDataFatture.FieldByName("Totale")), Bollo(dxMemDataFatture.FieldByName("Bollo")),
      Importo(dxMemDataFatture.FieldByName("Importo")),
      Convenzione(dxMemDataFatture.FieldByName("Convenzione")),
      ConvenzioneAn(dxMemDataFatture.FieldByName("ConvenzioneAn")),
      TipoPag(dxMemDataFatture.FieldByName("TipoPag")),
      TipoPagLedrix(dxMemDataFatture.FieldByName("TipoPagLedrix")),
      ente(dxMemDataFatture.FieldByName("ente")), dbindex(dxMemDataFatture.FieldByName("dbindex")) {
}

// Binds the 20 deposit fields, including dbindex, which ties a deposit to the database it was read
// from.
CampiDepositi::CampiDepositi(TMemTable& dxMemDataDepositi)
    : Esercizio(dxMemDataDepositi.FieldByName("Esercizio")),
      data(dxMemDataDepositi.FieldByName("data")), numero(dxMemDataDepositi.FieldByName("numero")),
      descrizione(dxMemDataDepositi.FieldByName("descrizione")),
      partita(dxMemDataDepositi.FieldByName("partita")),
      Cognome(dxMemDataDepositi.FieldByName("Cognome")),
      nome(dxMemDataDepositi.FieldByName("nome")), codcli(dxMemDataDepositi.FieldByName("codcli")),
      descrizione2(dxMemDataDepositi.FieldByName("descrizione2")),
      codice_cliente(dxMemDataDepositi.FieldByName("codice_cliente")),
      tipopag(dxMemDataDepositi.FieldByName("tipopag")),
      tipopagledrix(dxMemDataDepositi.FieldByName("tipopagledrix")),
      descrpag(dxMemDataDepositi.FieldByName("descrpag")),
      AUTOID(dxMemDataDepositi.FieldByName("AUTOID")),
      numerocart(dxMemDataDepositi.FieldByName("numerocart")),
      ccli(dxMemDataDepositi.FieldByName("ccli")), Totale(dxMemDataDepositi.FieldByName("Totale")),
      Bollo(dxMemDataDepositi.FieldByName("Bollo")),
      Importo(dxMemDataDepositi.FieldByName("Importo")),
      dbindex(dxMemDataDepositi.FieldByName("dbindex")) {}

// Binds the payments table under the name CampiIncassi, all 24 of its fields.
CampiIncassi::CampiIncassi(TMemTable& dxMemDataPagamenti)
    : Esercizio(dxMemDataPagamenti.FieldByName("Esercizio")),
      data(dxMemDataPagamenti.FieldByName("data")),
      numero(dxMemDataPagamenti.FieldByName("numero")),
      descrizione(dxMemDataPagamenti.FieldByName("descrizione")),
      partita(dxMemDataPagamenti.FieldByName("partita")),
      datapartita(dxMemDataPagamenti.FieldByName("datapartita")),
      Cognome(dxMemDataPagamenti.FieldByName("Cognome")),
      nome(dxMemDataPagamenti.FieldByName("nome")),
      codcli(dxMemDataPagamenti.FieldByName("codcli")),
      descrizione2(dxMemDataPagamenti.FieldByName("descrizione2")),
      codice_cliente(dxMemDataPagamenti.FieldByName("codice_cliente")),
      tipopag(dxMemDataPagamenti.FieldByName("tipopag")),
      descrpag(dxMemDataPagamenti.FieldByName("descrpag")),
      TIPOPAGLEDRIX(dxMemDataPagamenti.FieldByName("TIPOPAGLEDRIX")),
      autoid(dxMemDataPagamenti.FieldByName("autoid")),
      numero_cartella(dxMemDataPagamenti.FieldByName("numero_cartella")),
      ImportoRA(dxMemDataPagamenti.FieldByName("ImportoRA")),
      ImportoIVA(dxMemDataPagamenti.FieldByName("ImportoIVA")),
      Totale(dxMemDataPagamenti.FieldByName("Totale")),
      Importo(dxMemDataPagamenti.FieldByName("Importo")),
      Bollo(dxMemDataPagamenti.FieldByName("Bollo")), COIN(dxMemDataPagamenti.FieldByName("COIN")),
      ente(dxMemDataPagamenti.FieldByName("ente")),
      dbindex(dxMemDataPagamenti.FieldByName("dbindex")) {}

// Binds the six revenue fields. Data uses the capitalised name the definition gives it.
CampiRicavi::CampiRicavi(TMemTable& dxMemDataRicavi)
    : Esercizio(dxMemDataRicavi.FieldByName("Esercizio")),
      Descrizione(dxMemDataRicavi.FieldByName("Descrizione")),
      Data(dxMemDataRicavi.FieldByName("Data")),
      TotIncassi(dxMemDataRicavi.FieldByName("TotIncassi")),
      numGiorno(dxMemDataRicavi.FieldByName("numGiorno")),
      TotImponibile(dxMemDataRicavi.FieldByName("TotImponibile")) {}

// Binds the 20 open invoice item fields, among them Saldo and datareg, which the invoices table
// does not have.
CampiPartitaAperta::CampiPartitaAperta(TMemTable& dxMemDataFtPartAperte)
    : Esercizio(dxMemDataFtPartAperte.FieldByName("Esercizio")),
      data(dxMemDataFtPartAperte.FieldByName("data")),
      numero(dxMemDataFtPartAperte.FieldByName("numero")),
      descrizione(dxMemDataFtPartAperte.FieldByName("descrizione")),
      partita(dxMemDataFtPartAperte.FieldByName("partita")),
      Cognome(dxMemDataFtPartAperte.FieldByName("Cognome")),
      nome(dxMemDataFtPartAperte.FieldByName("nome")),
      codcli(dxMemDataFtPartAperte.FieldByName("codcli")),
      descrizione2(dxMemDataFtPartAperte.FieldByName("descrizione2")),
      codice_cliente(dxMemDataFtPartAperte.FieldByName("codice_cliente")),
      numero_cartella(dxMemDataFtPartAperte.FieldByName("numero_cartella")),
      ImportoRA(dxMemDataFtPartAperte.FieldByName("ImportoRA")),
      ImportoIVA(dxMemDataFtPartAperte.FieldByName("ImportoIVA")),
      Totale(dxMemDataFtPartAperte.FieldByName("Totale")),
      Bollo(dxMemDataFtPartAperte.FieldByName("Bollo")),
      Importo(dxMemDataFtPartAperte.FieldByName("Importo")),
      Saldo(dxMemDataFtPartAperte.FieldByName("Saldo")),
      datareg(dxMemDataFtPartAperte.FieldByName("datareg")),
      Convenzione(dxMemDataFtPartAperte.FieldByName("Convenzione")),
      ConvenzioneAn(dxMemDataFtPartAperte.FieldByName("ConvenzioneAn")) {}

// Binds the 21 open payment item fields. The amounts follow the definition's Importo, Bollo,
// Totale, ImportoRA, ImportoIVA order.
CampiPagamentoAperto::CampiPagamentoAperto(TMemTable& dxMemDataPagPartAperte)
    : Esercizio(dxMemDataPagPartAperte.FieldByName("Esercizio")),
      data(dxMemDataPagPartAperte.FieldByName("data")),
      numero(dxMemDataPagPartAperte.FieldByName("numero")),
      descrizione(dxMemDataPagPartAperte.FieldByName("descrizione")),
      partita(dxMemDataPagPartAperte.FieldByName("partita")),
      Cognome(dxMemDataPagPartAperte.FieldByName("Cognome")),
      nome(dxMemDataPagPartAperte.FieldByName("nome")),
      codcli(dxMemDataPagPartAperte.FieldByName("codcli")),
      descrizione2(dxMemDataPagPartAperte.FieldByName("descrizione2")),
      codice_cliente(dxMemDataPagPartAperte.FieldByName("codice_cliente")),
      tipopag(dxMemDataPagPartAperte.FieldByName("tipopag")),
      tipopagledrix(dxMemDataPagPartAperte.FieldByName("tipopagledrix")),
      descrpag(dxMemDataPagPartAperte.FieldByName("descrpag")),
      AUTOID(dxMemDataPagPartAperte.FieldByName("AUTOID")),
      numerocart(dxMemDataPagPartAperte.FieldByName("numerocart")),
      ccli(dxMemDataPagPartAperte.FieldByName("ccli")),
      Importo(dxMemDataPagPartAperte.FieldByName("Importo")),
      Bollo(dxMemDataPagPartAperte.FieldByName("Bollo")),
      Totale(dxMemDataPagPartAperte.FieldByName("Totale")),
      ImportoRA(dxMemDataPagPartAperte.FieldByName("ImportoRA")),
      ImportoIVA(dxMemDataPagPartAperte.FieldByName("ImportoIVA")) {}

} // namespace ledrix
