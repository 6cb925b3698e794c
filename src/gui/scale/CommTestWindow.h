#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSerialPort;
class QTimeEdit;
class QTableWidget;
class QTimer;
class QListWidget;
class QPushButton;
class QSpinBox;
class QLineEdit;

namespace pondra {
class FarmSession;
class ScaleHandle;
class TSorvikComms;
} // namespace pondra

namespace pondra::gui {

class KeyMapEditor;
class ScaleExchange;
class SettingsEditorPage;

// The protocol test tool ("Sorvik"): runs the scale's commands against one address on the
// direct port, without the program's connection, and lists the decoded replies. Its terminal
// sends a raw request and logs every frame both ways in hexadecimal with the time.
class CommTestWindow : public QDialog {
    Q_OBJECT
public:
    CommTestWindow(FarmSession &session, QWidget *parent);
    ~CommTestWindow() override;

    // Opens the link on the port of the "Com Port" list; the message when it does not open.
    QString openLink();
    QListWidget &output() const { return *m_output; }
    QListWidget &frameLog() const { return *m_frames; }
    ScaleExchange &exchange() const { return *m_exchange; }
    QPushButton *button(const QString &objectName) const;
    bool isModemPortOpen() const;
    bool hasLink() const { return m_link != nullptr; }
    QCheckBox &modemPort() const { return *m_modemPort; }
    QSpinBox &address() const { return *m_address; }
    QLineEdit &rawCommand() const { return *m_rawCommand; }
    QLineEdit &rawPayload() const { return *m_rawPayload; }
    // Saves the frame log to `fileName`; the error message, or empty.
    QString saveFrameLog(const QString &fileName) const;

    KeyMapEditor &keyMap() const { return *m_keyMap; }
    // The clock pickers "Set RTC" sends: now when the window activates or on a double click.
    QDateEdit &clockDate() const { return *m_date; }
    QTimeEdit &clockTime() const { return *m_time; }
    // The mark animal's tag and, filled by "Info Mark Animals", its four range counts.
    QLineEdit &markTag() const { return *m_markTag; }
    QTableWidget &markCounts() const { return *m_markCounts; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *systemPage();
    QWidget *dataPage();
    QWidget *diagsPage();
    QWidget *terminalPage();
    QWidget *calibrationPage();
    QWidget *markingPage();
    QWidget *configurationPage();
    QWidget *roomPage();
    void setModemPort(bool on);
    void sendToModem(const QString &text);
    void repeatClick();
    QPushButton *addButton(QWidget *page, const QString &name, const QString &text,
                           std::function<QStringList(const ScaleHandle &)> run);
    // Runs `run` on the exchange and lists its lines (or `failure`); `shown` follows on success.
    void runCommand(std::function<QStringList(const ScaleHandle &)> run, const QString &failure,
                    std::function<void()> shown = {});
    void setClockNow();
    void addLines(const QStringList &lines);
    void logFrame(bool sent, const QByteArray &bytes);
    void sendRaw();
    void saveOutput();
    void saveLogClick();
    void openPanel();

    FarmSession &m_session;
    std::unique_ptr<TSorvikComms> m_link;
    ScaleExchange *m_exchange;
    QSpinBox *m_address;
    QComboBox *m_port;
    QListWidget *m_output;
    QListWidget *m_frames;
    QSpinBox *m_recover;
    QComboBox *m_diagCodes;
    QSpinBox *m_diagNumber;
    QPushButton *m_diags;
    QLineEdit *m_rawCommand;
    QLineEdit *m_rawPayload;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QTimer *m_repeat;
    QSpinBox *m_repeatMs;
    QPushButton *m_repeatButton;
    QCheckBox *m_currentDay;
    QSpinBox *m_channel;
    QSpinBox *m_cal[3];
    QPushButton *m_writeChannel;
    QLineEdit *m_markTag;
    QSpinBox *m_markIndex;
    QCheckBox *m_byTag;
    QTableWidget *m_markCounts;
    SettingsEditorPage *m_settings;
    int m_versionNum = 0;
    QSerialPort *m_modem;
    QCheckBox *m_modemPort;
    QLineEdit *m_setupString;
    QLineEdit *m_queryString;
    KeyMapEditor *m_keyMap;
};

} // namespace pondra::gui
