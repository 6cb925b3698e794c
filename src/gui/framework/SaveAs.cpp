/*
 * Asks for a target file through the app's dialogs, adds the chosen filter's suffix to a bare
 * name, then calls the writer and shows any pondra::Error it throws in an error dialog.
 */
#include "gui/framework/SaveAs.h"

#include "common/Error.h"
#include "gui/UserDialogs.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace pondra::gui {

namespace {

std::optional<QString> askSaveFile(QWidget *parent, const QString &title, const QString &startAt,
                                   const QList<FileType> &types)
{
    QStringList filters;
    for (const FileType &type : types)
        filters.append(type.filter);
    const auto choice = dialogs().saveFile(parent, title, startAt, filters);
    if (!choice || choice->fileName.isEmpty())
        return std::nullopt;
    // A name that already has a suffix is kept as typed, e.g. "flock.csv" even under the text
    // filter.
    if (!QFileInfo(choice->fileName).suffix().isEmpty() || types.isEmpty())
        return choice->fileName;
    // The filter index is clamped into the list, e.g. "flock" with index 1 of {txt, csv} becomes
    // "flock.csv".
    const FileType &type = types.value(std::clamp(choice->filterIndex, 0, int(types.size()) - 1));
    return choice->fileName + QLatin1Char('.') + type.suffix;
}

} // namespace

void saveWithDialog(QWidget *parent, const QString &title, const QString &startAt, const QList<FileType> &types,
                    const std::function<void(const QString &fileName)> &write)
{
    const std::optional<QString> fileName = askSaveFile(parent, title, startAt, types);
    if (!fileName)
        return;
    try {
        write(*fileName);
    } catch (const Error &error) {
        dialogs().error(parent, error.message());
    }
}

} // namespace pondra::gui
