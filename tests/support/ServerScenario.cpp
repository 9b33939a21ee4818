#include "support/ServerScenario.h"

#include "platform/IniFile.h"

namespace ledrix::test {

namespace fs = std::filesystem;

// Helpers that let a practice database go through the test server: its "host:path" name, file
// permissions for the server's own user, an export section, and a config.ini login after which the
// data module is rebuilt.
std::string alServer(const Pratica& p) {
    return serverHost() + ":" + serverPath(p.file());
}

void apriAlServer(const Pratica& p) {
    // Replaces the file's permission bits with read and write for owner, group and others.
    fs::permissions(p.file(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
}

std::string esportaIn(const fs::path& out) {
    return "[Generale]\nCartellaSalvataggio=" + out.string() + "\nCreaSottocartelle=0\n";
}

void loginDelServer(Estrazione& e,
                    const std::vector<std::pair<std::string, std::string>>& database) {
    IniFile ini = IniFile::load(e.configIni);
    ini.WriteString("Database", "pwd", serverLogin().password);
    for (const auto& [chiave, valore] : database)
        ini.WriteString("Database", chiave, valore);
    ini.save(e.configIni);
    // The old module is destroyed before the new one is built on the rewritten config.ini.
    e.dm.reset();
    e.dm = std::make_unique<TDataModule1>(e.configIni, e.op);
}

} // namespace ledrix::test
