// Widget tests need a QApplication; the program's per-user folders point into a temporary
// folder so no test touches the real settings or data.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("PONDRA_LOCALE_DIR", PONDRA_TEST_SHARE_DIR "/locale");
    qputenv("PONDRA_HELP_DIR", PONDRA_TEST_SHARE_DIR "/help");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pondra"));
    QApplication::setOrganizationName(QStringLiteral("Ferrault"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
