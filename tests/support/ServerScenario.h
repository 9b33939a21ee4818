#pragma once

// The set-up shared by the tests whose server goes away in the middle of a run: a practice
// database the test server can open, and an extraction through it that exports into a folder
// of the test.
//
//   Pratica p(dir, "a.fdb");
//   ...
//   apriAlServer(p);
//   Estrazione e(dir, {alServer(p)}, esportaIn(out));
//   loginDelServer(e, {{"attesa", "1"}});

#include "support/PraticaScenario.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ledrix::test {

// The practice's name as the test server gives it: "host:path".
std::string alServer(const Pratica& p);

// The server runs as a user of its own: the practice file is made readable and writable to it.
void apriAlServer(const Pratica& p);

// [Generale] lines that send the export into `out` itself, without a dated subfolder.
std::string esportaIn(const std::filesystem::path& out);

// config.ini of `e` gets the server's password and the further [Database] keys; the data
// module is built again on it with `e.op`.
void loginDelServer(Estrazione& e,
                    const std::vector<std::pair<std::string, std::string>>& database = {});

} // namespace ledrix::test
