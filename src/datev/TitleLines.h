#pragma once
// Line 2 of each export file: the column titles, joined by ";" and unquoted, as DATEV expects them
// (spelling and spacing are DATEV's own and must not be corrected).
#include <QString>

QString BuchungTitleLine(); // 116 titles of the posting batch
QString AdressTitleLine(); // 243 titles of the business-partner file
