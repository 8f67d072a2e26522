/*
 * Defines main for each test program through one macro that takes the test class and the
 * application class; the two shorter macros pick a console or a widget application.
 */
#pragma once
// Common test entry: German regional settings and a private settings folder, so no test ever
// depends on the machine's locale or touches the real user's configuration.
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

// Before the application object is built, a temporary folder is created and XDG_CONFIG_HOME set to
// it, and German becomes the default locale. The folder lives until main returns and is then
// removed. QTEST_SET_MAIN_SOURCE_PATH lets QFINDTESTDATA find files relative to the test's source.
#define BELEXA_TEST_MAIN_IMPL(TestObject, AppClass)                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir belexaConfigHome;                                                                                \
        qputenv("XDG_CONFIG_HOME", belexaConfigHome.path().toLocal8Bit());                                             \
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));                                               \
        AppClass app(argc, argv);                                                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

// For tests that need no widgets.
#define BELEXA_TEST_MAIN(TestObject) BELEXA_TEST_MAIN_IMPL(TestObject, QCoreApplication)
// Builds a QApplication, which tests that create widgets need.
#define BELEXA_GUI_TEST_MAIN(TestObject) BELEXA_TEST_MAIN_IMPL(TestObject, QApplication)
