#include "firebird/ErroriDatabase.h"

#include <ibase.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledrix {
namespace {

// The operator's message of an engine error: an Italian lead-in with the advice that fits the
// cause, and the engine's own words only after it. Each case: the codes and text as the
// engine gives them, words the advice must hold, words it must not.
TEST(ErroriDatabase, TheAdviceFitsTheCauseAndTheEngineTextComesAfterIt) {
    const struct {
        std::vector<long> codici;
        const char* testo;
        const char* consiglio;
        const char* mai;
    } casi[] = {
        // The practice's server holds the file: naming the server is the cure, not the
        // password.
        {{isc_already_opened},
         "Database already opened with engine instance, incompatible "
         "with current",
         "aperto dal server Firebird",
         "password"},
        {{isc_io_error, isc_already_opened},
         "I/O error during \"open\" operation for file",
         "aperto dal server Firebird",
         "password"},
        {{isc_instance_conflict},
         "Shared memory area is probably already created by another "
         "engine instance in another Windows session",
         "aperto dal server Firebird",
         "password"},
        {{isc_login}, "Your user name and password are not defined.", "user e pwd", nullptr},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        const EDatabaseError e(c.testo, c.codici, 0);
        const std::string causa = causaErroreDatabase(e);
        EXPECT_NE(causa.find(c.consiglio), std::string::npos) << causa;
        if (c.mai) {
            EXPECT_EQ(causa.find(c.mai), std::string::npos) << causa;
        }
        const std::string messaggio =
            erroreConLuogo("Database «Studio» (C:\\Studio\\PAZIENTI.GDB)", e).what();
        EXPECT_EQ(messaggio, "Database «Studio» (C:\\Studio\\PAZIENTI.GDB): " + causa +
                                 ". Dettagli: " + c.testo);
    }
}

} // namespace
} // namespace ledrix
