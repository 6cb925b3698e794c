#pragma once

#include "gui/animals/AnimalDialog.h"

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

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
    void browse();
    void checkAll();
    void accept() override;

protected:
    void retranslateUi() override;

private:
    void listGroups();
    void itemTicked(int row);
    QList<int> tickedGroups() const;
    void backedUp(const QStringList &files, const QString &folder);

    Mode m_mode;
    QGroupBox *m_where, *m_what;
    QLineEdit *m_folder;
    QPushButton *m_browse, *m_checkAll;
    QListWidget *m_groups;
};

// "Table Repair": lists the table files of a folder (the data folder first), shows the chosen
// table's properties, verifies it and rebuilds it with the tables closed meanwhile, and says what
// it found and what it did.
class TableRepairDialog : public AnimalDialog {
    Q_OBJECT
public:
    explicit TableRepairDialog(FarmSession &session, QWidget *parent = nullptr);
    QLineEdit *locationEdit() const { return m_location; }
    QComboBox *tableList() const { return m_tables; }
    QLabel *messagePanel() const { return m_message; }
    // The chosen table file.
    QString tablePath() const;
    void byDirectory();
    void verify();
    void rebuild();

protected:
    void retranslateUi() override;

private:
    void listTables(const QString &select);
    void showTable();
    void showMessage(const QString &text, const QString &colour = {});

    QLineEdit *m_location;
    QComboBox *m_tables;
    QPushButton *m_byDirectory;
    QList<QLabel *> m_captions;  // location, table name, then one per property
    QList<QLabel *> m_values;    // the properties, in the order of their captions
    QLabel *m_message;
    QPushButton *m_verify, *m_rebuild;
};

} // namespace pondra::gui
