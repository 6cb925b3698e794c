#pragma once

#include "comms/ScaleHandle.h"
#include "gui/framework/FarmWindow.h"
#include "model/Scale.h"
#include "model/ScaleSettingsTable.h"
#include "reports/ScalePropertiesReport.h"

#include <QMap>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace pondra::gui {

class JobBar;
class SettingsEditorPage;
class TEditN;

// "Scale Properties": every setting of one scale, from the scale itself ("< Current >") or from
// the snapshot of a transferred day, edited on pages laid out from the settings table; OK and
// Apply keep them (Apply also sends them to the scale when asked), Print prints what is shown.
// Talking to the scale runs on a worker thread.
class ScalePropertiesWindow : public FarmWindow {
    Q_OBJECT
public:
    static inline const char CurrentEntry[] = QT_TR_NOOP("< Current >");

    ScalePropertiesWindow(FarmSession &session, int scaleNumber, QWidget *parent);

    // Shows a line of "Data Selection": 0 is "< Current >", then the stored days.
    void selectData(int row);
    void connectScale();
    void setClock();
    bool apply();
    void accept();
    reports::PrintedProperties printedProperties() const;
    void print();

    const TScale &scale() const { return m_scale; }
    bool isBusy() const;
    bool lastReadOk() const { return m_readOk; }
    QListWidget *dataSelection() const { return m_dates; }
    QTabWidget *pages() const { return m_tabs; }
    SettingsEditorPage *page(SettingsPage page) const { return m_pages.value(page); }
    QWidget *modemPage() const { return m_modemPage; }
    // Debug mode only (nullptr otherwise): the weight profile of the stored day shown.
    QPlainTextEdit *profilePage() const { return m_profile; }
    QCheckBox *fixedIdleBox() const { return m_fixedIdle; }
    QLabel *hintLine() const { return m_hint; }
    QString statusText() const;
    TEditN *locationField(int index) const { return m_location[index]; }
    QDateEdit *clockDate() const { return m_date; }
    QTimeEdit *clockTime() const { return m_time; }

signals:
    // A read or write of the scale has ended.
    void scaleWorkDone();

protected:
    void retranslateUi() override;
    void refresh(SessionFollower::Changes changes) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    QWidget *buildGeneralPage();
    void addEditorPage(SettingsPage page);
    void fillDates();
    void showScale(const ScaleSettingGroups &groups, int versionNum);
    void storePages(TScale &scale) const;
    bool connected() const;
    // The scale on the open link, taken on this thread for the worker; none while not connected.
    std::optional<ScaleHandle> scaleHandle() const;
    bool ensureConnected();
    void readCurrent();
    void readDone(const TScale &read, bool ok, const QDateTime &clock);
    void showClock(const QDateTime &clock);
    void updateStatus();
    void linkIdleFlags();

    int m_number;
    TScale m_scale;                 // the private copy the pages edit
    ScaleSettingGroups m_shown;     // the groups the pages were loaded from
    int m_shownVersion = 0;
    bool m_readOk = false;
    int m_previousRow = -1;
    QMap<SettingsPage, SettingsEditorPage *> m_pages;
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_dates = nullptr;
    TEditN *m_description = nullptr, *m_numberField = nullptr, *m_address = nullptr;
    TEditN *m_location[4] = {};
    TEditN *m_phone = nullptr;
    QComboBox *m_type = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QPushButton *m_set = nullptr, *m_connect = nullptr, *m_apply = nullptr, *m_ok = nullptr, *m_cancel = nullptr,
                *m_print = nullptr;
    QWidget *m_modemPage = nullptr;
    QPlainTextEdit *m_profile = nullptr;
    QCheckBox *m_fixedIdle = nullptr;
    QLabel *m_hint = nullptr, *m_linkPanel = nullptr, *m_versionPanel = nullptr;
    QList<QLabel *> m_captions;     // the window's own labels, retranslated by their source text
    JobBar *m_job = nullptr;
};

} // namespace pondra::gui
