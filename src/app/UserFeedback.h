#pragma once
// What the core asks of whoever shows it: messages, the progress bar, the status panels.
// The window answers with message boxes and widgets, the headless commands with stderr,
// tests with a recorder.
#include <QString>

class UserFeedback {
public:
    virtual ~UserFeedback() = default;
    // Plain message box (engine errors while loading and writing back).
    virtual void showMessage(const QString &text) = 0;
    // Information dialog with one OK button (engine errors of an opening).
    virtual void showInfo(const QString &text) = 0;
    // A failure that ended a command.
    virtual void showError(const QString &text) = 0;
    // A yes/no question with "Nein" as the default answer; true for "Ja". Whoever cannot ask
    // answers "Nein", so nothing is changed unasked.
    virtual bool askYesNo(const QString &question)
    {
        (void)question;
        return false;
    }
    virtual void progressSetRange(int maximum) { (void)maximum; }
    virtual void progressSetPosition(int position) { (void)position; }
    virtual void progressStep(int steps = 1) { (void)steps; }
    // Let the window repaint while a long command runs; no user input is handled.
    virtual void repaint() { }
    // Status bar panels 1 to 3 (protocol, address, posting channel).
    virtual void setStatusPanel(int panel, const QString &text)
    {
        (void)panel;
        (void)text;
    }
};
