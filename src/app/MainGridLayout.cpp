/*
 * Turns each tab view built over the data module's tables into a grid view definition, keeping
 * their order.
 */
#include "app/MainGridLayout.h"

#include "data/TDataModule1.h"
#include "data/TabViews.h"

namespace ledrix {

std::vector<ViewDef> mainGridViews(TDataModule1& dm) {
    std::vector<ViewDef> out;
    for (TabView& t : TabViews(dm.tabelle))
        out.emplace_back(std::move(t));
    return out;
}

} // namespace ledrix
