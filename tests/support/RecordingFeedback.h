/*
 * Implements UserFeedback by appending each call's text to a list per kind, so a test reads back
 * in order what the core showed. askYesNo answers with answerYes, which stays false until a test
 * sets it.
 */
#pragma once
// Records what the core shows, so tests can assert on messages, dialogs and status panels.
#include <QStringList>
#include <map>

#include "app/UserFeedback.h"

class RecordingFeedback : public UserFeedback {
public:
    void showMessage(const QString &text) override { messages.append(text); }
    void showInfo(const QString &text) override { infos.append(text); }
    void showError(const QString &text) override { errors.append(text); }
    bool askYesNo(const QString &question) override
    {
        questions.append(question);
        return answerYes;
    }
    void progressSetRange(int maximum) override
    {
        // A new range starts the position at 0, and progressStep then adds to it.
        progressMaximum = maximum;
        progressPosition = 0;
    }
    void progressSetPosition(int position) override { progressPosition = position; }
    void progressStep(int steps) override { progressPosition += steps; }
    // Only the latest text per panel is kept.
    void setStatusPanel(int panel, const QString &text) override { panels[panel] = text; }

    QStringList messages;
    QStringList infos;
    QStringList errors;
    QStringList questions;
    bool answerYes = false;
    int progressMaximum = 0;
    int progressPosition = 0;
    std::map<int, QString> panels;
};
