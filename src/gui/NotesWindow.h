#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSettings;

namespace pondra::reports {
class Report;
}

namespace pondra::gui {

// The free-text notes of one scale number, kept as "Scale%d.txt" beside the current data file.
// OK saves. Cancel and the close box close at once when nothing was changed; otherwise they ask
// Save / Discard / Cancel, so typed text is never thrown away without a word.
class NotesWindow : public QWidget {
    Q_OBJECT
public:
    // `description` names the scale in the caption.
    NotesWindow(int number, const QString &dataFile, QSettings &settings, QWidget *parent = nullptr,
                const QString &description = {});

    const QString &fileName() const { return m_fileName; }
    bool isChanged() const;
    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *printButton() const { return m_print; }

    // The printed notes: one report line per text line, the window caption as title.
    reports::Report notesReport() const;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void retranslateUi();
    bool save();
    void okClick();
    void cancelClick();
    void printClick();

    int m_number;
    QString m_description;
    QString m_fileName;
    QSettings &m_settings;
    QPlainTextEdit *m_editor;
    QLabel *m_path;
    QPushButton *m_ok, *m_cancel, *m_print;
};

} // namespace pondra::gui
