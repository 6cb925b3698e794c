/*
 * Lists the logged visits from loggedEvents for one scale address (optionally one day), or for a
 * zoom filter of feeder, tag and day, and lets one visit's weight be changed or visits be deleted.
 * A single window is kept in a file-level guarded pointer: open and zoom reuse it when it exists
 * and create it otherwise. reload is the hub: it rebuilds m_events and the table rows in the same
 * order, so a table row number indexes m_events, which current, editEvent and deleteEvent rely on.
 * Every edit and delete ends with a reload. editEvent copies a visit into m_editing for the side
 * panel, and postWeight writes that copy's weight.
 */
#include "gui/animals/EventLogWindow.h"

#include "common/DateFormat.h"
#include "common/Error.h"
#include "common/DayNumber.h"
#include "common/NumberFormat.h"
#include "gui/UserDialogs.h"
#include "gui/animals/AnimalList.h"
#include "reports/AnimalReports.h"
#include "common/Units.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>

namespace pondra::gui {

// The EventData command opens the window, or refreshes the one already open.
PONDRA_REGISTER_COMMAND(EventData, [](CommandContext &c) { EventLogWindow::open(c); })

namespace {

// QPointer becomes null when the window is destroyed, so the next open or zoom builds a new window
// instead of using a dangling one.
QPointer<EventLogWindow> theWindow;

// Column indexes in the order of the heads set in buildUi; ScaleColumn is shown only while zoomed.
enum Column { ScaleColumn, TagColumn, EntryColumn, ExitColumn, WeightColumn };

// A visit time as the list shows it: the short date and the time of day.
QString dateTimeText(qint64 seconds)
{
    // The scale's seconds become a day number, which gives both the short date text and the time
    // of day.
    const double day = DayNumber::fromScaleSeconds(seconds);
    return shortDate(day) + QLatin1Char(' ') + DayNumber::toDateTime(day).time().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

void EventLogWindow::open(CommandContext &context)
{
    // Nothing opens when the context yields no address above zero.
    const int address = addressOf(context);
    if (address <= 0)
        return;
    if (theWindow) {
        // Clearing the zoom makes reload filter by the scale spin box again. setAddress may
        // already reload through valueChanged; the explicit reload covers an address that did not
        // change.
        theWindow->m_zoom.reset();
        theWindow->setAddress(address);
        theWindow->reload();
    } else {
        theWindow = new EventLogWindow(context.session, address, context.mainWindow);
    }
    theWindow->show();
    theWindow->raise();
}

EventLogWindow *EventLogWindow::zoom(FarmSession &session, int feeder, const QString &tag, const QDate &day,
                                     QWidget *parent)
{
    // A feeder of 0 means any scale, but the spin box needs an address from 1 to 255, so 1 is
    // used; the constructor's reload by address is then replaced by the zoom reload below.
    if (!theWindow)
        theWindow = new EventLogWindow(session, feeder > 0 ? feeder : 1, parent);
    // The zoom filter stands in for the spin box and the date filter on every reload until open
    // clears it.
    theWindow->m_zoom = EventFilter{feeder, tag, day};
    theWindow->reload();
    theWindow->show();
    return theWindow;
}

EventLogWindow *EventLogWindow::instance() { return theWindow; }

bool EventLogWindow::zoomed() { return theWindow && theWindow->m_zoom.has_value(); }

EventLogWindow::EventLogWindow(FarmSession &session, int address, QWidget *parent)
    : AnimalWindow(session, QStringLiteral("EventLog"), parent)
{
    // setValue may already reload through the valueChanged connection made in buildUi; the
    // explicit reload covers address 1, which leaves the spin box value unchanged.
    buildUi();
    m_address->setValue(address);
    reload();
    resize(620, 400);
}

EventLogWindow::~EventLogWindow() = default;

void EventLogWindow::buildUi()
{
    setWindowTitle(tr("Event Log"));
    m_scalePanel = new QGroupBox(this);
    m_address = new QSpinBox(m_scalePanel);
    m_address->setRange(1, 255);
    m_dateFilter = new QCheckBox(tr("&Date Filter"), m_scalePanel);
    m_dateFilter->setObjectName(QStringLiteral("dateFilter"));
    m_date = new QDateEdit(QDate::currentDate(), m_scalePanel);
    m_date->setCalendarPopup(true);
    // The date editor is visible only while the date filter is checked.
    m_date->hide();
    auto *scaleLabel = new QLabel(tr("&Scale"), m_scalePanel);
    scaleLabel->setBuddy(m_address);
    auto *top = new QHBoxLayout(m_scalePanel);
    top->addWidget(scaleLabel);
    top->addWidget(m_address);
    top->addSpacing(20);
    top->addWidget(m_dateFilter);
    top->addWidget(m_date);
    top->addStretch();

    m_table = new AnimalList(this);
    m_table->setHeads({tr("Scale"), tr("Tag No"), tr("Entry Time"), tr("Exit Time"), tr("Weight")});
    // Extended selection lets deleteEvent remove several visits at once.
    m_table->view().setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_panel = new QGroupBox(tr("Edit Event"), this);
    m_panelTag = new QLabel(m_panel);
    m_panelEntry = new QLabel(m_panel);
    m_panelExit = new QLabel(m_panel);
    m_panelWeight = new QDoubleSpinBox(m_panel);
    // The panel holds the weight in display units, from 0 to 3000 with one decimal.
    m_panelWeight->setRange(0, 3000);
    m_panelWeight->setDecimals(1);
    auto *form = new QFormLayout(m_panel);
    form->addRow(tr("Tag"), m_panelTag);
    form->addRow(tr("Entry Time"), m_panelEntry);
    form->addRow(tr("Exit Time"), m_panelExit);
    form->addRow(tr("Weight"), m_panelWeight);
    auto *panelButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, m_panel);
    // OK posts the panel weight; Cancel only hides the panel and leaves m_editing as it is.
    connect(panelButtons, &QDialogButtonBox::accepted, this, [this] { postWeight(m_panelWeight->value()); });
    connect(panelButtons, &QDialogButtonBox::rejected, m_panel, &QWidget::hide);
    form->addRow(panelButtons);
    m_panel->hide();

    auto *menu = new QMenu(this);
    menu->addAction(tr("Edit Event"), this, &EventLogWindow::editEvent);
    menu->addSeparator();
    QAction *remove = menu->addAction(tr("Delete Event"), this, &EventLogWindow::deleteEvent);
    remove->setShortcut(QKeySequence::Delete);
    // The Delete key acts only while the focus is in the table view or one of its children.
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_table->view().addAction(remove);
    QTableView &view = m_table->view();
    view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view, &QWidget::customContextMenuRequested, this,
            [&view, menu](const QPoint &at) { menu->popup(view.viewport()->mapToGlobal(at)); });
    connect(m_table, &AnimalList::rowActivated, this, &EventLogWindow::editEvent);

