/*
 * Shows and edits the tag table of one scale address. reload reads the rows into m_rows and the
 * list; selecting a row fills the edit panel and sets m_old. post and postRow write the panel
 * through postTagRow, then reload and reselect the stored tag. Bulk date commands snapshot the
 * listed rows and post each through changeAll, while move, delete and the off-test command call
 * the core and reload afterwards. The two date pickers supply the dates for new rows, the bulk
 * commands and double-clicked cells, and each successful post moves them to the stored dates.
 */
#include "gui/animals/TestControlWindow.h"

#include "animals/AnimalDatabase.h"
#include "common/Error.h"
#include "animals/Tag.h"
#include "common/DayNumber.h"
#include "gui/UserDialogs.h"
#include "gui/animals/AnimalList.h"
#include "reports/AnimalReports.h"
#include "session/FarmSession.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>

namespace pondra::gui {

// Registers the TagTable command so that running it opens this window for the context's scale.
PONDRA_REGISTER_COMMAND(TagTable, [](CommandContext &c) { TestControlWindow::open(c); })

namespace {

// The order must match the heads set in buildUi; takePickerDate compares the clicked column
// against these values.
enum Column { TagColumn, AnimalColumn, PenColumn, OnTestColumn, OffTestColumn };

QDateEdit *datePicker(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setCalendarPopup(true);
    edit->setObjectName(name);
    return edit;
}

// Using parent as the connection's context ties the action to the window's lifetime.
QPushButton *button(const QString &text, QWidget *parent, const std::function<void()> &action)
{
    auto *b = new QPushButton(text, parent);
    QObject::connect(b, &QPushButton::clicked, parent, action);
    return b;
}

} // namespace

void TestControlWindow::open(CommandContext &context)
{
    // An address of 0 or less opens nothing and shows no message.
    const int address = addressOf(context);
    if (address > 0)
        (new TestControlWindow(context.session, address, context.mainWindow))->show();
}

TestControlWindow::TestControlWindow(FarmSession &session, int address, QWidget *parent)
    : AnimalWindow(session, QStringLiteral("TestControl"), parent)
{
    buildUi();
    // setRange in buildUi clamps the spin box to 1, so address 1 emits no valueChanged and reloads
    // nothing; the explicit reload covers that, while any other address reloads twice.
    m_address->setValue(address);
    reload();
    resize(640, 480);
}

void TestControlWindow::buildUi()
{
    setWindowTitle(tr("Test Control"));
    m_address = new QSpinBox(this);
    // Scale addresses run from 1 to 255, the same range moveAnimal accepts.
    m_address->setRange(1, 255);
    m_zeroTags = new QCheckBox(tr("Display zero tag in list"), this);
    m_table = new AnimalList(this);
    m_table->setHeads({tr("Tag"), tr("Animal"), tr("Pen"), tr("On Test Date"), tr("Off Test Date")});

    m_tag = new QLineEdit(this);
    m_tag->setMaxLength(TagLength);
    m_animal = new QLineEdit(this);
    m_animal->setMaxLength(20);
    m_pen = new QLineEdit(this);
    m_pen->setMaxLength(10);
    m_rowOnTest = datePicker(this, {});
    m_rowOffTest = datePicker(this, {});
    m_hasOffTest = new QCheckBox(tr("Off Test Date"), this);
    // Unchecking the box disables the off-test editor, and panelRow then posts an invalid date,
    // meaning no off-test date.
    connect(m_hasOffTest, &QCheckBox::toggled, m_rowOffTest, &QWidget::setEnabled);
    auto *panel = new QGroupBox(tr("Animal"), this);
    auto *form = new QFormLayout(panel);
    form->addRow(tr("Tag"), m_tag);
    form->addRow(tr("Animal"), m_animal);
    form->addRow(tr("Pen"), m_pen);
    form->addRow(tr("On Test Date"), m_rowOnTest);
    form->addRow(m_hasOffTest, m_rowOffTest);
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(button(tr("Po&st"), this, [this] { post(); }));
    rowButtons->addWidget(button(tr("&Insert"), this, [this] { insertRow(); }));
    rowButtons->addWidget(button(tr("&Delete"), this, [this] { deleteRow(); }));
    form->addRow(rowButtons);

    // These pickers are separate from the panel's date editors: they feed new rows, the Apply
    // buttons and double-clicked date cells.
    m_onTestPicker = datePicker(this, QStringLiteral("onTestPicker"));
    m_offTestPicker = datePicker(this, QStringLiteral("offTestPicker"));
    auto *onGroup = new QGroupBox(tr("On Test Date"), this);
    auto *onLayout = new QHBoxLayout(onGroup);
    onLayout->addWidget(m_onTestPicker);
    onLayout->addWidget(button(tr("Apply"), this, [this] { applyOnTest(); }));
    auto *offGroup = new QGroupBox(tr("Off Test Date"), this);
    auto *offLayout = new QHBoxLayout(offGroup);
    offLayout->addWidget(m_offTestPicker);
    offLayout->addWidget(button(tr("Apply"), this, [this] { applyOffTest(); }));
    offLayout->addWidget(button(tr("Clear"), this, [this] { clearOffTest(); }));
    auto *misc = new QGroupBox(tr("Misc Functions"), this);
    auto *miscLayout = new QHBoxLayout(misc);
    miscLayout->addWidget(button(tr("Off Test"), this, [this] { offTest(); }));
    miscLayout->addWidget(button(tr("Move"), this, [this] { moveAnimal(); }));

    auto *top = new QHBoxLayout;
    auto *addressLabel = new QLabel(tr("Scale &Address"), this);
    addressLabel->setBuddy(m_address);
    top->addWidget(addressLabel);
    top->addWidget(m_address);
    top->addWidget(m_zeroTags);
    top->addStretch();
    auto *side = new QVBoxLayout;
    side->addWidget(panel);
    side->addWidget(onGroup);
    side->addWidget(offGroup);
    side->addWidget(misc);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_table, 1);
    middle->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(button(tr("&Print"), this, [this] { print(); }));
    auto *ok = button(tr("&OK"), this, [this] {
        close();
    });
    ok->setDefault(true);
    bottom->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    layout->addWidget(m_statusBar);

