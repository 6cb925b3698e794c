#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pondra::app {

// `fileName` with its extension replaced by `extension` (".ini"), or added when it has none.
QString changeFileExt(const QString &fileName, const QString &extension);

// The configuration file that goes with a data file: its name with ".ini" when that file
// exists, otherwise "temp.ini" in the same folder.
QString configFileForDataFile(const QString &dataFile);

// True when the configuration file is a "temp.ini" (case ignored, as file names are compared
// on the farm's Windows-made files).
bool isTempConfig(const QString &configFile);

// True when two paths name the same file (after making them absolute and clean).
bool sameFile(const QString &a, const QString &b);

// Set Current as Default for a "temp.ini" configuration: copies it to the data file's name with
// ".ini" unless that file already exists, and returns the name of the copy. A configuration that
// is not a "temp.ini" is returned unchanged. Throws pondra::Error naming the file when the copy
// fails.
QString adoptConfigForDataFile(const QString &configFile, const QString &dataFile);

// The name a browse dialog hands back after the user chose `chosen` with filter `filterIndex`:
// a name whose third- or fourth-last character is a dot is taken as it is; otherwise the
// extension of the chosen filter (`filterExtensions[filterIndex]`, e.g. ".pnd") is appended, and
// for a filter without extension ("All Files") the name is taken as it is when `bareNameAllowed`,
// else nothing is taken.
std::optional<QString> browsedFileName(const QString &chosen, int filterIndex, const QStringList &filterExtensions,
                                       bool bareNameAllowed);

// The notes file of scale `number`: "Scale%d.txt" in the folder of the current data file.
QString notesFileName(const QString &dataFile, int number);

} // namespace pondra::app
