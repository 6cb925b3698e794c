#pragma once

#include "gui/framework/DataWizard.h"
#include "utilities/DataUtilities.h"

#include <QWizardPage>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QRadioButton;

namespace pondra {
class Progress;
}

namespace pondra::gui {

// A page of the data file wizards: its texts are set by one function, run when the page is
// built and again on every language change.
class TranslatedPage : public QWizardPage {
    Q_OBJECT
public:
    void onRetranslate(std::function<void()> retranslate);
    void retranslateUi();

private:
    std::function<void()> m_retranslate;
};

// The frame the four data file wizards share: a page listing scales to tick, one "Select Data"
// page per ticked scale choosing its days, and a last page that says what will change before
// Finish starts the work on the job bar. Cancel in the middle of the work changes nothing.
class DayWizard : public DataWizard {
    Q_OBJECT
public:
    enum PageId { FilePage = 1, TypePage = 2, ScalesPage = 3, TargetPage = 4, SummaryPage = 9, FirstDatePage = 100 };

    const utilities::DayChoice &choice() const { return m_choice; }
    utilities::DayChoice &choice() { return m_choice; }
    const TScaleList &listed() const { return m_listed; }
    const TScaleRecords &listedRecords() const { return m_listedRecords; }
    // The listed scales ticked on the scale page, in list order.
    QList<int> tickedScales() const;
    // The page ids the ticked scales' date pages take, and the page after them.
    int afterDatePage(int id) const;
    virtual bool canZoom() const { return true; }
    // A scale's item text: its name, "-" and its description.
    static QString scaleItemText(const TScale &scale);

protected:
    struct Texts {
        const char *caption;
        const char *scalesLabel;
        const char *noScales;   // the warning when no scale is ticked
        const char *workTitle;  // the last page's title
    };
    DayWizard(FarmSession &session, const QString &name, const Texts &texts, int pageAfterDates, QWidget *parent);

    // What the scale page lists: its scales and the records whose days the date pages offer.
    void setListed(const TScaleList &scales, const TScaleRecords &records);
    void addScalePage();
    void addSummaryPage();
    // The last page's statement of what will change.
    virtual QString summaryText() const = 0;
    // Starts the work (Finish on the last page), normally through runWork.
    virtual void startWork() = 0;
    // Runs `work` on the job bar; unless it failed or was cancelled, `apply` then runs here and
    // the wizard closes. A failure is shown and the wizard stays.
    void runWork(const QString &title, std::function<void(Progress &)> work, std::function<void()> apply);
    // Runs `write` on the job bar into a file beside `target`, which replaces `target` only when
    // the work ran through: a cancel leaves an existing file as it was.
    void runFileWork(const QString &title, const QString &target, std::function<void(const QString &)> write);
    void warn(const QString &text);
    const Texts &texts() const { return m_texts; }

    void accept() override;
    void reject() override;
    void retranslateUi() override;

private:
    friend class ScalesPageWidget;
    void rebuildDatePages();
    void setWorking(bool working);

    Texts m_texts;
    int m_pageAfterDates;
    TScaleList m_listed;
    TScaleRecords m_listedRecords;
    utilities::DayChoice m_choice;
    QListWidget *m_scaleList = nullptr;
    bool m_done = false;
    bool m_cancelAsked = false;  // Cancel while the work ran: its result is thrown away
};

// The scale page: a check list of the listed scales, Select All and Clear All in its pop-up menu.
class ScalesPageWidget : public TranslatedPage {
    Q_OBJECT
public:
    ScalesPageWidget(DayWizard &wizard, QListWidget *list, const char *label);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    DayWizard &m_wizard;
    QListWidget *m_list;
};

// "Select Data" for one ticked scale: "All Dates", or "Selected Dates" ticked in the list.
class DatePage : public TranslatedPage {
    Q_OBJECT
public:
    DatePage(DayWizard &wizard, int scaleIndex, int id);
    void initializePage() override;
    int nextId() const override;

private:
    void chooseAll(bool all);
    void tick(QListWidgetItem *item);
    void zoom();
    int number() const;

    DayWizard &m_wizard;
    int m_scaleIndex;
    int m_id;
    QRadioButton *m_all;
    QRadioButton *m_selected;
    QListWidget *m_dates;
    bool m_filled = false;
};

// Check lists of the wizards share the pop-up menu "Select All", "Clear All" and, where it
// applies, "Zoom Distribution".
QMenu *checkListMenu(QListWidget *list, std::function<void()> zoom = {});
void tickAll(QListWidget *list, bool ticked);

} // namespace pondra::gui
