#pragma once

#include "analysis/AnalysisTypes.h"
#include "gui/UserDialogs.h"
#include "model/ScaleList.h"

#include <QList>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>
#include <QStringList>

#include <memory>
#include <optional>

namespace pondra::test {

// Answers the windows' dialogs from a script and remembers what was asked. Installed for the
// lifetime of the object.
class ScriptedDialogs : public gui::UserDialogs {
public:
    ScriptedDialogs() { gui::setDialogs(this); }
    ~ScriptedDialogs() override { gui::setDialogs(nullptr); }

    QList<QMessageBox::StandardButton> answers;     // one per question, in order
    QList<std::optional<QString>> texts;            // one per input box
    QList<std::optional<FileChoice>> files;         // one per file dialog
    QStringList questionsAsked, errors, fileDialogStarts;

    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &text, QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        questionsAsked.append(text);
        return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
    }
    void error(QWidget *, const QString &text) override { errors.append(text); }
    void information(QWidget *, const QString &, const QString &text) override { errors.append(text); }
    void warning(QWidget *, const QString &, const QString &text) override { errors.append(text); }
    std::optional<FileChoice> openFile(QWidget *, const QString &, const QString &startAt, const QStringList &,
                                       bool) override
    {
        fileDialogStarts.append(startAt);
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }
    std::optional<FileChoice> saveFile(QWidget *, const QString &, const QString &startAt, const QStringList &) override
    {
        fileDialogStarts.append(startAt);
        return files.isEmpty() ? std::nullopt : files.takeFirst();
    }
    std::optional<QString> folder(QWidget *, const QString &, const QString &startAt) override
    {
        fileDialogStarts.append(startAt);
        const std::optional<FileChoice> chosen = files.isEmpty() ? std::nullopt : files.takeFirst();
        return chosen ? std::optional<QString>(chosen->fileName) : std::nullopt;
    }
    std::optional<QString> text(QWidget *, const QString &, const QString &) override
    {
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }
};

// Drops the tree's current node on `target` as a drag of the user would: the drag enters the
// tree, then drops over the target's row.
void dropOn(QTreeWidget &tree, QTreeWidgetItem *target);

// A day record of scale `number` with a few weighings around `weight` (tenths of a kg).
TScaleRecord dayRecord(int number, double day, const QString &description, const Location &location, int weight = 1000);
// A scale standing at `location`.
TScale scaleAt(int number, const QString &description, const Location &location);

// A farm folder with its own settings file: `scales` scales "Scale n" at "Pen n", addresses 1..n,
// on the direct cable of `device`; the settings name its data and configuration files as default.
class FarmFolder {
public:
    explicit FarmFolder(const QString &device = {}, int scales = 2);
    QString dataFile() const { return dir.filePath(QStringLiteral("SorvikData.pnd")); }
    QString config() const { return dir.filePath(QStringLiteral("SorvikConfig.ini")); }
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
    }
    static Location penOf(int number);

    QTemporaryDir dir;
};

// Translates one text of one context while it lives, as a loaded catalogue would (all open
// windows retranslate when it comes and goes).
class OneTextTranslator : public QTranslator {
public:
    OneTextTranslator(const char *context, const char *source, QString translation);
    ~OneTextTranslator() override;
    QString translate(const char *context, const char *source, const char *, int) const override;
    bool isEmpty() const override { return false; }

private:
    const char *m_context;
    const char *m_source;
    QString m_translation;
};

// The keyboard letters ("&x") that two or more texts share, upper case: among the actions of a
// menu (its own level), or among the buttons, labels with a buddy and tabs a window shows.
QString mnemonicClashes(const QMenu &menu);
QString mnemonicClashes(const QWidget &window);

// What `pondra-cli report ARGS` prints for the farm in these units (the run must succeed).
QString reportText(const FarmFolder &farm, const QStringList &args, const analysis::DisplayUnits &units);

} // namespace pondra::test
