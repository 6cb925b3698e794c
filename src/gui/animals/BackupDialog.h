#pragma once

#include "gui/animals/AnimalDialog.h"

class QListWidget;

namespace pondra::gui {

// "Backup Data" and "Restore Data": the files of chosen animal tables copied to or from a
// backup folder.
class BackupDialog : public AnimalDialog {
    Q_OBJECT
public:
    enum Mode { Backup, Restore };
    BackupDialog(FarmSession &session, Mode mode, QWidget *parent = nullptr);

    QLineEdit *folderEdit() const { return m_folder; }
    QListWidget *groupList() const { return m_groups; }
    void checkAll();
    void accept() override;

private:
    void listGroups();
    void itemTicked(int row);
    QList<int> tickedGroups() const;
    void backedUp(const QStringList &files, const QString &folder);

    Mode m_mode;
    QLineEdit *m_folder;
    QListWidget *m_groups;
};

// "Table Repair": verifies a table file and rebuilds it, the tables closed meanwhile.
class TableRepairDialog : public AnimalDialog {
    Q_OBJECT
public:
    explicit TableRepairDialog(FarmSession &session, QWidget *parent = nullptr);
    QLineEdit *tableEdit() const { return m_table; }
    QLabel *messagePanel() const { return m_message; }
    void verify();
    void rebuild();

private:
    void showTable();
    void showMessage(const QString &text, const QString &colour = {});

    QLineEdit *m_table;
    QLabel *m_properties;
    QLabel *m_message;
    QPushButton *m_verify, *m_rebuild;
};

} // namespace pondra::gui
