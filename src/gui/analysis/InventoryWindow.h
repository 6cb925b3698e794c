#pragma once

#include "comms/ScaleHandle.h"
#include "gui/framework/AnalysisWindow.h"

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace pondra {
class Progress;
}

namespace pondra::gui {

class InventoryModel;
class JobBar;
class TextTableModel;

// "Inventory": the stored number of animals per day and scale, corrected in place; with one
// connected scale its own count ("Value for Scale", function 24) is read and written.
class InventoryWindow : public AnalysisWindow {
    Q_OBJECT
public:
    explicit InventoryWindow(const CommandContext &context);
    ~InventoryWindow() override;

    TextTableModel *model() const;
    QTableView *table() const { return m_table; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *updateButton() const { return m_update; }
    QSpinBox *scaleValue() const { return m_value; }
    JobBar *jobBar() const { return m_jobBar; }
    // Stores an edited cell's text as that scale's inventory of the row's day.
    bool edit(int row, int column, const QString &text);
    void connectScale();
    void refreshFromScale();
    void updateScale();
    reports::Report report() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void apply() override;
    void refresh(SessionFollower::Changes changes) override;

private:
    void setUpButtons();
    // Reads (or, with a value, writes) the scale's count on the job bar, connecting first if asked.
    void exchange(const QString &title, bool connectFirst, quint16 sent);
    // From the job: the scale connected (up to five attempts) and its handle, or nothing.
    std::optional<ScaleHandle> connected(const TScale &scale, Progress &progress);
    std::optional<ScaleHandle> handleOf(const TScale &scale, Progress &progress);

    InventoryModel *m_model;
    QTableView *m_table;
    QSpinBox *m_value;
    QLabel *m_valueLabel;
    QPushButton *m_connect;
    QPushButton *m_refresh;
    QPushButton *m_update;
    JobBar *m_jobBar;
    bool m_scrolled = false;
};

} // namespace pondra::gui
