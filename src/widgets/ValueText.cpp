#include "widgets/ValueText.h"

#include "tables/FieldText.h"

#include <cstdlib>

namespace ledrix {

QString groupedAmountText(Currency c) {
    const std::int64_t raw = c.raw();
    const std::int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    const std::int64_t absCents = std::llabs(cents);
    QString units = QString::number(absCents / 100);
    for (auto i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, QChar('.'));
    return QStringLiteral("%1%2,%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(units)
        .arg(absCents % 100, 2, 10, QChar('0'));
}

QString displayText(const Value& v, FieldType type) {
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    if (const auto* d = std::get_if<TDateTime>(&v))
        return QString::fromStdString(type == FieldType::DateTime ? dateTimeText(*d)
                                                                  : DateToStr(*d));
    if (const auto* c = std::get_if<Currency>(&v))
        return groupedAmountText(*c);
    return {};
}

} // namespace ledrix
