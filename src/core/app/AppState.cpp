#include "app/AppState.h"

#include "app/FileRules.h"
#include "common/DataFileLock.h"
#include "common/Error.h"
#include "common/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace pondra::app {

void ChangesLock::follow(const QString &dataFile, bool modified)
{
    if (m_lock && (!modified || m_file != dataFile))
        m_lock.reset();
    if (!modified || m_lock)
        return;
    try {
        m_lock = std::make_shared<DataFileLock>(dataFile, std::chrono::milliseconds(0));
        m_file = dataFile;
    } catch (const Error &) {
        // Another run writes the file now; the save waits for it and says so.
    }
}

void followChanges(AppState &state)
{
    state.changesLock.follow(state.currentDataFile, state.records.Modified());
}

bool AppState::currentIsDefault() const
{
    return sameFile(currentDataFile, settings.DefaultDataFileName);
}

QString AppState::caption() const
{
    return currentIsDefault() ? baseCaption + QStringLiteral(" - ") + tr("(Default)") : baseCaption;
}

QStringList startSession(AppState &state, QSettings &settings)
{
    QStringList passedOver;
    try {
        state.settings = LoadSettings(settings);
    } catch (const Error &e) {
        passedOver.append(e.message());  // every setting keeps its default
    }
    state.currentDataFile = state.settings.DefaultDataFileName;
    state.currentConfigFile = state.settings.ScaleIniFileName;
    try {
        state.scales.LoadFromIni(state.currentConfigFile);
    } catch (const Error &e) {
        passedOver.append(e.message());
    }
    // An unreadable data file leaves what could be read.
    if (const QString error = OpenDataFile(state); !error.isEmpty())
        passedOver.append(error);
    if (!state.records.isEmpty()) {
        try {
            RefreshData(state);
        } catch (const Error &e) {
            passedOver.append(e.message());
        }
    }
    return passedOver;
}

QString OpenDataFile(AppState &state)
{
    state.records.clear();
    try {
        state.records.LoadFromFile(state.currentDataFile);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

void RefreshData(AppState &state)
{
    const DataFileLock lock(state.currentDataFile);
    state.scales.setFileName(state.currentConfigFile);
    state.scales.RebuildFromRecords(state.records, true);
    state.scales.LoadFromRecords(state.records);
    state.scales.SaveToIni(state.currentConfigFile);
}

QString openFile(AppState &state, const QString &dataFile)
{
    // A file that is not a data file at all is refused before anything changes: taking it as an
    // empty farm would make it current and create the animal tables beside it.
    TScaleRecords probe;
    QString error;
    try {
        probe.LoadFromFile(dataFile);
    } catch (const Error &e) {
        if (probe.isEmpty())
            throw NotADataFile(tr("\"%1\" is not a Pondra data file.").arg(QDir::toNativeSeparators(dataFile)));
        error = e.message();
    }
    state.currentDataFile = dataFile;
    state.currentConfigFile = configFileForDataFile(dataFile);
    if (isTempConfig(state.currentConfigFile)) {
        // A "temp.ini" belongs to whichever file was opened last: start from no scales.
        state.scales.clear();
        state.scales.setFileName(state.currentConfigFile);
    } else {
        state.scales.LoadFromIni(state.currentConfigFile);
    }
    state.records = probe;
    if (!state.records.isEmpty())
        RefreshData(state);
    return error;
}

QString openDefault(AppState &state)
{
    state.currentDataFile = state.settings.DefaultDataFileName;
    // The default configuration file holds the farm's connection settings; a file named after
    // the data file would start every scale without a connection.
    state.currentConfigFile = state.settings.ScaleIniFileName.isEmpty()
        ? changeFileExt(state.currentDataFile, QStringLiteral(".ini"))
        : state.settings.ScaleIniFileName;
    state.scales.LoadFromIni(state.currentConfigFile);
    const QString error = OpenDataFile(state);
    if (!state.records.isEmpty())
        RefreshData(state);
    return error;
}

void save(AppState &state)
{
    const bool isDefault = state.currentIsDefault();
    // The records take their scales' identity before they are written, on a copy, so a failed
    // write leaves the data in memory as it was.
    const DataFileLock lock(state.currentDataFile);
    TScaleRecords records = state.records;
    if (isDefault)
        for (const TScale &scale : state.scales)
            TScaleList::ApplyIdentity(scale, records);
    records.SaveToFile(state.currentDataFile);
    state.records = records;
    state.scales.SaveToIni(state.currentConfigFile);
    if (isDefault && !sameFile(state.settings.ScaleIniFileName, state.currentConfigFile)) {
        state.scales.SaveToIni(state.settings.ScaleIniFileName);
        state.scales.setFileName(state.currentConfigFile);
    }
}

void saveAs(AppState &state, const QString &dataFile)
{
    const DataFileLock lock(dataFile);
    state.records.SaveToFile(dataFile);
    const QString previousConfig = state.currentConfigFile;
    state.currentDataFile = dataFile;
    state.currentConfigFile = changeFileExt(dataFile, QStringLiteral(".ini"));
    state.scales.SaveToIni(state.currentConfigFile);
    if (!sameFile(previousConfig, state.currentConfigFile) && QFileInfo::exists(previousConfig))
        TScaleList::CopyFeedSections(previousConfig, state.currentConfigFile);
}

void setCurrentAsDefault(AppState &state, QSettings &settings)
{
    state.settings.DefaultDataFileName = state.currentDataFile;
    if (isTempConfig(state.currentConfigFile)) {
        state.currentConfigFile = adoptConfigForDataFile(state.currentConfigFile, state.currentDataFile);
        state.scales.setFileName(state.currentConfigFile);
        settings.setValue(QLatin1String(SettingsKeys::ScaleIniFileName), state.currentConfigFile);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            state.settings.ScaleIniFileName = state.currentConfigFile;
            throw Error(tr("Unable to write the settings."));
        }
    }
    state.settings.ScaleIniFileName = state.currentConfigFile;
}

void deleteScale(AppState &state, int number)
{
    const int index = state.scales.IndexOfNumber(number);
    if (index < 0)
        return;
    const DataFileLock lock(state.currentDataFile);
    state.scales.DeleteScale(index, state.records);
    state.records.setModified(true);
    state.scales.SaveToIni(state.currentConfigFile);
    RefreshData(state);
}

void endSession(const AppState &state, QSettings &settings)
{
    SaveSettings(settings, state.settings);
}

} // namespace pondra::app
