#pragma once

#include "data/TabViews.h"

#include <utility>

namespace ledrix {

// One view of a review grid: the core's description of the tab (columns, captions, widths,
// footer, detail rows), plus what only the widget decides.
struct ViewDef : TabView {
    ViewDef() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): every core tab is a view as it stands.
    ViewDef(TabView tab) : TabView(std::move(tab)) {}

    // No cell can be edited (the lists of the dialogs that are only read).
    bool readOnly = false;
};

} // namespace ledrix