    auto *buttons = new QDialogButtonBox(this);
    connect(buttons->addButton(tr("&Print"), QDialogButtonBox::ActionRole), &QPushButton::clicked, this,
            &EventLogWindow::print);
    connect(buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole), &QPushButton::clicked, this, &QWidget::close);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    middle->addWidget(m_panel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scalePanel);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons);
    layout->addWidget(m_statusBar);

    // Any change of scale, date or date filter rebuilds the list right away.
    connect(m_address, &QSpinBox::valueChanged, this, &EventLogWindow::reload);
    connect(m_date, &QDateEdit::dateChanged, this, &EventLogWindow::reload);
    connect(m_dateFilter, &QCheckBox::toggled, this, [this](bool on) {
        m_date->setVisible(on);
        reload();
    });
}

void EventLogWindow::setAddress(int address) { m_address->setValue(address); }

void EventLogWindow::setDateFilter(bool on, const QDate &date)
{
    // Each setter may reload through its signal; the final reload makes sure the list is current
    // even when neither value changed.
    m_date->setDate(date);
    m_dateFilter->setChecked(on);
    reload();
}

void EventLogWindow::reload()
{
    // The panel is hidden because the rows it was opened for may change.
    m_panel->hide();
    // Zoomed lists can hold visits of several scales, so the Scale column shows and the scale
    // panel hides; unzoomed, the single scale makes the column redundant.
    m_scalePanel->setVisible(!m_zoom);
    m_table->view().setColumnHidden(ScaleColumn, !m_zoom);
    // Unzoomed, the filter is the spin box address, an empty tag and either the chosen date or a
    // null QDate when the date filter is off; for example, scale 3 with the filter off gives {3,
    // empty, null date}.
    const EventFilter filter =
        m_zoom.value_or(EventFilter{m_address->value(), {}, m_dateFilter->isChecked() ? m_date->date() : QDate()});
    try {
        m_events = loggedEvents(animals(), filter);
    } catch (const Error &e) {
        // A failed read leaves an empty list.
        m_events.clear();
        m_statusBar->showMessage(e.message());
    }
    // One conversion factor from conv is applied to every weight, both for the text and for the
    // sort key.
    const double factor = conv();
    QList<AnimalListRow> rows;
    for (const LoggedEvent &event : std::as_const(m_events)) {
        const VisitEvent &v = event.visit;
        const double weight = Units::displayWeight(event.pigWeight, factor);
        // The exit column sorts by entry time, as the list is kept in visit order.
        rows << AnimalListRow{{QString::number(v.penNo), v.tag, dateTimeText(v.entryTime), dateTimeText(v.exitTime),
                                formats::number(weight, 1)},
                               {v.penNo, v.tag, v.entryTime, v.entryTime, weight},
                               {}};
    }
    m_table->setRows(rows);
    m_statusBar->showMessage(tr("Events: %1").arg(m_events.size()));
}

