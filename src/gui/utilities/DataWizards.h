#pragma once

#include "gui/utilities/DayWizard.h"

class QCheckBox;
class QLineEdit;

namespace pondra::gui {

// A page whose input the wizard checks when it is left forward.
class CheckedPage : public TranslatedPage {
    Q_OBJECT
public:
    explicit CheckedPage(std::function<bool()> check) : m_check(std::move(check)) {}
    bool validatePage() override { return m_check(); }

private:
    std::function<bool()> m_check;
};

// A page with a file name box and a browse button.
class FileNamePage : public CheckedPage {
    Q_OBJECT
public:
    FileNamePage(std::function<void()> browse, std::function<bool()> check);
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};

// "Merge Data Wizard": chosen days of another data file into the farm's data.
class MergeWizard : public DayWizard {
    Q_OBJECT
public:
    MergeWizard(FarmSession &session, QWidget *parent = nullptr);
    QLineEdit *fileEdit() const { return m_file->edit(); }
    bool canZoom() const override { return false; }  // the listed scales are not the farm's

protected:
    QString summaryText() const override;
    void startWork() override;

private:
    bool loadMergeFile();

    FileNamePage *m_file;
};

// "Extract Data Wizard": chosen days into a new data file.
class ExtractWizard : public DayWizard {
    Q_OBJECT
public:
    ExtractWizard(FarmSession &session, QWidget *parent = nullptr);
    QLineEdit *fileEdit() const { return m_file->edit(); }

protected:
    QString summaryText() const override;
    void startWork() override;

private:
    bool checkTarget();

    FileNamePage *m_file;
    bool m_browsed = false;  // the name came from the browse dialog
};

// "Export Data Wizard": chosen days as comma-separated text with the ticked groups of values.
class ExportWizard : public DayWizard {
    Q_OBJECT
public:
    ExportWizard(FarmSession &session, QWidget *parent = nullptr);
    QLineEdit *fileEdit() const { return m_file->edit(); }
    int groupMask() const;
    bool canZoom() const override { return false; }

protected:
    QString summaryText() const override;
    void startWork() override;

private:
    bool checkTarget();

    FileNamePage *m_file;
    QList<QCheckBox *> m_groups;
};

// "Delete Data Wizard": removes chosen days from the farm's data and saves it.
class DeleteWizard : public DayWizard {
    Q_OBJECT
public:
    DeleteWizard(FarmSession &session, QWidget *parent = nullptr);

protected:
    QString summaryText() const override;
    void startWork() override;
};

} // namespace pondra::gui
