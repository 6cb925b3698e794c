/*
 * Provides the options dialog, which edits an AppSettings object in place. showSettings copies the
 * settings into the widgets. accept copies them back, and also writes the two file names to the
 * QSettings store and syncs it. The language combo switches the interface language as soon as it
 * is picked. retranslateUi then rebuilds every combo's entries while keeping each one's selected
 * index. reject puts back the language the settings hold. The port combo is filled from the serial
 * ports found when the dialog opens.
 */
#include "gui/OptionsDialog.h"

#include "app/ComPorts.h"
#include "app/FileRules.h"
#include "app/Gettext.h"
#include "gui/UserDialogs.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

// Language names in the order of the "Language" setting, each in its own tongue: a user who
// picked a language by mistake still finds their own.
const char *const LanguageNames[] = {"English", "Español", "Deutsch", "Nederlands", "Dansk", "Português", "Français",
                                     "Svenska", "Italiano", "日本語", "中文", "한국어", "Русский"};
// A language added to the app without a name here fails to compile, so the stored "Language" index
// always has an entry in the combo.
static_assert(std::size(LanguageNames) == app::LanguageCount);

// The folder a browse dialog starts in: that of the file named in the field, else `fallback`.
QString startFolder(const QString &file, const QString &fallback)
{
    // An empty field gives the fallback (ExeDir at both call sites). A field holding
    // "/data/farm.pnd" gives "/data".
    return file.isEmpty() ? fallback : QFileInfo(file).absolutePath();
}

// Entries whose stored value stays as it is whatever the interface language.
void fillValues(QComboBox *box, const QList<QPair<const char *, QString>> &entries)
{
    // The index is kept across the clear because entries are rebuilt on every language change.
    // Only the shown text is translated; the data value stays fixed, so "kgs" is stored under any
    // language.
    const int current = box->currentIndex();
    box->clear();
    for (const auto &[text, value] : entries)
        box->addItem(OptionsDialog::tr(text), value);
    box->setCurrentIndex(current);
}

void selectValue(QComboBox *box, const QString &value)
{
    // A stored value not among the entries gives -1 and no selection. accept then keeps the old
    // setting because of its >= 0 checks.
    box->setCurrentIndex(box->findData(value));
}

} // namespace

OptionsDialog::OptionsDialog(AppSettings &settings, QSettings &store, bool debugMode, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_store(store)
{
    setObjectName(QStringLiteral("OptionsFrm"));
    // The widgets must exist before retranslateUi fills the combos, and the combos need entries
    // before showSettings can select in them.
    buildUi(debugMode);
    retranslateUi();
    setPortEntries(app::ComPorts::availableEntries());
    // The handler is connected to activated, which fires only on a user's choice. The
    // setCurrentIndex calls in showSettings and retranslateUi therefore never switch the language.
    showSettings();
    // The language switches as soon as it is picked.
    connect(m_language, &QComboBox::activated, this, [](int index) { app::SelectLanguage(index); });
}

void OptionsDialog::buildUi(bool debugMode)
{
    auto *layout = new QVBoxLayout(this);

    m_directGroup = new QGroupBox(this);
    auto *direct = new QFormLayout(m_directGroup);
    m_port = new QComboBox(m_directGroup);
    m_port->setObjectName(QStringLiteral("cbComPort"));
    m_port->setEditable(true);  // a device path can be typed, e.g. a pseudo-terminal
    m_port->setMinimumWidth(180);
    m_portLabel = new QLabel(m_directGroup);
    direct->addRow(m_portLabel, m_port);
    m_commsEnabled = new QCheckBox(m_directGroup);
    direct->addRow(m_commsEnabled);
    m_logging = new QCheckBox(m_directGroup);
    // The box is still created outside debug mode so retranslateUi can set its text. Hiding it
    // keeps it from drawing, since it is then in no layout.
    m_logging->setVisible(debugMode);
    if (debugMode)
        direct->addRow(m_logging);
    layout->addWidget(m_directGroup);

    m_formatsGroup = new QGroupBox(this);
    auto *formats = new QFormLayout(m_formatsGroup);
    m_weightUnits = new QComboBox(m_formatsGroup);
    m_language = new QComboBox(m_formatsGroup);
    m_tempUnits = new QComboBox(m_formatsGroup);
    m_waterUnits = new QComboBox(m_formatsGroup);
    m_weightLabel = new QLabel(m_formatsGroup);
    m_languageLabel = new QLabel(m_formatsGroup);
    m_tempLabel = new QLabel(m_formatsGroup);
    m_waterLabel = new QLabel(m_formatsGroup);
    formats->addRow(m_weightLabel, m_weightUnits);
    formats->addRow(m_languageLabel, m_language);
    formats->addRow(m_tempLabel, m_tempUnits);
    formats->addRow(m_waterLabel, m_waterUnits);
    layout->addWidget(m_formatsGroup);

    m_showSplash = new QCheckBox(this);
    m_showControllerStatus = new QCheckBox(this);
    layout->addWidget(m_showSplash);
    layout->addWidget(m_showControllerStatus);

    m_modemGroup = new QGroupBox(this);
    auto *modem = new QHBoxLayout(m_modemGroup);
    m_modem = new QLineEdit(m_modemGroup);
    m_modemButton = new QToolButton(m_modemGroup);
    m_modemButton->setText(QStringLiteral("..."));
    m_modemButton->setPopupMode(QToolButton::InstantPopup);
    m_modemButton->setMenu(new QMenu(m_modemButton));
    // The menu is rebuilt each time it opens, so a device plugged in after the dialog opened still
    // shows up.
    connect(m_modemButton->menu(), &QMenu::aboutToShow, this, &OptionsDialog::fillModemMenu);
    modem->addWidget(m_modem);
    modem->addWidget(m_modemButton);
    layout->addWidget(m_modemGroup);

    m_filesGroup = new QGroupBox(this);
    auto *files = new QGridLayout(m_filesGroup);
    m_configLabel = new QLabel(m_filesGroup);
    m_configFile = new QLineEdit(m_filesGroup);
    m_browseConfig = new QPushButton(m_filesGroup);
    m_dataLabel = new QLabel(m_filesGroup);
    m_dataFile = new QLineEdit(m_filesGroup);
    m_browseData = new QPushButton(m_filesGroup);
    // Each label spans both columns of its row, and its field and Browse button sit in the row
    // below.
    files->addWidget(m_configLabel, 0, 0, 1, 2);
    files->addWidget(m_configFile, 1, 0);
    files->addWidget(m_browseConfig, 1, 1);
    files->addWidget(m_dataLabel, 2, 0, 1, 2);
    files->addWidget(m_dataFile, 3, 0);
    files->addWidget(m_browseData, 3, 1);
    m_configFile->setMinimumWidth(360);
    connect(m_browseConfig, &QPushButton::clicked, this, &OptionsDialog::browseConfigFile);
    connect(m_browseData, &QPushButton::clicked, this, &OptionsDialog::browseDataFile);
    layout->addWidget(m_filesGroup);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsDialog::reject);
    layout->addWidget(buttons);
}

