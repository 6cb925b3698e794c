/*
 * Registers the Notes command and provides its window, which edits one scale's notes file as plain
 * text. The constructor builds the editor and buttons, restores the stored window state, loads the
 * file's lines and clears the document's modified flag, so that flag tracks only the user's edits.
 * OK saves and closes. Closing asks what to do whenever the flag is set. Print turns the editor's
 * current text into a report preview.
 */
#include "gui/NotesWindow.h"

#include "app/FileRules.h"
#include "app/Notes.h"
#include "common/Error.h"
#include "gui/framework/CommandRegistry.h"
#include "gui/Icons.h"
#include "gui/ReportPreview.h"
#include "gui/UserDialogs.h"
#include "gui/WindowState.h"
#include "reports/Report.h"
#include "session/FarmSession.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace pondra::gui {

// The scale is looked up by number in the session's list; a number not in the list (index -1)
// opens nothing. No pointer to the window is kept: it belongs to the main window and deletes
// itself when closed.
PONDRA_REGISTER_COMMAND(Notes, [](CommandContext &context) {
    const int index = context.session.scales().IndexOfNumber(context.scaleNumber);
    if (index >= 0)
        (new NotesWindow(context.scaleNumber, context.session.dataFile(), context.session.store(), context.mainWindow,
                         context.session.scales().at(index).Description))
            ->show();
})

NotesWindow::NotesWindow(int number, const QString &dataFile, QSettings &settings, QWidget *parent,
                         const QString &description)
    : QWidget(parent, Qt::Window), m_number(number), m_description(description),
      m_fileName(app::notesFileName(dataFile, number)),
      m_settings(settings)
{
    setObjectName(QStringLiteral("NotesFrm"));
    // A window deletes itself only once closeEvent accepts the close; an ignored close keeps the
    // window and its text alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(icon(IconKind::Notes));
    auto *layout = new QVBoxLayout(this);
    m_editor = new QPlainTextEdit(this);
    // Without wrapping, each line on screen is one line of the notes file and of the printed
    // report.
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_editor);
    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(this);
    m_ok = new QPushButton(this);
    m_cancel = new QPushButton(this);
    m_ok->setDefault(true);
    buttons->addWidget(m_print);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    auto *status = new QStatusBar(this);
    m_path = new QLabel(m_fileName, status);
    status->addWidget(m_path, 1);
    layout->addWidget(status);
    connect(m_ok, &QPushButton::clicked, this, &NotesWindow::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &NotesWindow::cancelClick);
    connect(m_print, &QPushButton::clicked, this, &NotesWindow::printClick);

    // This default size is set before RestoreFormState, so a stored state gets the last word.
    resize(520, 420);
    RestoreFormState(*this, m_settings);
    retranslateUi();
    // Loading joins the lines with '\n' and saving splits on the same character, so a round trip
    // keeps the lines: "a", "b" load as "a\nb" and save back as "a", "b".
    m_editor->setPlainText(app::loadNotes(m_fileName).join(QLatin1Char('\n')));
    // Clearing the flag after loading means an untouched window closes without asking.
    m_editor->document()->setModified(false);
}

bool NotesWindow::isChanged() const { return m_editor->document()->isModified(); }

void NotesWindow::retranslateUi()
{
    setWindowTitle(tr("Notes - %1").arg(m_description.isEmpty() ? QFileInfo(m_fileName).fileName() : m_description));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    m_print->setText(tr("&Print"));
}

void NotesWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

bool NotesWindow::save()
{
    try {
        // On an Error the modified flag stays set and the form state is not stored, so a later
        // close still offers to save.
        app::saveNotes(m_fileName, m_editor->toPlainText().split(QLatin1Char('\n')));
    } catch (const Error &e) {
        dialogs().error(this, e.message());
        return false;
    }
    m_editor->document()->setModified(false);
    SaveFormState(*this, m_settings);
    return true;
}

void NotesWindow::okClick()
{
    if (save())
        close();
}

void NotesWindow::cancelClick() { close(); }

void NotesWindow::closeEvent(QCloseEvent *event)
{
    if (isChanged()) {
        const auto answer = dialogs().question(this, tr("Confirm"), tr("Save changes?"),
                                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                               QMessageBox::Save);
        // Cancel, and notes that could not be written, keep the window with the text.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
            event->ignore();
            return;
        }
    }
    // Discard, or no change at all, reaches here and lets the window close and delete itself.
    event->accept();
}

reports::Report NotesWindow::notesReport() const
{
    // The header holds the application name, the current (translated) caption, an empty third
    // field and today's date.
    reports::Report report({QApplication::applicationName(), windowTitle(), QString(), QDate::currentDate()});
    report.addLines(m_editor->toPlainText().split(QLatin1Char('\n')));
    return report;
}

void NotesWindow::printClick()
{
    // The report uses the editor's current text, including edits that are not yet saved.
    const reports::Report report = notesReport();
    previewReport(report, this);
}

} // namespace pondra::gui
