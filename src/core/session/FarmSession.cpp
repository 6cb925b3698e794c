/*
 * Runs one session of the program: its state, the stored settings, the animal database, the scale
 * connection and at most one transfer. Each public call hands the work to the app:: functions and
 * then emits the signals the windows follow. Every change signal clears the cache of collected
 * scale lists, and the records, file and scale signals also go to app::followChanges, all wired in
 * the constructor. start() opens the session state, points the animal tables at the data file's
 * folder, syncs their feeder rows, selects the language and makes the connection. A transfer hands
 * its records and scale statuses back through transferDone().
 */
#include "session/FarmSession.h"

#include "animals/AnimalDatabase.h"
#include "app/Gettext.h"
#include "comms/ConnectionManager.h"
#include "common/Interaction.h"
#include "common/Error.h"
#include "session/SessionTransfer.h"
#include "transfer/AutomaticTransfer.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

namespace pondra {

namespace {

QString folderOf(const QString &file) { return QFileInfo(file).absolutePath(); }

} // namespace

FarmSession::FarmSession(std::unique_ptr<QSettings> settings, const CommandLine &commandLine, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_animals(std::make_unique<AnimalDatabase>())
{
    m_state.commandLine = commandLine;
    // Unsaved changes keep the data file locked for other runs (the nightly transfer).
    for (auto changed : {&FarmSession::recordsChanged, &FarmSession::filesChanged, &FarmSession::scalesChanged})
        connect(this, changed, this, [this] { app::followChanges(m_state); });
    // Connected before any window follows the session: a window redrawing on a change collects
    // anew. The scale copies hold the link state and the settings' units, so those count too.
    for (auto changed : {&FarmSession::recordsChanged, &FarmSession::filesChanged, &FarmSession::scalesChanged,
                         &FarmSession::settingsChanged, &FarmSession::linkChanged})
        connect(this, changed, this, [this] { m_collected.clear(); });
}

FarmSession::~FarmSession()
{
    m_transfer.reset();  // waits for a running transfer before the state it reports to goes
}

QStringList FarmSession::start()
{
    // Emptied before the state is replaced, since the cache may hold lists built from the previous
    // state.
    m_collected.clear();
    // The returned list goes to the caller unchanged.
    const QStringList passedOver = app::startSession(m_state, *m_settings);
    pointAnimalTables();
    if (!m_state.records.isEmpty())
        syncFeederRows();  // after the start-up Refresh Data
    app::SelectLanguage(m_state.settings.Language);
    // Made last, from the settings and scales that startSession loaded.
    makeConnection();
    return passedOver;
}

TScaleList FarmSession::collect(const ScaleSelection &selection) const
{
    // Cached by the selection's scale numbers. When KeptSelections lists are held, all of them are
    // dropped at once before the new one is added, so the cache never holds more than
    // KeptSelections entries.
    const auto kept = m_collected.constFind(selection.numbers());
    if (kept != m_collected.cend())
        return *kept;  // shares its records with the windows already showing it
    if (m_collected.size() >= KeptSelections)
        m_collected.clear();
    return *m_collected.insert(selection.numbers(), selection.collect(m_state.scales, m_state.records));
}

void FarmSession::pointAnimalTables()
{
    m_animals->SetAnimalDataPath(folderOf(m_state.currentDataFile), false);
    try {
        // A thrown Error becomes a one-entry list, so m_tableErrors holds this attempt's problems
        // on both paths.
        m_tableErrors = m_animals->OpenAnimalTables();
    } catch (const Error &e) {
        m_tableErrors = {e.message()};
    }
}

void FarmSession::syncFeederRows()
{
    if (!m_animals->isOpen())
        return;
    QList<int> addresses;
    // Addresses are gathered in the scale list's order.
    for (const TScale &scale : std::as_const(m_state.scales))
        addresses << scale.Address;
    try {
        m_animals->SyncFeederRows(addresses);
    } catch (const Error &) {
        // The feeder rows only mirror the scale list; the next change of the list retries.
    }
}

void FarmSession::afterOpen()
{
    // The animal tables are those of the data file's folder, pointed at before their feeder
    // rows are brought in line.
    pointAnimalTables();
    // The three signals are emitted whether or not an error message is returned.
    if (!m_state.records.isEmpty())
        syncFeederRows();
    emit filesChanged();
    emit scalesChanged();
    emit recordsChanged();
}

QString FarmSession::openFile(const QString &dataFile)
{
    QString error;
    try {
        error = app::openFile(m_state, dataFile);
    } catch (const app::NotADataFile &) {
        throw;  // refused: nothing changed
    } catch (const Error &e) {
        error = e.message();
    }
    afterOpen();
    return error;
}

QString FarmSession::openDefault()
{
    QString error;
    try {
        // Unlike openFile, no exception is passed on here; every Error becomes the returned
        // message.
        error = app::openDefault(m_state);
    } catch (const Error &e) {
        error = e.message();
    }
    afterOpen();
    return error;
}

void FarmSession::save()
{
    app::save(m_state);
    emit filesChanged();
}

void FarmSession::saveAs(const QString &dataFile)
{
    app::saveAs(m_state, dataFile);
    emit filesChanged();
}

void FarmSession::setCurrentAsDefault()
{
    app::setCurrentAsDefault(m_state, *m_settings);
    emit filesChanged();
}

void FarmSession::refreshData()
{
    app::RefreshData(m_state);
    syncFeederRows();
    emit scalesChanged();
}

int FarmSession::addScale(const QString &description, const Location &location)
{
    // The file name is set first so that SaveScale writes the new scale to the current
    // configuration file.
    m_state.scales.setFileName(m_state.currentConfigFile);
    const int index = m_state.scales.AddScale(true);
    TScale &scale = m_state.scales[index];
    // The description is cut to MaxTextLength characters.
    scale.Description = description.left(TScaleRecord::MaxTextLength);
    scale.setLocation(location);
    m_state.scales.SaveScale(index);
    m_state.scales.SaveToIni(m_state.currentConfigFile);
    syncFeederRows();
    emit scalesChanged();
    // The index is looked up again by number once the saves are done.
    return m_state.scales.IndexOfNumber(scale.Number);
}

void FarmSession::moveScales(const QList<QPair<int, Location>> &moves)
{
    // Each pair is a scale index and its new location; the configuration file is written once,
    // after all of them.
    for (const auto &[index, location] : moves) {
        m_state.scales[index].setLocation(location);
        m_state.scales.SaveScale(index);
    }
    m_state.scales.SaveToIni(m_state.currentConfigFile);
    emit scalesChanged();
}

void FarmSession::deleteScale(int number)
{
    // The views and the feeder rows follow even a delete whose save failed.
    const auto announce = qScopeGuard([this] {
        syncFeederRows();
        emit scalesChanged();
        emit recordsChanged();
    });
    // If this throws, the guard above still runs as the exception leaves.
    app::deleteScale(m_state, number);
}

void FarmSession::editScale(int number, const std::function<void(TScale &)> &edit)
{
    const int index = m_state.scales.IndexOfNumber(number);
    // An unknown number throws, and the edit is not called.
    if (index < 0)
        throw Error(QStringLiteral("There is no scale %1.").arg(number));
    edit(m_state.scales[index]);
    m_state.scales.setFileName(m_state.currentConfigFile);
    m_state.scales.SaveScale(index);
    syncFeederRows();
    emit scalesChanged();
}

bool FarmSession::editRecords(const std::function<bool(TScaleRecords &)> &edit)
{
    // The callback reports whether it changed anything, and recordsChanged is emitted only then,
    // so the cache and the file lock follow only real changes.
    const bool changed = edit(m_state.records);
    if (changed)
        emit recordsChanged();
    return changed;
}

void FarmSession::replaceRecords(const TScaleRecords &records)
{
    m_state.records = records;
    // Armed after the assignment, so a throwing RefreshData still announces the new records.
    const auto announce = qScopeGuard([this] {
        syncFeederRows();
        emit recordsChanged();
        emit scalesChanged();
    });
    app::RefreshData(m_state);
}

void FarmSession::closeAnimalTables()
{
    m_animals->CloseAnimalTables();
}

void FarmSession::reopenAnimalTables()
{
    pointAnimalTables();
    emit animalsChanged();
}

void FarmSession::applySettings(const AppSettings &settings)
{
    // Compared before the assignment overwrites the old language.
    const bool newLanguage = settings.Language != m_state.settings.Language;
    m_state.settings = settings;
    // A changed port or modem takes effect with the next connection.
    if (!m_state.scales.link().Connected) {
        makeConnection();
    }
    emit settingsChanged();
    if (newLanguage) {
        app::SelectLanguage(m_state.settings.Language);
        emit languageChanged();
    }
}

namespace {
// Keeps the last message connecting gave, for the window that asked to connect.
class LinkNotices : public Questions {
public:
    // Every question gets No, and only the latest notification is kept.
    Answer ask(const QString &, bool) override { return Answer::No; }
    void notify(const QString &message) override { last = message; }
    QString last;
};
} // namespace

void FarmSession::makeConnection()
{
    m_linkNotices = std::make_unique<LinkNotices>();
    m_connection = std::make_unique<ConnectionManager>(m_state.scales, CommsSettingsFrom(m_state.settings),
                                                       m_linkNotices.get());
    // Each link state change emits linkChanged, which also clears the collected lists.
    m_connection->setStateHandler([this] { emit linkChanged(); });
}

QString FarmSession::connectScale(int number)
{
    const int index = m_state.scales.IndexOfNumber(number);
    if (index < 0)
        return {};
    const TScaleConnection &wanted = m_state.scales.at(index).Connection;
    // linkClosing is emitted only when a link is open to a connection other than the one asked
    // for.
    if (m_state.scales.link().Connected && !m_state.scales.IsSameConnection(wanted))
        emit linkClosing();
    auto &notices = static_cast<LinkNotices &>(*m_linkNotices);
    // Cleared so that the returned text is only what this connection attempt notified, or empty.
    notices.last.clear();
    m_connection->ConnectScale(wanted);
    return notices.last;
}

void FarmSession::disconnect()
{
    if (m_state.scales.link().Connected)
        emit linkClosing();
    m_connection->DisconnectScale();
}

SessionTransfer *FarmSession::startTransfer(const TransferOptions &options, Questions *questions)
{
    // One transfer at a time: while one runs, nullptr is returned and nothing starts.
    if (m_transfer)
        return nullptr;
    m_transfer = std::make_unique<SessionTransfer>(m_state.scales, m_state.records, m_state.currentDataFile,
                                                   m_connection->settings(), options);
    // Connected before start() so that the finished signal cannot be missed.
    connect(m_transfer.get(), &SessionTransfer::finished, this, &FarmSession::transferDone);
    m_transfer->setQuestions(questions);
    m_transfer->start();
    return m_transfer.get();
}

void FarmSession::transferDone()
{
    // Moved out of m_transfer first, so a handler of transferFinished can start another transfer.
    std::unique_ptr<SessionTransfer> transfer = std::move(m_transfer);
    SessionTransfer::Outcome &outcome = transfer->outcome();
    m_state.records = outcome.records;
    try {
        m_state.scales.LoadFromRecords(m_state.records);
        // What each scale reported of itself, for the controller status overview.
        for (const ScaleOutcome &scale : outcome.result.scales)
            if (const int index = m_state.scales.IndexOfNumber(scale.number); index >= 0 && scale.state == ScaleOutcome::Transferred)
                m_state.scales[index].LastStatus = scale.statusBits;
        m_state.scales.SaveToIni(m_state.currentConfigFile);
    } catch (const Error &e) {
        // Load or save failures join the transfer's notices instead of leaving the slot, and the
        // signals below still go out.
        outcome.notices << e.message();
    }
    emit recordsChanged();
    emit scalesChanged();
    emit transferFinished(transfer.get());
    // Released to deleteLater because this slot runs from the transfer's own finished signal.
    transfer.release()->deleteLater();
}

void FarmSession::end()
{
    // The session state is ended before the animal tables close.
    app::endSession(m_state, *m_settings);
    m_animals->CloseAnimalTables();
}

} // namespace pondra
