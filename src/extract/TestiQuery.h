#pragma once

namespace ledrix::sql {

// Movements of the period, each joined to its patient's master record; CODCLI is the first
// master record whose fiscal code equals the movement's.
inline constexpr const char* Movimenti =
    "select contab.*,anagrafica.COGNOME as COG_AN,anagrafica.NOME as NOM_AN "
    ",anagrafica.cf as CF_AN,anagrafica.cf_quintor as CF_QUINTOR, (select first 1  "
    "codice_cliente from anagrafica where anagrafica.cf= contab.cf )as codcli, "
    "anagrafica.telefono,anagrafica.telcell,anagrafica.fax,anagrafica.email from "
    "contab,anagrafica where contab.codice_cliente=anagrafica.codice_cliente and  tipo in "
    "(0,1,12) and data between :Data1 and  :Data2";

// Movements of the period with or without a master record: more than the movements' join
// read means that some have none.
inline constexpr const char* ContaMovimenti =
    "select count(*) from contab where tipo in (0,1,12) and data between :Data1 and :Data2";

// Movements of the period that the movements' join leaves out: their patient has no master
// record. Deposits without a number are not exported anyway.
inline constexpr const char* MovimentiSenzaAnagrafica =
    "select CODICE_CLIENTE,NUMERO_CARTELLA,TIPO,NUMERO,DATA,IMPORTO,COGNOME,NOME from contab "
    "where tipo in (0,1,12) and data between :Data1 and :Data2 and not (tipo = 12 and (numero "
    "is null or numero = '')) and not exists (select 1 from anagrafica where "
    "anagrafica.codice_cliente = contab.codice_cliente) order by data,codice_cliente,autoid";

// The names of one master record.
inline constexpr const char* NomePaziente =
    "select COGNOME, NOME from anagrafica where CODICE_CLIENTE = :CODICE";

inline constexpr const char* PagamentiSenzaNumero =
    "select count(autoid) from contab where (numero is null or numero ='') and tipo=0 and data "
    "between :Data1 and  :Data2";

inline constexpr const char* LookupFattura =
    "Select data,cognome,nome from contab where CODICE_CLIENTE=:CODICE_CLIENTE and "
    "NUMERO_CARTELLA=:NUMERO_CARTELLA and NUMERO=:NUMERO and tipo = 1";

// The invoice of the patient file whose number has leading zeros ("0042" for 42).
inline constexpr const char* FatturaConZeri =
    "Select first 1 data,cognome,nome from contab where CODICE_CLIENTE=:CODICE_CLIENTE and "
    "NUMERO_CARTELLA=:NUMERO_CARTELLA and tipo = 1 and NUMERO starting with '0' and "
    "trim(leading '0' from trim(NUMERO))=:NUMERO";

// Whether the patient has an invoice of that number in any of his files: a receipt whose
// invoice the lookup does not find may still belong to one (another file, another customer).
inline constexpr const char* FatturaDelPaziente =
    "Select first 1 NUMERO from contab where CODICE_CLIENTE=:CODICE_CLIENTE and tipo = 1 and "
    "(NUMERO=:NUMERO or NUMERO=:NUMERO_TESTO)";

inline constexpr const char* Saldo =
    "Select Sum(IMPORTO)as TOTIMPORTO,Sum(IMPORTO_TASSE)as TOTBOLLO from contab where "
    "CODICE_CLIENTE=:CODICE_CLIENTE and NUMERO_CARTELLA=:NUMERO_CARTELLA and NUMERO=:NUMERO "
    "and tipo = 0 and data <= :D2";

inline constexpr const char* Pagamenti =
    "Select * from contab where CODICE_CLIENTE=:CODICE_CLIENTE and "
    "NUMERO_CARTELLA=:NUMERO_CARTELLA and NUMERO=:NUMERO and tipo = 0 and data <= :D2 order "
    "by data";

inline constexpr const char* RicaviFatture =
    "select data,sum(importo)As TotImponibile from contab where data between  :Data1 and  "
    ":Data2 and importo >0  and tipo =1 group by data";

inline constexpr const char* RicaviPrestazioni =
    "select datafatto as data, coalesce(sum(prezzosc),0)As TotImponibile from clinica where "
    "datafatto between  :Data1 and  :Data2 and fatto ='1' and stato = 0 group by datafatto";

inline constexpr const char* RicaviNoteCredito =
    "select data,sum(importo)As TotImponibile from contab where data between  :Data1 and  "
    ":Data2 and importo <0  and tipo =1 group by data";

inline constexpr const char* Comuni = "select * from COMUNI";

// The database file as the engine that opened it names it, and when the database was made:
// one database reached under two names gives the same pair.
inline constexpr const char* IdentitaDatabase =
    "select MON$DATABASE_NAME, MON$CREATION_DATE from MON$DATABASE";

} // namespace ledrix::sql
