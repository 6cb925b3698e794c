#pragma once

#include <QIcon>

namespace pondra::gui {

// The program's own icons, drawn at run time so they look the same on every desktop.
enum class IconKind {
    Site, Barn, Room, Pen, Scale,                       // location tree nodes
    Transfer, Distribution, Growth, DailySummary,       // tool buttons
    MarketPredictor, PhaseFeed, Properties, Notes, Program
};

QIcon icon(IconKind kind);

// The icon of a location node at this depth (0 site, 1 barn, 2 room, 3 pen and below).
QIcon locationIcon(int level);

} // namespace pondra::gui
