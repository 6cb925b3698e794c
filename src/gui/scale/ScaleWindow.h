#pragma once

#include "gui/framework/FarmWindow.h"
#include "model/Scale.h"

class QPushButton;

namespace pondra {
class ScaleHandle;
}

namespace pondra::gui {

class ScaleExchange;

// Connects scale `number` for `window` as a "Connect" button does: a modem call only after the
// user agrees, a failure shown; true when the scale is then connected.
bool connectScaleAsked(QWidget *window, FarmSession &session, int number);
// Asks whether the open link to another scale's connection may close for `window`'s scale.
bool closeOtherConnectionAsked(QWidget *window);
// The rule for a window on a scale that closes while the link is open: a direct link is closed,
// a modem call is kept only when the user wants to remain connected.
void closeLinkOnClosing(QWidget *window, FarmSession &session);

// A window that talks to one scale over the session's link: its "Connect"/"Disconnect" button,
// its exchanges on a worker thread (finished before the link closes), and on closing the
// connection rule (a direct link is closed, a modem call is kept only when the user asks).
class ScaleWindow : public FarmWindow {
    Q_OBJECT
public:
    ScaleWindow(FarmSession &session, int scaleNumber, const QString &name, QWidget *parent);

    int scaleNumber() const { return m_number; }
    // The scale as the session has it now (a copy).
    TScale scale() const;
    bool isConnected() const;
    QPushButton *connectButton() const { return m_connect; }
    ScaleExchange &exchange() const { return *m_exchange; }

    // Connects (asking first for a modem connection); false with the reason shown when it fails.
    bool connectScale();
    // Connects as a window does when it opens: another scale's open connection is closed only
    // when the user agrees.
    bool connectOnOpening();

protected:
    // The link opened or closed: the window shows it.
    virtual void connectionChanged() {}
    // Last exchange before the connection rule runs on closing (on the GUI thread, may block).
    virtual void beforeClosing() {}
    void retranslateConnect();
    void closeEvent(QCloseEvent *event) override;

private:
    void connectClick();

    int m_number;
    QPushButton *m_connect;
    ScaleExchange *m_exchange;
};

} // namespace pondra::gui
