/*
 * Shows each scale's inventory per recorded day in an editable table, and reads or sets a scale's
 * inventory value over its connection. An edit flows from InventoryModel::setData to
 * InventoryWindow::edit. That maps the column to a scale and the row's first cell to a date, then
 * changes the records through the session. Connect, Refresh and Update run as JobBar jobs that
 * reach the connection only through callOnOwnerThread. The job writes the value it reads into a
 * shared int, and the finish callback reads it back. setUpButtons() matches the buttons to the
 * link state and whether a job is running, and it is called after every such change.
 */
#include "gui/analysis/InventoryWindow.h"

#include "analysis/Inventory.h"
#include "comms/ConnectionManager.h"
#include "comms/Retry.h"
#include "common/DateFormat.h"
#include "common/Error.h"
#include "common/Interaction.h"
#include "gui/analysis/AnalysisControls.h"
#include "gui/framework/JobBar.h"
#include "gui/framework/TextTableModel.h"
#include "reports/AnalysisReports.h"
#include "session/FarmSession.h"

#include <QBoxLayout>
#include <QStatusBar>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

namespace pondra::gui {

using namespace analysis;

// The inventory table: cells of a scale on a recorded day take whole numbers.
class InventoryModel : public TextTableModel {
public:
    // The model is parented to the window and uses it for the scale count and for edits.
    InventoryModel(InventoryWindow &window) : TextTableModel(&window), m_window(window) {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = TextTableModel::flags(index);
        // The analysis rule decides editability from the table, the cell and the number of scales.
        if (isInventoryCellEditable(table(), index.row(), index.column(), int(m_window.scales().count())))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only edit-role writes are passed on. A false return from the window leaves the cell as
        // it was.
        return role == Qt::EditRole && m_window.edit(index.row(), index.column(), value.toString());
    }

private:
    InventoryWindow &m_window;
};

namespace {

// Editors take digits only; Enter leaves them.
class DigitsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *editor = new QLineEdit(parent);
        // The pattern also accepts empty text, so a cleared cell reaches edit() as "".
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), editor));
        return editor;
    }
};

} // namespace