    auto *menu = new QMenu(this);
    menu->addAction(tr("Clear Date"), this, [this] { clearDate(); });
    menu->addSeparator();
    menu->addAction(tr("Insert"), this, [this] { insertRow(); });
    menu->addAction(tr("Delete"), this, [this] { deleteRow(); });
    m_table->view().setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pops up at the click point mapped from viewport to screen coordinates; Clear Date
    // acts on the current row, not on the point clicked.
    connect(&m_table->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_table->view().viewport()->mapToGlobal(at)); });
    connect(m_table, &AnimalList::currentRowChanged, this, &TestControlWindow::showRow);
    connect(m_table, &AnimalList::rowActivated, this, &TestControlWindow::takePickerDate);
    for (QLineEdit *edit : {m_tag, m_animal, m_pen})
        connect(edit, &QLineEdit::returnPressed, this, [this] { post(); });
    // Changing the address or the zero-tag option reloads the list at once.
    connect(m_address, &QSpinBox::valueChanged, this, &TestControlWindow::reload);
    connect(m_zeroTags, &QCheckBox::toggled, this, &TestControlWindow::reload);
}

int TestControlWindow::address() const { return m_address->value(); }

void TestControlWindow::setAddress(int address) { m_address->setValue(address); }

void TestControlWindow::reload()
{
    try {
        // On a read error the list is emptied rather than left with stale rows, and the error goes
        // to the status bar.
        m_rows = tagRows(animals(), address(), m_zeroTags->isChecked());
    } catch (const Error &e) {
        m_rows.clear();
        m_statusBar->showMessage(e.message());
    }
    QList<AnimalListRow> rows;
    // Rows reach the list in m_rows order, and the handlers index m_rows by the list's model row,
    // so the two must stay in step.
    for (const TagRow &row : std::as_const(m_rows)) {
        rows << AnimalListRow{{row.tag, row.animal, row.pen, dateText(row.onTest), dateText(row.offTest)},
                               {row.tag, row.animal, row.pen, row.onTest, row.offTest},
                               {}};
    }
    m_table->setRows(rows);
}

void TestControlWindow::showRow(int modelRow)
{
    // No valid row means a new row is being entered: m_old is cleared and the panel is blanked,
    // using the on-test picker's date.
    if (modelRow < 0 || modelRow >= m_rows.size()) {
        m_old.reset();
        setPanel(TagRow{address(), {}, {}, m_onTestPicker->date(), {}, {}});
        return;
    }
    m_old = m_rows.at(modelRow);
    setPanel(*m_old);
}

void TestControlWindow::setPanel(const TagRow &row)
{
    m_tag->setText(row.tag);
    m_animal->setText(row.animal);
    m_pen->setText(row.pen);
    // Rows without a date show the matching picker's date, so the editor is never empty; only the
    // check box tells whether an off-test date exists.
    m_rowOnTest->setDate(row.onTest.isValid() ? row.onTest : m_onTestPicker->date());
    m_hasOffTest->setChecked(row.offTest.isValid());
    m_rowOffTest->setEnabled(row.offTest.isValid());
    m_rowOffTest->setDate(row.offTest.isValid() ? row.offTest : m_offTestPicker->date());
}

