#pragma once

#include <QMessageBox>
#include <QString>

#include <optional>

class QWidget;

namespace pondra::gui {

// The standard dialogs the windows ask the user with. The program uses the real Qt dialogs;
// tests install their own answers, so every window runs unchanged under test.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    virtual void error(QWidget *parent, const QString &text);
    virtual void warning(QWidget *parent, const QString &title, const QString &text);
    virtual void information(QWidget *parent, const QString &title, const QString &text);
    // The chosen file and the filter chosen with it (its index), or nothing when cancelled.
    struct FileChoice {
        QString fileName;
        int filterIndex = 0;
    };
    // `mustExist` false lets the user name a file that does not exist yet.
    virtual std::optional<FileChoice> openFile(QWidget *parent, const QString &title, const QString &startAt,
                                               const QStringList &filters, bool mustExist = true);
    virtual std::optional<FileChoice> saveFile(QWidget *parent, const QString &title, const QString &startAt,
                                               const QStringList &filters);
    // An existing folder, or nothing when cancelled.
    virtual std::optional<QString> folder(QWidget *parent, const QString &title, const QString &startAt);
    // A line of text, or nothing when cancelled.
    virtual std::optional<QString> text(QWidget *parent, const QString &title, const QString &label);
};

// The dialogs in use; the real ones unless a test has installed others.
UserDialogs &dialogs();
// Installs `replacement` (not owned); nullptr restores the real dialogs.
void setDialogs(UserDialogs *replacement);

} // namespace pondra::gui
