#pragma once

#include "animals/AnimalRange.h"
#include "common/Interaction.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace pondra {
class AnimalDatabase;
class FarmSession;
}

namespace pondra::gui {

class JobBar;

// A dialog on the animal database of the farm's data folder. Its work runs on the job bar with
// a database connection of its own, so the dialog never blocks; Cancel asks the work to stop.
class AnimalDialog : public QDialog {
    Q_OBJECT
public:
    AnimalDialog(FarmSession &session, const QString &name, QWidget *parent);

    FarmSession &session() const { return m_session; }
    JobBar &jobBar() const { return *m_jobBar; }
    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    // The dialog's own controls go above the job bar and the buttons.
    QVBoxLayout *body() const { return m_body; }
    // Sets every text of the dialog; called by the subclass at the end of its constructor and
    // again on every language change.
    virtual void retranslateUi() {}
    // Runs `work` on the data folder's tables; `done` runs here afterwards with the error text
    // (empty when it ran through) and whether it was cancelled.
    void runOnTables(const QString &title, std::function<void(AnimalDatabase &, Progress &)> work,
                     std::function<void(const QString &error, bool cancelled)> done);
    void warn(const QString &text);
    // The buttons that start work, off while work runs.
    void setButtonsEnabled(bool enabled);
    bool confirm(const QString &text, QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);
    void reject() override;

private:
    FarmSession &m_session;
    JobBar *m_jobBar;
    QDialogButtonBox *m_buttons;
    QVBoxLayout *m_body;
};

// Answers the core's questions with the dialogs of the GUI thread, from whichever thread asks.
class WindowQuestions : public Questions {
public:
    explicit WindowQuestions(QWidget *window) : m_window(window) {}
    Answer ask(const QString &question, bool allowAll) override;
    void notify(const QString &message) override;

private:
    QWidget *m_window;
};

// The "Range" of the maintenance and export dialogs: "All", or "Selected" with ticked parts and
// their from and to boxes. At least one part stays ticked.
class RangePanel : public QWidget {
    Q_OBJECT
public:
    enum Kind { Events, Daily, DailyExport };  // DailyExport: "Animal" shares the tag boxes
    // `scaleCaption` is the untranslated caption of the scale part ("&Scale", "&Station").
    RangePanel(const char *scaleCaption, Kind kind, QWidget *parent);

    void setBounds(const RangeBounds &bounds);
    void setRange(const AnimalRange &range);
    AnimalRange range() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    QCheckBox *addRow(QWidget *from, QWidget *to);
    void keepOneTicked(QCheckBox *unticked);
    void enableBoxes();
    void showTextBounds();

    const char *m_scaleCaption;
    Kind m_kind;
    RangeBounds m_bounds;
    QGroupBox *m_group;
    QList<QLabel *> m_fromLabels, m_toLabels;
    QRadioButton *m_all, *m_selected;
    QWidget *m_panel;
    QCheckBox *m_scale, *m_tag, *m_date, *m_animal = nullptr;
    QSpinBox *m_scaleFrom, *m_scaleTo;
    QLineEdit *m_textFrom, *m_textTo;
    QDateEdit *m_dateFrom, *m_dateTo;
};

} // namespace pondra::gui
