#pragma once
// Windows-1252, the code page of every file the program writes, with its own table so the
// result is the same on every platform.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// Characters outside the code page become '?' (one per character, surrogate pairs included).
QByteArray toWin1252(QStringView text);
// The same, appended to out.
void appendWin1252(QByteArray &out, QStringView text);
// Nothing when a character has no byte in the code page: for data that must not change.
std::optional<QByteArray> toWin1252Exact(QStringView text);
// Every byte has a character: the five bytes the code page leaves free map to U+0081 etc.
QString fromWin1252(QByteArrayView bytes);