void OptionsDialog::retranslateUi()
{
    setWindowTitle(tr("Options Setup"));
    m_directGroup->setTitle(tr("Direct Communications"));
    m_portLabel->setText(tr("Comm Port"));
    m_commsEnabled->setText(tr("Comms Enabled"));
    m_logging->setText(tr("Logging Enabled"));
    m_formatsGroup->setTitle(tr("Formats"));
    m_weightLabel->setText(tr("Weight Units"));
    m_languageLabel->setText(tr("Language"));
    m_tempLabel->setText(tr("Temperature Units"));
    m_waterLabel->setText(tr("Water Units"));
    m_showSplash->setText(tr("Show Introduction Screen"));
    m_showControllerStatus->setText(tr("Show Controller Status on Startup"));
    m_modemGroup->setTitle(tr("Modem Communications"));
    m_filesGroup->setTitle(tr("File Options"));
    m_configLabel->setText(tr("Scale Configuration File"));
    m_dataLabel->setText(tr("Default Data File"));
    m_browseConfig->setText(tr("Browse..."));
    m_browseData->setText(tr("Browse..."));
    fillValues(m_weightUnits, {{QT_TR_NOOP("lbs"), QStringLiteral("lbs")}, {QT_TR_NOOP("kgs"), QStringLiteral("kgs")}});
    fillValues(m_waterUnits, {{QT_TR_NOOP("Gallons"), QStringLiteral("Gallons")}, {QT_TR_NOOP("Liters"), QStringLiteral("Liters")}});
    // Temperature stores the index, not a value, so the order Fahrenheit = 0, Celsius = 1 must
    // match TempUnits.
    fillValues(m_tempUnits, {{QT_TR_NOOP("Fahrenheit"), QString()}, {QT_TR_NOOP("Celsius"), QString()}});
    // Picking a language sends a LanguageChange that runs this code while the combo is in use.
    // Keeping the index keeps the user's pick selected after the entries are rebuilt.
    const int language = m_language->currentIndex();
    m_language->clear();
    for (const char *name : LanguageNames)
        m_language->addItem(QString::fromUtf8(name));
    m_language->setCurrentIndex(language);
}

void OptionsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void OptionsDialog::setPortEntries(const QStringList &entries)
{
    m_port->clear();
    m_port->addItems(app::ComPorts::withDeviceInUse(entries, m_settings.ComDevice));
    // The entry matching the stored port and device is selected by its text; when there is no
    // match, findText gives -1 and nothing is selected.
    m_port->setCurrentIndex(m_port->findText(app::ComPorts::entryForSettings(m_settings.ComPort, m_settings.ComDevice)));
}

