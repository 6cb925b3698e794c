#pragma once

#include "analysis/Growth.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class QTimer;

namespace pondra {
class FarmSession;
}

namespace pondra::gui {

// "Animal Growth Properties": which groups the growth chart shows and how, the shown date
// range and the date range the best-fit lines are fitted over. Each change announces itself
// once control returns to the event loop, so the growth window redraws once per change.
class GrowthProperties : public QDialog {
    Q_OBJECT
public:
    GrowthProperties(FarmSession &session, QWidget *parent);

    // The choices the controls hold.
    analysis::GrowthChoices choices() const;
    // The controls set to `choices` (the predictors', and "Best Fit Visible Data"), announced.
    void setChoices(const analysis::GrowthChoices &choices);
    // The modes' dates for today, the data file and the last day with median data; run once
    // the saved states are in place, and on every mode change (which announces itself).
    void applyShowMode(double referenceDay);
    void applyFittingMode();
    // The day the "Past" show modes count back from: the last day with median data once drawn.
    void setReferenceDay(double day) { m_referenceDay = day; }
    // The growth window has drawn the current choices: a change still to be announced is not.
    void drawn();

    QComboBox *showMode() const { return m_showMode; }
    QComboBox *fitMode() const { return m_fitMode; }
    QCheckBox *groupBox(int row) const { return m_rows[row].group; }
    QCheckBox *pointsBox(int row) const { return m_rows[row].points; }
    QCheckBox *lineBox(int row) const { return m_rows[row].line; }

signals:
    void changed();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Row {
        QCheckBox *group = nullptr, *points = nullptr, *line = nullptr, *filter = nullptr;
        QSpinBox *percentile = nullptr;
    };
    void build();
    void retranslate();
    void enable();
    void announce();
    void setDates(double from, double to, QDateEdit *fromEdit, QDateEdit *toEdit);
    void guard(QDateEdit *fromEdit, QDateEdit *toEdit);

    FarmSession &m_session;
    std::array<Row, analysis::GrowthChoices::Rows> m_rows;
    QSpinBox *m_filterValue = nullptr;
    QComboBox *m_fitMode = nullptr, *m_showMode = nullptr;
    QDateEdit *m_fitFrom = nullptr, *m_fitTo = nullptr, *m_showFrom = nullptr, *m_showTo = nullptr;
    double m_referenceDay = 0;
    QTimer *m_announcer = nullptr;
    bool m_quiet = false;
};

} // namespace pondra::gui
