#include "app/MenuRules.h"

namespace pondra::app {

MenuState UpdateMenus(const SelectionState &selection)
{
    MenuState menu;  // the starting state
    if (selection.selectedCount == 0) {
        menu.newSiteVisible = true;
    } else if (selection.selectedCount == 1) {
        if (selection.scaleNode) {
            menu.newEnabled = false;
            menu.propertiesEnabled = true;
            menu.notesEnabled = true;
        } else {
            menu.newScaleEnabled = true;
            menu.newBarnVisible = selection.level == SiteLevel;
            menu.newRoomVisible = selection.level == BarnLevel;
            menu.newPenVisible = selection.level == RoomLevel;
        }
        menu.deleteEnabled = !selection.hasChildren;
    }
    // Several selected nodes keep New Scale, Delete, Properties and Notes off. The file rules
    // below hold whatever is selected, so no command keeps a state from an earlier selection.
    menu.openDefaultEnabled = !selection.currentIsDefault;
    menu.setCurrentAsDefaultEnabled = !selection.currentIsDefault;
    menu.transferEnabled = selection.currentIsDefault;
    menu.commtestVisible = selection.debugMode;
    return menu;
}

} // namespace pondra::app
