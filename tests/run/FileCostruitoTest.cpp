// An export file as the run builds it: its bytes, its line feeds, its totals and its SHA-256,
// all taken while the bytes are made, agree with what a reader of the file finds.
#include "run/RiepilogoEsportazione.h"

#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ledrix {
namespace {

TEST(FileCostruito, BytesLineFeedsTotalsAndHashAsTheFileHasThem) {
    const struct {
        const char* caso;
        std::vector<std::string> righe; // UTF-8, as the builders give them
        std::string bytes;              // Windows-1252, CR LF
        std::int64_t righeTotali;
    } casi[] = {
        {"nessuna riga", {}, "", 0},
        {"due righe", {"AB", "CD"}, "AB\r\nCD\r\n", 2},
        {"accento", {"Città"}, "Citt\xE0\r\n", 1},
        // A field that holds a line feed: one line of the layout, two for an editor.
        {"a capo in un campo", {"A\nB", "C"}, "A\nB\r\nC\r\n", 2},
    };
    for (const auto& c : casi) {
        Riepilogo r;
        RigheFile righe;
        righe.righe = c.righe;
        const FileCostruito f = aggiungiFile(r, "RAODO_Clienti.txt", TipoFile::Clienti, righe);
        EXPECT_EQ(f.bytes, c.bytes) << c.caso;
        EXPECT_EQ(f.aCapo, std::count(c.bytes.begin(), c.bytes.end(), '\n')) << c.caso;
        ASSERT_EQ(r.file.size(), 1u) << c.caso;
        EXPECT_EQ(r.file[0].sha256, sha256Hex(c.bytes)) << c.caso;
        EXPECT_EQ(r.file[0].totali.righe, c.righeTotali) << c.caso;
        EXPECT_EQ(r.file[0].totali.byte, static_cast<std::int64_t>(c.bytes.size())) << c.caso;
    }
}

} // namespace
} // namespace ledrix
