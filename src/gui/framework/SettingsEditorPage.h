#pragma once

#include "model/ScaleSettingsTable.h"

#include <QWidget>

class QFormLayout;
class QLabel;

namespace pondra {
struct AppSettings;
}

namespace pondra::gui {

// One page of a scale property editor, laid out from the settings table: a captioned field per
// member (spin box, check box or list as its kind needs), shown in the PC's weight unit, with
// the members the scale's version lacks hidden or disabled. Values are loaded from a scale's
// setting groups and stored back; a member whose shown value was not edited keeps its stored
// value exactly, so a weight shown rounded is never rewritten by merely opening the page.
class SettingsEditorPage : public QWidget {
    Q_OBJECT
public:
    SettingsEditorPage(const QList<const ScaleSetting *> &members, const AppSettings &settings,
                       QWidget *parent = nullptr);

    // Shows `groups` for a scale of `versionNum`; the page is then unmodified.
    void load(const ScaleSettingGroups &groups, int versionNum);
    // Writes the edited members into `groups` and returns them; the others are left as they are.
    QList<const ScaleSetting *> store(ScaleSettingGroups &groups) const;

    bool isModified() const { return m_modified; }
    void setModified(bool modified);

    // The field of a member, or nullptr when the page does not show it.
    QWidget *field(const ScaleSetting &member) const;
    // Whether the member's row is shown for the loaded scale.
    bool isShown(const ScaleSetting &member) const;

signals:
    void modifiedChanged(bool modified);

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Row {
        const ScaleSetting *member;
        QLabel *label;
        QWidget *field;
        double loaded = 0;  // the shown value load() put in
        bool shown = true;  // the loaded scale's version has the member
    };

    QWidget *makeField(const ScaleSetting &member);
    double shownValue(const Row &row) const;
    void showValue(Row &row, double shown);
    void fillChoices(Row &row);
    void retranslate();
    void fieldEdited();

    QFormLayout *m_form;
    QList<Row> m_rows;
    double m_weightFactor;
    int m_versionNum = 0;
    bool m_loading = false;
    bool m_modified = false;
};

} // namespace pondra::gui
