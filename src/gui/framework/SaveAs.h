#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace pondra::gui {

// A type of file a Save As offers: its dialog filter ("PNG image (*.png)") and its suffix ("png").
struct FileType {
    QString filter;
    QString suffix;
};

// Asks for a file to write (through gui::dialogs()) and writes it with `write`; a name typed
// without a suffix gets the suffix of the chosen type. A pondra::Error thrown by `write` is shown
// to the user. Nothing happens when the user cancels.
void saveWithDialog(QWidget *parent, const QString &title, const QString &startAt, const QList<FileType> &types,
                    const std::function<void(const QString &fileName)> &write);

} // namespace pondra::gui
