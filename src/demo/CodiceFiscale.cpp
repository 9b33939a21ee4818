/*
 * Computes the Italian fiscal code and the VAT number check digit. CalcolaCodiceFiscale reduces
 * both names to plain capital letters and splits them into consonants and vowels, padding short
 * results with X. It then appends the date part and the birthplace code, and ends with
 * CarattereControllo over the fifteen characters built so far.
 */
#include "demo/CodiceFiscale.h"

#include "platform/Utf8.h"

#include <cstdio>

namespace ledrix::demo {

namespace {

// Upper-case letters A-Z only; accented Latin letters lose their accent.
std::string lettere(std::string_view utf8) {
    std::string out;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = Utf8Next(utf8, pos);
        // Code points U+00C0 to U+00FF index a 64-character table; entries that are not letters
        // make the character drop out below.
        if (c >= 0xC0 && c <= 0xFF) {
            static constexpr std::string_view base = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY**"
                                                     "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY*Y";
            c = static_cast<unsigned char>(base[c - 0xC0]);
        }
        if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c);
    }
    return out;
}

bool vocale(char c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

void separa(const std::string& s, std::string& consonanti, std::string& vocali) {
    for (char c : s)
        (vocale(c) ? vocali : consonanti) += c;
}

// Pads with X and keeps three letters: "RSSOI" gives "RSS", "O" gives "OXX".
std::string treLettere(std::string s) {
    s += "XXX";
    return s.substr(0, 3);
}

} // namespace

char CarattereControllo(std::string_view primi15) {
    // Values of the characters in odd positions (1st, 3rd ...), for 0-9 and A-Z alike.
    static constexpr int dispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                        20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (std::size_t i = 0; i < primi15.size() && i < 15; ++i) {
        const char c = primi15[i];
        // Digits and letters share values, so '3' and 'D' both count 3. Even indices, the odd
        // positions, go through the table; the others add the value itself.
        const int v = (c >= '0' && c <= '9') ? c - '0' : c - 'A';
        somma += (i % 2 == 0) ? dispari[v] : v;
    }
    return static_cast<char>('A' + somma % 26);
}

std::string CalcolaCodiceFiscale(std::string_view cognome, std::string_view nome, bool femmina,
                                 int anno, int mese, int giorno, std::string_view codiceCatastale) {
    std::string cons, voc;
    separa(lettere(cognome), cons, voc);
    std::string cf = treLettere(cons + voc);

    cons.clear();
    voc.clear();
    separa(lettere(nome), cons, voc);
    // A first name with four or more consonants takes the first, third and fourth: GIANFRANCO,
    // with consonants GNFRNC, gives GFR.
    if (cons.size() >= 4)
        cf += std::string{cons[0], cons[2], cons[3]};
    else
        cf += treLettere(cons + voc);

    static constexpr char mesi[] = "ABCDEHLMPRST";
    char data[8];
    // Year 1985, month 3, day 5 and femmina give "85C45": the last two year digits, the third
    // month letter, then the day plus 40.
    std::snprintf(data, sizeof data, "%02d%c%02d", anno % 100, mesi[(mese - 1) % 12],
                  giorno + (femmina ? 40 : 0));
    cf += data;
    cf += codiceCatastale;
    cf += CarattereControllo(cf);
    return cf;
}

std::string PartitaIva(std::string_view primi10) {
    int somma = 0;
    for (std::size_t i = 0; i < 10 && i < primi10.size(); ++i) {
        int d = primi10[i] - '0';
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        somma += d;
    }
    // Digits at odd indices are doubled, minus 9 when above 9. A digit sum of 27 gives check digit
    // 3; a sum of 30 gives 0.
    return std::string(primi10.substr(0, 10)) + static_cast<char>('0' + (10 - somma % 10) % 10);
}

} // namespace ledrix::demo
