// Placeholder until the channel lands; every operation is a no-op.
#include "textfile/TxtFile.h"

TTxtFile::TTxtFile(const QString &fileName) : m_fileName(fileName) {}
TTxtFile::~TTxtFile() = default;
void TTxtFile::Assign(const QString &fileName) { m_fileName = fileName; }
void TTxtFile::ReSet() {}
void TTxtFile::ReWrite() {}
void TTxtFile::Close() {}
void TTxtFile::Append() {}
void TTxtFile::SetMode(TFileMode mode) { m_mode = mode; }
QString TTxtFile::ShowMode() const { return QStringLiteral("Geschlossen"); }
void TTxtFile::SetActive(bool) {}
void TTxtFile::WriteLn(const QString &) {}
void TTxtFile::Write(const QString &) {}
QString TTxtFile::ReadLn() { return {}; }
bool TTxtFile::Eof() { return true; }
void TTxtFile::Flush() {}
void TTxtFile::Sync() {}
void TTxtFile::SetTextBuf(int) {}