TagRow TestControlWindow::panelRow() const
{
    // An edited row keeps the scale it was read from even if the address box changed since; a new
    // row takes the current address. Tag and animal are trimmed, the pen is not.
    TagRow row{m_old ? m_old->feeder : address(), m_tag->text().trimmed(), m_animal->text().trimmed(),
               m_rowOnTest->date(), m_hasOffTest->isChecked() ? m_rowOffTest->date() : QDate(), m_pen->text()};
    return row;
}

std::optional<TagRow> TestControlWindow::current() const
{
    const int row = m_table->currentRow();
    return row >= 0 && row < m_rows.size() ? std::optional<TagRow>(m_rows.at(row)) : std::nullopt;
}

bool TestControlWindow::post()
{
    TagRow row = panelRow();
    if (m_old) {
        const auto confirmed = [this](const QString &text) {
            return dialogs().question(this, windowTitle(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                   == QMessageBox::Ok;
        };
        // The typed tag is normalised before comparing with the stored one, so only a real change
        // asks; Cancel restores the old tag, but the rest of the panel is still posted.
        if (!m_old->tag.isEmpty() && normalizeTag(row.tag) != m_old->tag && !confirmed(tr("Tag number changed")))
            row.tag = m_old->tag;
        // An animal number change is asked about only when both old and new are non-empty;
        // clearing it or filling an empty one posts without a question.
        if (!m_old->animal.isEmpty() && !row.animal.isEmpty() && row.animal != m_old->animal
            && !confirmed(tr("Animal number changed")))
            row.animal = m_old->animal;
    }
    return postRow(m_old, row);
}

bool TestControlWindow::postRow(const std::optional<TagRow> &old, TagRow row)
{
    try {
        // The message shows while postTagRow updates the daily records, and is cleared on success
        // and on failure.
        m_statusBar->showMessage(tr("Updating Daily Records"));
        const TagRow stored = postTagRow(animals(), old, row);
        m_statusBar->clearMessage();
        // The pickers take the stored dates, so the next new row starts from them; an empty
        // off-test date leaves that picker as it was.
        m_onTestPicker->setDate(stored.onTest);
        if (stored.offTest.isValid())
            m_offTestPicker->setDate(stored.offTest);
        reload();
        // The loop does not stop at a match, so if several rows share the stored tag the last one
        // ends up selected.
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).tag == stored.tag)
                m_table->setCurrentRow(i);
        }
        return true;
    } catch (const Error &e) {
        m_statusBar->clearMessage();
        // Returns whatever failed reports for the message, after the progress text is cleared.
        return failed(e.message());
    }
}

