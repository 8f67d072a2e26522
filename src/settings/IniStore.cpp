/*
 * Holds an INI file in memory as an ordered list of sections, each an ordered list of key and
 * value entries. setFileName reads the bytes once, picks the encoding from a byte-order mark or
 * from whether the bytes are valid UTF-8, and parse fills the list. Every lookup splits a
 * backslash path into section and key and compares both without regard to case. Writes change only
 * the memory copy and are dropped when the file was read-only. save turns the list back into text
 * through toText and writes it whole, in the encoding it was read in.
 */
#include "settings/IniStore.h"

#include "textfile/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

// Section used when a path names none, as with "Key" or "\Key"; such entries are written under
// [GENERAL].
const QString kDefaultSection = QStringLiteral("GENERAL");

struct SplitPath {
    QString section;
    QString key;
};

// Split at the last backslash; the part before it without leading backslashes is the section.
SplitPath splitPath(const QString &path)
{
    // For "\Programm\MasterPfad" last is 9, the key "MasterPfad" and the section "Programm"; with
    // no backslash last is -1 and the whole path is the key.
    const qsizetype last = path.lastIndexOf(u'\\');
    SplitPath result;
    result.key = path.mid(last + 1);
    qsizetype start = 0;
    while (start < last && path.at(start) == u'\\')
        ++start;
    // Without the last > 0 test, a path with no backslash (last -1) would give mid(0, -1), which
    // is the whole path, as section.
    result.section = last > 0 ? path.mid(start, last - start) : QString();
    if (result.section.isEmpty())
        result.section = kDefaultSection;
    return result;
}

bool sameName(const QString &a, const QString &b)
{
    // Every section and key comparison in this file goes through here, so "PROGRAMM" and
    // "Programm" name the same section.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray bomOf(IniStore::Encoding encoding)
{
    // Byte-order mark of each encoding; it is empty for Win1252 and Utf8, so decode slices off
    // nothing and encode prepends nothing for them.
    switch (encoding) {
    case IniStore::Encoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF");
    case IniStore::Encoding::Utf16LeBom: return QByteArrayLiteral("\xFF\xFE");
    case IniStore::Encoding::Utf16BeBom: return QByteArrayLiteral("\xFE\xFF");
    case IniStore::Encoding::Win1252:
    case IniStore::Encoding::Utf8: break;
    }
    return {};
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Only hasError matters here; the decoded text is discarded.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// An empty or all-ASCII file is taken as Win1252; those bytes read the same either way, and save
// then writes the file back as Win1252.
IniStore::Encoding detectEncoding(const QByteArray &bytes)
{
    // The three marks share no prefix, so the order of these tests does not change the result.
    for (auto e : {IniStore::Encoding::Utf8Bom, IniStore::Encoding::Utf16LeBom, IniStore::Encoding::Utf16BeBom}) {
        if (bytes.startsWith(bomOf(e)))
            return e;
    }
    // Editors on Linux save UTF-8 without a mark; Windows-1252 text with umlauts is almost never
    // valid UTF-8, so valid UTF-8 with non-ASCII bytes is taken for what it is.
    return !isAscii(bytes) && isValidUtf8(bytes) ? IniStore::Encoding::Utf8 : IniStore::Encoding::Win1252;
}

QStringConverter::Encoding qtEncoding(IniStore::Encoding encoding)
{
    switch (encoding) {
    case IniStore::Encoding::Utf16LeBom: return QStringConverter::Utf16LE;
    case IniStore::Encoding::Utf16BeBom: return QStringConverter::Utf16BE;
    // Utf8 and Utf8Bom both land here; Win1252 never reaches this function, because decode and
    // encode handle it first.
    default: return QStringConverter::Utf8;
    }
}

QString decode(const QByteArray &bytes, IniStore::Encoding encoding)
{
    if (encoding == IniStore::Encoding::Win1252)
        return fromWin1252(bytes);
    QStringDecoder decoder(qtEncoding(encoding), QStringConverter::Flag::Stateless);
    // The mark's length is sliced off before decoding, so the mark does not become part of the
    // first line.
    return decoder(QByteArrayView(bytes).sliced(bomOf(encoding).size()));
}

QByteArray encode(const QString &text, IniStore::Encoding encoding)
{
    if (encoding == IniStore::Encoding::Win1252)
        return toWin1252(text);
    QStringEncoder encoder(qtEncoding(encoding), QStringConverter::Flag::Stateless);
    return bomOf(encoding) + QByteArray(encoder(text));
}

// A file counts as read-only when no one may write it (the permission bits, not the caller's
// access: an administrator must not overwrite a file marked read-only either) or this user may not.
bool fileIsReadOnly(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A file that does not exist yet is not read-only, so save can create it.
    if (!info.exists())
        return false;
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & anyWrite) || !info.isWritable();
}

bool parseInteger(const QString &text, int &value)
{
    // Empty text counts as 0, which readBool also relies on: an empty value reads as false, not as
    // the default.
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    // Base 10 only, so "0x10" or a number beyond int's range fails and the caller's default is
    // used; value is left untouched on failure.
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        value = parsed;
    return ok;
}

} // namespace

void IniStore::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    // State is reset before reading, so a missing or unreadable file leaves an empty store in
    // Win1252, which save would write from scratch.
    m_sections.clear();
    m_encoding = Encoding::Win1252;
    m_readOnly = fileIsReadOnly(fileName);
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_encoding = detectEncoding(bytes);
    parse(decode(bytes, m_encoding));
}

