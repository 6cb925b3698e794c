/*
 * Builds the About box: the program picture beside the name, a version line and a purpose line,
 * with an OK button that accepts. The language-dependent texts are set in retranslateUi. The
 * constructor calls it once, and changeEvent calls it again on each language change. The name
 * label is fixed text and keeps its enlarged bold font.
 */
#include "gui/AboutDialog.h"

#include "Version.h"
#include "gui/Icons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSysInfo>
#include <QVBoxLayout>

namespace pondra::gui {

namespace {

QString platformName()
{
    // On a Linux kernel the plain word Linux is shown instead of the distribution's pretty product
    // name. Every other platform uses prettyProductName.
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("linux"))
        return QStringLiteral("Linux");
    return QSysInfo::prettyProductName();
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(icon(IconKind::Program).pixmap(64, 64));
    top->addWidget(picture);
    auto *texts = new QVBoxLayout;
    auto *name = new QLabel(QStringLiteral("Pondra"), this);
    QFont big = name->font();
    // The name is drawn at 1.8 times the label's default size, so it stands out whatever base font
    // the desktop uses.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);
    m_version = new QLabel(this);
    m_purpose = new QLabel(this);
    m_purpose->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(m_version);
    texts->addWidget(m_purpose);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    retranslateUi();
}

QString AboutDialog::versionText()
{
    // This is static so the introduction screen can show the same line without a dialog. The
    // arguments fill %1 to %5 in order: major, minor, patch, tweak, then the platform name,
    // wherever a translation places them.
    return tr("Version %1.%2.%3.%4 For %5")
        .arg(PONDRA_VERSION_MAJOR)
        .arg(PONDRA_VERSION_MINOR)
        .arg(PONDRA_VERSION_PATCH)
        .arg(PONDRA_VERSION_TWEAK)
        .arg(platformName());
}

void AboutDialog::retranslateUi()
{
    setWindowTitle(tr("About"));
    m_version->setText(versionText());
    m_purpose->setText(tr("Weighing and sorting scales for pig barns: transfers, analyses and animal records."));
}

void AboutDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    // The base handler still runs for every event, language change or not.
    QDialog::changeEvent(event);
}

} // namespace pondra::gui
