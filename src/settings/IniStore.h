#pragma once
// The settings storage: an INI file read once into memory, served and changed in memory, and
// written back whole by save() at program end. Values are addressed by paths such as
// "\Programm\MasterPfad" (section "Programm", key "MasterPfad").
#include <QList>
#include <QString>
#include <QStringList>

class IniStore {
public:
    // Utf8: a file without byte-order mark whose bytes are valid UTF-8 and not all ASCII.
    enum class Encoding { Win1252, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

    IniStore() = default;
    explicit IniStore(const QString &fileName) { setFileName(fileName); }

    // Drops the memory copy and reads the file (a missing or unreadable file gives an empty store).
    void setFileName(const QString &fileName);
    QString fileName() const { return m_fileName; }
    // True when the file exists without write permission: writes are then ignored and save()
    // writes nothing.
    bool isReadOnly() const { return m_readOnly; }
    Encoding encoding() const { return m_encoding; }

    QString readString(const QString &path, const QString &defaultValue = QString()) const;
    void writeString(const QString &path, const QString &value);
    // Empty reads as 0; a value that is not a decimal number gives the default.
    int readInteger(const QString &path, int defaultValue = 0) const;
    void writeInteger(const QString &path, int value);
    // TRUE/YES/Y and FALSE/NO/N in any case, else a number (non-zero is true); anything else
    // gives the default.
    bool readBool(const QString &path, bool defaultValue = false) const;
    void writeBool(const QString &path, bool value);

    bool hasKey(const QString &path) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the whole memory copy to the file, in the encoding it was read in; a Windows-1252
    // file whose values that code page cannot hold is written as UTF-8 with byte-order mark.
    // False when nothing could be written or the file is read-only; the program ignores the result.
    bool save() const;

    // Text form of the memory copy as save() writes it (before encoding).
    QString toText() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    void parse(const QString &text);
    const QString *find(const QString &path) const;
    Section &sectionFor(const QString &name);
    void set(const QString &section, const QString &key, const QString &value);

    QString m_fileName;
    QList<Section> m_sections;
    Encoding m_encoding = Encoding::Win1252;
    bool m_readOnly = false;
};
