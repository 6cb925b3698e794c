#pragma once

#include "gui/scale/ScaleWindow.h"

#include <QHash>

class QLabel;
class QStatusBar;
class QTabWidget;

namespace pondra::gui {

class FunctionKeys;
class ValueEntry;

// "Remote Panel": the scale's numbered functions as keys. A key reads its function; pressed
// again with a new value entered, it writes it. Scales of 220 and above show the standard and
// detail pages, older scales the 18 keys of the mode they run in.
class RemotePanel : public ScaleWindow {
    Q_OBJECT
public:
    RemotePanel(FarmSession &session, int scaleNumber, QWidget *parent);

    // Connects and reads the scale's information (as opening does).
    void start();
    void pressKey(int function);
    void applyClick();

    int versionNum() const { return m_versionNum; }
    FunctionKeys *keys(int function) const;
    ValueEntry &entry() const { return *m_entry; }
    QTabWidget &pages() const { return *m_pages; }
    QStatusBar &statusBar() const { return *m_status; }

protected:
    void connectionChanged() override;
    void beforeClosing() override;
    void retranslateUi() override;

private:
    void buildPages();
    void readInfo();
    void refreshStatus();
    void showMode(int mode, int direction);
    void helpClick();

    int m_versionNum = 0;
    int m_lastKey = -1;
    bool m_staticMode = true;
    TScaleConfig m_config; // as read from the scale
    ValueEntry *m_entry;
    QTabWidget *m_pages;
    QList<FunctionKeys *> m_keyPages;
    QStatusBar *m_status;
    QLabel *m_panels[4];
    QPushButton *m_apply, *m_close, *m_help;
};

} // namespace pondra::gui
