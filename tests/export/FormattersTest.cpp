/*
 * Checks the fixed-width formatters used for export records, comparing each against an expected
 * text in one table of cases. FormattaCampo fits a text to a width in characters, not bytes,
 * padding on the side its flag says and cutting from the end. FormattaNumero pads digits with
 * zeros. FormattaImporto writes the absolute amount, truncated to the chosen decimals, in a fixed
 * count of digits, then appends a sign text. The date helpers write year-month-day and
 * day-month-year digits. An amount too large for its digits throws an Error that names it.
 */
#include "export/Formatters.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ledrix {
namespace {

// "·" in the expected texts stands for a space, as in the worked examples.
std::string dots(std::string s) {
    // "·" is more than one byte in UTF-8, so its own byte length is what gets replaced.
    for (std::size_t p; (p = s.find("·")) != std::string::npos;)
        s.replace(p, std::string("·").size(), " ");
    return s;
}

Currency amount(const char* text) {
    // "-1234.5678" exactly, without going through a double.
    std::string s = text;
    const bool neg = s.front() == '-';
    if (neg)
        s.erase(0, 1);
    const auto dot = s.find('.');
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    // Shorter fractions are padded and longer ones cut to four digits, so "45.5" gives 5000 and
    // "10.999" gives 9990, a raw value of 109990.
    frac.resize(4, '0');
    // With no dot, substr(0, npos) takes the whole text and the fraction is 0000.
    const std::int64_t raw = std::stoll(s.substr(0, dot)) * 10000 + std::stoll(frac);
    return Currency::fromRaw(neg ? -raw : raw);
}

struct Case {
    const char* call;
    std::function<std::string()> run;
    const char* expected;
};

TEST(Formatters, WorkedExamplesAndEdgeCases) {
    // FormattaCampo takes width, text, pad and a right-align flag. FormattaImporto takes integer
    // digits, decimal digits and a sign text: 13 plus 2 digits, so 122.00 gives 12200 padded to
    // fifteen digits, followed by the sign.
    const Case cases[] = {
        // Worked examples.
        {"Campo 10 RA1045 space left", [] { return FormattaCampo(10, "RA1045", ' ', false); },
         "RA1045····"},
        {"Campo 7 45 zero right", [] { return FormattaCampo(7, "45", '0', true); }, "0000045"},
        {"Campo 2 01 zero right", [] { return FormattaCampo(2, "01", '0', true); }, "01"},
        {"Campo 3 IES10 zero right", [] { return FormattaCampo(3, "IES10", '0', true); }, "IES"},
        {"Campo 4 ABCDEF space left", [] { return FormattaCampo(4, "ABCDEF", ' ', false); },
         "ABCD"},
        {"Campo 5 empty space left", [] { return FormattaCampo(5, "", ' ', false); }, "·····"},
        {"Numero empty 7 right", [] { return FormattaNumero("", 7, true); }, "0000000"},
        {"Numero 5 2 left", [] { return FormattaNumero("5", 2, false); }, "50"},
        {"Numero 123 13 right", [] { return FormattaNumero("123", 13, true); }, "0000000000123"},
        {"Importo 122.00 D", [] { return FormattaImporto(amount("122.00"), 13, 2, "D"); },
         "000000000012200D"},
        {"Importo -45.50 A", [] { return FormattaImporto(amount("-45.50"), 13, 2, "A"); },
         "000000000004550A"},
        {"Importo 0 +", [] { return FormattaImporto(amount("0"), 13, 2, "+"); },
         "000000000000000+"},
        {"Importo 1234.5678 -", [] { return FormattaImporto(amount("1234.5678"), 13, 2, "-"); },
         "000000000123456-"},
        {"Importo 0.05 D", [] { return FormattaImporto(amount("0.05"), 13, 2, "D"); },
         "000000000000005D"},
        {"Importo 0.0001 A", [] { return FormattaImporto(amount("0.0001"), 13, 2, "A"); },
         "000000000000000A"},
        {"AAAAMMGG 31/12/1999", [] { return DataAAAAMMGG(TDateTime::fromDate(1999, 12, 31)); },
         "19991231"},
        {"GGMMAA 31/12/1999", [] { return DataGGMMAA(TDateTime::fromDate(1999, 12, 31)); },
         "311299"},
        // Edge cases.
        {"Campo 2 123 zero right", [] { return FormattaCampo(2, "123", '0', true); }, "12"},
        {"Campo exact width", [] { return FormattaCampo(6, "RA1045", ' ', true); }, "RA1045"},
        {"Campo counts characters", [] { return FormattaCampo(6, "Città", ' ', false); }, "Città·"},
        {"Campo cuts characters", [] { return FormattaCampo(3, "€àè€", ' ', false); }, "€àè"},
        {"Campo right non-ASCII", [] { return FormattaCampo(4, "è", '0', true); }, "000è"},
        {"Importo 0 D", [] { return FormattaImporto(amount("0"), 13, 2, "D"); },
         "000000000000000D"},
        {"Importo 10.999 truncated", [] { return FormattaImporto(amount("10.999"), 13, 2, ""); },
         "000000000001099"},
        {"Importo 0.0099 below cent", [] { return FormattaImporto(amount("0.0099"), 13, 2, "A"); },
         "000000000000000A"},
        {"Importo 7 whole", [] { return FormattaImporto(amount("7"), 13, 2, ""); },
         "000000000000700"},
        {"Importo -7 same digits", [] { return FormattaImporto(amount("-7"), 13, 2, ""); },
         "000000000000700"},
        {"Importo 45.5 one decimal", [] { return FormattaImporto(amount("45.5"), 13, 2, "+"); },
         "000000000004550+"},
        {"Importo above 10^11 exact",
         [] { return FormattaImporto(amount("123456789012.3456"), 13, 2, "D"); },
         "012345678901234D"},
        {"Importo largest fitting",
         [] { return FormattaImporto(amount("-9999999999999.9999"), 13, 2, "A"); },
         "999999999999999A"},
        {"Importo other widths", [] { return FormattaImporto(amount("3.1416"), 3, 4, "|"); },
         "0031416|"},
        {"AAAAMMGG 1/1/2025", [] { return DataAAAAMMGG(TDateTime::fromDate(2025, 1, 1)); },
         "20250101"},
        {"GGMMAA 1/1/2025", [] { return DataGGMMAA(TDateTime::fromDate(2025, 1, 1)); }, "010125"},
        {"GGMMAA 5/3/2024", [] { return DataGGMMAA(TDateTime::fromDate(2024, 3, 5)); }, "050324"},
        {"AAAAMMGG ignores time",
         [] { return DataAAAAMMGG(TDateTime::fromDateTime(2024, 3, 5, 23, 59, 59)); }, "20240305"},
        {"period from AAAAMMGG",
         [] { return DataAAAAMMGG(TDateTime::fromDate(2024, 3, 5)).substr(0, 6); }, "202403"},
        {"AAAAMMGG year 1000", [] { return DataAAAAMMGG(TDateTime::fromDate(1000, 2, 3)); },
         "10000203"},
    };
    // Each case names its call, so a failure shows which one differs.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), dots(c.expected)) << c.call;
}

TEST(Formatters, AmountTooLargeForTheFieldIsAnErrorNamingIt) {
    // Each needs fourteen integer digits or more, one beyond the thirteen allowed; the last is the
    // largest raw value an int64 holds.
    for (const char* text : {"10000000000000", "-10000000000000.5", "922337203685477.5807"}) {
        try {
            FormattaImporto(amount(text), 13, 2, "D");
            ADD_FAILURE() << text << " was formatted";
        } catch (const Error& e) {
            std::string shown = text;
            // The message shows the amount with a comma for the decimal point, so the dot is
            // swapped for a comma when present.
            shown.replace(shown.find('.') == std::string::npos ? shown.size() : shown.find('.'),
                          shown.find('.') == std::string::npos ? 0 : 1,
                          shown.find('.') == std::string::npos ? "" : ",");
            EXPECT_NE(std::string(e.what()).find(shown), std::string::npos) << e.what();
        }
    }
}

TEST(Formatters, MostNegativeAmountDoesNotOverflow) {
    // Its magnitude, 922337203685477.5808, does not fit in an int64, yet with four decimals it
    // must come out as all 19 digits.
    const Currency lowest = Currency::fromRaw(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(FormattaImporto(lowest, 15, 4, "A"), "9223372036854775808A");
}

} // namespace
} // namespace ledrix
