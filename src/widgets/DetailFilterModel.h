#pragma once

// moc cannot parse the C++20 standard headers that the core pulls in.
#ifndef Q_MOC_RUN
#include "tables/MemTable.h"
#endif

#include <QSortFilterProxyModel>

#include <vector>

namespace ledrix {

// Keeps the rows of a detail table whose link fields equal the values of the current master
// row; no master row keeps none.
class DetailFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // `linkFields`: field indexes of the detail table, in the order of the master values.
    DetailFilterModel(TMemTable& detail, std::vector<int> linkFields, QObject* parent = nullptr);
    void setMasterValues(std::vector<Value> values); // empty: no master row

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TMemTable* detail_;
    std::vector<int> linkFields_;
    std::vector<Value> master_;
};

} // namespace ledrix