void TestControlWindow::insertRow()
{
    if (dialogs().question(this, windowTitle(), tr("New Animal?"), QMessageBox::Ok | QMessageBox::Cancel,
                           QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    // Clearing the selection and m_old puts the panel in new-row mode, so the next post is sent
    // with no old row.
    m_table->view().clearSelection();
    m_old.reset();
    setPanel(TagRow{address(), {}, {}, m_onTestPicker->date(), {}, {}});
    m_tag->setFocus();
}

void TestControlWindow::deleteRow()
{
    const std::optional<TagRow> row = current();
    // Nothing happens without a current row, and No is the default answer; the list reloads even
    // when the delete failed.
    if (!row || dialogs().question(this, windowTitle(), tr("Delete Record?"), QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No)
                    != QMessageBox::Yes)
        return;
    try {
        deleteAnimal(animals(), *row);
    } catch (const Error &e) {
        failed(e.message());
    }
    reload();
}

void TestControlWindow::clearDate()
{
    if (std::optional<TagRow> row = current()) {
        TagRow cleared = *row;
        cleared.offTest = {};
        // The listed row is passed as the old row, so only its off-test date changes.
        postRow(row, cleared);
    }
}

void TestControlWindow::takePickerDate(int modelRow, int column)
{
    if (modelRow < 0 || modelRow >= m_rows.size() || (column != OnTestColumn && column != OffTestColumn))
        return;
    // Clicks on Tag, Animal or Pen were returned above; the conditional picks which field of the
    // copy is assigned and which picker supplies the date.
    TagRow row = m_rows.at(modelRow);
    (column == OnTestColumn ? row.onTest : row.offTest) =
        (column == OnTestColumn ? m_onTestPicker : m_offTestPicker)->date();
    postRow(m_rows.at(modelRow), row);
}

void TestControlWindow::changeAll(const std::function<bool(TagRow &)> &change)
{
    // Only rows the list shows are changed, copied from m_rows by their model rows before any
    // post.
    const QList<TagRow> listed = [this] {
        QList<TagRow> rows;
        for (int i : m_table->shownRows())
            rows << m_rows.at(i);
        return rows;
    }();
    for (const TagRow &old : listed) {
        TagRow row = old;
        if (change(row)) {
            try {
                // A failing row is reported and skipped; the rest are still posted, and a single
                // reload runs after all of them.
                postTagRow(animals(), old, row);
            } catch (const Error &e) {
                failed(e.message());
            }
        }
    }
    reload();
    // Afterwards the first shown row is selected, or none (-1) when the list is empty.
    m_table->setCurrentRow(m_table->shownRows().value(0, -1));
}

void TestControlWindow::applyOnTest()
{
    if (dialogs().question(this, windowTitle(), tr("Changing On Test date for all animals.  Are you sure?"),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    const QDate date = m_onTestPicker->date();
    // Every listed row gets the date, whether or not it had one.
    changeAll([date](TagRow &row) {
        row.onTest = date;
        return true;
    });
}

void TestControlWindow::applyOffTest()
{
    if (dialogs().question(this, windowTitle(), tr("Changing Off Test date for all animals.  Are you sure?"),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    const QDate date = m_offTestPicker->date();
    bool yesToAll = false;
    // Undated rows are set without asking; a dated row asks unless Yes to All is in force. An
    // undated row also clears Yes to All: with rows dated, undated, dated, choosing Yes to All at
    // the first still asks at the third.
    changeAll([&](TagRow &row) {
        if (!row.offTest.isValid()) {
            yesToAll = false;
        } else if (!yesToAll) {
            const auto answer =
                dialogs().question(this, windowTitle(), tr("Over-write existing date?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, QMessageBox::No);
            if (answer == QMessageBox::No)
                return false;
            yesToAll = answer == QMessageBox::YesToAll;
        }
        row.offTest = date;
        return true;
    });
}

void TestControlWindow::clearOffTest()
{
    if (dialogs().question(this, windowTitle(), tr("Clearing Off Test date for all animals.  Are you sure?"),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Returning whether a date was there skips posting rows that had none.
    changeAll([](TagRow &row) {
        const bool had = row.offTest.isValid();
        row.offTest = {};
        return had;
    });
}

void TestControlWindow::moveAnimal()
{
    const std::optional<TagRow> row = current();
    if (!row)
        return;
    const std::optional<QString> answer = dialogs().text(this, tr("Move Animal"), tr("Move to: "));
    // Cancelling, or naming the address shown in the box, does nothing.
    if (!answer || answer->trimmed() == QString::number(address()))
        return;
    bool ok = false;
    const int target = answer->trimmed().toInt(&ok);
    // Anything that is not a whole number from 1 to 255 is refused before the core is called.
    if (!ok || target < 1 || target > 255) {
        failed(tr("\"%1\" is not a scale address from 1 to 255.").arg(*answer) + tr(" Invalid Feeder number"));
        return;
    }
    try {
        pondra::moveAnimal(animals(), *row, target);
    } catch (const Error &e) {
        failed(e.message());
    }
    // The list reloads even if the move failed, so it matches the database either way.
    reload();
}

void TestControlWindow::offTest()
{
    if (dialogs().question(this, windowTitle(),
                           tr("Offtest of animals will occur.  The data for the offtested animals will be written to a "
                              "file and deleted from the Vorn system.  Proceed?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The backup runs through the command registry, and only when a Backup command is found there.
    if (dialogs().question(this, windowTitle(), tr("Backup data first?"), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes)
        == QMessageBox::Yes) {
        if (const CommandFactory *backup = CommandRegistry::instance().find(Command::Backup)) {
            CommandContext context{session(), parentWidget(), {}, -1};
            (*backup)(context);
        }
    }
    reload();
}

void TestControlWindow::print()
{
    QList<QStringList> rows;
    // Prints only the shown rows, in list order, with Animal before Tag, unlike the table's column
    // order.
    for (int i : m_table->shownRows()) {
        const TagRow &row = m_rows.at(i);
        rows << QStringList{row.animal, row.tag, dateText(row.onTest), dateText(row.offTest), row.pen};
    }
    preview(reports::animalListReport(tr("Tag Table"), {tr("Scale:") + QLatin1Char(' ') + QString::number(address())},
                                      {tr("Animal"), tr("Tag"), tr("On Test Date"), tr("Off Test Date"), tr("Pen")}, rows));
}

} // namespace pondra::gui