void IniStore::parse(const QString &text)
{
    Section *current = nullptr;
    // Splitting on LF alone and trimming each line also handles CRLF files, since trimmed removes
    // the CR.
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        // Comment lines are dropped and do not survive a save.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A repeated header, in any case, continues the same section through sectionFor.
            // current points into m_sections and stays valid, because sectionFor is the only call
            // that appends and current is reassigned right after it.
            current = &sectionFor(line.sliced(1, line.size() - 2).trimmed().toString());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Lines before the first header and lines without "=" are dropped and vanish on the next
        // save.
        if (!current || eq < 0)
            continue;
        // Splits at the first "=", so "Pfad=a=b" gives key "Pfad" and value "a=b"; spaces around
        // both are removed.
        const QString key = line.first(eq).trimmed().toString();
        const QString value = line.sliced(eq + 1).trimmed().toString();
        // A key that appears twice keeps its first value, as a lookup of the file would find it.
        const auto dup = std::find_if(
            current->entries.cbegin(), current->entries.cend(), [&](const Entry &e) { return sameName(e.key, key); });
        if (dup == current->entries.cend())
            current->entries.append({key, value});
    }
}

IniStore::Section &IniStore::sectionFor(const QString &name)
{
    for (Section &s : m_sections) {
        if (sameName(s.name, name))
            return s;
    }
    // Appending can move the list's elements, so references from earlier calls must not be held
    // across it.
    m_sections.append({name, {}});
    return m_sections.last();
}

const QString *IniStore::find(const QString &path) const
{
    const SplitPath p = splitPath(path);
    for (const Section &s : m_sections) {
        if (!sameName(s.name, p.section))
            continue;
        for (const Entry &e : s.entries) {
            if (sameName(e.key, p.key))
                return &e.value;
        }
        // Section names are unique, so the search ends at the first matching section whether or
        // not the key is in it.
        return nullptr;
    }
    return nullptr;
}

void IniStore::set(const QString &section, const QString &key, const QString &value)
{
    // Writes to a read-only file are dropped silently, so later reads still see the old value.
    if (m_readOnly)
        return;
    Section &s = sectionFor(section);
    for (Entry &e : s.entries) {
        if (sameName(e.key, key)) {
            e.value = value;
            return;
        }
    }
    // A new key goes to the end of its section, and a new section to the end of the list.
    s.entries.append({key, value});
}

QString IniStore::readString(const QString &path, const QString &defaultValue) const
{
    const QString *value = find(path);
    return value ? *value : defaultValue;
}

void IniStore::writeString(const QString &path, const QString &value)
{
    const SplitPath p = splitPath(path);
    // A line break inside a value would turn the rest of it into lines of their own.
    QString oneLine = value;
    // For example "a\r\nb" is stored as "a  b".
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    set(p.section, p.key, oneLine);
}

int IniStore::readInteger(const QString &path, int defaultValue) const
{
    const QString *text = find(path);
    int value = 0;
    return text && parseInteger(*text, value) ? value : defaultValue;
}

void IniStore::writeInteger(const QString &path, int value)
{
    writeString(path, QString::number(value));
}

bool IniStore::readBool(const QString &path, bool defaultValue) const
{
    const QString *text = find(path);
    if (!text)
        return defaultValue;
    // Words are tested before numbers: "yes" gives true, "2" true, "0" false, an empty value false
    // through parseInteger, and "maybe" the default.
    for (const char *yes : {"TRUE", "YES", "Y"}) {
        if (sameName(*text, QLatin1String(yes)))
            return true;
    }
    for (const char *no : {"FALSE", "NO", "N"}) {
        if (sameName(*text, QLatin1String(no)))
            return false;
    }
    int number = 0;
    return parseInteger(*text, number) ? number != 0 : defaultValue;
}

void IniStore::writeBool(const QString &path, bool value)
{
    writeString(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

bool IniStore::hasKey(const QString &path) const
{
    return find(path) != nullptr;
}

QStringList IniStore::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniStore::keys(const QString &section) const
{
    QStringList names;
    for (const Section &s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const Entry &e : s.entries)
            names.append(e.key);
        // Only the first section of that name counts; an unknown section gives an empty list.
        break;
    }
    return names;
}

QString IniStore::toText() const
{
    QString text;
    const QLatin1String crlf("\r\n");
    for (const Section &s : m_sections) {
        // CRLF line ends, with a blank line after each section.
        text += u'[' + s.name + u']' + crlf;
        for (const Entry &e : s.entries)
            text += e.key + u'=' + e.value + crlf;
        text += crlf;
    }
    return text;
}

bool IniStore::save() const
{
    if (m_fileName.isEmpty() || m_readOnly)
        return false;
    // Written beside the old file and renamed over it, so an interrupted save leaves the old
    // file intact; where the folder forbids that, the file is written in place.
    QSaveFile file(m_fileName);
    // setDirectWriteFallback lets QSaveFile write the target directly when it cannot create its
    // temporary file.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = toText();
    Encoding encoding = m_encoding;
    // Never turn a character into "?": a path that Windows-1252 cannot hold must stay usable.
    if (encoding == Encoding::Win1252 && !toWin1252Exact(text))
        encoding = Encoding::Utf8Bom;
    const QByteArray bytes = encode(text, encoding);
    if (file.write(bytes) != bytes.size()) {
        // A short write is cancelled rather than committed.
        file.cancelWriting();
        return false;
    }
    // commit moves the written copy over the file; its false result also covers a failed rename.
    return file.commit();
}
