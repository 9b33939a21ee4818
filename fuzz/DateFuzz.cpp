// The short-date parser (config.ini dates, list files, command line).
#include "FuzzCheck.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <cstdint>
#include <string_view>

using namespace ledrix;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TDateTime d;
    const bool ok = TryStrToDate(text, d);
    try {
        check(StrToDate(text) == d && ok);
    } catch (const EConvertError&) {
        check(!ok);
    }
    if (!ok)
        return 0;
    // A date read is a whole day of a real calendar and prints back to itself.
    check(d.datePart() == d);
    const TDateTime::Ymd ymd = d.decodeDate();
    check(TDateTime::isValidDate(ymd.year, ymd.month, ymd.day));
    TDateTime again;
    check(TryStrToDate(DateToStr(d), again) && again == d);
    check(TDateTime::fromDate(ymd.year, ymd.month, ymd.day) == d);
    return 0;
}
