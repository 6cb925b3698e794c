/*
 * Declares a window that steps through the configured scales by index and edits one scale at a
 * time. previous and next only call showScale with the index one lower or one higher. The field
 * and button accessors hand its widgets to callers outside the class. m_index stays -1 until a
 * scale has been shown.
 */
#pragma once

#include "gui/framework/FarmWindow.h"
#include "model/Scale.h"
#include "model/ScaleSettingsTable.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace pondra::gui {

class SettingsEditorPage;
class TEditN;

// The scale list editor: every configured scale, one at a time, with its stored settings. It
// never talks to the scale; Apply writes the shown scale to the configuration file.
class ScaleListEditor : public FarmWindow {
    Q_OBJECT
public:
    ScaleListEditor(FarmSession &session, QWidget *parent);

    void showScale(int index);
    int currentIndex() const { return m_index; }
    // Both go through showScale, so any bounds check on the new index belongs to showScale.
    void previous() { showScale(m_index - 1); }
    void next() { showScale(m_index + 1); }
    void insertScale();
    void deleteScale();
    bool apply();
    void connectScale();

    TEditN *numberField() const { return m_number; }
    TEditN *descriptionField() const { return m_description; }
    QPushButton *applyButton() const { return m_apply; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    // QList::value gives a null pointer for an index outside the list instead of failing.
    SettingsEditorPage *page(int index) const { return m_pages.value(index); }
    QString emptyText() const;
    QString statusText() const;

protected:
    void retranslateUi() override;
    void refresh(SessionFollower::Changes changes) override;

private:
    void buildUi();
    TScale edited() const;
    void compare();
    void numberEdited();
    void updateStatus();

    int m_index = -1;
    TScale m_stored;
    QStackedWidget *m_stack;
    QLabel *m_empty;
    QTabWidget *m_tabs;
    QList<SettingsEditorPage *> m_pages;
    TEditN *m_number, *m_description, *m_address;
    // Four location fields, indexed 0 to 3.
    TEditN *m_location[4];
    QComboBox *m_type;
    QToolButton *m_previous, *m_next, *m_insert, *m_delete;
    QPushButton *m_apply, *m_connect, *m_close;
    QLabel *m_status;
    QList<QLabel *> m_captions;
};

} // namespace pondra::gui
