#pragma once

namespace pondra::app {

// Levels of location nodes in the tree: the depth of the node.
enum Level { SiteLevel = 0, BarnLevel = 1, RoomLevel = 2, PenLevel = 3 };

// What the enabling of the main window's commands depends on.
struct SelectionState {
    int selectedCount = 0;
    bool scaleNode = false;     // the one selected node is a scale
    int level = 0;              // depth of the one selected node
    bool hasChildren = false;   // the one selected node has nodes below it
    bool currentIsDefault = true;  // the current data file is the default data file
    bool debugMode = false;
};

// Enabled and visible states of the commands that depend on the selection and the files. The
// pop-up menu and the tool buttons take the states of their main-menu counterparts.
struct MenuState {
    bool newEnabled = true;
    bool newScaleVisible = true;
    bool newScaleEnabled = false;
    bool newSiteVisible = false;
    bool newBarnVisible = false;
    bool newRoomVisible = false;
    bool newPenVisible = false;
    bool deleteEnabled = false;
    bool propertiesEnabled = false;   // Properties, Notes and every one-scale command follow it
    bool notesEnabled = false;
    bool openDefaultEnabled = false;
    bool setCurrentAsDefaultEnabled = false;
    bool transferEnabled = true;
    bool commtestVisible = false;

    bool operator==(const MenuState &) const = default;
};

// The enabling rules of the main window, from the starting state.
MenuState UpdateMenus(const SelectionState &selection);

} // namespace pondra::app