void OptionsDialog::showSettings()
{
    m_commsEnabled->setChecked(m_settings.CommsEnabled);
    selectValue(m_weightUnits, m_settings.WeightUnits);
    selectValue(m_waterUnits, m_settings.WaterUnits);
    // TempUnits and Language are stored as indexes, so they select directly by position.
    m_tempUnits->setCurrentIndex(m_settings.TempUnits);
    m_language->setCurrentIndex(m_settings.Language);
    m_showSplash->setChecked(m_settings.ShowSplashScreen);
    m_showControllerStatus->setChecked(m_settings.ShowControllerStatus);
    m_modem->setText(m_settings.Modem);
    m_configFile->setText(m_settings.ScaleIniFileName);
    m_dataFile->setText(m_settings.DefaultDataFileName);
}

void OptionsDialog::fillModemMenu()
{
    QMenu *menu = m_modemButton->menu();
    menu->clear();
    for (const QString &entry : app::ComPorts::availableEntries()) {
        // Each found port is offered by its serial device path, and picking one writes that path
        // into the modem field.
        const QString device = serialDeviceForPort(entry);
        menu->addAction(device, this, [this, device] { m_modem->setText(device); });
    }
    // With no ports found, a disabled placeholder stops the button from opening an empty menu.
    if (menu->isEmpty())
        menu->addAction(tr("No serial device found"))->setEnabled(false);
}

void OptionsDialog::browseConfigFile()
{
    const auto choice = dialogs().openFile(this, tr("Scale Configuration File"),
                                           startFolder(m_configFile->text(), m_settings.ExeDir),
                                           {tr("Ini Files (*.ini)"), tr("All Files (*)")}, false);
    if (!choice)
        return;
    // The extension list runs parallel to the filter list by index, so "Ini Files" pairs with
    // ".ini" and "All Files" with an empty string. A result that comes back empty leaves the field
    // unchanged.
    if (const auto name = app::browsedFileName(choice->fileName, choice->filterIndex, {QStringLiteral(".ini"), QString()}, true))
        m_configFile->setText(*name);
}

void OptionsDialog::browseDataFile()
{
    const auto choice = dialogs().openFile(this, tr("Default Data File"),
                                           startFolder(m_dataFile->text(), m_settings.ExeDir),
                                           {tr("Pondra Data Files (*.pnd)"), tr("Data Files (*.dat)"), tr("All Files (*)")},
                                           false);
    if (!choice)
        return;
    // There are three filters here, so there are three extensions: ".pnd", ".dat" and none for
    // "All Files".
    if (const auto name = app::browsedFileName(choice->fileName, choice->filterIndex,
                                               {QStringLiteral(".pnd"), QStringLiteral(".dat"), QString()}, false))
        m_dataFile->setText(*name);
}

void OptionsDialog::accept()
{
    m_settings.CommsEnabled = m_commsEnabled->isChecked();
    // An index of -1 (no selection) keeps the previous setting instead of storing an empty value.
    if (m_weightUnits->currentIndex() >= 0)
        m_settings.WeightUnits = m_weightUnits->currentData().toString();
    if (m_waterUnits->currentIndex() >= 0)
        m_settings.WaterUnits = m_waterUnits->currentData().toString();
    m_settings.TempUnits = m_tempUnits->currentIndex();
    // The language was already switched when it was picked, so accepting only records the index.
    if (m_language->currentIndex() >= 0)
        m_settings.Language = m_language->currentIndex();
    // The text shown, whether typed or chosen, goes to applyEntry together with both the port and
    // the device setting.
    app::ComPorts::applyEntry(m_port->currentText(), m_settings.ComPort, m_settings.ComDevice);
    m_settings.ShowSplashScreen = m_showSplash->isChecked();
    // Kept as the box shows it: a check box that forgets its state would be a fault.
    m_settings.ShowControllerStatus = m_showControllerStatus->isChecked();
    m_settings.ScaleIniFileName = m_configFile->text();
    m_settings.DefaultDataFileName = m_dataFile->text();
    m_settings.Modem = m_modem->text();
    // Only the two file names are written to the store here, and sync flushes them at once. The
    // other fields change only in m_settings.
    m_store.setValue(QLatin1String(SettingsKeys::DefaultDataFileName), m_settings.DefaultDataFileName);
    m_store.setValue(QLatin1String(SettingsKeys::ScaleIniFileName), m_settings.ScaleIniFileName);
    m_store.sync();
    QDialog::accept();
}

void OptionsDialog::reject()
{
    // A language tried while the dialog was open goes back with Cancel.
    if (app::currentLanguage() != m_settings.Language)
        app::SelectLanguage(m_settings.Language);
    QDialog::reject();
}

} // namespace pondra::gui
