/*
 * Sets LC_CTYPE to a UTF-8 character set at most once per process: it keeps the current one when
 * already UTF-8, else tries the environment's locale, else forces C.UTF-8.
 */
#include "platform/NomiFile.h"

#include <mutex>

#ifndef _WIN32
#include <clocale>
#include <cstring>
#include <langinfo.h>
#endif

namespace ledrix {

#ifndef _WIN32
namespace {

bool ctypeUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

} // namespace
#endif

void nomiFileUtf8() {
#ifndef _WIN32
    static std::once_flag once;
    std::call_once(once, [] {
        if (ctypeUtf8())
            return;
        if (std::setlocale(LC_CTYPE, "") != nullptr && ctypeUtf8())
            return;
        std::setlocale(LC_CTYPE, "C.UTF-8");
    });
#endif
}

} // namespace ledrix
