// The summary's text: what it tells the accountant, and the control lines read back.
#include "journal/Riepilogo.h"
#include "platform/Sha256.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ledrix {
namespace {

// Builds one summary holding one invoice file drawn from two databases: Studio gives 5 lines at
// 12200 each side, Sede 3 lines at 5000, so the file totals 8 lines and 17200, which the text
// shows as 172,00, and dates held as 20240305 read 05/03/2024.
Riepilogo esempio() {
    Riepilogo r;
    r.data = "05/04/2024";
    r.ora = "10:15:32";
    r.computer = "STUDIO-PC";
    r.utente = "segreteria";
    r.periodoNoto = true;
    r.dal = TDateTime::fromDate(2024, 3, 1);
    r.al = TDateTime::fromDate(2024, 3, 31);
    r.cartella = "/srv/esportazioni/050424/";
    r.prefisso = "RA";
    // The accented name checks that the file bytes carry it as the single Windows-1252 byte 0xE0,
    // which TheFileReadsBack looks for.
    r.database = {{"Studio", "/srv/p.fdb"}, {"Sede Città", "host:/srv/p.fdb"}};
    FileRiepilogo fatture;
    fatture.nome = "RAODO_Fatture.txt";
    fatture.tipo = TipoFile::Fatture;
    fatture.totali.righe = 8;
    fatture.totali.byte = 1000;
    fatture.totali.documenti = 2;
    fatture.totali.dare = 12200 + 5000;
    fatture.totali.avere = 17200;
    fatture.totali.iva = 17200;
    fatture.totali.primoNumero = 45;
    fatture.totali.ultimoNumero = 46;
    fatture.totali.primaData = 20240305;
    fatture.totali.ultimaData = 20240320;
    fatture.totali.documentiPerTipo = {{"FT", 1}, {"NC", 1}};
    // studio starts as a copy of the file totals, so it keeps their documents, numbers and dates,
    // while sede starts from defaults; only lines, debit and credit are then set on each.
    TotaliFile studio = fatture.totali, sede;
    studio.righe = 5;
    studio.dare = studio.avere = 12200;
    sede.righe = 3;
    sede.dare = sede.avere = 5000;
    fatture.perDatabase = {studio, sede};
    // A fingerprint of 64 'c' lets the text be searched for "SHA-256 cccc" and lets the read-back
    // compare it whole.
    fatture.sha256 = std::string(64, 'c');
    r.file = {fatture};
    r.avvisi = {"1 anagrafiche incomplete"};
    return r;
}

// Each fragment must appear somewhere in the text, with its spacing, so the table columns and the
// per-database sections are pinned without fixing the order of the sections.
TEST(Riepilogo, WhatTheAccountantReads) {
    const std::string t = testoRiepilogo(esempio());
    for (const char* parte :
         {"RIEPILOGO ESPORTAZIONE LEDRIX\n",
          "Esportazione del 05/04/2024 alle 10:15:32 (computer STUDIO-PC, utente segreteria)\n",
          "Periodo: dal 01/03/2024 al 31/03/2024\n", "  Sede Città: host:/srv/p.fdb\n",
          "  RAODO_Fatture.txt          8          2             172,00             172,00"
          "             172,00\n",
          "\nDatabase Studio:\n", "\nDatabase Sede Città:\n",
          "  FT              1  RAODO_Fatture.txt\n",
          "  RAODO_Fatture.txt: dal numero 45 al numero 46, dal 05/03/2024 al 20/03/2024\n",
          "Avvisi:\n  - 1 anagrafiche incomplete\n",
          "  RAODO_Fatture.txt: 8 righe, 1000 byte, 2 documenti, dare 172,00, avere 172,00, IVA "
          "172,00, SHA-256 cccc"})
        EXPECT_NE(t.find(parte), std::string::npos) << parte << "\n---\n" << t;
}

// No sum of different files' debits: the summary says whether each file balances.
TEST(Riepilogo, EachFileBalancesOrIsNamed) {
    Riepilogo r = esempio();
    EXPECT_NE(testoRiepilogo(r).find("  Ogni file è in pareggio: dare uguale ad avere.\n"),
              std::string::npos);
    EXPECT_EQ(testoRiepilogo(r).find("Totale"), std::string::npos);
    // One cent less on the credit side, 17200 against 17199, is enough for the file to be named as
    // not balancing.
    r.file[0].totali.avere -= 1;
    EXPECT_NE(testoRiepilogo(r).find("  Non in pareggio: RAODO_Fatture.txt.\n"), std::string::npos);
}

// Numbers start again every year: each year has its range, and in the invoice file the
// numbers missing inside it and those written twice are named.
TEST(Riepilogo, NumbersYearByYear) {
    // Each case gives the numbers seen per year and the fragment expected after the file name;
    // {30, 1} spans 1 to 30, leaving 28 gaps, of which ten are listed and 28 - 10 = 18 are counted
    // as "e altri 18".
    const struct {
        TipoFile tipo;
        std::map<std::int64_t, std::vector<std::int64_t>> numeri;
        const char* riga;
    } casi[] = {
        {TipoFile::Fatture,
         {{2026, {201, 202, 204, 204, 207, 204}}},
         "dal numero 201 al numero 207 (mancano i numeri 203, 205, 206; numeri doppi: 204), "},
        {TipoFile::Fatture, {{2026, {5, 7}}}, "dal numero 5 al numero 7 (manca il numero 6), "},
        {TipoFile::Fatture,
         {{2026, {30, 1}}},
         "dal numero 1 al numero 30 (mancano i numeri 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 e altri "
         "18), "},
        {TipoFile::Fatture,
         {{2025, {178, 180}}, {2026, {1, 2}}},
         "del 2025 dal numero 178 al numero 180 (manca il numero 179), del 2026 dal numero 1 al "
         "numero 2, "},
        {TipoFile::Incassi,
         {{2025, {178, 190}}, {2026, {201, 221}}},
         "fatture pagate del 2025 dal numero 178 al numero 190, del 2026 dal numero 201 al "
         "numero 221, "},
        {TipoFile::Deposito, {{2026, {40, 43}}}, "dal numero 40 al numero 43, "},
    };
    for (const auto& c : casi) {
        Riepilogo r = esempio();
        FileRiepilogo& f = r.file[0];
        f.tipo = c.tipo;
        f.totali.numeriPerAnno = c.numeri;
        // For {30, 1} these fields become 30 and 1, yet the expected line reads from 1 to 30, so
        // the range shown follows the per-year numbers.
        f.totali.primoNumero = c.numeri.begin()->second.front();
        f.totali.ultimoNumero = c.numeri.rbegin()->second.back();
        const std::string atteso =
            "  RAODO_Fatture.txt: " + std::string(c.riga) + "dal 05/03/2024 al 20/03/2024\n";
        const std::string t = testoRiepilogo(r);
        EXPECT_NE(t.find(atteso), std::string::npos) << atteso << "\n---\n" << t;
    }
}

// The file is the same text in Windows-1252 with CR LF, and its control lines read back.
TEST(Riepilogo, TheFileReadsBack) {
    const Riepilogo r = esempio();
    const std::string bytes = bytesRiepilogo(r);
    EXPECT_NE(bytes.find("Sede Citt\xE0: host"), std::string::npos);
    // The first LF must sit right after the first CR, so no line ends in LF alone.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const auto letto = leggiRiepilogo(bytes);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->data, "05/04/2024");
    EXPECT_EQ(letto->ora, "10:15:32");
    EXPECT_EQ(letto->computer, "STUDIO-PC");
    ASSERT_EQ(letto->file.size(), 1u);
    EXPECT_EQ(letto->file[0].nome, "RAODO_Fatture.txt");
    EXPECT_EQ(letto->file[0].totali.righe, 8);
    EXPECT_EQ(letto->file[0].totali.byte, 1000);
    EXPECT_EQ(letto->file[0].totali.dare, 17200);
    EXPECT_EQ(letto->file[0].sha256, std::string(64, 'c'));

    std::string cambiato = bytes;
    // An unreadable line count makes the control lines fail to parse, so the read-back yields
    // nothing.
    cambiato.replace(cambiato.find("8 righe"), 7, "x righe");
    EXPECT_FALSE(leggiRiepilogo(cambiato));
    EXPECT_FALSE(leggiRiepilogo("un altro file\r\n"));

    // Its last line is the fingerprint of every byte before it.
    const std::size_t ultima = bytes.rfind("\r\nControllo del riepilogo: SHA-256 ");
    ASSERT_NE(ultima, std::string::npos);
    EXPECT_EQ(bytes.substr(ultima + 35), sha256Hex(bytes.substr(0, ultima + 2)) + "\r\n");
    EXPECT_EQ(controlloProprio(bytes), ControlloProprio::Valido);
    EXPECT_EQ(controlloProprio(cambiato), ControlloProprio::Alterato);
    // Cutting the last line leaves no fingerprint at all, while the edited copy still carries the
    // old one, which no longer matches.
    EXPECT_EQ(controlloProprio(bytes.substr(0, ultima + 2)), ControlloProprio::Assente);
}

} // namespace
} // namespace ledrix
