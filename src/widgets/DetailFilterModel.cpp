/*
 * Filters a detail table so that only the rows whose link fields equal the values given to
 * setMasterValues are kept; each call re-runs the filter. filterAcceptsRow reads the detail table
 * directly, taking each source row as the table row with the same number.
 */
#include "widgets/DetailFilterModel.h"

namespace ledrix {

DetailFilterModel::DetailFilterModel(TMemTable& detail, std::vector<int> linkFields,
                                     QObject* parent)
    : QSortFilterProxyModel(parent), detail_(&detail), linkFields_(std::move(linkFields)) {}

void DetailFilterModel::setMasterValues(std::vector<Value> values) {
    master_ = std::move(values);
    invalidateFilter();
}

bool DetailFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // With no values, or with a number of values that differs from the number of link fields,
    // every row is rejected.
    if (master_.size() != linkFields_.size() || master_.empty())
        return false;
    if (!detail_->Active() || sourceRow >= detail_->RecordCount() ||
        sourceRow >= sourceModel()->rowCount())
        return false;
    for (std::size_t i = 0; i < linkFields_.size(); ++i) {
        const Value v = detail_->valueAt(sourceRow, linkFields_[i]);
        const Value& m = master_[i];
        // Whole numbers and their decimal text are the same link ("12" and 12).
        if (v == m)
            continue;
        // An integer and a string still match when the string is the integer's decimal text: 12
        // matches "12", but 12 does not match "012".
        const auto* vi = std::get_if<std::int64_t>(&v);
        const auto* ms = std::get_if<std::string>(&m);
        const auto* vs = std::get_if<std::string>(&v);
        const auto* mi = std::get_if<std::int64_t>(&m);
        if (vi && ms && std::to_string(*vi) == *ms)
            continue;
        if (vs && mi && std::to_string(*mi) == *vs)
            continue;
        return false;
    }
    return true;
}

} // namespace ledrix
