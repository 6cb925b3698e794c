#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QToolButton;

namespace pondra {
struct AppSettings;
}

namespace pondra::gui {

// "Options Setup": the serial port, display units, language, start-up choices, modem device and
// the default files. OK takes the controls into the settings; Cancel changes none, though a
// language picked in the list has already switched the interface.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(AppSettings &settings, QSettings &store, bool debugMode, QWidget *parent = nullptr);

    // Fills the port list (the serial devices present when the dialog opens) and selects the
    // entry of the current port, none when it is not among them.
    void setPortEntries(const QStringList &entries);

    QComboBox *portList() const { return m_port; }
    QComboBox *weightUnits() const { return m_weightUnits; }
    QComboBox *language() const { return m_language; }
    QCheckBox *showControllerStatus() const { return m_showControllerStatus; }
    QLineEdit *configFileEdit() const { return m_configFile; }
    QLineEdit *dataFileEdit() const { return m_dataFile; }

    // The browse buttons' work, after the file dialog.
    void browseConfigFile();
    void browseDataFile();

    void accept() override;
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildUi(bool debugMode);
    void retranslateUi();
    void showSettings();
    void fillModemMenu();

    AppSettings &m_settings;
    QSettings &m_store;
    QGroupBox *m_directGroup, *m_formatsGroup, *m_modemGroup, *m_filesGroup;
    QLabel *m_portLabel, *m_weightLabel, *m_languageLabel, *m_tempLabel, *m_waterLabel, *m_configLabel, *m_dataLabel;
    QComboBox *m_port, *m_weightUnits, *m_language, *m_tempUnits, *m_waterUnits;
    QCheckBox *m_commsEnabled, *m_showSplash, *m_showControllerStatus, *m_logging;
    QLineEdit *m_modem, *m_configFile, *m_dataFile;
    QToolButton *m_modemButton;
    QPushButton *m_browseConfig, *m_browseData;
};

} // namespace pondra::gui
