#pragma once

#include <QDialog>

class QLabel;

namespace pondra::gui {

// The program's name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    // "Version 1.0.0.0 For Linux": the four numbers of the program version and the platform.
    static QString versionText();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    QLabel *m_version;
    QLabel *m_purpose;
};

} // namespace pondra::gui
