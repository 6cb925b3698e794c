#pragma once

#include "comms/Activity.h"
#include "gui/scale/ScaleWindow.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;

namespace pondra::gui {

// "Scale Activity": the animal on the platform, the platform's weights, the gates and the alert
// conditions of one scale, polled once a second while the window is shown and connected. Only
// one is open at a time.
class ActivityWindow : public ScaleWindow {
    Q_OBJECT
public:
    static constexpr int PollMs = 1000;

    ActivityWindow(FarmSession &session, int scaleNumber, QWidget *parent);
    ~ActivityWindow() override;
    // The open activity window, if any.
    static ActivityWindow *current();
    // Connects and starts polling (as opening does).
    void start();
    bool isPolling() const;

    QLineEdit *field(const char *objectName) const;
    QLabel &attention() const { return *m_attention; }
    QStatusBar &statusBar() const { return *m_status; }
    QLabel *lamp(const char *objectName) const;

protected:
    void connectionChanged() override;
    void retranslateUi() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void poll();
    void display(const TScaleStatus &status, bool answered);
    void followPolling();

    QTimer *m_timer;
    QLabel *m_captions[7];
    QLineEdit *m_fields[7];
    QLabel *m_lamps[3];
    QWidget *m_lampArea;
    QLabel *m_attention;
    QStatusBar *m_status;
    QLabel *m_panels[2];
    QPushButton *m_ok, *m_help;
};

} // namespace pondra::gui
