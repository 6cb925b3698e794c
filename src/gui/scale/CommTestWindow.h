#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class QLineEdit;

namespace pondra {
class FarmSession;
class ScaleHandle;
class TSorvikComms;
}

namespace pondra::gui {

class ScaleExchange;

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
    QSpinBox &address() const { return *m_address; }
    QLineEdit &rawCommand() const { return *m_rawCommand; }
    QLineEdit &rawPayload() const { return *m_rawPayload; }
    // Saves the frame log to `fileName`; the error message, or empty.
    QString saveFrameLog(const QString &fileName) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *systemPage();
    QWidget *dataPage();
    QWidget *diagsPage();
    QWidget *terminalPage();
    QPushButton *addButton(QWidget *page, const QString &name, const QString &text, std::function<QStringList(const ScaleHandle &)> run);
    void runCommand(std::function<QStringList(const ScaleHandle &)> run, const QString &failure);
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
};

} // namespace pondra::gui
