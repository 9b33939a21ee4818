#pragma once
// The trail of a batch run on standard error: its first and last line, and the messages
// between them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace ledrix::test {

struct Traccia {
    std::string prima, messaggi, ultima;
};

// "10/03/2024 02:30:00 Ledrix Export 1.0.0: "
inline const std::string& oraEVersione() {
    static const std::string r =
        std::string(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d Ledrix Export )") +
        std::regex_replace(LEDRIX_VERSIONE_ATTESA, std::regex(R"(\.)"), R"(\.)") + ": ";
    return r;
}

inline bool primaRiga(const std::string& riga) {
    return std::regex_match(
        riga, std::regex(oraEVersione() + R"(inizio esportazione, config\.ini .+\. Periodo .+\.)"));
}

inline bool ultimaRiga(const std::string& riga) {
    return std::regex_match(riga,
                            std::regex(oraEVersione() + R"(fine esportazione, esito \d: .+\.)"));
}

// `err` split at its first and last line (ended by `fine`), each checked for its form.
inline Traccia traccia(const std::string& err, const std::string& fine = "\n") {
    Traccia t;
    const auto a = err.find(fine);
    const auto b = err.size() >= fine.size() ? err.rfind(fine, err.size() - fine.size() - 1)
                                             : std::string::npos;
    if (a == std::string::npos || b == std::string::npos || b < a ||
        err.compare(err.size() - fine.size(), fine.size(), fine) != 0) {
        ADD_FAILURE() << "no first and last line in:\n" << err;
        return t;
    }
    t.prima = err.substr(0, a);
    t.ultima = err.substr(b + fine.size(), err.size() - b - 2 * fine.size());
    t.messaggi = b > a ? err.substr(a + fine.size(), b - a) : "";
    EXPECT_TRUE(primaRiga(t.prima)) << t.prima;
    EXPECT_TRUE(ultimaRiga(t.ultima)) << t.ultima;
    return t;
}

} // namespace ledrix::test
