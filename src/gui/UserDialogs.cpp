/*
 * The default implementations forward each call to the matching Qt dialog and turn cancellation
 * into an empty optional. dialogs() hands out one process-wide real instance unless setDialogs has
 * stored a replacement pointer, which stays in use until it is set again. The pointer is not
 * owned, so a replacement must outlive its installation.
 */
#include "gui/UserDialogs.h"

#include <QFileDialog>
#include <QInputDialog>

namespace pondra::gui {

namespace {

// Returns the stored pointer by reference, so setDialogs can assign it and dialogs can read it
// through one function-local static.
UserDialogs *&installed()
{
    static UserDialogs *replacement = nullptr;
    return replacement;
}

std::optional<UserDialogs::FileChoice> runFileDialog(QWidget *parent, const QString &title, const QString &startAt,
                                                     const QStringList &filters, QFileDialog::AcceptMode mode,
                                                     bool mustExist)
{
    QFileDialog dialog(parent, title, startAt);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // A rejected dialog, or one that returns no file, counts as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter index is the position of the selected filter in `filters`. indexOf gives -1 when
    // the filter is not in the list, as happens with an empty filter list.
    return UserDialogs::FileChoice{dialog.selectedFiles().constFirst(), int(filters.indexOf(dialog.selectedNameFilter()))};
}

} // namespace

QMessageBox::StandardButton UserDialogs::question(QWidget *parent, const QString &title, const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

void UserDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QObject::tr("Error"), text);
}

void UserDialogs::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void UserDialogs::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

std::optional<UserDialogs::FileChoice> UserDialogs::openFile(QWidget *parent, const QString &title,
                                                             const QString &startAt, const QStringList &filters,
                                                             bool mustExist)
{
    return runFileDialog(parent, title, startAt, filters, QFileDialog::AcceptOpen, mustExist);
}

std::optional<UserDialogs::FileChoice> UserDialogs::saveFile(QWidget *parent, const QString &title,
                                                             const QString &startAt, const QStringList &filters)
{
    return runFileDialog(parent, title, startAt, filters, QFileDialog::AcceptSave, false);
}

std::optional<QString> UserDialogs::folder(QWidget *parent, const QString &title, const QString &startAt)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, startAt);
    // getExistingDirectory returns an empty string on cancel, so an empty result is reported as
    // nothing.
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

std::optional<QString> UserDialogs::text(QWidget *parent, const QString &title, const QString &label)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &ok);
    // Only ok tells cancel from acceptance, so an accepted empty line comes back as an empty
    // string, not as nothing.
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

UserDialogs &dialogs()
{
    static UserDialogs real;
    return installed() ? *installed() : real;
}

void setDialogs(UserDialogs *replacement)
{
    installed() = replacement;
}

} // namespace pondra::gui
