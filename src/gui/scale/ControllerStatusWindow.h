#pragma once

#include "gui/framework/FarmWindow.h"

class QPushButton;
class QTreeWidget;

namespace pondra::gui {

// "Show Controller Status on Startup": every scale at a glance (the last day transferred, the
// condition bits it reported at the last transfer, its connection); a scale opens in Scale
// Properties from here.
class ControllerStatusWindow : public FarmWindow {
    Q_OBJECT
public:
    ControllerStatusWindow(FarmSession &session, QWidget *parent);

    QTreeWidget *table() const { return m_table; }
    // Opens the scale of `row` in Scale Properties.
    void openScale(int row);

protected:
    void retranslateUi() override;
    void refresh(SessionFollower::Changes changes) override;

private:
    void fill();

    QTreeWidget *m_table;
    QPushButton *m_open, *m_close;
};

} // namespace pondra::gui
