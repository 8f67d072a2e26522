#pragma once
// Runs in a given working directory and returns to the old one, as the print command reads its
// layout from the working directory.
#include <QDir>
#include <QString>

struct WorkingDirectory {
    explicit WorkingDirectory(const QString &path)
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(previous); }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;
    QString previous;
};