InventoryWindow::InventoryWindow(const CommandContext &context)
    : AnalysisWindow(context, QStringLiteral("FrmInv"), QT_TR_NOOP("Inventory"))
{
    m_model = new InventoryModel(*this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("InvList"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new DigitsDelegate(m_table));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Any key press starts editing, as well as a double click.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    body()->addWidget(m_table, 1);

    auto *row = new QHBoxLayout;
    body()->addLayout(row);
    m_valueLabel = new QLabel(tr("Value for Scale"), this);
    m_value = new QSpinBox(this);
    m_value->setObjectName(QStringLiteral("editScaleInventory"));
    // The upper limit keeps the value within the quint16 sent to the scale.
    m_value->setRange(0, 65534);
    m_valueLabel->setBuddy(m_value);
    m_connect = new QPushButton(tr("Connect"), this);
    m_refresh = new QPushButton(tr("Refresh"), this);
    m_update = new QPushButton(tr("Update"), this);
    for (QWidget *w : {static_cast<QWidget *>(m_valueLabel), static_cast<QWidget *>(m_value),
                       static_cast<QWidget *>(m_connect), static_cast<QWidget *>(m_refresh),
                       static_cast<QWidget *>(m_update)})
        row->addWidget(w);
    row->addStretch(1);
    const WindowButtons buttons = windowButtons(this, row);
    // The Apply button is hidden because cell edits take effect at once.
    buttons.apply->hide();
    m_jobBar = new JobBar(this);
    body()->addWidget(m_jobBar);
    resize(720, 520);

    connect(m_connect, &QPushButton::clicked, this, &InventoryWindow::connectScale);
    connect(m_refresh, &QPushButton::clicked, this, &InventoryWindow::refreshFromScale);
    connect(m_update, &QPushButton::clicked, this, &InventoryWindow::updateScale);
    connect(buttons.print, &QPushButton::clicked, this, [this] { preview(report()); });
    follow(SessionFollower::Scales | SessionFollower::Records | SessionFollower::Settings | SessionFollower::Link);
    draw();
}

InventoryWindow::~InventoryWindow()
{
    // A job waiting for this window's thread gives up rather than wait for a window that is gone.
    m_jobBar->cancel();
    // Waits for the job to end before the members go, since its callbacks capture this window.
    m_jobBar->wait();
}

TextTableModel *InventoryWindow::model() const { return m_model; }

void InventoryWindow::refresh(SessionFollower::Changes changes)
{
    // A link-only change just updates the buttons; other changes rebuild the table.
    if (changes == SessionFollower::Link)
        setUpButtons();
    else
        AnalysisWindow::refresh(changes);
}

void InventoryWindow::apply()
{
    TextTable table = inventoryTable(scales());
    // Widths from the table are dropped; only the date column gets a fixed width.
    table.columnWidths.clear();
    m_model->setTable(std::move(table));
    m_table->setColumnWidth(0, 100);
    // Scrolls to the newest rows only the first time rows exist, so later redraws keep the user's
    // position.
    if (!m_scrolled && m_model->rowCount() > 0) {
        m_table->scrollToBottom();
        m_scrolled = true;
    }
    setUpButtons();
}

void InventoryWindow::setUpButtons()
{
    const bool connected = session().connection().link() != nullptr;
    const bool idle = !m_jobBar->isRunning();
    m_connect->setEnabled(idle && inventoryConnectAllowed(scales()));
    m_connect->setText(connected ? tr("Disconnect") : tr("Connect"));
    m_refresh->setEnabled(idle);
    for (QWidget *w : {static_cast<QWidget *>(m_value), static_cast<QWidget *>(m_valueLabel),
                       static_cast<QWidget *>(m_update)})
        w->setEnabled(idle && connected);
    statusBar()->showMessage(connected ? tr("Connected") : tr("Offline"));
}

bool InventoryWindow::edit(int row, int column, const QString &text)
{
    // Gives -1 for a column that is not a scale's. The date is parsed from the row's first cell,
    // and QList::value yields an empty string for a missing row, so parsing fails instead.
    const int index = scaleOfInventoryColumn(column, int(scales().count()));
    const std::optional<double> day = parseShortDate(m_model->table().rows.value(row).value(0));
    if (index < 0 || !day)
        return false;
    const TScale scale = scales().at(index);
    return session().editRecords([&](TScaleRecords &records) { return editInventory(records, scale, *day, text); });
}

void InventoryWindow::connectScale()
{
    // The button toggles: while linked, it disconnects.
    if (session().connection().link()) {
        session().disconnect();
        setUpButtons();
        return;
    }
    exchange(tr("Connect"), true, Function::ReadOnly);
}

void InventoryWindow::refreshFromScale()
{
    draw();
    // Refresh redraws the table, then reads the scale when a link exists.
    if (session().connection().link())
        exchange(tr("Refresh"), false, Function::ReadOnly);
}

void InventoryWindow::updateScale()
{
    // Update sends the spin box value to the linked scale.
    if (session().connection().link())
        exchange(tr("Update"), false, quint16(m_value->value()));
}

void InventoryWindow::exchange(const QString &title, bool connectFirst, quint16 sent)
{
    const TScale scale = scales().at(0);
    // Shared by the job and the finish callback. It stays -1 when nothing was read, and the spin
    // box is then left alone.
    auto value = std::make_shared<int>(-1);
    m_jobBar->run(title,
                  [this, scale, connectFirst, sent, value](Progress &progress) {
                      // Connect makes the connection attempts first; Refresh and Update use the
                      // existing link only.
                      const std::optional<ScaleHandle> handle =
                          connectFirst ? connected(scale, progress) : handleOf(scale, progress);
                      if (handle)
                          *value = handle->retried(AccessFunction, quint8(Function::Inventory), sent);
                  },
                  [this, value](const QString &error) {
                      if (!error.isEmpty())
                          statusBar()->showMessage(error);
                      if (*value >= 0)
                          m_value->setValue(*value);
                      setUpButtons();
                  });
    // Disables the buttons at once while the job runs.
    setUpButtons();
}

// The connection belongs to the window's thread: each attempt runs there, the job only waits
// between them. An attempt that ends without a link is repeated; one that fails counts.
std::optional<ScaleHandle> InventoryWindow::connected(const TScale &scale, Progress &progress)
{
    auto failure = std::make_shared<QString>();
    for (int attempt = 0; attempt < CommsAttempts; ++attempt) {
        progress.setStatus(tr("Connecting, attempt %1 of %2").arg(attempt + 1).arg(CommsAttempts));
        auto linked = std::make_shared<bool>(false);
        // When the call on the window's thread does not complete, the attempts end with no handle.
        if (!callOnOwnerThread(this, progress, [this, number = scale.Number, failure, linked] {
                // Connects only when no link exists yet.
                if (!session().connection().link())
                    *failure = session().connectScale(number);
                *linked = session().connection().link() != nullptr;
            }))
            return std::nullopt;
        if (*linked)
            return handleOf(scale, progress);
    }
    // After every attempt has ended without a link, the last failure text is thrown as an Error.
    // With no failure text, there is simply no handle.
    if (!failure->isEmpty())
        throw Error(*failure);
    return std::nullopt;
}

std::optional<ScaleHandle> InventoryWindow::handleOf(const TScale &scale, Progress &progress)
{
    auto handle = std::make_shared<std::optional<ScaleHandle>>();
    // The handle is taken on the window's thread and stays empty when there is no link.
    callOnOwnerThread(this, progress, [this, scale, handle] {
        if (session().connection().link())
            *handle = session().connection().scaleHandle(scale);
    });
    return *handle;
}

reports::Report InventoryWindow::report() const
{
    return reports::inventoryReport(tr("Inventory"), windowTitle(), m_model->table());
}

void InventoryWindow::closeEvent(QCloseEvent *event)
{
    // A cable connection is closed with the window; a modem call may stay up.
    if (session().connection().link() && scales().at(0).Connection.ConnectType == TScaleConnection::Direct)
        session().disconnect();
    else
        askToStayConnected(this, session());
    // The base class handles the close after the connection is dealt with.
    AnalysisWindow::closeEvent(event);
}

// Registers the Inventory command to open this window.
PONDRA_REGISTER_COMMAND(Inventory, [](CommandContext &c) { AnalysisWindow::open<InventoryWindow>(c); })

} // namespace pondra::gui
