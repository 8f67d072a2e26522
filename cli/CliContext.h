#pragma once
// The settings and session a headless command works on: the same settings file as the window.
#include <QStringList>
#include <memory>

#include "CliCommand.h"
#include "app/Session.h"
#include "app/UserFeedback.h"
#include "settings/IniRecord.h"
#include "settings/IniStore.h"

// Messages go to stderr; the progress bar is not shown.
class CliFeedback : public UserFeedback {
public:
    void showMessage(const QString &text) override;
    void showInfo(const QString &text) override;
    void showError(const QString &text) override;
    int messageCount() const { return m_messages; }

private:
    int m_messages = 0;
};

struct CliContext {
    IniStore store;
    TIniRecord settings;
    CliFeedback feedback;
    std::unique_ptr<Session> session;
};

// Reads the settings file like the window's start-up and creates the session.
std::unique_ptr<CliContext> openCliContext();

// Applies the period and direction options and runs "Rechnungen öffnen" like the window does.
// Returns nothing and sets error when an option is wrong or the files cannot be opened.
std::unique_ptr<CliContext> openForPeriod(QStringList args, QString &error);
