#pragma once

#include "firebird/Firebird.h"

#include <string>
#include <vector>

namespace ledrix {

class Operator;
class TMemTable;

// A fiscal code on two master records of one database: the movements of the second patient
// would be booked to the customer of the first, who may never appear in the export. Found in
// the staging rows as movements that carry their own patient's code (CF equal to CF_AN) and
// yet link to another master record (CODCLI other than CODICE_CLIENTE); a parent's code on a
// child's movement is not the child's own and stays legitimate. The operator is asked
// (Lacuna::CodiciFiscaliDoppi); No throws EDatiDaCorreggere naming both patients, Yes adds
// the movements to `avvisi`. `luogo` names the database.
void controllaCodiciFiscaliDoppi(TMemTable& staging, FbConnection& db, FbTransaction& tr,
                                 Operator& op, const std::string& luogo,
                                 std::vector<std::string>& avvisi);

} // namespace ledrix
