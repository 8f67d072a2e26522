#pragma once
// Line 2 of each export file: the column titles, joined by ";" and unquoted, as DATEV expects them
// (spelling and spacing are DATEV's own and must not be corrected).
#include <QString>

#include "settings/IniRecord.h"

// 116 titles of the posting batch version 7, or 125 of version 13.
QString BuchungTitleLine(TDatevFormat format = TDatevFormat::V510);
// 243 titles of the business-partner file version 4, or 254 of version 5.
QString AdressTitleLine(TDatevFormat format = TDatevFormat::V510);
