#pragma once

// Expected lines of the example rows built by ExportFixtures (a middle dot stands for a
// space; conPunti turns it into one).

namespace ledrix::test::esempi {

// customer file, a person (fiscal code of 16 characters)
inline constexpr const char* kClientePersona =
    "RA00001045ESEMPIO/PAZIENTE··············································"
    "········VIA·DEGLI·ESEMPI·1··············································"
    "······20100·····MILANO·····························MI·····0200000000····"
    "········································································"
    "········································································"
    "···········································SMPPZN80A41F205X·············"
    "········································································"
    "··························································1129·········N"
    "19800101FMILANO··································MI";
// customer file, the same customer as a company (VAT number)
inline constexpr const char* kClienteSocieta =
    "RA00001045ESEMPIO·SRL/··················································"
    "········VIA·DEGLI·ESEMPI·1··············································"
    "······20100·····MILANO·····························MI·····0200000000····"
    "········································································"
    "········································································"
    "···········································01234567890··················"
    "········································································"
    "··························································1129·········S"
    "···················································";
// invoice 45: customer movement
inline constexpr const char* kFatturaCliente =
    "0000045COGFT···········RA000010452024030501202403050000045FATTURA·45····"
    "························································000000000012200D"
    "0000045···00120240000045FT·02";
// invoice 45: stamp-duty movement
inline constexpr const char* kFatturaBollo =
    "0000045COGFT·0500502003··········2024030501202403050000045FATTURA·45····"
    "························································000000000000200A"
    "·····························CA596·····202403";
// invoice 45: revenue movement
inline constexpr const char* kFatturaRicavo =
    "0000045COGFT·0100201007··········2024030501202403050000045FATTURA·45····"
    "························································000000000012000A"
    "·······································202403";
// invoice 45: VAT line of the taxable amount
inline constexpr const char* kFatturaIva = "0000045IVA01E10000000000012000+000000000000000+";
// invoice 45: VAT line of the stamp duty
inline constexpr const char* kFatturaIvaBollo = "0000045IVA01IFC000000000000200+000000000000000+";
// deposit 12: receipt, customer
inline constexpr const char* kDepositoR1 =
    "0000002COGRCD··········RA000010452024030501202403050000012ESEMPIO·PAZIEN"
    "TE······················································000000000010200D"
    "0000012···00120240000012FT·02··········202403";
// deposit 12: receipt, stamp duty
inline constexpr const char* kDepositoR2 =
    "0000002COGRCD0500502003··········2024030501202403050000012ESEMPIO·PAZIEN"
    "TE······················································000000000000200A"
    "0000012··········0000000···02CA596·····202403";
// deposit 12: receipt, deposit account
inline constexpr const char* kDepositoR3 =
    "0000002COGRCD0400601004··········2024030501202403050000012ESEMPIO·PAZIEN"
    "TE······················································000000000010000A"
    "0000012···00000000000000···02··········202403";
// deposit 12: collection, customer
inline constexpr const char* kDepositoC4 =
    "0000002COGIRD··········RA000010452024030501202403050000012INCASSO·DEPOSI"
    "TO·12···················································000000000010200A"
    "··········00120240000012FT·02··········202403";
// deposit 12: collection, payment account
inline constexpr const char* kDepositoC5 =
    "0000002COGIRDD00020··············2024030501202403050000012INCASSO·DEPOSI"
    "TO·12···················································000000000010200D"
    "··········00000000000000···02··········202403";
// payment of invoice 45: customer line
inline constexpr const char* kIncassoCliente =
    "0000002COGINC··········RA000010452024032001202403200000045PAGAMENTO·FATT"
    "URA·45··················································000000000012200A"
    "·············20240000045FT·02";
// payment of invoice 45: payment-account line
inline constexpr const char* kIncassoConto =
    "0000002COGINCD00020··············2024032001202403200000045PAGAMENTO·FATT"
    "URA·45··················································000000000012200D"
    "·····························CA112905··202403";
// revenue of 5 March 2024: total line
inline constexpr const char* kRicaviTotale =
    "0000065COGRIC0100201007··········2024030501202403050000001TOTALI········"
    "························································000000000035050D"
    "0000000······0000······················202403";
// revenue of 5 March 2024: revenue line
inline constexpr const char* kRicaviRicavo =
    "0000065COGRIC0100201008··········2024030501202403050000001Studi·medici·o"
    "dontoiatria·············································000000000035050A"
    "0000000······0000············CA112004··202403";

} // namespace ledrix::test::esempi