std::optional<LoggedEvent> EventLogWindow::current() const
{
    const int row = m_table->currentRow();
    // A copy of the event at the current row; none when there is no current row or it lies past
    // m_events.
    return row >= 0 && row < m_events.size() ? std::optional<LoggedEvent>(m_events.at(row)) : std::nullopt;
}

void EventLogWindow::editEvent()
{
    // The copy keeps the visit being edited even if the selection moves before OK.
    m_editing = current();
    if (!m_editing) {
        failed(tr("Unable to Edit record"));
        return;
    }
    m_panelTag->setText(m_editing->visit.tag);
    m_panelEntry->setText(dateTimeText(m_editing->visit.entryTime));
    m_panelExit->setText(dateTimeText(m_editing->visit.exitTime));
    // The weight is shown with the same factor that postWeight passes back.
    m_panelWeight->setValue(Units::displayWeight(m_editing->pigWeight, conv()));
    m_panel->show();
    m_panelWeight->setFocus();
}

bool EventLogWindow::postWeight(double weight)
{
    if (!m_editing)
        return false;
    // Only the row number is kept, and the same number is selected again after reload refills the
    // table.
    const int keep = m_table->currentRow();
    try {
        // The visit is found by its key, and the typed weight is sent with the same factor used to
        // display it.
        setEventWeight(animals(), visitKey(m_editing->visit), weight, conv());
    } catch (const Error &e) {
        m_panel->hide();
        // The panel hides, and failed's result is returned to the caller.
        return failed(e.message());
    }
    reload();
    m_table->setCurrentRow(keep);
    return true;
}

void EventLogWindow::deleteEvent()
{
    QList<int> rows = m_table->selectedRows();
    // With nothing selected, the current row is the one deleted.
    if (rows.isEmpty() && current())
        rows << m_table->currentRow();
    if (rows.isEmpty())
        return;
    // One event goes at once; several are named and asked for, as they cannot be brought back.
    if (rows.size() > 1
        && dialogs().question(this, windowTitle(), tr("Delete the %1 selected events?").arg(rows.size()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    // Keys are taken before deleting, since the reload below replaces m_events and its row order.
    QList<VisitKey> keys;
    for (int row : std::as_const(rows))
        keys << visitKey(m_events.at(row).visit);
    const int keep = m_table->currentRow();
    try {
        deleteEvents(animals(), keys);
    } catch (const Error &e) {
        // The list reloads even after an error, so it shows what is actually left.
        failed(e.message() + tr(": Unable to delete record"));
    }
    reload();
    // The kept row is clamped to the new last row: deleting row 4 of 5 leaves 4 events and selects
    // row 3; an empty list gives -1.
    m_table->setCurrentRow(qMin(keep, int(m_events.size()) - 1));
}

void EventLogWindow::print()
{
    // Zoomed, the Scale heading is added; unzoomed, the scale goes into a header line and each row
    // drops its first text, the scale cell.
    QStringList heads{tr("Tag"), tr("Entry Date/Time"), tr("Exit Date/Time"), tr("Weight")};
    QStringList lines;
    if (m_zoom)
        heads.prepend(tr("Scale"));
    else
        lines << tr("Scale:") + QLatin1Char(' ') + QString::number(m_address->value());
    QList<QStringList> rows;
    // Only the rows the list's filter shows are printed, in shown order.
    for (int i : m_table->shownRows()) {
        QStringList cells = m_table->model().row(i).texts;
        if (!m_zoom)
            cells.removeFirst();
        rows << cells;
    }
    preview(reports::animalListReport(tr("Event Log"), lines, heads, rows));
}

} // namespace pondra::gui
