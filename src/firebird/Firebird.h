#pragma once

// Thin RAII wrapper over the Firebird client library (fbclient, legacy ISC API).
//
// Objects and their links:
//   FbConnection   one attachment; a database name that is a local path (embedded engine) or
//                  "server:path"; parameters as "name=value" lines (user_name, password,
//                  lc_ctype, sql_role_name, sql_dialect); SQL dialect 1 by default.
//   FbTransaction  one transaction on one connection; its isolation, lock wait and access as
//                  TransactionOptions; a default end action.
//   FbQuery        a prepared SELECT bound to a connection and a transaction; forward-only
//                  cursor; re-opening with new parameter values does not prepare again.
//   FbStatement    a single-use statement: execute, then read the result rows if any.
//
// The objects refer to one another by address, so none of them is copyable or movable: keep
// them as members or in std::unique_ptr. Destroying any of them in any order is safe; the
// survivors forget the destroyed one.
//
// Ending transactions:
// - disconnect() ends every active transaction of the connection by its default end action
//   (commit for Commit/CommitRetaining, rollback otherwise), as the original components did;
//   callers that write commit explicitly after each change anyway.
// - Destructors never commit: an active transaction is rolled back, because destruction also
//   happens while an error unwinds the stack, when committing half-done work would be wrong.
//   All destructors are noexcept and swallow errors of the server.
//
// SQL text may carry ":name" parameters; they are rewritten to "?" before preparing, except
// inside '...', "..." , -- comments and /* */ comments. One name may stand at several places;
// setting it sets all of them. Names are matched without regard to letter case.
//
// Text: the program's text is UTF-8. Text sent to the server is encoded as Windows-1252
// (ISO 8859-1 in the printable range; characters without a byte become '?'); text read back
// is decoded from Windows-1252, so databases with charset NONE keep "€" and "’".
// CHAR columns lose their trailing blanks when read. Database names, user names and
// passwords go to the engine as UTF-8 (isc_dpb_utf8_filename), so a path such as
// "/srv/Studio/Attività €/PAZIENTI.GDB" opens, embedded and through a server.
//
// Blocking calls are watched (firebird/Sorveglianza.h): one that the server does not answer
// within the process-wide limit is interrupted and fails with isc_cancelled among its codes.
//
// Dialect-1 facts handled here: DATE is a timestamp (read as TDateTime with its time of day);
// NUMERIC with a large precision arrives as double and is rounded to 1/10000 when read as
// Currency; scaled integers are converted exactly.
//
// Every error of the server or the client library is thrown as EDatabaseError whose what()
// is the server's message (one line per status entry, joined by "\n"). Misuse (opening with
// no transaction, an unknown parameter or field name) is an EDatabaseError too.

#include "firebird/FbConnection.h"
#include "firebird/FbDsql.h"
#include "firebird/FbTransaction.h"
