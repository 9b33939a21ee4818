#pragma once

#include "tables/MemTable.h"

#include <vector>

namespace ledrix {

// Definitions of the working tables that the data module owns: fields after RecId, in order,
// with type and width, and the sort field.
TableDef tableDxMemDataAnagr();
TableDef tableDxMemDataFatture();
TableDef tableDxMemDataDepositi();
TableDef tableDxMemDataPagamenti();
TableDef tableDxMemDataRicavi();
TableDef tableDxMemDataFtPartAperte();
TableDef tableDxMemDataPagPartAperte();
TableDef tableDxMemDataAnagrMancanti();
TableDef tableIBDataSetExport();
TableDef tableDxMemDataCodFisc();

// All of them, in the order above.
std::vector<TableDef> allWorkingTables();

// The working tables of one run, each built from its definition above: the extraction fills
// them, the grid shows and edits them, the export writes its files from them. They stay where
// they are for their whole life (the grid and the bound fields point at them).
struct TabelleDiLavoro {
    TabelleDiLavoro();
    TabelleDiLavoro(const TabelleDiLavoro&) = delete;
    TabelleDiLavoro& operator=(const TabelleDiLavoro&) = delete;

    TMemTable dxMemDataAnagr;
    TMemTable dxMemDataFatture;
    TMemTable dxMemDataDepositi;
    TMemTable dxMemDataPagamenti;
    TMemTable dxMemDataRicavi;
    TMemTable dxMemDataFtPartAperte;
    TMemTable dxMemDataPagPartAperte;
    TMemTable dxMemDataAnagrMancanti;
    // The staging table: the movements of the database being read, as the query gave them.
    TMemTable IBDataSetExport;
    // The fiscal-code list of the database being read.
    TMemTable dxMemDataCodFisc;
};

// The fields of each working table, all of them in the definition's order, bound by name
// once: each member reads and writes the table's current row (the row being appended while
// one is). Bound on a table whose definition lacks a field, the constructor throws.

// The staging row: the movement as the query gave it, before it is split.
struct CampiStaging {
    explicit CampiStaging(TMemTable& IBDataSetExport);
    TField CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID, TIPO, NUMERO, DATA, IMPORTO, DESCRIZIONE,
        DOTTORE, IMPORTO_TASSE, DATASCAD, CONTO, DESCRMOV, IMPORTOIVA, IMPORTORA, PAGATO,
        INSCADENZA, CONIVA, CONRA, SUFFISSO, INTESTAZIONE, COGNOME, NOME, INDIRIZZO, CITTA, CAP,
        PROVINCIA, CF, PARENTELA, TIPOPAG, DESCRPAG, COMPFAT, TIPOFAT, CASSA_BANCA, BANCA_DI_GIRO,
        IMPORTOCONV, APICE, STUDISETT, IMPORTO_ARROT, SPESOMETRO, SALDATA_STESSO_ANNO,
        CONVENZIONATO, CF_AN, CODCLI, COG_AN, NOM_AN, CONV_AN, SESSO, DATA_DI_NASCITA, NATO_A,
        PROV_NASCITA, TELEFONO, TELCELL, FAX, EMAIL, CF_QUINTOR, PIVA;
};

// A row of the fiscal-code list.
struct CampiCodiceFiscale {
    explicit CampiCodiceFiscale(TMemTable& dxMemDataCodFisc);
    TField CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID, TIPO, NUMERO, DATA, IMPORTO, COGNOME, NOME, CF,
        CF_AN, CODCLI, COG_AN, NOM_AN, CITTA, INDIRIZZO, CAP, PRVINCIA;
};

struct CampiAnagrafica {
    explicit CampiAnagrafica(TMemTable& dxMemDataAnagr);
    TField Cognome, Nome, cf, indirizzo, cap, citta, provincia, codcli, codice_cliente,
        DATA_DI_NASCITA, NATO_A, SESSO, PROV_NASCITA, TELEFONO, TELCELL, FAX, EMAIL, CF_QUINTOR,
        ente, dbindex;
};

struct CampiAnagraficaMancante {
    explicit CampiAnagraficaMancante(TMemTable& dxMemDataAnagrMancanti);
    TField Cognome, Nome, cf, indirizzo, cap, citta, provincia;
};

struct CampiFatture {
    explicit CampiFatture(TMemTable& dxMemDataFatture);
    TField Esercizio, data, numero, descrizione, partita, Cognome, nome, codcli, descrizione2,
        codice_cliente, numero_cartella, ImportoRA, ImportoIVA, Totale, Bollo, Importo, Convenzione,
        ConvenzioneAn, TipoPag, TipoPagLedrix, ente, dbindex;
};

struct CampiDepositi {
    explicit CampiDepositi(TMemTable& dxMemDataDepositi);
    TField Esercizio, data, numero, descrizione, partita, Cognome, nome, codcli, descrizione2,
        codice_cliente, tipopag, tipopagledrix, descrpag, AUTOID, numerocart, ccli, Totale, Bollo,
        Importo, dbindex;
};

struct CampiIncassi {
    explicit CampiIncassi(TMemTable& dxMemDataPagamenti);
    TField Esercizio, data, numero, descrizione, partita, datapartita, Cognome, nome, codcli,
        descrizione2, codice_cliente, tipopag, descrpag, TIPOPAGLEDRIX, autoid, numero_cartella,
        ImportoRA, ImportoIVA, Totale, Importo, Bollo, COIN, ente, dbindex;
};

struct CampiRicavi {
    explicit CampiRicavi(TMemTable& dxMemDataRicavi);
    TField Esercizio, Descrizione, Data, TotIncassi, numGiorno, TotImponibile;
};

struct CampiPartitaAperta {
    explicit CampiPartitaAperta(TMemTable& dxMemDataFtPartAperte);
    TField Esercizio, data, numero, descrizione, partita, Cognome, nome, codcli, descrizione2,
        codice_cliente, numero_cartella, ImportoRA, ImportoIVA, Totale, Bollo, Importo, Saldo,
        datareg, Convenzione, ConvenzioneAn;
};

struct CampiPagamentoAperto {
    explicit CampiPagamentoAperto(TMemTable& dxMemDataPagPartAperte);
    TField Esercizio, data, numero, descrizione, partita, Cognome, nome, codcli, descrizione2,
        codice_cliente, tipopag, tipopagledrix, descrpag, AUTOID, numerocart, ccli, Importo, Bollo,
        Totale, ImportoRA, ImportoIVA;
};

} // namespace ledrix
